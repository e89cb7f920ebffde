// Level 10 on a dedicated server over ENet on 127.0.0.1: no wave comes while the server is empty, and once a
// client has joined the next tick's wave is created on the host and announced to the client.
#include <gtest/gtest.h>

#include "../net/net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// Registered VELK marchers: chuds, proud boys, flag wavers, militia and patriots.
int marchers(MainGame* level) {
    int n = 0;
    for (const RegistryEntry& e : level->registry.entries()) {
        const int t = e.enemyType;
        n += t == 1 || t == 2 || t == 3 || t == 7 || t == 10;
    }
    return n;
}

TEST(LevelTenOnline, TheServerWaitsForAPlayerThenAnnouncesTheWaveThatWasDue) {
    Match match(10);
    MainGame* host = match.host->level();
    ASSERT_NE(host, nullptr);
    const int rally = marchers(host);
    match.stepFor(21);
    EXPECT_EQ(marchers(host), rally) << "an empty server sends no wave";

    Machine& client = match.join();
    ASSERT_NE(client.level(), nullptr);
    const int seen = marchers(client.level());
    EXPECT_TRUE(match.stepUntil([&] { return marchers(host) >= rally + 10; }, 21)) << "the next tick brings it";
    EXPECT_TRUE(match.stepUntil([&] { return marchers(client.level()) >= seen + 10; }, 3))
        << "the client builds every announced marcher";
}

}  // namespace
}  // namespace game
