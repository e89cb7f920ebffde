// A client's own player walking into the replicas of the host's characters over ENet, on the real level 1: a free
// comrade's replica is recruited through the host, and the client's feed says so.
#include <gtest/gtest.h>

#include <string>

#include "../net/net_fixture.h"
#include "engine/core/node_ref.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/player/player_controller.h"
#include "game/replicas/enemy_replica.h"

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

}  // namespace
}  // namespace game
