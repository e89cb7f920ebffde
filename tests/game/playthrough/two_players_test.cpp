// Level 1 played by two local players on the real program: player 1 on the keyboard and mouse, player 2 on a
// virtual pad, each with its own controller, to the two-player scoreboard.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/playthrough/playthrough.h"

namespace game {
namespace {

using testing::Playthrough;

TEST(Playthrough, Level1TwoPlayers) {
    Playthrough pt(1, 2, 2);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(pt.level().TwoPlayerMode, 2);
    EXPECT_EQ(pt.player(1).whichGamepad, -1) << "player 1 on the keyboard";
    EXPECT_EQ(pt.player(2).whichGamepad, 0) << "player 2 on the pad";
    ASSERT_TRUE(pt.runUntil([&] { return pt.tree().isPaused(); }, 5, "the hospital cut-scene"));
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 10, "the end of the hospital cut-scene"));
    pt.cheat();  // the pad's chord: player 2's

    // Each controller moves its own player only.
    const rk::Vec2 one = pt.player(1).position(), two = pt.player(2).position();
    pt.holdWalk({1, 0}, 2);
    pt.step(1);
    pt.holdWalk({}, 2);
    pt.step(0.1);
    EXPECT_GT(pt.player(2).position().x, two.x + 50) << "the stick walks player 2";
    EXPECT_LT((pt.player(1).position() - one).length(), 5) << "player 1 stays";
    pt.holdWalk({0, 1}, 1);
    pt.step(1);
    pt.holdWalk({}, 1);
    pt.step(0.1);
    EXPECT_GT(pt.player(1).position().y, one.y + 50) << "the keys walk player 1";

    // Player 2 meets a nurse at the tents; player 1 beats off the rally until a quiet period passes. Both move
    // together: the shared screen keeps them near each other.
    pt.teleport({5600, 1360}, 1);
    pt.teleport({5480, 1330}, 2);
    rk::NodeRef<Enemy> nurse;
    for (std::size_t i = 0; i < pt.level().portal()->childCount() && !nurse.get(); ++i) {
        auto* e = dynamic_cast<Enemy*>(pt.level().portal()->child(i));
        if (e && e->enemyType == -3 && (e->position() - rk::Vec2{5480, 1200}).length() < 100) nurse = rk::NodeRef<Enemy>(e);
    }
    ASSERT_NE(nurse.get(), nullptr) << "the nurse at the first tent";
    // The stick steers player 2 into the nurse.
    ASSERT_TRUE(pt.runUntil(
        [&] {
            if (nurse.get()) pt.holdWalk(nurse->position() - pt.player(2).position(), 2);
            return pt.player().storyCompleted[0].value == 1;
        },
        5, "the nurse's story, met by player 2"));
    pt.holdWalk({}, 2);
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().storyCompleted[2].value == 1; }, 90, "the attack on the nurses"));
    pt.teleport({5900, 1320}, 1);
    pt.teleport({5940, 1330}, 2);
    while (pt.level().levelCompleted == 0 && pt.gameTime() < 240) pt.fightNearby(600, 1);
    pt.expectCompleted(-1);  // two players store no tally
    EXPECT_TRUE(pt.shown("HighScores/TP")) << "the two-player scoreboard";
}

}  // namespace
}  // namespace game
