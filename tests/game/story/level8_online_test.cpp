// Level 8 on a dedicated server with a client over ENet on 127.0.0.1: the march waits for the client, then each
// marcher the server sends up the route is built on the client with its skin or its sign.
#include <gtest/gtest.h>

#include "game/enemies/enemy.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/main_game_loader.h"
#include "game/story/player_story.h"
#include "../net/net_fixture.h"

namespace game {
namespace {

using testing::Match;

// The first marcher of `type` the server spawned (a negative registry marker) that `pick` accepts.
template <class Pick>
Enemy* marcher(MainGame& g, int type, Pick pick) {
    for (const RegistryEntry& e : g.registry.entries()) {
        auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        if (u && e.mapId < 0 && e.enemyType == type && pick(*u)) return u;
    }
    return nullptr;
}

TEST(LevelEightOnline, TheMarchWaitsForAClientAndEachMarcherReachesItWithItsSkinOrSign) {
    Match match(8, 0);
    MainGame* host = match.host->level();
    ASSERT_NE(host, nullptr);
    match.stepFor(4);
    EXPECT_EQ(marcher(*host, -4, [](Enemy&) { return true; }), nullptr) << "a dedicated server alone marches no one";

    Match::Joined joined = match.joinOne();
    Enemy* comrade = nullptr;
    Enemy* placard = nullptr;
    ASSERT_TRUE(match.stepUntil(
        [&] {
            comrade = marcher(*host, -1, [](Enemy&) { return true; });
            placard = marcher(*host, -4, [](Enemy& u) { return u.holdingSign != 0; });
            return comrade && placard;
        },
        60));
    match.stepFor(0.5);
    auto* comradeCopy = dynamic_cast<RemoteReplica*>(joined.client.onPortal(std::to_string(comrade->instanceId())));
    ASSERT_NE(comradeCopy, nullptr);
    EXPECT_EQ(comradeCopy->enemyType, -1);
    EXPECT_GE(comrade->clientSkin, 1);
    EXPECT_EQ(comradeCopy->clientSkin, comrade->clientSkin);
    auto* placardCopy = dynamic_cast<RemoteReplica*>(joined.client.onPortal(std::to_string(placard->instanceId())));
    ASSERT_NE(placardCopy, nullptr);
    EXPECT_GE(placardCopy->signType, -74);
    EXPECT_LE(placardCopy->signType, -70);
}

}  // namespace
}  // namespace game
