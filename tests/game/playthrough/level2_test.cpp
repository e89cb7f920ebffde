// Level 2 played on the real program: the statue pulled over by the demo on its ropes and finished with bricks,
// the rally's boss burnt down, then the unlock of level 3.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/player/player_codes.h"
#include "game/playthrough/playthrough.h"

namespace game {
namespace {

using testing::Playthrough;

rk::NodeRef<Enemy> firstOfType(Playthrough& pt, int enemyType) {
    rk::Node* portal = pt.level().portal();
    for (std::size_t i = 0; i < portal->childCount(); ++i) {
        auto* e = dynamic_cast<Enemy*>(portal->child(i));
        if (e && e->enemyType == enemyType && e->deathStatus == 0) return rk::NodeRef<Enemy>(e);
    }
    return {};
}

TEST(Playthrough, Level2) {
    Playthrough pt(2);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.step(0.5);
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 10, "the intro"));
    pt.cheat();

    // The statue square: its chat and cut-scene.
    pt.teleport({6000, 1200});
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().storyCompleted[0].value == 1; }, 2, "the statue square's zone"));
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 10, "the statue cut-scene"));

    // The demo takes the ropes; once the statue leans far enough it is finished with bricks.
    pt.teleport({6000, 1050});
    const rk::NodeRef<Enemy> statue(dynamic_cast<Enemy*>(pt.level().orvantis.get()));
    ASSERT_NE(statue.get(), nullptr);
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().storyCompleted[3].value == 1; }, 60, "the statue pulled over"));
    ASSERT_TRUE(pt.switchWeapon(kWeaponBricks));
    pt.teleport(statue->position() + rk::Vec2{-150, 30});  // past the stage-2 bike cop, whose water cannon pushes
    for (int i = 0; i < 40 && statue.get() && statue->enemyHealth > 0; ++i) pt.fireAt(statue->position(), 0.3);
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().storyCompleted[5].value == 1; }, 10, "the statue down"));
    EXPECT_EQ(pt.level().levelCompleted, 0) << "the rally is still to beat";

    // The rally at the main plaza: its boss falls to molotovs.
    pt.teleport({4100, 3600});
    const rk::NodeRef<Enemy> boss = firstOfType(pt, 9);
    ASSERT_NE(boss.get(), nullptr) << "the rally's boss";
    ASSERT_TRUE(pt.switchWeapon(kWeaponMolotov));
    EXPECT_TRUE(pt.attack(boss, 60)) << "the boss dies";
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().storyCompleted[6].value == 1; }, 5, "the rally beaten"));
    pt.expectCompleted(3);
}

}  // namespace
}  // namespace game
