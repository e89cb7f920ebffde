// Level 5 played on the real program: the inner chamber broken into, the crypt stair into the senate, the
// costumed boss and its eight copies, the scoreboard and the closing dialogue at the hideout.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "engine/core/scene_tree.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/player/player_codes.h"
#include "game/playthrough/playthrough.h"
#include "game/shell/real_main.h"
#include "game/shell/start_screen.h"
#include "game/story/end_dialogues.h"

namespace game {
namespace {

using testing::Playthrough;

std::vector<rk::NodeRef<Enemy>> liveOfType(Playthrough& pt, int enemyType) {
    std::vector<rk::NodeRef<Enemy>> out;
    rk::Node* portal = pt.level().portal();
    for (std::size_t i = 0; i < portal->childCount(); ++i) {
        auto* e = dynamic_cast<Enemy*>(portal->child(i));
        if (e && e->enemyType == enemyType && e->deathStatus == 0 && e->enemyHealth > 0) out.emplace_back(e);
    }
    return out;
}

TEST(Playthrough, Level5) {
    Playthrough pt(5);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.step(0.5);
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 10, "the intro"));
    pt.cheat();
    const auto slot = [&](int n) { return pt.player().storyCompleted[static_cast<std::size_t>(n)].value; };

    // The inner chamber's door, broken with bricks, lets the player in, and the flood follows.
    pt.teleport({5880, 1700});
    ASSERT_TRUE(pt.switchWeapon(kWeaponBricks));
    for (int i = 0; i < 10; ++i) pt.fireAt({5880, 1520}, 0.3);
    pt.holdWalk({0, -1});
    ASSERT_TRUE(pt.runUntil([&] { return slot(11) >= 1; }, 3, "the way into the inner chamber"));
    pt.holdWalk({});
    const std::size_t before = pt.level().registry.size();
    pt.step(2);
    EXPECT_GT(pt.level().registry.size(), before) << "the flood pours out of the chamber";

    // The crypt stair leads into the senate, where the boss waits alone.
    pt.teleport({1300, 2420});
    ASSERT_TRUE(pt.useDoorAt({1300, 2300}));
    ASSERT_TRUE(pt.runUntil([&] { return slot(16) == 1; }, 3, "the final fight"));
    ASSERT_EQ(liveOfType(pt, 15).size(), 1u) << "the boss in the senate";

    // Burnt down, it splits into eight copies; the eighth to fall ends the level after its cut-scene.
    ASSERT_TRUE(pt.switchWeapon(kWeaponMolotov));
    bool split = false;
    while (pt.level().levelCompleted == 0 && pt.gameTime() < 240) {
        if (pt.player().ammoMolotov == 0) pt.cheat();  // the chord fills the kit again
        std::vector<rk::NodeRef<Enemy>> boss = liveOfType(pt, 15);
        std::vector<rk::NodeRef<Enemy>> copies = liveOfType(pt, 26);
        split = split || !copies.empty();
        if (!boss.empty()) {
            pt.attack(boss.front(), 3, 220, kWeaponMolotov);
        } else if (!copies.empty()) {
            pt.attack(copies.front(), 3, 220, kWeaponMolotov);
        } else {
            pt.step(0.5);
        }
    }
    EXPECT_TRUE(split) << "the boss split into its copies";
    EXPECT_LE(slot(5), -8) << "all eight copies fell";
    pt.expectCompleted(0);

    // Resume on the scoreboard opens the closing dialogue at the hideout; the space bar runs its bubbles.
    pt.clickPath("HighScores/Resume");
    auto* found = dynamic_cast<EndDialogue*>(pt.level().findChild("EndControl"));
    ASSERT_NE(found, nullptr);
    const rk::NodeRef<EndDialogue> dialogue(found);
    ASSERT_TRUE(pt.runUntil([&] { return dialogue.get() && dialogue->currentEndCounter == 1; }, 2,
                            "the closing dialogue's first bubble"));
    EXPECT_LT((pt.player().position() - rk::Vec2(905, 5630)).length(), 40) << "at the hideout";
    // Its last advance returns to the title screen and frees the level scene.
    for (int i = 0; i < 20 && pt.hasLevel(); ++i) {
        pt.step(1);
        if (pt.hasLevel()) pt.pressKey(SDLK_SPACE);
    }
    EXPECT_FALSE(pt.hasLevel()) << "the level scene is freed at the dialogue's end";
    EXPECT_EQ(dialogue.get(), nullptr);
    EXPECT_TRUE(pt.root().startScreen().firstmenu->visible()) << "back on the title screen";
}

}  // namespace
}  // namespace game
