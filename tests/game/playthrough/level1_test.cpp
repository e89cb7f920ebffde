// Level 1 played on the real program from the title to the unlock of level 2.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/playthrough/playthrough.h"

namespace game {
namespace {

using testing::Playthrough;

// The hospital's cut-scene, a nurse met at the vaccination tents, the rally's attack beaten off until a quiet
// period passes.
TEST(Playthrough, Level1) {
    Playthrough pt(1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(pt.runUntil([&] { return pt.tree().isPaused(); }, 5, "the hospital cut-scene"));
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 10, "the end of the hospital cut-scene"));
    pt.cheat();
    // Flower bombs from the board's second row for the fight.
    pt.clickPath("HUD/WeaponSelect2");
    ASSERT_EQ(pt.player().weaponEquipped, 25);

    // A nurse at the tents starts the rally's attack.
    pt.teleport({5480, 1330});
    pt.walkTo({5480, 1200}, 5);
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().storyCompleted[0].value == 1; }, 5, "the nurse's story"));

    // The rally comes on at the tents and, with the fight, goes for the nurses; the level ends after a quiet
    // period with no nurse hit.
    while (pt.player().storyCompleted[2].value == 0 && pt.gameTime() < 150) pt.fightNearby(600, 1);
    ASSERT_EQ(pt.player().storyCompleted[2].value, 1) << "level 1 at " << pt.gameTime() << " s: the attack on the nurses";
    pt.teleport({5900, 1320});
    while (pt.level().levelCompleted == 0 && pt.gameTime() < 240) pt.fightNearby(600, 1);
    pt.expectCompleted(2);
}

}  // namespace
}  // namespace game
