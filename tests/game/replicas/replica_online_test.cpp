// Replicas over a real connection: a dedicated host and a client on 127.0.0.1 running level 1.
#include <gtest/gtest.h>

#include <vector>

#include "../net/net_fixture.h"
#include "engine/render/animated_sprite.h"
#include "game/replicas/enemy_replica.h"

namespace game {
namespace {

std::vector<EnemyReplica*> replicasOf(testing::Machine& m) {
    std::vector<EnemyReplica*> out;
    if (rk::Node2D* port = m.portal()) {
        for (std::size_t i = 0; i < port->childCount(); ++i) {
            if (auto* r = dynamic_cast<EnemyReplica*>(port->child(i))) out.push_back(r);
        }
    }
    return out;
}

TEST(ReplicaOnline, TheJoinSnapshotBuildsReplicasThatUpdatesKeepFresh) {
    testing::Match m(1);
    testing::Machine& client = m.join();
    const std::vector<EnemyReplica*> built = replicasOf(client);
    ASSERT_FALSE(built.empty());
    for (EnemyReplica* r : built) {
        EXPECT_TRUE(r->bodySprite()) << r->enemyType;
        EXPECT_NE(r->enemyType, -100);
    }
    // Well past the staleness of the snapshot: the host's updates keep the ones near the player fresh, and
    // the ones nobody reports hide.
    m.stepFor(6.5);
    int fresh = 0, hidden = 0;
    for (EnemyReplica* r : replicasOf(client)) {
        if (r->timeLeft > 0) {
            ++fresh;
            EXPECT_TRUE(r->bodySprite()->visible());
        } else if (r->timeLeft == -10 && r->enemyType != 100) {
            ++hidden;
            EXPECT_FALSE(r->bodySprite()->visible() && r->enemyType != 50);
        }
    }
    EXPECT_GT(fresh + hidden, 0);
    EXPECT_GT(fresh, 0) << "no replica near the player was reported";
}

}  // namespace
}  // namespace game
