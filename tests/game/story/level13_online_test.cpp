// Level 13 on a dedicated server with a client over ENet on 127.0.0.1: the waves wait for the client and reach
// it as replicas, its position fires the host's zones, and the countdown's end closes the client's game.
#include <gtest/gtest.h>

#include "game/story/level_story.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/main_game_loader.h"
#include "game/story/player_story.h"
#include "../net/net_fixture.h"

namespace game {
namespace {

using testing::Match;

int replicasOn(testing::Machine& m) {
    int n = 0;
    rk::Node2D* portal = m.portal();
    for (std::size_t i = 0; portal && i < portal->childCount(); ++i) {
        n += dynamic_cast<RemoteReplica*>(portal->child(i)) != nullptr;
    }
    return n;
}

int waveUnitsOn(MainGame& g) {
    int n = 0;
    for (const RegistryEntry& e : g.registry.entries()) n += e.mapId >= 134001 && e.mapId <= 139999;
    return n;
}

TEST(LevelThirteenOnline, TheServerWaitsForAClientThenItsWavesZonesAndCountdownReachIt) {
    Match match(13, 0);
    MainGame* host = match.host->level();
    ASSERT_NE(host, nullptr);
    match.stepFor(2);
    EXPECT_EQ(waveUnitsOn(*host), 0) << "a dedicated server alone sends no wave";

    Match::Joined joined = match.joinOne();
    const int before = replicasOn(joined.client);
    ASSERT_TRUE(match.stepUntil([&] { return waveUnitsOn(*host) > 0; }, 3));
    EXPECT_TRUE(match.stepUntil([&] { return replicasOn(joined.client) > before; }, 3))
        << "the wave's units are announced and built on the client";

    // The client's own position report fires the host's zone.
    LevelStory& story = LevelStory::of(*host);
    ASSERT_TRUE(match.place(joined.client, {8000, 4700}));
    EXPECT_TRUE(match.stepUntil([&] { return story.storySlot(34) == 1; }, 3));

    // The countdown, brought forward and cut to its last seconds: the blast, then "gd" ends the client's game.
    Player* parked = match.host->player();
    ASSERT_NE(parked, nullptr);
    ASSERT_FALSE(parked->Timer13->isStopped());
    parked->Timer13->start(0.05);
    ASSERT_TRUE(match.stepUntil([&] { return story.storySlot(40) == 120; }, 1));
    story.setStorySlot(40, 3);
    EXPECT_TRUE(match.stepUntil([&] { return joined.client.net().gameComplete == 1; }, 12));
    EXPECT_EQ(story.storySlot(40), -7);
}

}  // namespace
}  // namespace game
