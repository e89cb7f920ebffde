// The level's touch controls in a real tree: presses by touch, mouse and code reach their handlers, the pause
// panels answer while the game is paused and the HUD does not, and each gamepad grid cell lies on its control.
#include <gtest/gtest.h>

#include "engine/ui/ui_service.h"
#include "level_fakes.h"

namespace game {
namespace {

using testing::shown;

TEST(Controls, ThePauseMenuWorksWhileThePauseHoldsTheHudStill) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    LevelPlayer* p = level->player1();
    p->ammoMolotov = 2;

    f.tap("HUD/pause");
    ASSERT_TRUE(f.tree.isPaused());
    EXPECT_TRUE(shown(level, "PauseMenu"));
    EXPECT_TRUE(shown(level, "HelpMenu"));  // the pause button opens help with it

    f.tap("HUD/WeaponChange");  // the HUD sleeps through the pause
    EXPECT_EQ(p->weaponEquipped, 1);

    f.tap("HelpMenu/Control4");
    EXPECT_EQ(level->helpPage(), 4);
    f.tap("PauseMenu/Map");
    EXPECT_TRUE(shown(level, "MapMenu"));
    EXPECT_FALSE(shown(level, "HelpMenu"));
    f.tap("PauseMenu/HelpReal");
    EXPECT_TRUE(shown(level, "RealHelpMenu"));
    f.tap("PauseMenu/Viewscores");
    EXPECT_TRUE(shown(level, "HighScores"));
    f.run(0.5);  // the tally counts on through the pause
    EXPECT_NE(level->currentOn, "pigs");

    f.tap("PauseMenu/Resume");
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_FALSE(shown(level, "PauseMenu"));
    EXPECT_FALSE(shown(level, "HighScores"));
    f.tap("HUD/WeaponChange");  // awake again: the next weapon is the molotov
    EXPECT_EQ(p->weaponEquipped, 4);
}

TEST(Controls, MouseAndCodePressesReachTheHandlers) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->player1()->ammoBricks = 3;
    f.input.setMouseEmulatesTouch(false);
    auto* change = testing::at<rk::Control>(level, "HUD/WeaponChange");
    const rk::Vec2 middle = change->globalRect().position + change->globalRect().size * 0.5;
    f.input.injectMouseButton(rk::kMouseLeft, true, middle);
    f.input.injectMouseButton(rk::kMouseLeft, false, middle);
    f.tree.frame(1.0 / 60);
    EXPECT_EQ(level->player1()->weaponEquipped, 3);

    level->showMenu();
    // A press made by code counts as the gamepad's, so it acts without an event.
    testing::at<rk::Control>(level, "PauseMenu/Help")->press();
    EXPECT_TRUE(shown(level, "HelpMenu"));
    testing::at<rk::Control>(level, "PauseMenu/Quit")->press();
    EXPECT_EQ(f.shell.calls.back(), "mainScreen");
    f.run(1.0 / 60);
    EXPECT_FALSE(f.levelAlive());
}

TEST(Controls, TheEndPanelsAnswerTouchesThroughTheirPause) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->completeLevel();
    f.tap({667, 700});  // anywhere on the banner opens the scoreboard
    EXPECT_EQ(level->alreadyOnScreen, 4);
    EXPECT_TRUE(shown(level, "HighScores/Resume"));
    f.tap("HighScores/Resume");
    EXPECT_TRUE(shown(level, "KeepPlaying"));
    level->showMenu();  // paused behind the question, it still answers
    f.tap("KeepPlaying/Continue");
    EXPECT_EQ(level->levelCompleted, 2);
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_FALSE(shown(level, "KeepPlaying"));
}

