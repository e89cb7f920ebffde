// Completion and game over on the fixed step: banner lengths by level and role, the newspaper and the roads out.
#include <gtest/gtest.h>

#include <algorithm>

#include "level_fakes.h"
#include "support/quiet_story.h"

namespace game {
namespace {

using testing::LevelFixture;

// Ends levels through completeLevel and game_over and follows them to the scoreboard, the next
// level, the title or the online results. LevelFixture records what the level asks of the shell
// and the network, and the tests compare those strings and events, here by exact match. Progress
// shows in two fields: levelCompleted goes from 0 to 1 and then to 2 once the player keeps
// playing, and alreadyOnScreen tells which panel is up, such as 2 for the banner, 3 for the
// game-over scoreboard and 4 for the one after completion. Leaving a level takes effect a frame
// later, so a frame is run before levelAlive is checked.
bool has(const std::vector<std::string>& calls, const std::string& what) {
    return std::find(calls.begin(), calls.end(), what) != calls.end();
}

// One banner to time. The name becomes the test's suffix, and role is 0 offline, 1 for the host
// and 2 for a client.
struct BannerCase {
    const char* name;
    int level, role;
    double seconds;
};

// Holds nothing itself; each case builds its own LevelFixture in the test body, because the role
// must be set before the level opens.
class BannerLength : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerLength, RunsItsFullTimeOnTheFixedStep) {
    const BannerCase& c = GetParam();
    LevelFixture f;
    f.net.role = c.role;
    MainGame* level = f.open(c.level);
    // Level 2 refuses to complete until both of these story goals are set, and without them no
    // banner would start.
    if (c.level == 2) {
        level->player1()->storyCompleted[5].setValue(1);
        level->player1()->storyCompleted[6].setValue(1);
    }
    level->completeLevel();
    // Level 6's final video, whose end leads on at once, is timed apart.
    if (c.level == 6) level->timer("FinalVideoTimer")->stop();
    EXPECT_EQ(level->levelCompleted, 1);
    EXPECT_EQ(level->alreadyOnScreen, 2);
    EXPECT_TRUE(testing::shown(level, "complete"));
    // Brackets the end within two frames on either side: an 8 s banner must still run at 7.97 s
    // and be stopped by 8.03 s.
    f.run(c.seconds - 1.0 / 30);
    EXPECT_TRUE(level->timer("complete/CompleteTimer")->timeLeft() > 0) << "banner ended early";
    f.run(2.0 / 30);
    EXPECT_TRUE(level->timer("complete/CompleteTimer")->isStopped());
}

// A client's banner is one second shorter than the others': 7 s against 8, and 14 s against 15 on
// levels 2 and 6. Offline level 6 has no row because its video takes the place of the banner
// timer.
INSTANTIATE_TEST_SUITE_P(Level, BannerLength,
                         ::testing::Values(BannerCase{"OfflineAnyLevel", 3, 0, 8}, BannerCase{"OfflineLevel2", 2, 0, 15},
                                           BannerCase{"HostLevel6", 6, 1, 15}, BannerCase{"HostAnyLevel", 9, 1, 8},
                                           BannerCase{"ClientAnyLevel", 9, 2, 7}, BannerCase{"ClientLevel2", 2, 2, 14},
                                           BannerCase{"ClientLevel6", 6, 2, 14}),
                         [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

TEST(Completion, RunsOnceAndTheHostSendsItsEventOnce) {
    LevelFixture f;
    f.net.role = 1;
    MainGame* level = f.open(3);
    level->completeLevel();
    level->completeLevel();
    ASSERT_EQ(f.net.events.size(), 1u);
    // Completion is sent as l -2; a game over uses the same event with l -1.
    EXPECT_EQ(f.net.events[0].dump(), R"({"a":"dl","l":-2})");
    EXPECT_TRUE(has(f.shell.calls, "music Music/theme.ogg"));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(testing::textOf(level, "complete/Label").rfind("Hell yeah", 0), 0u);
}

TEST(Completion, Level2WaitsForBothGoalsAndPointsToTheOther) {
    LevelFixture f;
    f.net.role = 1;
    MainGame* level = f.open(2);
    auto& story = level->player1()->storyCompleted;
    story[5].setValue(1);
    level->completeLevel();
    // A refused attempt must leave levelCompleted at 0, or the later call with both goals met
    // would be taken for a repeat.
    EXPECT_EQ(level->levelCompleted, 0);
    EXPECT_NE(game::testing::lastChatBox(*level->player1()).find("main plaza"), std::string::npos);
    story[5].setValue(0);
    story[6].setValue(1);
    level->completeLevel();
    EXPECT_NE(game::testing::lastChatBox(*level->player1()).find("north-east"), std::string::npos);
    EXPECT_TRUE(f.net.events.empty());  // no event until both goals are met
    story[5].setValue(1);
    level->completeLevel();
    EXPECT_EQ(level->levelCompleted, 1);
    EXPECT_EQ(f.net.events.size(), 1u);
}

TEST(Completion, OfflineNewspaperThenPressOpensTheTallyWhichSavesAndKeepPlayingGoesOn) {
    LevelFixture f;
    MainGame* level = f.open(1);
    level->player1()->statsMasksDistributed = 2;
    level->completeLevel();
    f.run(8.1);
    auto* paper = testing::at<rk::AnimatedSprite>(level, "complete/newspaper");
    EXPECT_TRUE(paper->visible());
    EXPECT_EQ(paper->animation(), "1");
    EXPECT_TRUE(f.tree.isPaused());
    f.run(1.1);  // the tween runs through the pause
    EXPECT_NEAR(paper->scale().x, 1.0, 1e-9);
    EXPECT_NEAR(paper->rotationDegrees(), 0.0, 1e-9);

    level->clickedButton(0);
    EXPECT_EQ(level->alreadyOnScreen, 4);
    EXPECT_EQ(level->gamepadMenuName(), "levelcomplete_viewscore");
    EXPECT_TRUE(testing::shown(level, "HighScores"));
    f.run(3);  // the tally runs while paused
    // Two masks are the only statistic set here, and they come to a total of 6. The same tally
    // opens level 2 and saves the score under level 1.
    EXPECT_EQ(level->totalScore, 6);
    EXPECT_TRUE(f.shell.levels[2]);
    EXPECT_EQ(f.shell.scores[1], 6);
    EXPECT_EQ(f.shell.saves, 1);

    level->_on_Resume_pressed(nullptr, "gamepad");
    EXPECT_EQ(testing::textOf(level, "KeepPlaying/scoretitle"), "KEEP PLAYING THIS LEVEL?");
    EXPECT_EQ(level->gamepadMenuName(), "keepplaying");
    level->_on_Continue_Playing(nullptr, "gamepad");
    EXPECT_FALSE(f.tree.isPaused());
    // The value 2 lets play go on while still blocking another completion, as the repeated
    // completeLevel below shows.
    EXPECT_EQ(level->levelCompleted, 2);
    EXPECT_EQ(level->alreadyOnScreen, 0);
    level->completeLevel();  // no second banner
    EXPECT_FALSE(testing::shown(level, "complete"));
    level->game_over();  // a later game over still shows its scoreboard
    EXPECT_EQ(level->alreadyOnScreen, 3);
}

TEST(Completion, Level4GoesStraightToLevel5WithoutAScoreboard) {
    LevelFixture f;
    // The rating has to survive the change of level: it comes back as the last number of "load 5
    // 3".
    f.open(4)->difficultyRating = 3;
    f.level->completeLevel();
    f.run(8.1);
    EXPECT_TRUE(testing::shown(f.level, "complete/newspaper"));
    f.level->clickedButton(0);
    EXPECT_FALSE(testing::shown(f.level, "HighScores"));
    EXPECT_FALSE(f.tree.isPaused());
    // The old level is still there during the press that leaves it and goes with the next frame.
    f.run(1.0 / 60);
    EXPECT_FALSE(f.levelAlive());
    EXPECT_TRUE(has(f.shell.calls, "load 5 3"));
}

TEST(Completion, Level5OpensTheScoreboardAtTheEndOfTheBanner) {
    LevelFixture f;
    MainGame* level = f.open(5);
    level->completeLevel();
    f.run(8.1);
    EXPECT_EQ(level->alreadyOnScreen, 4);
    EXPECT_FALSE(testing::shown(level, "complete/newspaper"));
}

TEST(Completion, ResumeDuringTheBannerLeavesForTheTitle) {
    LevelFixture f;
    MainGame* level = f.open(3);
    level->completeLevel();
    level->showMenu();
    // During the banner, Resume does not return to play as it does from a plain pause; it drops
    // the level and calls for the main screen.
    level->_on_Resume_pressed(nullptr, "gamepad");
    f.run(1.0 / 60);
    EXPECT_FALSE(f.levelAlive());
    EXPECT_TRUE(has(f.shell.calls, "mainScreen"));
}

TEST(Completion, HostSendsResultsAndChangesTheMapFiveSecondsLater) {
    LevelFixture f;
    f.net.role = 1;
    MainGame* level = f.open(9);
    level->completeLevel();
    f.run(8.1);
    // Compares the whole list, so both the order and the absence of other calls count: the -1
    // stats go out before the final scores, and the -2 stats after the flush.
    EXPECT_EQ(f.net.calls, (std::vector<std::string>{"GameTimer 1.000000", "listing", "sendStats -1", "finalScores",
                                                     "flush", "sendStats -2"}));
    EXPECT_TRUE(testing::shown(level, "PauseMenu"));
    EXPECT_FALSE(f.tree.isPaused());
    // 8.1 s and 4.8 s make 12.9 s, just short of the 13 s at which the banner's 8 s and the 5 s
    // wait are over; the next 0.2 s crosses it.
    f.run(4.8);
    EXPECT_FALSE(has(f.shell.calls, "nextMap"));
    f.run(0.2);
    EXPECT_TRUE(has(f.shell.calls, "nextMap"));
}

TEST(Completion, ClientHandsOverToTheResultsOverlay) {
    LevelFixture f;
    f.net.role = 2;
    MainGame* level = f.open(9);
    level->completeLevel();
    // Just past the client's 7 s banner; the host's would still be up.
    f.run(7.1);
    EXPECT_TRUE(has(f.net.calls, "clientTimeEnd"));
    EXPECT_FALSE(testing::shown(level, "complete"));
}

TEST(Completion, OfflineLevel6PlaysTheVideoInsteadOfTheBannerTimer) {
    LevelFixture f;
    MainGame* level = f.open(6);
    level->completeLevel();
    EXPECT_TRUE(level->timer("complete/CompleteTimer")->isStopped());
    EXPECT_FALSE(has(f.shell.calls, "music Music/theme.ogg"));
    f.run(1.6);
    EXPECT_TRUE(testing::shown(level, "FinalVideo"));
    // Calls the handler for the clip's end directly, so the test need not play the clip through.
    level->_on_VideoPlayer_finished();
    EXPECT_TRUE(testing::shown(level, "complete/newspaper"));
}

TEST(GameOver, ShowsTheScoreboardAndTheTallyStillSaves) {
    LevelFixture f;
    MainGame* level = f.open(1);
    level->game_over();
    EXPECT_TRUE(f.tree.isPaused());
    EXPECT_EQ(level->alreadyOnScreen, 3);
    EXPECT_EQ(level->levelCompleted, 0);
    EXPECT_EQ(level->gamepadMenuName(), "dead_viewscore");
    f.run(2);
    // Takes the last line of the text, from just after the final newline. Without a newline, npos
    // + 1 wraps to 0 and the whole text is compared.
    EXPECT_EQ(testing::textOf(level, "HighScores/stats2").substr(testing::textOf(level, "HighScores/stats2").rfind('\n') + 1),
              "REDISTRIBUTED: 0");
    // Level 2 opens here too, although the level was lost and levelCompleted is still 0.
    EXPECT_TRUE(f.shell.levels[2]);
    EXPECT_EQ(f.shell.saves, 1);
}

TEST(GameOver, Level5RetryStartsLevel5Anew) {
    LevelFixture f;
    f.open(5)->difficultyRating = 1;
    f.level->game_over();
    f.level->_on_Resume_pressed(nullptr, "gamepad");
    EXPECT_EQ(testing::textOf(f.level, "KeepPlaying/scoretitle"), "TRY CAPITOL RIOT AGAIN?");
    // On level 5 after a game over, this handler loads the level again with the same rating, 1,
    // instead of letting play go on.
    f.level->_on_Continue_Playing(nullptr, "gamepad");
    f.run(1.0 / 60);
    EXPECT_FALSE(f.levelAlive());
    EXPECT_TRUE(has(f.shell.calls, "load 5 1"));
}

TEST(GameOver, HostSendsTheMatchOverEventAndDoesNotPause) {
    LevelFixture f;
    f.net.role = 1;
    f.open(3)->game_over();
    ASSERT_EQ(f.net.events.size(), 1u);
    EXPECT_EQ(f.net.events[0].dump(), R"({"a":"dl","l":-1})");
    // Offline, a game over pauses the tree; for the host it must keep running.
    EXPECT_FALSE(f.tree.isPaused());
}

TEST(GameOver, TitlePanelLeadsToTheTitleOrTheScoreboard) {
    LevelFixture f;
    MainGame* level = f.open(1);
    level->titleScreen("gameover");
    EXPECT_EQ(level->alreadyOnScreen, 1);
    EXPECT_TRUE(testing::shown(level, "BrickBG"));
    EXPECT_TRUE(f.tree.isPaused());
    level->_on_GlobalHighScores_pressed(nullptr);  // touch only: a call from code does nothing
    EXPECT_EQ(level->alreadyOnScreen, 1);
    f.tap("GameOver/GlobalHighScores");  // the panel answers while the game is paused
    EXPECT_EQ(level->alreadyOnScreen, 3);
    EXPECT_FALSE(testing::shown(level, "GameOver"));
    EXPECT_TRUE(testing::shown(level, "HighScores/Resume"));
    // This handler is given a real touch press, unlike the null event above, which was ignored.
    const rk::InputEvent press = testing::touchEvent(true);
    level->_on_ReturnToTitle_pressed(&press);
    f.run(1.0 / 60);
    EXPECT_FALSE(f.levelAlive());
    EXPECT_FALSE(f.tree.isPaused());
}

}  // namespace
}  // namespace game
