// A soak of a full dedicated server: sixteen real clients over ENet on 127.0.0.1 join one host on a story level,
// play, and leave, in two rounds; afterwards the host holds no record, avatar or registry row of any of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/io/json.h"
#include "game/enemies/enemy.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

struct HostCounts {
    std::size_t avatars = 0;   // Player_<id> nodes under the portal
    std::size_t rows = 0;      // registry rows of remote players, or of nothing any more
    std::size_t nodes = 0;     // nodes under the portal
};

HostCounts countHost(Machine& host) {
    HostCounts c;
    rk::Node2D* port = host.portal();
    for (std::size_t k = 0; port && k < port->childCount(); ++k) {
        ++c.nodes;
        c.avatars += port->child(k)->name().starts_with("Player_");
    }
    for (const RegistryEntry& e : host.level()->registry.entries()) {
        rk::Node* n = rk::instanceFromId(e.id);
        c.rows += !n || dynamic_cast<RemoteAvatar*>(n) != nullptr;
    }
    return c;
}

// One round: `n` clients join, each sees every other and the host's units, they walk about, and all leave.
void playRound(Match& match, std::size_t n, std::set<std::int64_t>& idsSeen) {
    const std::size_t first = match.clients.size();
    for (std::size_t k = 0; k < n; ++k) match.join();
    ASSERT_EQ(match.host->net().totalPlayers.size(), n);
    std::vector<std::int64_t> ids;
    for (std::size_t k = first; k < match.clients.size(); ++k) {
        const std::int64_t id = match.clients[k]->net().myNetworkID;
        EXPECT_TRUE(idsSeen.insert(id).second) << "peer id " << id << " was used before";
        ids.push_back(id);
    }
    auto everyoneSeesEveryone = [&] {
        for (std::size_t k = first; k < match.clients.size(); ++k) {
            for (std::int64_t other : ids) {
                if (other != match.clients[k]->net().myNetworkID && !match.clients[k]->avatarOf(other)) return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(match.stepUntil(everyoneSeesEveryone, 10)) << "every client shows the other players";

    // Every client shows the host's units as replicas.
    std::vector<std::uint64_t> units;
    for (const RegistryEntry& e : match.host->level()->registry.entries()) {
        if (e.enemyType > 0 && dynamic_cast<Enemy*>(rk::instanceFromId(e.id))) units.push_back(e.id);
        if (units.size() == 3) break;
    }
    ASSERT_FALSE(units.empty());
    for (std::size_t k = first; k < match.clients.size(); ++k) {
        for (std::uint64_t u : units) {
            EXPECT_TRUE(match.clients[k]->onPortal(std::to_string(u))) << "client " << k << ", unit " << u;
        }
    }

    // They walk: each moves its player, and the host's avatar follows the first.
    for (int f = 0; f < 90; ++f) {
        for (std::size_t k = first; k < match.clients.size(); ++k) {
            if (Player* p = match.clients[k]->player()) p->setPosition(p->position() + rk::Vec2{1, 0});
        }
        match.frame();
    }
    Machine& mover = *match.clients[first];
    mover.player()->setPosition(mover.player()->position() + rk::Vec2{0, 200});
    match.stepFor(0.2);
    const rk::Vec2 at = mover.player()->position();
    EXPECT_TRUE(match.stepUntil([&] {
        RemoteAvatar* seen = match.host->avatarOf(mover.net().myNetworkID);
        return seen && seen->position().distanceTo(at) < 5;
    }, 3)) << "the host's avatar of the first client follows it";

    // All leave.
    for (std::size_t k = first; k < match.clients.size(); ++k) match.clients[k]->net().goOffline();
    ASSERT_TRUE(match.stepUntil([&] { return match.host->net().totalPlayers.empty(); }, 10)) << "every record left";
    match.clients.erase(match.clients.begin() + static_cast<std::ptrdiff_t>(first), match.clients.end());
    match.stepFor(0.5);
}

// A full server: one client runs a circle at 150 px/s, and every other client's view of it stays within
// 0.5 s of its motion of where the host has it, for as long as it runs (a silenced link leaves it standing).
TEST(OnlineSoak, EveryClientsViewOfAPlayerInAFullMatchFollowsTheHost) {
    constexpr auto kClients = static_cast<std::size_t>(rk::EnetTransport::kMaxClients);
    Match match(1, 0);
    match.stepFor(1);
    for (std::size_t k = 0; k < kClients; ++k) match.join();
    Machine& mover = *match.clients[0];
    const std::int64_t id = mover.net().myNetworkID;
    ASSERT_TRUE(match.stepUntil([&] {
        for (std::size_t k = 1; k < kClients; ++k) {
            if (!match.clients[k]->avatarOf(id)) return false;
        }
        return true;
    }, 10));

    // At a player's top speed (the host holds a faster run back), on open ground clear of the others standing at
    // the start points (a glide stops at their bodies); the host puts it there, and the views take it at once.
    constexpr double kSpeed = 150, kRadius = 200;
    const double bound = 0.5 * kSpeed;
    const rk::Vec2 centre = mover.player()->position() + rk::Vec2{200, 500};
    ASSERT_TRUE(match.place(mover, centre + rk::Vec2{kRadius, 0}));
    std::vector<double> worst(kClients, 0);
    double t = 0;
    for (int f = 0; f < 60 * 5; ++f) {
        t += testing::kFrame;
        const double w = kSpeed / kRadius * t;
        mover.player()->setPosition(centre + rk::Vec2{kRadius * std::cos(w), kRadius * std::sin(w)});
        match.frame();
        if (t < 1) continue;  // the first reports set the pace
        const rk::Vec2 onHost = Network::recordPosition(match.recordOf(id));
        for (std::size_t k = 1; k < kClients; ++k) {
            RemoteAvatar* seen = match.clients[k]->avatarOf(id);
            ASSERT_TRUE(seen) << "client " << k;
            worst[k] = std::max(worst[k], seen->position().distanceTo(onHost));
        }
    }
    for (std::size_t k = 1; k < kClients; ++k) EXPECT_LT(worst[k], bound) << "client " << k;
}

TEST(OnlineSoak, SixteenClientsJoinPlayAndLeaveInRoundsAndNothingIsLeftBehind) {
    const auto began = std::chrono::steady_clock::now();
    constexpr auto kClients = static_cast<std::size_t>(rk::EnetTransport::kMaxClients);
    Match match(1, 0);
    match.stepFor(1);
    const HostCounts before = countHost(*match.host);
    std::set<std::int64_t> ids;

    playRound(match, kClients, ids);
    if (HasFatalFailure()) return;
    const HostCounts afterFirst = countHost(*match.host);
    EXPECT_EQ(afterFirst.avatars, 0u);
    EXPECT_EQ(afterFirst.rows, 0u);

    playRound(match, kClients, ids);
    if (HasFatalFailure()) return;
    const HostCounts afterSecond = countHost(*match.host);
    EXPECT_EQ(afterSecond.avatars, 0u);
    EXPECT_EQ(afterSecond.rows, 0u);
    EXPECT_EQ(ids.size(), 2 * kClients) << "no peer id reused";
    EXPECT_LE(match.host->net().totalPlayersThatLeft.size(), Network::kLeaversKept);
    EXPECT_EQ(match.host->net().totalPlayersThatLeft.size(), 2 * kClients);
    // The level's own objects come and go with its story; the second round adds nothing to what the first left.
    EXPECT_LE(afterSecond.nodes, afterFirst.nodes + 8) << "before " << before.nodes;

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(seconds, 60) << "the soak keeps under a minute";
}

}  // namespace
}  // namespace game
