// Small services of the units in a level: the stuck recovery's detour, the comrade takeover, rope holders
// removed with their unit, and statue tagging by spray paint.
#include <gtest/gtest.h>

#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/enemies/enemy_fixture.h"

namespace game::testing {
namespace {

TEST(FieldServices, AChaserBlockedByAWallTakesADetourAndThenChasesAgain) {
    EnemyFixture f(3);
    f.player1()->setPosition({300, 0});
    auto wall = std::make_unique<rk::StaticBody2D>("tilemap");
    wall->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::RectangleShape{{10, 40}});
    wall->setPosition({40, 0});
    f.level->portal()->addChild(std::move(wall));
    Enemy* e = f.spawn("Enemy", {0, 0}, [](Enemy& u) { u.movementMode = 1; });
    e->theTarget = f.player1();
    e->targetType = TargetType::Player;
    e->enemyTargetting = -1;
    int frames = 0;
    while (e->currentPathComplete != -1 && frames < 3 * 60) f.frames(1), ++frames;
    ASSERT_LT(frames, 3 * 60) << "the stuck timer fired";
    EXPECT_GE(frames, 30) << "after half a second";
    EXPECT_EQ(e->movementMode, 3);
    EXPECT_EQ(e->currentPathPointOldMM, 1);
    EXPECT_NEAR(e->currentPathPoint.distanceTo(e->position()), 80, 2);
    frames = 0;
    while (e->movementMode != 1 && frames < 5 * 60) f.frames(1), ++frames;
    EXPECT_EQ(e->movementMode, 1) << "back to the chase on reaching the detour point";
    EXPECT_EQ(e->currentPathComplete, 0);
}

TEST(FieldServices, ATakenOverComradeIsAnInertBody) {
    EnemyFixture f(3);
    f.player1()->setPosition({300, 0});
    Enemy* c = f.spawn("NPC", {0, 0}, [](Enemy& u) { u.movementMode = 5; });
    f.frames(2);
    c->becomePlayer();
    const rk::Vec2 at = c->position();
    const double health = c->enemyHealth;
    f.frames(60);
    c->gotShot("brick", {1, 0}, 1);
    EXPECT_EQ(c->movementMode, -1);
    EXPECT_EQ(c->position(), at);
    EXPECT_EQ(c->enemyHealth, health);
}

TEST(FieldServices, RemovingARopePullerFreesOnlyItsRope) {
    EnemyFixture f(2);
    f.player1()->setPosition({0, 300});
    Enemy* puller = f.spawn("NPC", {0, 0});
    Enemy* other = f.spawn("NPC", {50, 0});
    const auto me = static_cast<std::int64_t>(puller->instanceId());
    const auto them = static_cast<std::int64_t>(other->instanceId());
    f.level->ropeHolder = {them, -1, me, them};
    const std::size_t before = f.level->registry.size();
    puller->delete_enemy();
    EXPECT_EQ(f.level->ropeHolder[2], -1);
    EXPECT_EQ(f.level->ropeHolder[0], them);
    EXPECT_EQ(f.level->ropeHolder[3], them);
    EXPECT_EQ(f.level->registry.size(), before - 1);
}

TEST(FieldServices, TheTenthSprayPuffTagsAStatueOnce) {
    EnemyFixture f(3);
    f.player1()->setPosition({0, 300});
    Enemy* s = f.spawn("EnemyBanner", {0, 0}, [](Enemy& u) {
        u.bannerType = 110;
        u.bannerHolders = "NONE";
    });
    f.frames(1);
    for (int i = 0; i < 9; ++i) s->gotHitSpraypaint();
    EXPECT_EQ(f.player1()->statsGraffiti, 0);
    s->gotHitSpraypaint();
    EXPECT_EQ(f.player1()->statsGraffiti, 1);
    EXPECT_EQ(f.links.alerts.size(), 1u);
    s->gotHitSpraypaint();
    EXPECT_EQ(f.player1()->statsGraffiti, 1);
}

}  // namespace
}  // namespace game::testing
