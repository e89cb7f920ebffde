// Replicas over a real connection: a dedicated host and a client on 127.0.0.1 running level 1.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../net/net_fixture.h"
#include "engine/render/animated_sprite.h"
#include "game/replicas/enemy_replica.h"
#include "game/world/shell.h"
#include "game/world/world_links.h"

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

namespace game {
namespace {

int countOnPortal(testing::Machine& m, const std::function<bool(rk::Node&)>& is) {
    int n = 0;
    if (rk::Node2D* port = m.portal()) {
        for (std::size_t i = 0; i < port->childCount(); ++i) n += is(*port->child(i)) ? 1 : 0;
    }
    return n;
}

// The host's word that a vehicle died reaches a real client's replica: a tank and a riot truck leave their
// wreck and a blast and go at once; a kind-41 car blasts and goes after half a second.
TEST(ReplicaOnline, VehicleDeathsLeaveWrecksAndBlastsAndTheReplicasGo) {
    testing::TwoClients t;
    testing::Machine& b = t.b;
    struct Case {
        int type;
        std::int64_t id;
        bool wreck;
    };
    for (const Case& c : {Case{60, 4294990101LL, true}, Case{55, 4294990102LL, true}, Case{41, 4294990103LL, false}}) {
        SCOPED_TRACE(c.type);
        const std::string name = std::to_string(c.id);
        ASSERT_TRUE(t.send({{"a", "ce"}, {"i", c.id}, {"t", c.type}, {"s", 0}, {"x", 500}, {"y", 500}},
                           [&] { return b.onPortal(name) != nullptr; }));
        rk::NodeRef<rk::Node> replica(b.onPortal(name));
        const auto shells = [&] { return countOnPortal(b, [](rk::Node& n) { return dynamic_cast<Shell*>(&n); }); };
        const auto blasts = [&] {
            return countOnPortal(b, [](rk::Node& n) { return dynamic_cast<BiggerBlastSetup*>(&n) != nullptr; });
        };
        const int shellsBefore = shells(), blastsBefore = blasts();
        ASSERT_TRUE(t.send({{"a", "die"}, {"i", c.id}, {"b", "explode"}}, [&] { return blasts() > blastsBefore; }));
        EXPECT_EQ(shells(), shellsBefore + (c.wreck ? 1 : 0));
        EXPECT_TRUE(t.match.stepUntil([&] { return !replica.get(); }, c.wreck ? 0.1 : 0.7)) << "the replica goes";
    }
}

}  // namespace
}  // namespace game
