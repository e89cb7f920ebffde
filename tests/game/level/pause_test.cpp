// The pause menu and its panels: pausing offline only, help pages by weapon, score views, full screen and quit.
#include <gtest/gtest.h>

#include <algorithm>

#include "level_fakes.h"

namespace game {
namespace {

// Calls the level's press handlers directly and reads back which panels are shown, their texts and
// whether the tree is paused. Each test builds its own LevelFixture, so nothing carries over from
// one to the next. The network role and the mobile flag are set before the level is opened, while
// player state is changed afterwards through player1(). The fake shell and network record calls in
// order, which lets the quit and score tests check sequence as well as result.
TEST(Pause, OfflinePausesAndResumeRunsOn) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->showMenu(11, 1);
    EXPECT_TRUE(f.tree.isPaused());
    EXPECT_TRUE(testing::shown(level, "PauseMenu"));
    EXPECT_EQ(level->gamepadMenuName(), "menu");
    level->_on_Resume_pressed(nullptr, "gamepad");
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_FALSE(testing::shown(level, "PauseMenu"));
    EXPECT_TRUE(level->player1()->waitingToClick);
    EXPECT_EQ(level->gamepadMenuName(), "");
}

TEST(Pause, OnlineTheGameRunsOn) {
    testing::LevelFixture f;
    // Role 1 is a host and 0 is offline play. The role is in place before open, so the level never
    // runs a moment as an offline one.
    f.net.role = 1;
    f.open(3)->showMenu();
    EXPECT_FALSE(f.tree.isPaused());
}

TEST(Pause, HelpOpensThePageOfTheHeldWeapon) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    LevelPlayer* p = level->player1();
    p->ammoMolotov = 1;
    p->weaponEquipped = 4;
    level->showHelpMenu();
    EXPECT_EQ(level->helpPage(), 4);
    EXPECT_TRUE(testing::shown(level, "HelpMenu/Sprite4"));
    EXPECT_EQ(testing::animationOf(level, "HelpMenu/page/graphic"), "molotov");
    EXPECT_EQ(testing::textOf(level, "HelpMenu/FullScreen/Label"), "Full Screen   Off");

    p->ammoBricks = 3;
    // The previous weapon is 3 while the panel still stands on page 4, so a page left over from
    // the step above cannot satisfy the next check.
    p->previousWeapon = 3;
    p->weaponEquipped = 8;  // the tear-gas canister opens the page of the weapon held before
    level->showHelpMenu();
    EXPECT_EQ(level->helpPage(), 3);
    EXPECT_NE(testing::textOf(level, "HelpMenu/flattext").find("R2"), std::string::npos);

    p->weaponEquipped = 15;  // no page: the panel keeps the last one
    level->showHelpMenu();
    EXPECT_EQ(level->helpPage(), 3);
    EXPECT_EQ(testing::at<rk::Node2D>(level, "HelpMenu/square")->position(), (rk::Vec2{352, 328}));

    level->_on_ControlN_pressed(10, nullptr, "gamepad");  // no map carried: nothing
    EXPECT_EQ(level->helpPage(), 3);
    // The same press is repeated with the map in hand, after reopening the panel. Control 10 now
    // sets the text to "MAP" and swaps the ordinary graphic for graphic_flat, so only one of the
    // two pictures may be visible.
    p->hasMap = true;
    level->showHelpMenu();
    level->_on_ControlN_pressed(10, nullptr, "gamepad");
    EXPECT_EQ(testing::textOf(level, "HelpMenu/flattext"), "MAP");
    EXPECT_EQ(testing::at<rk::Node2D>(level, "HelpMenu/page/graphic_flat")->scale(), (rk::Vec2{8, 8}));
    EXPECT_FALSE(testing::shown(level, "HelpMenu/page/graphic"));
}

TEST(Pause, TouchDevicesNeverShowTheFullScreenSwitch) {
    testing::LevelFixture f;
    f.shell.mobile = true;
    MainGame* level = f.open(3);
    EXPECT_TRUE(testing::shown(level, "UI/JoystickLeft"));
    level->showMenu();
    // Opening the menu must also take away the joystick that was visible during play.
    EXPECT_FALSE(testing::shown(level, "UI/JoystickLeft"));
    level->showHelpMenu();
    EXPECT_FALSE(testing::shown(level, "HelpMenu/FullScreen"));
}

TEST(Pause, FullScreenSwitchMovesTheAimingCentre) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->_on_FullScreen_pressed(nullptr, "gamepad");
    EXPECT_EQ(testing::textOf(level, "HelpMenu/FullScreen/Label"), "Full Screen   On");
    EXPECT_EQ(level->player1()->mouseCenterX, 960);
    level->_on_FullScreen_pressed(nullptr, "gamepad");
    // The second press has to restore the windowed centre, 667 by 375. Checking only the
    // full-screen value would miss a switch that works one way.
    EXPECT_EQ(level->player1()->mouseCenterX, 667);
    EXPECT_EQ(level->player1()->mouseCenterY, 375);
}

TEST(Pause, ViewScoresOnlineTogglesTheResultsPanel) {
    testing::LevelFixture f;
    f.net.role = 1;
    MainGame* level = f.open(3);
    level->_on_Viewscores_pressed(nullptr, "gamepad");
    EXPECT_TRUE(level->serverHighScores.valid());
    EXPECT_EQ(f.net.calls.back(), "sendStats -2");
    level->_on_Viewscores_pressed(nullptr, "gamepad");
    // The serverHighScores handle tells the two presses apart: valid after the first, which asks
    // for the stats, and invalid after the second, which closes the panel.
    EXPECT_FALSE(level->serverHighScores.valid());
    EXPECT_FALSE(testing::shown(level, "HighScores"));
}

TEST(Pause, ViewScoresOfflineRunsTheTallyAndHidesTheOtherPanels) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->_on_Map_pressed(nullptr, "gamepad");
    EXPECT_TRUE(testing::shown(level, "MapMenu"));
    level->_on_Viewscores_pressed(nullptr, "gamepad");
    EXPECT_TRUE(testing::shown(level, "HighScores"));
    EXPECT_FALSE(testing::shown(level, "MapMenu"));
    EXPECT_EQ(level->currentOn, "pigs");  // the first step ran at once
}

TEST(Pause, QuitSavesThenLeavesForTheTitle) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->showMenu();
    level->_on_Quit_pressed(nullptr, "gamepad");
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_EQ(f.shell.calls.back(), "mainScreen");
    // The save must come directly before the change of screen, so the last two recorded calls are
    // "save" and then "mainScreen".
    EXPECT_EQ(f.shell.calls[f.shell.calls.size() - 2], "save");
    // The level is looked for only after one more frame has run. The `level` pointer must not be
    // used beyond this point, because the scene is gone.
    f.run(1.0 / 60);
    EXPECT_FALSE(f.levelAlive());
}

TEST(Pause, ATouchReleaseDoesNothing) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    // One tap yields a press and a release, so a handler that acted on both would run twice. The
    // events are passed without the "gamepad" argument used elsewhere.
    const rk::InputEvent release = testing::touchEvent(false);
    level->_on_pause_pressed(&release);
    level->_on_Quit_pressed(&release);
    EXPECT_FALSE(testing::shown(level, "PauseMenu"));
    EXPECT_TRUE(f.levelAlive());
}

}  // namespace
}  // namespace game
