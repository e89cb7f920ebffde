// The player's side of the network tick: the host's accumulator and its flush of a non-empty batch, the client's
// report while joined and alive, the dedicated server's frame, and offline silence.
#include <gtest/gtest.h>

#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerFixture;

TEST(NetworkTick, HostSendsPositionsEveryTenthFrameAndOnlyANonEmptyBatch) {
    PlayerFixture f;
    f.net.role = kHost;
    Player* p = f.add(1, {40, 50});
    f.frames(9);
    EXPECT_EQ(f.net.count("position"), 0) << "9 frames make exactly 0.15 s, which is not past the period";
    f.frames();
    EXPECT_EQ(f.net.calls, (std::vector<std::string>{"position"})) << "an empty batch is not sent";
    EXPECT_EQ(p->connectionTimePassed, 0) << "reset, not reduced by the period";

    // A batch filled between ticks goes out on the next tick, after the positions.
    f.net.appendEvent({{"a", "tb"}});
    f.frames(9);
    EXPECT_EQ(f.net.calls.size(), 1u);
    f.frames();
    EXPECT_EQ(f.net.calls, (std::vector<std::string>{"position", "position", R"(flush [{"a":"tb"}])"}));
    f.frames(40);
    EXPECT_EQ(f.net.count("position"), 6);
    EXPECT_EQ(f.net.calls.size(), 7u);
    EXPECT_EQ(f.net.hostPosition, (rk::Vec2{40, 50})) << "the host's record follows its player";
}

TEST(NetworkTick, HostPeriodComesFromTheServerOptions) {
    PlayerFixture f;
    f.net.role = kHost;
    f.net.timeMax = 0.5;
    f.add(1);
    f.frames(30);
    EXPECT_EQ(f.net.count("position"), 0);
    f.frames();
    EXPECT_EQ(f.net.count("position"), 1);
}

TEST(NetworkTick, ClientReportsOnlyOnceJoinedAndAlive) {
    PlayerFixture f;
    f.net.role = kClient;
    f.net.status = 1;
    Player* p = f.add(1);
    EXPECT_EQ(f.net.count("client_loaded"), 1);
    f.frames(10);
    EXPECT_EQ(f.net.count("client position"), 0) << "not yet fully joined";
    EXPECT_EQ(p->connectionTimePassed, 0) << "the tick resets without sending";

    f.net.status = 2;
    f.frames(10);
    EXPECT_EQ(f.net.count("client position"), 1);

    // A dead client keeps counting and sends nothing; alive again, the first frame reports.
    p->isDead = kClientRespawnCountdown;
    f.frames(60);
    EXPECT_EQ(f.net.count("client position"), 1);
    EXPECT_GT(p->connectionTimePassed, 0.9);
    p->isDead = kAlive;
    f.frames();
    EXPECT_EQ(f.net.count("client position"), 2);
    EXPECT_EQ(f.net.count("position"), 0) << "clients never send the host's update";
}

TEST(NetworkTick, DedicatedServerOnlyTicksAndRunsTheLevelTriggers) {
    PlayerFixture f;
    f.net.role = kHost;
    f.net.headless = 1;
    Player* p = f.add(1, {100, 100});
    EXPECT_EQ(p->position(), (rk::Vec2{-99999, 0}));
    f.pad1.hold(Act::Right);
    f.pad1.press(Act::Enter);
    f.frames(20);
    EXPECT_EQ(f.story.triggers, 20);
    EXPECT_EQ(p->position(), (rk::Vec2{-99999, 0})) << "never reads input, never moves";
    EXPECT_EQ(f.level.count("weaponShift 1 1"), 0);
    EXPECT_TRUE(f.shell.sounds.empty());
    EXPECT_EQ(f.net.count("position"), 2);
    EXPECT_EQ(f.net.hostPosition, rk::Vec2{}) << "a dedicated server has no record of its own";
}

TEST(NetworkTick, OfflineSendsNothing) {
    PlayerFixture f;
    f.add(1);
    f.net.appendEvent({{"a", "x"}});
    f.frames(60);
    EXPECT_TRUE(f.net.calls.empty());
    EXPECT_EQ(f.story.triggers, 60);
}

}  // namespace
}  // namespace game
