// A playing host's own player on the real level 1 with a real client joined over ENet: its fall when the comrade
// it walks to is lost, and the records its own pizza leaves alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../net/net_fixture.h"
#include "engine/core/node_ref.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/player/item_pickup.h"
#include "game/player/player_codes.h"
#include "game/player/player_controller.h"

namespace game {
namespace {

using testing::Match;

// A real comrade, recruited and standing, registered on the host beside `at`.
rk::NodeRef<Enemy> comradeAt(Match& m, rk::Vec2 at, int team) {
    std::unique_ptr<Enemy> made = makeEnemy("NPC");
    made->setPosition(at);
    made->processRegardless = 1;
    made->enemyNPCActivated = true;
    made->team = team;
    rk::NodeRef<Enemy> c = m.host->portal()->addChild(std::move(made));
    m.host->level()->registry.add(c->instanceId(), -1, kRuntimeSpawn);
    return c;
}

// The client's avatar is registered with the comrades' type; it must not keep the host's fallen player waiting.
TEST(HostDeathOnline, TheComradeLostDuringTheWalkGivesACountdownAndARespawnWithAClientJoined) {
    Match m(Match::PlayingHost{1, 0});
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    Player* p = m.host->player();
    ASSERT_TRUE(p);
    MainGame* g = m.host->level();
    // No comrade of the level is left; only the client's avatar shares their type.
    for (const RegistryEntry& e : g->registry.entries()) {
        if (auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id)); u && (e.enemyType == -1 || e.enemyType == -2)) {
            u->queueFree();
        }
    }
    m.frame();
    const rk::Vec2 far{-40000, -40000};
    p->setPosition(far);
    rk::NodeRef<Enemy> c = comradeAt(m, far + rk::Vec2{200, 0}, p->team);
    m.frame();

    p->updateHealth(-1000);
    ASSERT_EQ(p->isDead, kDownWaiting);
    ASSERT_TRUE(m.stepUntil([&] { return p->isDead == kWalkingToComrade; }, 2)) << "the tick chose the comrade";
    ASSERT_TRUE(c);
    c->queueFree();
    EXPECT_TRUE(m.stepUntil([&] { return p->isDead == kHostRespawnCountdown; }, 3))
        << "state " << p->isDead << ": no comrade left, so the tick counts down";
    EXPECT_EQ(testing::shownMessage(*m.host).rfind("Comrade Down!\nRespawning in ", 0), 0u);
    EXPECT_TRUE(m.stepUntil([&] { return p->isDead == kAlive; }, 7)) << "the countdown ends in a respawn";
}

// The host's own pizza feeds the client's avatar beside it but leaves the client's record to the client's own
// pickups; a client's pizza raises it.
TEST(HostDeathOnline, TheHostsOwnPizzaLeavesANearbyClientsRecordAlone) {
    Match m(Match::PlayingHost{1, 0});
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    Player* p = m.host->player();
    ASSERT_TRUE(p);
    ScriptedController pad;
    p->setController(&pad);
    const std::uint64_t pizza = spillItem(*p, "pizza", j.avatar->position() + rk::Vec2{0, 400}, 90.0);
    ASSERT_NE(pizza, 0u);
    m.stepFor(0.6);  // it lands
    auto* item = dynamic_cast<rk::Node2D*>(m.host->onPortal("Item_" + std::to_string(pizza)));
    ASSERT_TRUE(item);
    const rk::Vec2 at = item->position();
    Player* client = j.client.player();
    ASSERT_TRUE(client);
    client->setPosition(at + rk::Vec2{150, 0});
    ASSERT_TRUE(m.stepUntil([&] { return j.avatar->position().distanceTo(at + rk::Vec2{150, 0}) < 5; }, 2));
    p->setPosition(at - rk::Vec2{80, 0});
    j.record["health"] = 30;
    j.avatar->enemyHealth = 30;
    pad.hold(Act::Right);
    const bool eaten = m.stepUntil([&] { return !m.host->onPortal("Item_" + std::to_string(pizza)); }, 2);
    pad.hold(Act::Right, false);
    ASSERT_TRUE(eaten);
    m.frame();
    EXPECT_EQ(j.avatar->enemyHealth, 80) << "the avatar beside the host is fed";
    EXPECT_EQ(rk::getInt(j.record, "health"), 30) << "the client's record is its own";
}

}  // namespace
}  // namespace game
