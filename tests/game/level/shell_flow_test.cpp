// The level scene under the real root: opened from the title, paused and resumed, completed, tallied, and left
// for the title screen again.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "level_fakes.h"
#include "game/level/main_game.h"
#include "game/shell/real_main.h"
#include "game/shell/silent_voices.h"
#include "game/shell/start_screen.h"

namespace game {
namespace {

// Runs the level beneath the real shell root instead of a fake one, with silent voices and a fixed
// seed, and follows it from loading to the return to the title. The root owns the scene tree, and
// run advances it in frames of a sixtieth of a second. level() reads the shell's current game
// afresh, so it gives null once the level has been left, whereas a pointer saved earlier would
// dangle.
struct Root {
    rk::SceneTree tree;
    REALMain* root = nullptr;
    Root() {
        ShellSetup s;
        s.args = {"rackavale"};
        s.seed = 3;
        s.voices = std::make_unique<SilentVoices>();
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame. Without it a product that falls just short of a
        // whole number would lose one: 8.1 seconds must give 486 frames.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) tree.frame(1.0 / 60);
    }
    MainGame* level() const { return root->newGame.get(); }
};

TEST(LevelUnderTheShell, OpensPausesCompletesTalliesAndReturnsToTheTitle) {
    Root r;
    r.root->loadLevelfrommap(3, 2);
    r.run(0.2);
    MainGame* level = r.level();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(testing::shown(level, "HUD"));
    EXPECT_EQ(testing::textOf(level, "HUD/WeaponLabel"), "Mask Gun");

    level->showMenu();
    EXPECT_TRUE(r.tree.isPaused());
    level->_on_Resume_pressed(nullptr, "gamepad");
    EXPECT_FALSE(r.tree.isPaused());

    level->player1()->statsStoresLooted = 2;
    level->completeLevel();
    EXPECT_EQ(r.root->musicStream(), "Music/theme.ogg");
    r.run(8.1);
    level->clickedButton(0);  // the press after the newspaper
    // The tally takes about 1.94 seconds, 1.9 for its closing steps and 0.02 for each of the two
    // stores, so three seconds are enough to finish it.
    r.run(3);
    EXPECT_EQ(level->totalScore, 30);
    // Two stores at 15 points give 30. The score is filed under level 3, the one played, while
    // level 4 is the one unlocked.
    EXPECT_TRUE(r.root->configLevel[4]);
    EXPECT_EQ(r.root->configLevelScore[3], 30);

    level->_on_Resume_pressed(nullptr, "gamepad");
    level->_on_Quit_pressed(nullptr, "gamepad");  // the keep-playing panel's second choice
    r.run(1.0 / 60);
    EXPECT_EQ(r.level(), nullptr);
    EXPECT_FALSE(r.tree.isPaused());
    EXPECT_TRUE(r.root->startScreen().visible());
    EXPECT_TRUE(r.root->startScreen().firstmenu->visible());
}

TEST(LevelUnderTheShell, ExitDoorCountersReachTheSecondHalf) {
    Root r;
    // The carried values are written to the root before the load call, and the new level must
    // already have them when it is first examined.
    r.root->newDestination = {2000, 300};
    r.root->carryOverStats.ammoMolotov = 5;
    r.root->carryOverStats.weaponEquipped = 4;
    r.root->enteredPasswordReal = 1;
    r.root->loadLevelfrommap(5, 2);
    r.run(0.2);
    MainGame* level = r.level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->player1()->ammoMolotov, 5);
    EXPECT_EQ(level->enteredPasswordReal, 1);
    // The HUD has to show the carried weapon and its count. A level opened without carried values
    // shows "Mask Gun" here, as in the test above.
    EXPECT_EQ(testing::textOf(level, "HUD/WeaponLabel"), "Molotov");
    EXPECT_EQ(testing::textOf(level, "HUD/AmmoLabel"), "5");
}

}  // namespace
}  // namespace game
