// Level 18 online: a dedicated server and a client over ENet on 127.0.0.1; the comrades the server pours in
// reach the client as replicas, and none come before a player has joined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../net/net_fixture.h"

namespace game {
namespace {

using testing::Match;

// The comrades the story spawned on the host (runtime ids, friendly types; the players' avatars are no comrades).
std::vector<InstanceId> spawnedComrades(MainGame& level) {
    std::vector<InstanceId> out;
    for (const RegistryEntry& e : level.registry.entries()) {
        if (dynamic_cast<RemoteAvatar*>(rk::instanceFromId(e.id))) continue;
        if ((e.enemyType == -1 || e.enemyType == -2) && e.mapId < 0) out.push_back(e.id);
    }
    return out;
}

TEST(LevelEighteenOnline, TheServerWaitsForAPlayerThenItsComradesReachTheClient) {
    Match m(18);
    ASSERT_NE(m.host->level(), nullptr);
    m.stepFor(2.5);
    EXPECT_TRUE(spawnedComrades(*m.host->level()).empty()) << "a dedicated server waits for its first player";

    testing::Machine& client = m.join();
    ASSERT_NE(client.level(), nullptr);
    EXPECT_EQ(client.level()->whatLevel, 18);
    const bool came = m.stepUntil([&] { return !spawnedComrades(*m.host->level()).empty(); }, 5);
    ASSERT_TRUE(came);
    m.stepFor(0.5);
    const std::vector<InstanceId> comrades = spawnedComrades(*m.host->level());
    for (InstanceId id : comrades) {
        EXPECT_NE(client.onPortal(std::to_string(id)), nullptr) << "no replica of comrade " << id;
    }
    EXPECT_TRUE(spawnedComrades(*client.level()).empty()) << "a client spawns none of its own";
}

}  // namespace
}  // namespace game
