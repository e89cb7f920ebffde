// Level 1 from its real files with the real player: a thrown brick flies, lands and strikes what stands in its
// path, and a player hit until death brings up the game-over panel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/offline_parts.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"
#include "game/world/world_scenes.h"
#include "world_fixture.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

struct LevelOne {
    testing::QuietStory quietStory;  // the level scripting stays out of the weapons' flight
    SceneLibrary library;
    rk::SceneTree tree;
    MainGame* level = nullptr;
    Player* p = nullptr;

    LevelOne() {
        installLevelLoader(library);
        installPlayer(library);
        installWeaponsAndHits(library);
        auto owned = game::testing::offlineLevel(&library);
        owned->whatLevel = 1;
        if (auto* one = dynamic_cast<Player*>(owned->portal()->findChild("Player"))) one->setStory(&quietStory);
        level = tree.root()->addChild(std::move(owned));
        frames(30);
        p = dynamic_cast<Player*>(level->player1());
    }
    ~LevelOne() {
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.frame(1.0 / 60);
    }
    // A direction from the player with nothing in the way for `reach` px.
    rk::Vec2 clearDirection(double reach) {
        auto& world = tree.service<rk::PhysicsWorld>();
        for (int a = 0; a < 360; a += 15) {
            const rk::Vec2 d = rk::Vec2::fromAngle(rk::degToRad(a));
            const rk::Vec2 from = p->position() + d * 30;
            const rk::Vec2 side = d.tangent() * 8;
            bool clear = true;
            for (rk::Vec2 off : {rk::Vec2{}, side, -side}) {
                if (world.intersectRay(from + off, p->position() + d * reach + off, {p})) clear = false;
            }
            if (clear) return d;
        }
        return {};
    }
};

TEST(LevelOneWeapons, AThrownBrickFliesLandsAndStrikesATargetInItsPath) {
    LevelOne one;
    ASSERT_NE(one.p, nullptr);
    const rk::Vec2 d = one.clearDirection(360);
    ASSERT_NE(d, rk::Vec2{}) << "no open stretch around the start point";
    one.p->ammoBricks = 5;

    // The first brick lands at its aim point and breaks.
    one.p->weaponTarget->setPosition(d * 300);
    throwBrick(*one.p);
    rk::NodeRef<Brick> first;
    for (std::size_t i = 0; i < one.level->portal()->childCount(); ++i) {
        if (auto* b = dynamic_cast<Brick*>(one.level->portal()->child(i))) first = b;
    }
    ASSERT_TRUE(first);
    const rk::Vec2 aim = first->targetPosition;
    one.frames(30);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->brickStatus, 0);
    one.frames(25);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->brickStatus, 1);
    EXPECT_LT(first->position().distanceTo(aim), 16);
    one.frames(30);
    EXPECT_FALSE(first);

    // The second strikes an enemy standing near the end of its flight.
    one.frames(30);  // the cool-down
    auto* cop = one.level->portal()->addChild(std::make_unique<Target>("Enemy_test"));
    cop->enemyType = 3;
    cop->setPosition(one.p->position() + d * (300 * 0.9));
    throwBrick(*one.p);
    one.frames(60);
    EXPECT_THAT(cop->calls, ElementsAre("gotShot brick 0"));
    EXPECT_EQ(one.p->ammoBricks, 3);
}

TEST(LevelOneWeapons, APlayerHitUntilDeathBringsUpTheGameOverPanel) {
    LevelOne one;
    ASSERT_NE(one.p, nullptr);
    for (int i = 0; i < 3; ++i) one.p->gotHit("bullet", HitSource{});
    EXPECT_LE(one.p->health, 0);
    EXPECT_NE(one.p->isDead, kAlive);
    one.frames(62);
    auto* scores = dynamic_cast<rk::CanvasItem*>(one.level->getNodeOrNull("HighScores"));
    ASSERT_NE(scores, nullptr);
    EXPECT_TRUE(scores->visible());
    EXPECT_EQ(one.level->alreadyOnScreen, 3);
    EXPECT_TRUE(one.tree.isPaused());
}

}  // namespace
}  // namespace game::testing
