// Level 20 from its real files: the tower at the square, the cycle of waves down the boulevard, the boss's
// plaza that fills once any player reaches it, and what follows the last level's completion.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/timer.h"
#include "level20_fixture.h"
#include "level45_fixture.h"

namespace game {
namespace {

using testing::CapitolRun;
using testing::hasType;
using testing::StageWatch;
using testing::stageFiles;

TEST(LevelTwentyFiles, PassTheValidator) {
    // The level, its five stage files and its map.
    testing::expectShippedLevelValid(20, 7);
}

// The watch reports only the files whose objects entered the registry since the previous look, so
// there must be exactly one look per wave.
TEST(LevelTwentyWaves, ASixStepCycleEveryTenSecondsFromTheFirstSecond) {
    CapitolRun r(20);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(2200, 6600));
    auto* tower = dynamic_cast<rk::Node2D*>(r.level->vostrelTower.get());
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->position(), rk::Vec2(4180, 6568));

    // Built after the level has opened, so objects already registered count as seen and cannot
    // pass for a wave.
    StageWatch watch(*r.level, stageFiles({"level20limo.xml", "level20tanks.xml", "level20cops.xml",
                                           "level20velk.xml"}));
    // Six steps and then the first two again. Entries 5 and 6 are both the limo file, so the
    // second of them shows up only if that wave registers new objects of its own.
    const std::vector<std::string> cycle{"level20limo.xml", "level20tanks.xml", "level20limo.xml", "level20cops.xml",
                                         "level20velk.xml", "level20limo.xml", "level20limo.xml", "level20tanks.xml"};
    // The looks fall at 1.05 s, 11.05 s, 21.05 s and so on, each just after a wave is due.
    r.run(1.05);
    for (std::size_t k = 0; k < cycle.size(); ++k) {
        EXPECT_EQ(watch.look(), std::set<std::string>{cycle[k]}) << "wave " << k;
        r.run(10);
    }
    EXPECT_DOUBLE_EQ(r.player->LevelTimer->waitTime(), 10);
}

TEST(LevelTwentyWaves, TheHostAnnouncesEveryWaveEvenAlone) {
    CapitolRun r(20, 1);
    r.s.net.records = {{2200, 6600}};
    StageWatch watch(*r.level, stageFiles({"level20limo.xml"}));
    // Drops the events of the opening, so a "ce" found below comes from this one call.
    r.s.net.events.clear();
    r.story->doLevel20();
    EXPECT_EQ(watch.look(), std::set<std::string>{"level20limo.xml"});
    EXPECT_FALSE(r.s.net.eventsOf("ce").empty());
    EXPECT_EQ(r.story->storySlot(2), 1);
}

TEST(LevelTwentyZone, TheBossPlazaFillsOnceOnTheZoneClockForAnyPlayer) {
    {
        CapitolRun r(20);
        ASSERT_NE(r.player, nullptr);
        // With the level timer stopped no wave comes in, so the boss's appearance is the zone's
        // doing.
        r.player->LevelTimer->stop();
        StageWatch watch(*r.level, stageFiles({"level20vostrel.xml"}));
        EXPECT_FALSE(hasType(*r.level, 50));
        r.moveTo({11700, 6600}, 0.45);
        EXPECT_EQ(r.story->storySlot(31), 1);
        EXPECT_EQ(watch.look(), std::set<std::string>{"level20vostrel.xml"});
        EXPECT_TRUE(hasType(*r.level, 50)) << "the main boss";
        // Still inside the plaza and for a full second, so a zone that fired again would show in
        // the look.
        r.moveTo({11800, 6700}, 1);
        EXPECT_TRUE(watch.look().empty());
    }
    // On a host a joined player who is not the first record brings it in too.
    CapitolRun host(20, 1);
    host.player->LevelTimer->stop();
    host.s.net.records = {{2200, 6600}, {11700, 6600}};
    host.run(0.5);
    EXPECT_EQ(host.story->storySlot(31), 1);
    EXPECT_TRUE(hasType(*host.level, 50));
}

TEST(LevelTwentyEnd, TheLastLevelEndsOnTheScoreboardAndTheKeepPlayingQuestion) {
    CapitolRun r(20);
    ASSERT_NE(r.player, nullptr);
    r.level->completeLevel();
    r.s.f.tap({667, 700});
    EXPECT_EQ(r.level->alreadyOnScreen, 4);
    r.s.f.tap("HighScores/Resume");
    EXPECT_TRUE(testing::shown(r.level, "KeepPlaying"));
    EXPECT_EQ(r.level->findChild("Slideshow"), nullptr) << "the epilogue follows level 6, not the last level";
    // Searches each call the shell has recorded, so a level load at any point of the ending fails
    // the test.
    for (const std::string& call : r.s.f.shell.calls) {
        EXPECT_EQ(call.find("loadLevel"), std::string::npos) << "no level after the last: " << call;
    }
}

}  // namespace
}  // namespace game
