// Level 3 played on the real program: the strike at the depot, the police stages on the level timer, and the
// precinct's gate burnt down to end the level and unlock level 4.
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

rk::NodeRef<Enemy> bannerOfType(Playthrough& pt, int bannerType) {
    rk::Node* portal = pt.level().portal();
    for (std::size_t i = 0; i < portal->childCount(); ++i) {
        auto* e = dynamic_cast<Enemy*>(portal->child(i));
        if (e && e->enemyType == 100 && e->bannerType == bannerType && e->deathStatus == 0) return rk::NodeRef<Enemy>(e);
    }
    return {};
}

TEST(Playthrough, Level3) {
    Playthrough pt(3);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.step(0.5);
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 10, "the intro"));
    pt.cheat();
    const auto slot = [&](int n) { return pt.player().storyCompleted[static_cast<std::size_t>(n)].value; };

    // The strike: arriving at the picket line fires both of its rows.
    pt.teleport({6800, 6400});
    ASSERT_TRUE(pt.runUntil([&] { return slot(7) == 2; }, 2, "the strike's two rows"));
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 10, "the strike cut-scene"));
    pt.teleport({3450, 3650});

    // The police come in stages on the level timer; the last one opens the precinct.
    ASSERT_TRUE(pt.runUntil([&] { return slot(2) == 1 && slot(3) == 1 && slot(4) == 1; }, 120, "the three police stages"));
    ASSERT_TRUE(pt.runUntil([&] { return slot(5) == 1; }, 40, "the fifth stage"));
    ASSERT_TRUE(pt.runUntil([&] { return bannerOfType(pt, 101).get() != nullptr; }, 30, "the precinct's gate"));
    const rk::NodeRef<Enemy> gate = bannerOfType(pt, 101);
    EXPECT_EQ(pt.level().levelCompleted, 0);
    // The gate closes the street between the precinct and the depot; the player comes up the street from the west.
    pt.teleport(gate->position() + rk::Vec2{-250, 0});
    ASSERT_TRUE(pt.switchWeapon(kWeaponMolotov));
    EXPECT_TRUE(pt.attack(gate, 60)) << "the gate burns down";
    pt.expectCompleted(4);
}

}  // namespace
}  // namespace game
