// The gamepad menu under a real level scene: the pause menu walked into the help and map panels, the start
// button's resume, and game over's score grid, whose resume leaves the level for the title.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/node_ref.h"
#include "engine/input/input_event.h"
#include "engine/render/sprite.h"
#include "game/shell/gamepad_menu.h"
#include "level_fakes.h"

namespace game {
namespace {

struct PadLevel : testing::LevelFixture {
    PadLevel() {
        installGamepadMenu(library);
        input.injectPadAdded("pad");
        tree.frame(1.0 / 60);
    }
    void stick(double x, double y) {
        input.injectPadAxis(0, rk::kPadLeftX, x);
        input.injectPadAxis(0, rk::kPadLeftY, y);
        tree.frame(1.0 / 60);
        input.injectPadAxis(0, rk::kPadLeftX, 0);
        input.injectPadAxis(0, rk::kPadLeftY, 0);
        tree.frame(1.0 / 60);
    }
    void press(int button = rk::kPadBottom) {
        input.injectPadButton(0, button, true);
        tree.frame(1.0 / 60);
        input.injectPadButton(0, button, false);
        tree.frame(1.0 / 60);
    }
    GamepadMenu* menu() const { return dynamic_cast<GamepadMenu*>(level->gamepadMenu.get()); }
};

TEST(LevelGamepad, PauseMenuWalksIntoHelpAndMapAndStartResumes) {
    PadLevel f;
    MainGame* level = f.open(3);
    f.input.injectPadButton(0, rk::kPadStart, true);  // the press that pauses
    f.tree.frame(1.0 / 60);
    level->player1()->hasMap = true;
    level->showMenu(rk::kPadStart, 0);
    level->showHelpMenu();
    ASSERT_NE(f.menu(), nullptr);
    EXPECT_TRUE(f.tree.isPaused());
    f.tree.frame(1.0 / 60);
    EXPECT_TRUE(f.tree.isPaused()) << "the held start acts only once let go";
    f.input.injectPadButton(0, rk::kPadStart, false);
    f.tree.frame(1.0 / 60);

    f.stick(1, 0);  // the help panel is open with the pause menu
    EXPECT_EQ(level->gamepadMenuName(), "menu_help");
    f.stick(1, 0);
    f.stick(1, -1);
    f.stick(0, 1);
    EXPECT_EQ(f.menu()->currentX, 2);
    EXPECT_EQ(f.menu()->currentY, 1);
    f.press();
    EXPECT_EQ(testing::textOf(level, "HelpMenu/flattext"), "MAP");

    f.stick(0, 1);
    f.stick(0, 1);
    f.stick(0, 1);  // the full-screen row
    f.stick(-1, 0);
    EXPECT_EQ(level->gamepadMenuName(), "menu");
    f.stick(0, 1);
    f.stick(0, 1);
    f.press();
    EXPECT_TRUE(testing::shown(level, "MapMenu"));
    EXPECT_FALSE(testing::shown(level, "HelpMenu"));

    f.press(rk::kPadStart);
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_FALSE(testing::shown(level, "PauseMenu"));
    f.tree.frame(1.0 / 60);
    EXPECT_EQ(level->gamepadMenuName(), "");
}

// Resume after a game over (any level but 5) unpauses, shows the title screen and frees the level.
TEST(LevelGamepad, GameOverScoreGridResumeLeavesForTheTitle) {
    PadLevel f;
    MainGame* level = f.open(3);
    const rk::NodeRef<MainGame> ref(level);
    level->game_over();
    EXPECT_EQ(level->gamepadMenuName(), "dead_viewscore");
    EXPECT_EQ(f.menu()->selection().zIndex(), 1100);
    EXPECT_TRUE(f.tree.isPaused());
    f.stick(1, 0);
    ASSERT_TRUE(ref);
    f.press();
    f.tree.frame(1.0 / 60);
    EXPECT_FALSE(ref.valid());
    EXPECT_FALSE(f.levelAlive());
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_EQ(std::count(f.shell.calls.begin(), f.shell.calls.end(), "mainScreen"), 1);
}

}  // namespace
}  // namespace game