TEST(Controls, AnOpenPanelTakesThePressesMeantForTheHudBehindIt) {
    testing::LevelFixture f;
    f.net.role = 2;  // online the game runs on under the pause menu
    MainGame* level = f.open(3);
    level->showMenu();
    level->_on_Map_pressed(nullptr, "gamepad");
    ASSERT_FALSE(f.tree.isPaused());
    // The HUD's pause button reaches under the map panel's frame; a press there stays with the panel.
    const rk::Rect2 pause = testing::at<rk::Control>(level, "HUD/pause")->globalRect();
    const rk::Rect2 frame = testing::at<rk::Control>(level, "MapMenu/frame")->globalRect();
    const rk::Vec2 under{pause.position.x + 20, pause.position.y + 10};
    ASSERT_TRUE(frame.contains(under));
    f.tap(under);
    EXPECT_TRUE(shown(level, "MapMenu"));
    EXPECT_FALSE(shown(level, "HelpMenu"));
    level->_on_Resume_pressed(nullptr, "gamepad");
    ASSERT_FALSE(shown(level, "PauseMenu"));
    f.tap(under);  // with the panels closed the button opens the menu on its help page
    EXPECT_TRUE(shown(level, "PauseMenu"));
    EXPECT_TRUE(shown(level, "HelpMenu"));
}

// The centre of each gamepad grid cell (corners as the grids give them) is covered by the control it presses.
struct Cell {
    const char* control;
    double left, top, right, bottom;
};

void expectCellsOnTheirControls(testing::LevelFixture& f, std::initializer_list<Cell> cells) {
    rk::UiService& ui = rk::UiService::of(f.tree);
    for (const Cell& c : cells) {
        const rk::Vec2 centre{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
        EXPECT_EQ(ui.controlAt(centre), testing::at<rk::Control>(f.level, c.control)) << c.control;
    }
}

TEST(Controls, GamepadGridsLieOnTheControlsTheyPress) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->player1()->hasDisk = true;
    level->showMenu();
    level->showHelpMenu();
    expectCellsOnTheirControls(f, {{"PauseMenu/Resume", 77, 69, 178, 159},
                                   {"PauseMenu/Help", 66, 158, 248, 248},
                                   {"PauseMenu/Map", 66, 258, 215, 340},
                                   {"PauseMenu/Viewscores", 66, 357, 248, 436},
                                   {"PauseMenu/HelpReal", 66, 463, 202, 540},
                                   {"PauseMenu/Quit", 66, 569, 202, 635},
                                   {"HelpMenu/Control1", 300, 70, 400, 170},
                                   {"HelpMenu/Control4", 300, 382, 400, 479},
                                   {"HelpMenu/Control6", 450, 174, 550, 274},
                                   {"HelpMenu/Control12", 600, 382, 700, 482},
                                   {"HelpMenu/FullScreen", 289, 577, 729, 678}});

    level->_on_Viewscores_pressed(nullptr, "gamepad");  // "menu_viewscore"
    expectCellsOnTheirControls(f, {{"HighScores/Submit", 275, 583, 690, 686},
                                   {"HighScores/GlobalHighScores", 945, 583, 1250, 686}});
    level->_on_Resume_pressed(nullptr, "gamepad");

    level->game_over();  // "dead_viewscore"
    expectCellsOnTheirControls(f, {{"HighScores/Submit", 175, 583, 590, 686},
                                   {"HighScores/Resume", 645, 583, 750, 686},
                                   {"HighScores/GlobalHighScores", 845, 583, 1150, 686}});
}

TEST(Controls, KeepPlayingButtonsLieOnTheirGrid) {
    testing::LevelFixture f;
    MainGame* level = f.open(5);
    level->game_over();
    level->_on_Resume_pressed(nullptr, "gamepad");  // level 5 asks to try again
    ASSERT_TRUE(shown(level, "KeepPlaying"));
    expectCellsOnTheirControls(f, {{"KeepPlaying/Continue", 479, 317, 663, 455},
                                   {"KeepPlaying/Quit", 781, 317, 976, 455}});
}

}  // namespace
}  // namespace game
