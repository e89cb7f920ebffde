// A client's own player walking into the replicas of the host's characters over ENet, on the real level 1: a free
// comrade's replica is recruited through the host, and the client's feed says so; its golf cart rams a rioter's.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../net/net_fixture.h"
#include "engine/core/node_ref.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/player/item_pickup.h"
#include "game/player/player_codes.h"
#include "game/player/player_controller.h"
#include "game/replicas/enemy_replica.h"
#include "game/world/team_flag.h"

namespace game {
namespace {

using testing::Match;

TEST(ClientContactsOnline, WalkingIntoAFreeComradesReplicaRecruitsItThroughTheHost) {
    Match m(1, 0);
    const rk::Vec2 far{-40000, -40000};  // away from the level's own characters
    // Placed before the join, so the join snapshot brings its replica.
    std::unique_ptr<Enemy> made = makeEnemy("NPC");
    made->setPosition(far + rk::Vec2{200, 0});
    made->processRegardless = 1;
    made->enemyNPCActivated = false;
    rk::NodeRef<Enemy> comrade = m.host->portal()->addChild(std::move(made));
    m.host->level()->registry.add(comrade->instanceId(), comrade->enemyType, kRuntimeSpawn);
    m.stepFor(0.1);
    ASSERT_TRUE(comrade);
    comrade->enemySpeed = 0;  // it stands where the player meets it
    ASSERT_FALSE(comrade->enemyNPCActivated) << "a free comrade waits to be recruited";

    Match::Joined j = m.joinOne();
    Player* me = j.client.player();
    ASSERT_TRUE(me && j.avatar);
    auto* replica = dynamic_cast<EnemyReplica*>(j.client.onPortal(std::to_string(comrade->instanceId())));
    ASSERT_TRUE(replica) << "the join snapshot builds its replica";
    ScriptedController pad;
    me->setController(&pad);
    me->setPosition(replica->position() - rk::Vec2{150, 0});
    pad.hold(Act::Right);
    const bool recruited = m.stepUntil([&] { return comrade && comrade->enemyNPCActivated; }, 4);
    pad.hold(Act::Right, false);
    ASSERT_TRUE(recruited) << "the host recruits it for the client";
    EXPECT_EQ(comrade->teamleader, j.id);
    EXPECT_TRUE(m.stepUntil([&] { return testing::feedShows(j.client, "Recruited a\nComrade!"); }, 2));
}

// A client boards a golf cart the host books for it and drives into a rioter's replica: the host hits the rioter
// as by a car.
TEST(ClientContactsOnline, AClientsGolfCartRamsTheHostsRioterThroughItsReplica) {
    Match m(1, 0);
    const rk::Vec2 far{-40000, -40000};
    std::unique_ptr<Enemy> made = makeEnemy("Enemy");
    made->setPosition(far + rk::Vec2{400, 0});
    made->processRegardless = 1;
    rk::NodeRef<Enemy> rioter = m.host->portal()->addChild(std::move(made));
    m.host->level()->registry.add(rioter->instanceId(), rioter->enemyType, kRuntimeSpawn);
    m.stepFor(0.1);
    ASSERT_TRUE(rioter);
    rioter->enemySpeed = 0;

    Match::Joined j = m.joinOne();
    Player* me = j.client.player();
    ASSERT_TRUE(me && j.avatar);
    Player* hostPlayer = m.host->player();
    ASSERT_TRUE(hostPlayer);
    const std::uint64_t cart = spillItem(*hostPlayer, "cartright", far, 90.0);
    ASSERT_NE(cart, 0u);
    m.stepFor(0.5);
    j.client.net().client_send_request(NetJson{{"ac", "p_i"}, {"i", static_cast<std::int64_t>(cart)}});
    ASSERT_TRUE(m.stepUntil([&] { return me->isCart == kGolfCart; }, 3)) << "the host books the cart";
    ScriptedController pad;
    me->setController(&pad);
    pad.hold(Act::Right);
    auto* replica = dynamic_cast<EnemyReplica*>(j.client.onPortal(std::to_string(rioter->instanceId())));
    ASSERT_TRUE(replica);
    const double health = rioter->enemyHealth;
    me->setPosition(replica->position() - rk::Vec2{200, 0});
    const bool hit = m.stepUntil([&] { return !rioter || rioter->enemyHealth < health; }, 4);
    pad.releaseAll();
    EXPECT_TRUE(hit) << "the cart's hit reaches the rioter on the host";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A client walks into another team's flag on a playing host's capture-the-flag match, carries it home and
// captures it at its own: the host scores it for the client's team and sends the flag home on both machines.
TEST(ClientContactsOnline, AClientTakesAFlagAndCapturesItAtItsOwn) {
    Match m(Match::PlayingHost{1, 2});
    testing::Machine& c = m.join();
    m.stepFor(0.5);
    Player* me = c.player();
    ASSERT_TRUE(me);
    const int own = me->team, other = own % 4 + 1;
    auto flagOn = [](testing::Machine& at, int team) {
        return dynamic_cast<Trophy*>(at.onPortal("Trophy_" + std::to_string(team)));
    };
    Trophy* theirs = flagOn(*m.host, other);
    Trophy* ours = flagOn(c, own);
    ASSERT_TRUE(theirs && ours);
    ScriptedController pad;
    me->setController(&pad);
    const auto walkInto = [&](rk::Vec2 target, const std::function<bool()>& done) {
        me->setPosition(target - rk::Vec2{120, 0});
        m.stepFor(0.3);
        pad.hold(Act::Right);
        const bool held = m.stepUntil(done, 3);
        pad.hold(Act::Right, false);
        return held;
    };
    const std::int64_t id = c.net().myNetworkID;
    ASSERT_TRUE(walkInto(theirs->position(), [&] { return theirs->carriedBy == id; })) << "taken through the host";
    const int before = m.host->net().teamScore[static_cast<std::size_t>(own)];
    ASSERT_TRUE(walkInto(ours->position(), [&] { return theirs->carriedBy == 0; })) << "captured at its own flag";
    EXPECT_EQ(m.host->net().teamScore[static_cast<std::size_t>(own)], before + 1);
    EXPECT_EQ(theirs->position(), m.host->net().flagPoint(other)) << "the captured flag goes home on the host";
    ASSERT_TRUE(m.stepUntil([&] { return c.net().teamScore[static_cast<std::size_t>(own)] == before + 1; }, 2));
    Trophy* onClient = flagOn(c, other);
    ASSERT_TRUE(onClient);
    const rk::Vec2 home = m.host->net().flagPoint(other);
    EXPECT_TRUE(m.stepUntil([&] { return onClient->carriedBy == 0 && onClient->position() == home; }, 2))
        << "and on the client";
    EXPECT_EQ(me->carryingFlag[static_cast<std::size_t>(other)], 0);
}

}  // namespace
}  // namespace game
