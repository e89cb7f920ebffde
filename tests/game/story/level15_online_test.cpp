// Level 15 on a dedicated server with one idle client over ENet on 127.0.0.1: the bike bombers come behind the
// client for the whole chase while the live ones, and what the host sends, stay flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../net/net_fixture.h"
#include "game/enemies/enemy.h"

namespace game {
namespace {

using testing::kFrame;
using testing::Machine;
using testing::Match;

std::vector<Enemy*> bombers(Machine& host) {
    std::vector<Enemy*> out;
    rk::Node2D* port = host.portal();
    for (std::size_t k = 0; port && k < port->childCount(); ++k) {
        auto* e = dynamic_cast<Enemy*>(port->child(k));
        if (e && !e->isQueuedForDeletion() && e->processRegardless == 1) out.push_back(e);
    }
    return out;
}

std::size_t replicas(Machine& client) {
    std::size_t n = 0;
    rk::Node2D* port = client.portal();
    for (std::size_t k = 0; port && k < port->childCount(); ++k) {
        auto* r = dynamic_cast<RemoteReplica*>(port->child(k));
        n += r && !r->isQueuedForDeletion();
    }
    return n;
}

TEST(LevelFifteenOnline, AnIdleClientsChaseStaysFlatForItsWholeLength) {
    Match m(15);
    Machine& client = m.join();
    MainGame* host = m.host->level();
    ASSERT_NE(host, nullptr);
    LevelPlayer* p1 = host->player1();
    ASSERT_NE(p1, nullptr);
    const std::size_t startReplicas = replicas(client);

    std::set<InstanceId> seen;
    std::size_t mostBombers = 0, mostReplicas = 0;
    double t = 0, lastSecond = -1;
    std::vector<std::pair<double, double>> sentAt;  // (time, bytes sent so far), once a second
    // The chase is 400 ticks of 0.5 to 0.75 s after a 1.3 s start: at most 301.3 s.
    while (p1->storyCompleted[11].value != -1 && t < 310) {
        m.host->tree.frame(kFrame);
        client.tree.frame(kFrame);
        t += kFrame;
        for (Enemy* e : bombers(*m.host)) seen.insert(e->instanceId());
        mostBombers = std::max(mostBombers, bombers(*m.host).size());
        mostReplicas = std::max(mostReplicas, replicas(client));
        if (t - lastSecond >= 1) {
            lastSecond = t;
            sentAt.emplace_back(t, static_cast<double>(m.host->net().transport().bytesSent()));
        }
    }
    ASSERT_EQ(p1->storyCompleted[11].value, -1) << "the chase did not run to its end in " << t << " s";
    EXPECT_GT(seen.size(), 400u) << "one to three bombers a tick for 400 ticks";
    EXPECT_LE(mostBombers, 24u);
    EXPECT_LE(mostReplicas, startReplicas + 24 + 3) << "the client is told of the bombers the host frees";

    ASSERT_GT(sentAt.size(), 80u);
    auto sentBetween = [&](double from, double to) {
        auto at = [&](double when) {
            for (const auto& [s, bytes] : sentAt) {
                if (s >= when) return bytes;
            }
            return sentAt.back().second;
        };
        return at(to) - at(from);
    };
    // From 40 to 70 s, once the bombers are at their bound and the comrades have come, and the last 30 s.
    const double early = sentBetween(40, 70);
    const double late = sentBetween(t - 31, t - 1);
    EXPECT_GT(early, 0);
    EXPECT_LT(late, 1.3 * early) << "what the host sends grows with the chase";
}

}  // namespace
}  // namespace game
