// The trigger pass in a running level: zone rows by role, their clock and edges, the legion rhythm and the
// laser-tag heat meter.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "story_fixture.h"

namespace game {
namespace {

using testing::StoryFixture;

// Moves players or their network records into trigger zones, steps the level, and checks which
// story slot, sound or event follows on each kind of machine. Offline a zone is judged in the very
// frame a player enters, while a host reads player records and waits for a clock of about 0.4 s. A
// client changes nothing by itself. The later tests measure the clock, the legion cycle and the
// cooling of the laser meter in whole frames.
constexpr rk::Vec2 kLot{6400, 6300};  // inside level 1's harassment zone (x > 6100, y > 6000)

TEST(ZoneTriggers, OfflineTheRowFiresOnceWhenThePlayerEntersAndNeverOnTheEdge) {
    StoryFixture s;
    s.open(1);
    // x is exactly 6100 and the zone needs more than that, so half a second here must leave slot 5
    // at 0.
    s.p1().body().setPosition({6100, 6300});  // on the edge: outside
    s.run(0.5);
    EXPECT_EQ(s.story->storySlot(5), 0);

    s.p1().body().setPosition(kLot);
    s.frame();
    EXPECT_EQ(s.story->storySlot(5), 1);
    EXPECT_EQ(s.story->lastCutScene, "harass_comrade");
    EXPECT_EQ(s.f.shell.sounds, (std::vector<std::string>{"text"}));

    // The cut-scene pauses the game; afterwards walking out and back in fires nothing more.
    s.run(4, false);
    s.p1().body().setPosition({0, 0});
    s.run(0.5);
    s.p1().body().setPosition(kLot);
    s.run(0.5);
    EXPECT_EQ(s.f.shell.sounds.size(), 1u);
}

TEST(ZoneTriggers, OfflineWithTwoPlayersEitherFiresItOnceOnPlayerOnesSlot) {
    StoryFixture s;
    s.open(1, 0, true);
    s.p2().body().setPosition(kLot);
    s.frame();
    EXPECT_EQ(s.story->storySlot(5), 1);
    EXPECT_EQ(s.p2().storySlot(5), 0);
    // Player 1 now walks into the zone that player 2 has already set off. The slot is shared
    // through player 1, so no second sound may follow.
    s.p1().body().setPosition(kLot);
    s.run(0.5, true);
    EXPECT_EQ(s.f.shell.sounds.size(), 1u);
}

TEST(ZoneTriggers, OnTheHostTwoRecordsInsideFireOnceOnTheClock) {
    StoryFixture s;
    s.open(1, 1);
    // Two of the three records are inside, yet a single chat event may result: the zone fires for
    // the group, not per player.
    s.net.records = {{100, 100}, kLot, kLot + rk::Vec2{10, 10}};
    s.frame();
    EXPECT_EQ(s.story->storySlot(5), 0) << "the host waits for the zone clock";
    // With the frame above this makes 26 frames, just past the 25 that the zone clock takes to
    // come round.
    s.run(0.42);
    EXPECT_EQ(s.story->storySlot(5), 1);
    const auto chats = s.net.eventsOf("ch");
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0]["w"], 1);
    // Online the cut-scene only leaves its marker: nothing pauses.
    EXPECT_FALSE(s.f.tree.isPaused());
    EXPECT_EQ(s.net.eventsOf("ai").size(), 1u);
}

TEST(ZoneTriggers, ADedicatedServerFiresFromClientRecordsAloneAndNothingWithoutThem) {
    StoryFixture s;
    // Set before open(), which writes the role and mode into this double but leaves this flag
    // alone.
    s.f.net.headless = 1;
    s.open(1, 1);
    s.p1().body().setPosition(kLot);  // the parked player counts for nothing
    s.run(1);
    EXPECT_EQ(s.story->storySlot(5), 0);
    s.net.records = {kLot};
    s.run(0.5);
    EXPECT_EQ(s.story->storySlot(5), 1);
}

TEST(ZoneTriggers, AClientSetsNoSlotAndSendsNothing) {
    StoryFixture s;
    s.open(1, 2);
    s.net.records = {kLot};
    s.p1().body().setPosition(kLot);
    s.run(1);
    EXPECT_EQ(s.story->storySlot(5), 0);
    EXPECT_TRUE(s.net.events.empty());
    EXPECT_TRUE(s.net.requests.empty());
    EXPECT_TRUE(s.f.shell.sounds.empty());
}

TEST(TriggerPass, TheZoneClockRestartsAfterEachPeriod) {
    StoryFixture s;
    s.open(11);
    s.run(0.4);
    // 24 frames of 1/60 s add up to 0.4 apart from rounding, hence the tolerance.
    EXPECT_NEAR(s.story->connectionLevelTimer(1), 0.4, 1e-6);
    s.frame();
    // The 25th frame ends the period. The clock reads exactly 0 afterwards, so no remainder is
    // carried into the next one.
    EXPECT_EQ(s.story->connectionLevelTimer(1), 0);
}

TEST(TriggerPass, TheLegionCycleAdvancesOncePerFrameWithTwoPlayers) {
    StoryFixture s;
    s.open(11, 0, true);
    // The mode must change between 5.9 and 6.1 s. Both players run the trigger pass in every
    // frame, and if each advanced the cycle it would have changed after about 3 s.
    s.run(5.9);
    EXPECT_EQ(s.level->legionMode, 0);
    s.run(0.2);
    EXPECT_EQ(s.level->legionMode, 1);
}

TEST(LaserMeter, CoolsFromFullToEmptyInTwoAndAHalfSecondsOnlyInLaserModes) {
    struct Case {
        const char* name;
        int mode;
        int forceLaser;
        bool cools;
    } cases[] = {{"level 16", 0, 1, true}, {"capture the flag", 2, 0, true}, {"cooperative", 0, 0, false}};
    for (const Case& c : cases) {
        StoryFixture s;
        // Capture the flag is opened as a host in mode 2, the other two cases offline in mode 0.
        s.open(16, c.mode == 2 ? 1 : 0, false, c.mode);
        auto& p = s.standIn(1);
        p.setForceLaser(c.forceLaser);
        p.setLaserLevel(10);
        p.setLaserLevelStatus(1);
        // A full meter of 10 empties in 2.5 s, which is 4 per second, so about 0.4 is left after
        // 2.4 s. The 0.15 s below takes it past empty.
        s.run(2.4);
        if (!c.cools) {
            EXPECT_EQ(p.laserLevel(), 10) << c.name;
            continue;
        }
        EXPECT_GT(p.laserLevel(), 0) << c.name;
        // The status stays 1 while any heat is left and drops to 0 together with the level, not
        // earlier.
        EXPECT_EQ(p.laserLevelStatus(), 1) << c.name;
        s.run(0.15);
        EXPECT_EQ(p.laserLevel(), 0) << c.name;
        EXPECT_EQ(p.laserLevelStatus(), 0) << c.name;
        // The picture must follow the value: once the meter is empty the HUD sprite shows the
        // green texture.
        auto* meter = dynamic_cast<rk::Sprite*>(s.level->getNodeOrNull("HUD/laserstatus"));
        ASSERT_NE(meter, nullptr);
        ASSERT_NE(meter->texture(), nullptr);
        EXPECT_EQ(meter->texture()->name(), "Graphics/laserstatus_green.png") << c.name;
    }
}

}  // namespace
}  // namespace game
