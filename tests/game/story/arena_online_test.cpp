// The laser-tag arena played online: a dedicated host on level 7 in capture the flag and a client over ENet on
// 127.0.0.1. The host's team-portal guards and its minute wave reach the client as replicas.
#include "engine/io/json.h"
#include "game/net/remote_objects.h"
#include "../net/net_fixture.h"

namespace game {
namespace {

using testing::Match;

// Host objects of the registry whose level id lies in [from, to].
std::vector<std::uint64_t> hostIds(Match& m, std::int64_t from, std::int64_t to) {
    std::vector<std::uint64_t> out;
    for (const RegistryEntry& e : m.host->level()->registry.entries()) {
        if (e.mapId >= from && e.mapId <= to) out.push_back(e.id);
    }
    return out;
}

bool allOnClient(testing::Machine& c, const std::vector<std::uint64_t>& ids) {
    for (std::uint64_t id : ids) {
        if (!c.onPortal(std::to_string(id))) return false;
    }
    return !ids.empty();
}

TEST(ArenaOnline, TheHostsPortalGuardsAndItsMinuteWaveReachAJoinedClient) {
    Match m(7, 2);
    ASSERT_NE(m.host->level(), nullptr);
    auto j = m.joinOne();
    MainGame& hostLevel = *m.host->level();
    ASSERT_EQ(hostLevel.portals.size(), 4u);

    // Within a portal tick every team portal holds a guard, and the client sees each in its team.
    ASSERT_TRUE(m.stepUntil([&] {
        for (const Portal& p : hostLevel.portals) {
            if (p.ids[0] == Portal::kFreeSlot) return false;
        }
        return true;
    }, 6));
    std::vector<std::uint64_t> guards;
    for (const Portal& p : hostLevel.portals) guards.push_back(static_cast<std::uint64_t>(p.ids[0]));
    ASSERT_TRUE(m.stepUntil([&] { return allOnClient(j.client, guards); }, 2));
    for (std::size_t k = 0; k < 4; ++k) {
        auto* replica = dynamic_cast<RemoteReplica*>(j.client.onPortal(std::to_string(guards[k])));
        ASSERT_NE(replica, nullptr);
        EXPECT_EQ(replica->team, hostLevel.portals[k].team);
        EXPECT_TRUE(replica->enemyNPCActivated);
    }

    // The first laser-tag wave comes a minute into the level and is replicated whole.
    ASSERT_TRUE(m.stepUntil([&] { return !hostIds(m, 71001, 73999).empty(); }, 65));
    m.stepFor(0.5);
    const std::vector<std::uint64_t> wave = hostIds(m, 71001, 73999);
    EXPECT_TRUE(m.stepUntil([&] { return allOnClient(j.client, wave); }, 2));
}

TEST(ArenaOnline, ATakenPickupComesBackOnTheHostAndTheClientAndJoinsTheLateJoinList) {
    Match m(7, 2);
    ASSERT_NE(m.host->level(), nullptr);
    auto j = m.joinOne();
    MainGame& hostLevel = *m.host->level();
    ASSERT_FALSE(hostLevel.respawnItems.empty());
    const RespawnItem taken = hostLevel.respawnItems.front();
    rk::instanceFromId(taken.id)->queueFree();
    ASSERT_TRUE(m.stepUntil([&] { return hostLevel.respawnItems.front().id != taken.id; }, 95));
    const std::uint64_t back = hostLevel.respawnItems.front().id;
    ASSERT_TRUE(m.stepUntil([&] { return j.client.onPortal("Item_" + std::to_string(back)) != nullptr; }, 2));
    auto* copy = dynamic_cast<rk::Node2D*>(j.client.onPortal("Item_" + std::to_string(back)));
    EXPECT_EQ(copy->position(), taken.position) << "the copy rests where the host's does";
    int records = 0;
    for (const NetJson& r : m.host->net().lateJoin(LateJoinList::totalItems)) {
        records += rk::getText(r, "j") == "2" && static_cast<std::uint64_t>(rk::getInt(r, "i")) == back;
    }
    EXPECT_EQ(records, 1);
}

}  // namespace
}  // namespace game
