// Widgets the reader makes from the shipped level files in the program's real level scene: the signs that
// characters carry and the level-14 rippers' follow arrows.
#include <gtest/gtest.h>

#include "support/offline_parts.h"
#include "engine/core/scene_tree.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "engine/core/node_ref.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"

namespace game {
namespace {

// Puts an offline level with the requested number into a fresh scene tree and runs ten frames
// before a test looks at it. The tests then go from the registry's ids to live nodes, or through
// the level's direct children, and recognise the widgets by their dynamic type. The tree owns the
// level, so the level pointer is good only while this object lives.
struct ShippedLevel {
    rk::SceneTree tree;
    MainGame* level = nullptr;
    explicit ShippedLevel(int number) {
        auto owned = game::testing::offlineLevel();
        // Set before addChild, so the level already has its number when it enters the tree.
        owned->whatLevel = number;
        level = tree.root()->addChild(std::move(owned));
        for (int i = 0; i < 10; ++i) tree.frame(1.0 / 60);
    }
};

TEST(ShippedWidgets, CarriedSignsAreRealSignsPlayingTheirKind) {
    ShippedLevel L(1);
    int signs = 0;
    for (const RegistryEntry& e : L.level->registry.entries()) {
        rk::Node* holder = rk::instanceFromId(e.id);
        // The registry holds ids, not pointers, so an id may have no live node behind it.
        if (!holder) continue;
        for (std::size_t i = 0; i < holder->childCount(); ++i) {
            rk::Node* c = holder->child(i);
            if (auto* sign = dynamic_cast<Sign*>(c)) {
                ++signs;
                EXPECT_FALSE(sign->signType.empty());
                EXPECT_EQ(sign->sprite().animation(), sign->signType);
            }
        }
    }
    // The checks above run only for signs that are found, so without this count a level with none
    // would pass.
    EXPECT_GT(signs, 0) << "level 1's sign carriers";
}

// A carrier that dies lets its sign fall to the portal where it stood, where it plays its kind's "_dead" and stays.
TEST(ShippedWidgets, ACarriersSignFallsAndPlaysItsDeathToTheLastFrame) {
    ShippedLevel L(1);
    Enemy* carrier = nullptr;
    for (const RegistryEntry& e : L.level->registry.entries()) {
        auto* unit = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        if (unit && dynamic_cast<Sign*>(rk::instanceFromId(unit->holdingSign))) carrier = unit;
    }
    ASSERT_NE(carrier, nullptr) << "level 1's sign carriers";
    // Taken before the kill, because the death sets holdingSign to 0. The reference also shows
    // later whether the sign still exists.
    rk::NodeRef<Sign> sign(dynamic_cast<Sign*>(rk::instanceFromId(carrier->holdingSign)));
    const std::string kind = sign->signType;
    const rk::Vec2 at = carrier->position();
    // With one point of health left, the single explosion is enough to kill.
    carrier->enemyHealth = 1;
    carrier->gotShot("explode", {}, -99);
    EXPECT_EQ(carrier->holdingSign, 0u);
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->parent(), L.level->portal());
    EXPECT_LT(sign->position().distanceTo(at), 120) << "it falls where its carrier stood";
    EXPECT_EQ(sign->sprite().animation(), kind + "_dead");
    for (int i = 0; i < 300; ++i) L.tree.frame(1.0 / 60);
    ASSERT_TRUE(sign) << "the fallen sign stays";
    EXPECT_EQ(sign->sprite().animation(), kind + "_dead");
}

TEST(ShippedWidgets, EachLevelFourteenRipperHasABlackArrowFollowingIt) {
    ShippedLevel L(14);
    int rippers = 0, arrows = 0;
    for (const RegistryEntry& e : L.level->registry.entries()) rippers += e.enemyType == 59;
    for (std::size_t i = 0; i < L.level->childCount(); ++i) {
        auto* arrow = dynamic_cast<Indicate*>(L.level->child(i));
        // Other Indicate widgets may hang on the level too; type 6 is the one counted here.
        if (!arrow || arrow->indicateType != 6) continue;
        ++arrows;
        EXPECT_TRUE(L.level->registry.contains(arrow->following)) << "it follows a ripper of the level";
        EXPECT_EQ(arrow->arrow().texture()->name(), "Graphics/arrow_black.png");
    }
    // Keeps the comparison below from passing with zero rippers and zero arrows.
    EXPECT_GE(rippers, 2);
    EXPECT_EQ(arrows, rippers);
}

}  // namespace
}  // namespace game
