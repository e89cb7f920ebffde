// Level 1 left from the pause menu on the real program: Quit returns to the title screen, and the level select
// opens the next level from there.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/playthrough/playthrough.h"
#include "game/shell/menu_button.h"
#include "game/shell/real_main.h"
#include "game/shell/start_screen.h"

namespace game {
namespace {

using testing::Playthrough;

TEST(Playthrough, Level1QuitToTitleThenLevel2) {
    Playthrough pt(1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(pt.runUntil([&] { return pt.tree().isPaused(); }, 5, "the hospital cut-scene"));
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 10, "the end of the hospital cut-scene"));
    pt.step(1);
    const std::uint64_t first = pt.level().instanceId();

    // The HUD's pause button, then the pause menu's Quit.
    pt.clickPath("HUD/pause");
    ASSERT_TRUE(pt.tree().isPaused());
    ASSERT_TRUE(pt.shown("PauseMenu"));
    pt.clickPath("PauseMenu/Quit");
    ASSERT_TRUE(pt.runUntil([&] { return !pt.hasLevel(); }, 2, "the level scene's end after Quit"));
    StartScreen& screen = pt.root().startScreen();
    EXPECT_TRUE(screen.firstmenu->visible()) << "the title screen";
    EXPECT_FALSE(pt.tree().isPaused());

    // From the title the level select opens level 2.
    pt.click(screen.button("singleplayer"));
    ASSERT_TRUE(screen.levels->visible());
    pt.click(screen.levelButton(2));
    ASSERT_TRUE(screen.difficulty->visible());
    pt.click(screen.button("medium"));
    ASSERT_TRUE(pt.runUntil([&] { return pt.hasLevel() && pt.level().player1(); }, 5, "level 2's scene"));
    EXPECT_NE(pt.level().instanceId(), first);
    EXPECT_EQ(pt.level().whatLevel, 2);
    EXPECT_EQ(pt.level().difficultyRating, 2);
    // It plays: the intro's chat pauses for its cut-scene and lets go again.
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 10, "level 2 running"));
    const rk::Vec2 at = pt.player().position();
    pt.holdWalk({1, 0});
    pt.step(1);
    pt.holdWalk({});
    EXPECT_GT(pt.player().position().x, at.x + 50) << "the keys walk the player in level 2";
}

}  // namespace
}  // namespace game
