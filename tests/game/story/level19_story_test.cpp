// Level 19 from its real files: the three districts that fill as the players reach them, the random waves of the
// level timer, the host's wait for a second player, and the final scene of the four final doors; and the Dark
// boss's throne scene that opens level 8's closing fight.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/timer.h"
#include "game/story/final_scenes.h"
#include "game/world/scenery.h"
#include "level20_fixture.h"
#include "level45_fixture.h"

namespace game {
namespace {

using testing::CapitolRun;
using testing::CapitolUnit;
using testing::StoryFixture;

using testing::hasType;
using testing::idsOf;
using testing::StageWatch;
using testing::stageFiles;

TEST(LevelNineteenFiles, PassTheValidator) {
    // The level, its seven stage files and its map.
    testing::expectShippedLevelValid(19, 9);
}

TEST(LevelNineteenZones, EachDistrictFillsOnceOnTheZoneClock) {
    CapitolRun r(19);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->policeStatus, 4);
    EXPECT_FALSE(hasType(*r.level, 61)) << "offline the bosses wait for the final scene";
    StageWatch watch(*r.level, stageFiles({"level19sw.xml", "level19se.xml", "level19nw.xml"}));
    struct Case {
        rk::Vec2 at;
        int slot;
        std::string file;
    };
    for (const Case& c : {Case{{2000, 7100}, 32, "level19sw.xml"}, Case{{10800, 8200}, 33, "level19se.xml"},
                          Case{{1600, 2800}, 13, "level19nw.xml"}}) {
        r.moveTo(c.at, 0.45);
        EXPECT_EQ(r.story->storySlot(c.slot), 1) << c.file;
        EXPECT_EQ(watch.look(), std::set<std::string>{c.file});
        r.moveTo(c.at + rk::Vec2{10, 10}, 1);
        EXPECT_TRUE(watch.look().empty()) << c.file << " loads once";
    }
}

TEST(LevelNineteenWaves, TheTimerBringsARandomCornerWaveEvery55sUntilTheFinalScene) {
    CapitolRun r(19);
    ASSERT_NE(r.player, nullptr);
    StageWatch watch(*r.level, stageFiles({"level19cops.xml", "level19chud.xml", "level19left.xml"}));
    r.run(29.5);
    EXPECT_TRUE(watch.look().empty());
    r.run(1);
    EXPECT_EQ(watch.look().size(), 1u) << "the first wave at 30 s";
    EXPECT_DOUBLE_EQ(r.player->LevelTimer->waitTime(), 55);

    // Half the waves are delegates, a quarter each security and the west hall; a wave loads whole every time.
    std::map<std::string, int> counts;
    for (int t = 0; t < 200; ++t) {
        r.story->doLevel19();
        const auto loaded = watch.look();
        ASSERT_EQ(loaded.size(), 1u);
        ++counts[*loaded.begin()];
    }
    EXPECT_GT(counts["level19chud.xml"], 75);
    EXPECT_LT(counts["level19chud.xml"], 125);
    EXPECT_GT(counts["level19cops.xml"], 30);
    EXPECT_GT(counts["level19left.xml"], 30);

    // The south-east district does not stop them; the final scene does, and the timer idles on.
    r.moveTo({10800, 8200}, 0.45);
    watch.look();
    r.story->doLevel19();
    EXPECT_EQ(watch.look().size(), 1u);
    FinalScenes(*r.story).startLevel19FinalScene({13153, 11487});
    watch.look();
    r.run(56);
    EXPECT_TRUE(watch.look().empty());
    EXPECT_FALSE(r.player->LevelTimer->isStopped());
}

TEST(LevelNineteenFinal, TheFirstFinalDoorClearsTheHallAndBringsTheBossesOnce) {
    CapitolRun r(19);
    ASSERT_NE(r.player, nullptr);
    ASSERT_FALSE(r.units().empty());
    FinalScenes(*r.story).startLevel19FinalScene({4361, 7179});
    r.run(0.1);
    EXPECT_EQ(r.story->storySlot(31), 1);
    EXPECT_TRUE(hasType(*r.level, 50) && hasType(*r.level, 61));
    const std::set<std::int64_t> bosses = idsOf("level19bosses.xml");
    for (CapitolUnit* u : r.units()) {
        if (u->c.enemyType <= 0) continue;
        EXPECT_TRUE(bosses.count(u->c.objMapID)) << "only the bosses' stage is left";
    }
    EXPECT_EQ(r.s.f.shell.sounds, std::vector<std::string>{"boss"});

    const std::size_t registered = r.level->registry.size();
    FinalScenes(*r.story).startLevel19FinalScene({14924, 9972});
    r.run(0.1);
    EXPECT_EQ(r.level->registry.size(), registered);
    EXPECT_EQ(r.s.f.shell.sounds.size(), 1u);
}

TEST(LevelNineteenHost, TheBossesWaitFromTheStartAndTheWavesWaitForASecondPlayer) {
    CapitolRun r(19, 1);
    EXPECT_TRUE(hasType(*r.level, 50) && hasType(*r.level, 61)) << "a host reads the bosses' stage at the start";
    r.s.net.records = {{8700, 1500}};
    const std::size_t alone = r.level->registry.size();
    r.story->doLevel19();
    EXPECT_EQ(r.level->registry.size(), alone);

    r.s.net.records.push_back({8800, 1500});
    r.s.net.events.clear();
    r.story->doLevel19();
    EXPECT_GT(r.level->registry.size(), alone);
    EXPECT_FALSE(r.s.net.eventsOf("ce").empty()) << "the wave is announced";
}

// --- the throne scene ---

TEST(ThroneScene, DropsTheThroneOnceWithTheBossMusicAndTheCutScene) {
    StoryFixture s;
    s.f.library.add("CorvathThrone", [] { return std::make_unique<CorvathThrone>(); });
    s.open(8);
    const std::size_t start = s.f.shell.calls.size();
    auto musicSince = [&] {
        return std::vector<std::string>(s.f.shell.calls.begin() + static_cast<long>(start), s.f.shell.calls.end());
    };
    FinalScenes(*s.story).startDarkCorvath();
    const auto thrones = s.under<CorvathThrone>("CorvathThrone");
    ASSERT_EQ(thrones.size(), 1u);
    EXPECT_EQ(thrones[0]->position(), FinalScenes::kThrone);
    EXPECT_EQ(s.story->storySlot(14), 1);
    EXPECT_EQ(s.story->lastCutScene, "corvath");
    const std::vector<std::string> music{"stopMusic", "music Music/vostrelboss.ogg"};
    EXPECT_EQ(musicSince(), music);

    // A door, a truck or a late "db" after it: nothing more.
    s.run(4.5, false);
    FinalScenes(*s.story).startDarkCorvath(1);
    EXPECT_EQ(s.under<CorvathThrone>("CorvathThrone").size(), 1u);
    EXPECT_EQ(musicSince(), music);
}

TEST(ThroneScene, TheHostTellsTheClientsOnceAndTheSecondPlayerGetsNoCutScene) {
    StoryFixture host;
    host.open(8, 1);
    FinalScenes(*host.story).startDarkCorvath();
    FinalScenes(*host.story).startDarkCorvath();
    const auto db = host.net.eventsOf("db");
    ASSERT_EQ(db.size(), 1u);
    EXPECT_EQ(db[0].value("t", ""), "3");

    StoryFixture two;
    two.open(8, 0, true);
    FinalScenes(*two.story).startDarkCorvath(0, 2);
    EXPECT_EQ(two.story->storySlot(14), 1);
    EXPECT_TRUE(two.story->lastCutScene.empty());
    EXPECT_FALSE(two.f.tree.isPaused());
}

}  // namespace
}  // namespace game
