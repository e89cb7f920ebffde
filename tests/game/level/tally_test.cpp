// The scoreboard tally's arithmetic, texts and timing for one and two players, and what a run saves.
#include <gtest/gtest.h>

#include "game/level/scoreboard_tally.h"
#include "level_fakes.h"

namespace game {
namespace {

using Step = ScoreboardTally::Step;

// Runs a tally to its end; returns the seconds from the first step to the end lines.
double runToEnd(ScoreboardTally& t, std::vector<std::string>* lastLines = nullptr) {
    // The delays are added up instead of waited for, so a long tally runs at once. The finishing
    // step's own delay is not included. The step limit turns a tally that never ends into a test
    // failure.
    double time = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        Step s = t.step();
        if (lastLines) lastLines->push_back(t.stats());
        if (s.finished) return time;
        // A negative delay means no further step is due. Coming before the finished mark, it
        // leaves the loop and ends in the failure below.
        if (s.nextDelay < 0) break;
        time += s.nextDelay;
    }
    ADD_FAILURE() << "tally did not end";
    return time;
}

TEST(Tally, AllZeroEndsAfterTwentyClosingStepsWithNoScore) {
    ScoreboardTally t;
    // A null second player selects the one-player tally, and the last argument is the number of
    // trees lost.
    t.start({}, nullptr, 0);
    // Twenty closing steps have nineteen gaps between them, which at 0.1 seconds each make 1.9.
    // Stages with a count of zero add no time.
    EXPECT_NEAR(runToEnd(t), 1.9, 1e-9);
    EXPECT_EQ(t.totalScore(), 0);
    EXPECT_EQ(t.scoretitle(), "SCORE - 0");
    EXPECT_EQ(t.stats2(),
              "LOOTED CASH: 0\nDIAPERS: 0\nFLATSCREENS: 0\nJEWELS: 0\nFLY SNEAKERS: 0\nSMARTPHONES: 0\nHOVERBOARDS: "
              "0\nSOUPS: 0\n-----------------\nTOTAL LOOT\nREDISTRIBUTED: 0");
    EXPECT_EQ(t.stats(),
              "Masks Distributed: 0\nPIGS OFFED: 0\nTOTAL POLITICAL RIVALS DEFEATED: 0\nVOSTREL VEHICLES TORCHED: "
              "0\nSTORES LOOTED: 0\nGRAFFITI TAGS: 0\nFASCIST FLAGS: 0\nSMASHED TVS: 0\nSTREAK: 0\nACTIONS: 0\n - "
              "COMRADES LOST: 0\n - TREES DEFORESTED: 0\n - FRIENDLY VEHICLES TORCHED: 0\n - FRIENDLY STORES LOOTED: 0");
    EXPECT_FALSE(t.running());
}

struct PointsCase {
    const char* name;
    // A pointer to member picks the counter under test, so one test body serves all the stages.
    int TallyCounters::*field;
    int count;
    int score;
    bool counted = true;  // counted one unit a step
};

class TallyPoints : public ::testing::TestWithParam<PointsCase> {};

TEST_P(TallyPoints, EachStageCountsItsUnitsAtItsRate) {
    const PointsCase& c = GetParam();
    TallyCounters counters;
    // The other counters stay at zero, so both the score and the extra time come from this one
    // alone.
    counters.*c.field = c.count;
    ScoreboardTally t;
    t.start(counters, nullptr, 0);
    const double seconds = runToEnd(t);
    EXPECT_EQ(t.totalScore(), c.score);
    // Each counted unit adds 0.02 seconds to the closing time. Four masks take 1.98 seconds and
    // score 4 * 3 = 12. Counters that are shown in one go add no time.
    EXPECT_NEAR(seconds, 1.9 + (c.counted ? 0.02 * c.count : 0), 1e-9);
}

// The score column fixes the rate for each stage: two pigs for 12 points means 6 each, and two
// actions for 400 means 200 each. Losses are negative, such as -30 for one friendly vehicle.
INSTANTIATE_TEST_SUITE_P(
    Level, TallyPoints,
    ::testing::Values(PointsCase{"Masks", &TallyCounters::masks, 4, 12}, PointsCase{"Pigs", &TallyCounters::pigs, 2, 12},
                      PointsCase{"EnemyVehicles", &TallyCounters::vostrelCars, 1, 15},
                      PointsCase{"Stores", &TallyCounters::stores, 2, 30},
                      PointsCase{"Graffiti", &TallyCounters::graffiti, 1, 15},
                      PointsCase{"Flags", &TallyCounters::flags, 2, 18}, PointsCase{"Tvs", &TallyCounters::tvs, 1, 9},
                      PointsCase{"ActionsNotMultiplied", &TallyCounters::actions, 2, 400},
                      PointsCase{"ComradesLost", &TallyCounters::comradesLost, 3, -9},
                      PointsCase{"FriendlyCars", &TallyCounters::friendlyCars, 1, -30},
                      PointsCase{"FriendlyStores", &TallyCounters::friendlyStores, 2, -60},
                      PointsCase{"Cash", &TallyCounters::cash, 5, 15}, PointsCase{"Soups", &TallyCounters::soups, 1, 3},
                      PointsCase{"OnePlayerStreakAddsNothing", &TallyCounters::streak, 5, 0, false},
                      PointsCase{"TotalDeadShownNotCounted", &TallyCounters::totalDead, 9, 0, false}),
    [](const ::testing::TestParamInfo<PointsCase>& info) { return std::string(info.param.name); });

TEST(Tally, TreesCountInStepsOfThreeAndCostThreeAStep) {
    ScoreboardTally t;
    t.start({}, nullptr, 4);
    std::vector<std::string> texts;
    runToEnd(t, &texts);
    // Four trees take two steps, 3 and then 4, and a step costs 3 points however many trees it
    // covers. The cost is therefore 6 and not 12.
    EXPECT_EQ(t.totalScore(), -6);
    bool saw3 = false, saw4 = false;
    for (const auto& s : texts) {
        saw3 |= s.ends_with("TREES DEFORESTED: 3");
        saw4 |= s.ends_with("TREES DEFORESTED: 4");
    }
    // Both counts must have been on show. The final 4 alone would not prove that the count passed
    // through 3 and was then held at the true number.
    EXPECT_TRUE(saw3 && saw4);
}

TEST(Tally, OnePlayerStreakLineAndRunningCount) {
    TallyCounters c;
    c.streak = 5;
    c.masks = 2;
    ScoreboardTally t;
    t.start(c, nullptr, 0);
    t.step();
    // A single step counts one of the two masks and already adds its 3 points to the title. The
    // run to the end below continues the same tally.
    EXPECT_EQ(t.stats(), "Masks Distributed: 1");
    EXPECT_EQ(t.scoretitle(), "SCORE - 3");
    runToEnd(t);
    EXPECT_NE(t.stats().find("STREAK: 5\nACTIONS: 0"), std::string::npos);
}

TEST(Tally, TwoPlayersCountSideBySideAndTheStageWaitsForTheLonger) {
    // The counters are chosen so that each player leads in one stage: the second in jewels, 5 to
    // 2, and the first in streak, 4 to 1.
    TallyCounters a, b;
    a.jewels = 2;
    b.jewels = 5;
    a.streak = 4;
    b.streak = 1;
    ScoreboardTally t;
    t.start(a, &b, 7);
    runToEnd(t);
    // Jewels 3 each, streaks 3 per unit, trees 3, 6, 7: minus 9 each.
    EXPECT_EQ(t.totalScore1(), 2 * 3 + 4 * 3 - 9);
    // The second player ends on 15 + 3 - 9 = 9 and the first on 6 + 12 - 9 = 9. The tree loss is
    // not split; both pay it in full.
    EXPECT_EQ(t.totalScore2(), 5 * 3 + 1 * 3 - 9);
    // The jewel stage runs on to 5 for the second player, while the first player's line has to
    // stop at 2.
    EXPECT_NE(t.stats().find("JEWELS: 2\n"), std::string::npos);
    EXPECT_NE(t.stats2().find("JEWELS: 5\n"), std::string::npos);
    EXPECT_NE(t.stats().find("BEST STREAK: 4\nACTIONS: 0"), std::string::npos);
    EXPECT_NE(t.stats2().find("TREES DEFORESTED: 7"), std::string::npos);
    EXPECT_TRUE(t.stats().ends_with("REDISTRIBUTED: 2"));
    EXPECT_TRUE(t.stats2().ends_with("REDISTRIBUTED: 5"));
    EXPECT_EQ(t.scoretitle1(), "P1 SCORE: 9");
    EXPECT_EQ(t.scoretitle2(), "P2 SCORE: 9");
}

TEST(Tally, ANegativeCountEndsItsStageInsteadOfCountingForever) {
    TallyCounters c;
    // A count climbing from 0 would never meet -3, so a stage must end once its target is not
    // above it. The time stays at the bare 1.9 seconds.
    c.pigs = -3;
    ScoreboardTally t;
    t.start(c, nullptr, 0);
    EXPECT_NEAR(runToEnd(t), 1.9, 1e-9);
}

// What a run saves, through the level scene.
struct SaveCase {
    int level;
    int twoPlayer;
    bool unlocksNext;
    bool storesBest;
    bool saves;
};

class TallySaves : public ::testing::TestWithParam<SaveCase> {};

TEST_P(TallySaves, AtTheEndOfTheRun) {
    const SaveCase& c = GetParam();
    testing::LevelFixture f;
    f.shell.twoPlayer = c.twoPlayer;
    // The stored best of 5 is in place before the level opens, so a final 9 shows it was beaten
    // and a final 5 that it was left alone.
    f.shell.scores[c.level] = 5;
    MainGame* level = f.open(c.level);
    level->player1()->statsMasksDistributed = 3;  // 9 points, above the stored best of 5
    level->calculateHighScores();
    // Three masks make the tally last 1.96 seconds, which fits within this run.
    f.run(2.5);
    // The count comes first because operator[] would add a missing entry. A level without an entry
    // is treated as still locked.
    EXPECT_EQ(f.shell.levels.count(c.level + 1) > 0 && f.shell.levels[c.level + 1], c.unlocksNext);
    EXPECT_EQ(f.shell.scores[c.level], c.storesBest ? 9 : 5);
    EXPECT_EQ(f.shell.saves, c.saves ? 1 : 0);
}

// Levels 1 and 4 unlock the next level and store the score, level 5 stores the score only, and
// level 6 saves without doing either. The two-player run on level 2 leaves the shell untouched.
INSTANTIATE_TEST_SUITE_P(Level, TallySaves,
                         ::testing::Values(SaveCase{1, 0, true, true, true}, SaveCase{4, 0, true, true, true},
                                           SaveCase{5, 0, false, true, true}, SaveCase{6, 0, false, false, true},
                                           SaveCase{2, 2, false, false, false}));

TEST(Tally, ViewingScoresTwiceGivesTheSameScore) {
    testing::LevelFixture f;
    MainGame* level = f.open(7);
    level->player1()->statsPigsOffed = 3;
    level->_on_Viewscores_pressed(nullptr, "gamepad");
    f.run(2.5);
    // The first total is copied before the second viewing, which writes to the same member. Three
    // pigs at 6 points give 18 both times; a tally that did not start over would reach 36.
    const int first = level->totalScore;
    level->_on_Viewscores_pressed(nullptr, "gamepad");
    f.run(2.5);
    EXPECT_EQ(first, 18);
    EXPECT_EQ(level->totalScore, first);
}

}  // namespace
}  // namespace game
