// Level 10 on a dedicated server over ENet on 127.0.0.1: no wave comes while the server is empty, and once a
// client has joined the next tick's wave is created on the host and announced to the client, which builds it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../net/net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// The host's registered VELK marchers (chuds, proud boys, flag wavers, militia and patriots).
std::set<InstanceId> marchers(MainGame* level) {
    std::set<InstanceId> ids;
    for (const RegistryEntry& e : level->registry.entries()) {
        const int t = e.enemyType;
        if (t == 1 || t == 2 || t == 3 || t == 7 || t == 10) ids.insert(e.id);
    }
    return ids;
}

TEST(LevelTenOnline, TheServerWaitsForAPlayerThenAnnouncesTheWaveThatWasDue) {
    Match match(10);
    MainGame* host = match.host->level();
    ASSERT_NE(host, nullptr);
    const std::set<InstanceId> rally = marchers(host);
    match.stepFor(21);
    EXPECT_EQ(marchers(host), rally) << "an empty server sends no wave";

    Machine& client = match.join();
    ASSERT_NE(client.level(), nullptr);
    ASSERT_TRUE(match.stepUntil([&] { return marchers(host).size() > rally.size(); }, 21)) << "the next tick brings it";
    std::vector<std::string> wave;
    for (InstanceId id : marchers(host)) {
        if (!rally.count(id)) wave.push_back(std::to_string(id));
    }
    EXPECT_TRUE(match.stepUntil(
        [&] {
            for (const std::string& name : wave) {
                if (!dynamic_cast<RemoteReplica*>(client.onPortal(name))) return false;
            }
            return true;
        },
        3))
        << "the client builds every announced marcher under the host's id";
}

}  // namespace
}  // namespace game
