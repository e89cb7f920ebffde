// Small services of the units in a level: the stuck recovery's detour, the comrade takeover, rope holders
// removed with their unit, and statue tagging by spray paint.
#include <gtest/gtest.h>

#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/enemies/enemy_fixture.h"
#include "game/world/blast.h"
#include "game/world/effects.h"
#include "game/world/shell.h"
#include "game/world/effect_scenes.h"
#include "game/world/prop_scenes.h"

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

// A unit whose route is given as -3 is left where it is stuck.
TEST(FieldServices, AChaserWhoseRouteIsGivenAsMinusThreeTakesNoDetour) {
    EnemyFixture f(3);
    f.player1()->setPosition({300, 0});
    auto wall = std::make_unique<rk::StaticBody2D>("tilemap");
    wall->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::RectangleShape{{10, 40}});
    wall->setPosition({40, 0});
    f.level->portal()->addChild(std::move(wall));
    Enemy* e = f.spawn("Enemy", {0, 0}, [](Enemy& u) {
        u.movementMode = 1;
        u.pathIndexOld = "-3";
    });
    e->theTarget = f.player1();
    e->targetType = TargetType::Player;
    e->enemyTargetting = -1;
    for (int k = 0; k < 3 * 60; ++k) {
        f.frames(1);
        ASSERT_EQ(e->currentPathComplete, 0) << "frame " << k;
    }
    EXPECT_EQ(e->movementMode, 1);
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

template <class T>
std::vector<T*> portalChildren(const EnemyFixture& f) {
    std::vector<T*> out;
    rk::Node* portal = f.level->portal();
    for (std::size_t i = 0; i < portal->childCount(); ++i) {
        if (auto* t = dynamic_cast<T*>(portal->child(i))) out.push_back(t);
    }
    return out;
}

// The links' own blasts, fragments, wrecks and feed entries (the fixture records them instead).
TEST(FieldServices, BlastsFragmentsWrecksAndQuotesReachTheLevel) {
    EnemyFixture f(
        [](SceneLibrary& library) {
            registerEffectScenes(library);
            registerPropScenes(library);
        },
        3);
    Enemy* u = f.spawn("EnemyRiotCop", {100, 100});
    GameEnemyLinks& real = f.links;
    real.GameEnemyLinks::explosion(*u, "ExplosionBigger", {300, 300}, 55, false);
    real.GameEnemyLinks::explosion(*u, "ExplosionBig", {400, 300}, 0, true);
    real.GameEnemyLinks::shard(*u, "rock", {500, 300});
    real.GameEnemyLinks::leaveWreck(*u, 60, "tank3", "tankturret7");
    real.GameEnemyLinks::leaveWreck(*u, 41, "car", "");
    real.GameEnemyLinks::feedAdd(*u, "quote", "bramwick//get em'");
    EXPECT_EQ(portalChildren<ExplosionBigger>(f).size(), 0u) << "added at the end of the frame";
    f.frames(1);
    auto bigger = portalChildren<ExplosionBigger>(f);
    ASSERT_EQ(bigger.size(), 1u);
    EXPECT_EQ(bigger[0]->forWhichCar, 55);
    EXPECT_EQ(bigger[0]->whoThrew, 0) << "offline the blast is nobody's";
    auto big = portalChildren<ExplosionBig>(f);
    ASSERT_EQ(big.size(), 1u);
    EXPECT_TRUE(big[0]->whichDir);
    auto shards = portalChildren<Shard>(f);
    ASSERT_EQ(shards.size(), 1u);
    EXPECT_EQ(shards[0]->rockType, "rock");
    auto shells = portalChildren<Shell>(f);
    ASSERT_EQ(shells.size(), 1u) << "only a tank or riot truck leaves a wreck shell";
    EXPECT_EQ(shells[0]->position(), u->position());
    EXPECT_NE(shells[0]->turrettexture.get(), nullptr) << "a tank's wreck has its turret";
    ASSERT_NE(f.level->feed.get(), nullptr);
    EXPECT_NE(f.level->feed->entry(f.level->feed->currentThingsIndex), nullptr) << "the quote is on the feed";
}

}  // namespace
}  // namespace game::testing
