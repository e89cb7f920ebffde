// Level 13 from its real files: the fronts and districts that speak and fill as the players reach them, the
// silo exit that ends the level, and the waves that a random front sends every 35 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "engine/core/timer.h"
#include "game/story/open_map_texts.h"
#include "level8_open_map_run.h"

namespace game {
namespace {

using testing::OpenMapRun;
using testing::StoryFixture;
namespace text = story_text;

// The wave files the fake loader was asked for (the level's own file left out).
std::vector<std::string> waveFiles(const StoryFixture& s) {
    std::vector<std::string> out;
    for (const std::string& f : s.f.loader.files) {
        if (f.starts_with("level-1-")) out.push_back(f);
    }
    return out;
}

TEST(LevelThirteenFiles, PassTheValidator) {
    EXPECT_EQ(testing::levelProblems(13), "");
    OpenMapRun r(13);
    ASSERT_NE(r.player, nullptr);
    // The level starts at one of its seven start points, drawn.
    const rk::Vec2 starts[] = {{8600, 6000}, {9000, 6000}, {8600, 6400}, {9000, 6400},
                               {7000, 5800}, {10600, 5800}, {8800, 7000}};
    const rk::Vec2 at = r.player->position();
    EXPECT_NE(std::find(std::begin(starts), std::end(starts), at), std::end(starts)) << at.x << ", " << at.y;
}

TEST(LevelThirteenZones, DistrictsSpeakAndFillTheirStageFiles) {
    OpenMapRun r(13);
    // The camp and the base share their band: the base line stays.
    r.moveTo({8000, 4700});
    EXPECT_EQ(r.slot(24), 1);
    EXPECT_EQ(r.slot(34), 1);
    EXPECT_EQ(r.chat(), text::level13Base);

    r.moveTo({16900, 6400});
    EXPECT_EQ(r.chat(), text::level13SupremeCourt);
    EXPECT_EQ(r.unitsWithIds(131001, 131999), 8);

    r.moveTo({7200, 8200});  // the warehouse yard lies inside the warehouse workers' zone
    EXPECT_EQ(r.chat(), text::level13Warehouses);
    EXPECT_EQ(r.unitsWithIds(133001, 133999), 5);
}

TEST(LevelThirteenZones, CopCityFillsFifteenSecondsLaterWhereverThePlayersHaveGone) {
    OpenMapRun r(13);
    r.moveTo({13100, 2260});
    EXPECT_EQ(r.slot(5), 1);
    r.moveTo({8800, 6200}, 14);
    EXPECT_EQ(r.unitsWithIds(132001, 132999), 0);
    r.run(1.5);
    EXPECT_EQ(r.unitsWithIds(132001, 132999), 6);
    r.moveTo({13100, 2260}, 20);
    EXPECT_EQ(r.unitsWithIds(132001, 132999), 6) << "the zone fires once";
}

TEST(LevelThirteenZones, TheSiloExitEndsTheLevelBeforeTheCountdown) {
    OpenMapRun r(13);
    ASSERT_FALSE(r.player->Timer13->isStopped());
    r.moveTo({1286, 9980});
    EXPECT_EQ(r.slot(42), 1);
    EXPECT_EQ(r.level->levelCompleted, 1);
    EXPECT_TRUE(r.player->Timer13->isStopped());
    // Even a tick that comes anyway starts nothing.
    r.story->_on_Timer13_timeout();
    EXPECT_EQ(r.slot(40), 0);
}

TEST(LevelThirteenWaves, TheFrontsComeByTheirWeightsEvery35Seconds) {
    StoryFixture s;
    s.open(13);
    for (int i = 0; i < 4000; ++i) s.story->doLevel13();
    std::map<std::string, int> seen;
    for (const std::string& f : waveFiles(s)) ++seen[f];
    ASSERT_EQ(seen.size(), 5u);
    // Offline the waves are not announced; the end fronts come half as often as the three between.
    for (const char* f : {"level-1-floridazombies.xml", "level-1-texastanks.xml", "level-1-floridatanks.xml"}) {
        EXPECT_NEAR(seen[f], 1000, 120) << f;
    }
    for (const char* f : {"level-1-texaszombies.xml", "level-1-ultravelk.xml"}) EXPECT_NEAR(seen[f], 500, 90) << f;
    EXPECT_EQ(s.story->LevelTimer().waitTime(), 35);
}

TEST(LevelThirteenWaves, TheHostWaitsForAnotherPlayerAndAnnouncesTheWave) {
    struct Case {
        int headless;
        std::size_t records;
        bool loads;
    };
    for (const Case c : {Case{0, 1, false}, Case{0, 2, true}, Case{1, 0, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.headless) + " " + std::to_string(c.records));
        StoryFixture s;
        s.open(13, 1);
        s.net.headless = c.headless;
        s.net.records.assign(c.records, rk::Vec2{8800, 6200});
        s.story->LevelTimer().start(1);
        s.story->doLevel13();
        const std::vector<std::string> files = waveFiles(s);
        ASSERT_EQ(files.size(), c.loads ? 1u : 0u);
        // A stopped tick leaves the timer at 1 s, so the host tries again every second.
        EXPECT_EQ(s.story->LevelTimer().waitTime(), c.loads ? 35 : 1);
        if (c.loads) {
            EXPECT_TRUE(files[0].ends_with(" +announce"));
        }
    }
}

TEST(LevelThirteenWaves, TheLevelTimerBringsTheFirstWaveAfterASecond) {
    OpenMapRun r(13);
    const auto waves = [&] {
        return r.unitsWithIds(134001, 137999) + r.unitsWithIds(139001, 139999);
    };
    r.run(0.9);
    EXPECT_EQ(waves(), 0);
    r.run(0.2);
    EXPECT_GT(waves(), 0);
    EXPECT_EQ(r.story->LevelTimer().waitTime(), 35);
}

}  // namespace
}  // namespace game
