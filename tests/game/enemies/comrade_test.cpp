// Comrades follow their leader and fight what their decision tick gives them; bystanders wander about.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/timer.h"
#include "game/enemies/enemy_fixture.h"

namespace game::testing {
namespace {

// Two seconds at 60 frames each are enough to close the 300 px gap. The band of 20 to 90 px shows
// both that the comrade walked and that it stopped short of its leader.
TEST(EnemyComrades, AComradeFollowsItsLeaderAndStopsNearIt) {
    for (const char* kind : {"plain", "shield"}) {
        SCOPED_TRACE(kind);
        EnemyFixture f;
        f.player1()->setPosition({0, 0});
        Enemy* c = f.spawn("NPC", {300, 0}, [&](Enemy& u) {
            u.movementMode = 5;
            // The string_view makes this compare text; two plain char pointers would compare
            // addresses.
            if (std::string_view(kind) == "shield") u.enemyType = -2;
        });
        f.frames(120);
        const double d = c->position().distanceTo(f.player1()->position());
        EXPECT_LT(d, 90);
        EXPECT_GT(d, 20);
        // The test never sets protectInstance, so the unit must have taken player 1 as its leader
        // by itself.
        EXPECT_EQ(c->protectInstance.get(), f.player1());
    }
}

TEST(EnemyComrades, AShieldComradeGlidesOnAfterReachingItsLeader) {
    EnemyFixture f;
    f.player1()->setPosition({0, 0});
    Enemy* plain = f.spawn("NPC", {0, 200}, [](Enemy& u) { u.movementMode = 5; });
    Enemy* shield = f.spawn("NPC", {0, -200}, [](Enemy& u) {
        u.movementMode = 5;
        u.enemyType = -2;
    });
    // Both stop walking at 80 px; the shield comrade's glide carries it on while the plain one stands.
    int plainStill = 0, shieldGlides = 0;
    rk::Vec2 lastPlain = plain->position(), lastShield = shield->position();
    for (int i = 0; i < 120; ++i) {
        f.frames(1);
        // The leader stands at the origin, so the distance to {} is the distance to it. The extra
        // pixel over 80 leaves room for rounding, and frames in which either comrade is still
        // walking up count for neither.
        const bool within = plain->position().distanceTo({}) <= 81 && shield->position().distanceTo({}) <= 81;
        if (within) {
            plainStill += plain->position() == lastPlain;
            shieldGlides += shield->position() != lastShield;
        }
        // Stored outside the if, so the first counted frame is compared with the frame just before
        // it and not with the starting point.
        lastPlain = plain->position();
        lastShield = shield->position();
    }
    EXPECT_GT(plainStill, 10);
    EXPECT_GT(shieldGlides, 5);
}

TEST(EnemyComrades, AFightingComradeThrowsAndReturnsWhenItsLeaderMovesOn) {
    EnemyFixture f;
    f.player1()->setPosition({0, 0});
    Enemy* c = f.spawn("NPC", {60, 0}, [](Enemy& u) { u.movementMode = 5; });
    Enemy* rioter = f.spawn("Enemy", {250, 0}, [](Enemy& u) { u.movementMode = 0; });
    EnemyFixture::aim(*c, *rioter);
    f.frames(3);
    EXPECT_EQ(c->enemyThrowStatus, -1) << "aiming a brick";
    const rk::Vec2 at = c->position();
    f.player1()->setPosition({-400, 0});
    // It does not walk after its leader while the throw runs, and drops the fight once its timer has run out.
    f.frames(20);
    // The leader is now 460 px away, so a single step after it would break this exact match.
    EXPECT_EQ(c->position(), at);
    int frames = 0;
    while (c->targetType != TargetType::Player && frames < 200) f.frames(1), ++frames;
    // The cap of 200 frames ends the wait if the target never goes back to the player, and the
    // test then fails here instead of hanging.
    ASSERT_LT(frames, 200);
    f.frames(60);
    EXPECT_LT(c->position().x, at.x - 50) << "following again";
}

TEST(EnemyBystanders, ALiberalWandersInASmallBoxNearThePlayer) {
    EnemyFixture f;
    f.player1()->setPosition({0, -300});
    Enemy* lib = f.spawn("NPC_Liberal", {0, 0}, [](Enemy& u) { u.movementMode = 15; });
    std::set<std::pair<int, int>> spots;
    double farthest = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        f.frames(1);
        // Positions are cut to whole pixels and sorted into 20 px cells: x = 45 gives cell 2.
        // Division rounds towards zero, so -15 and 15 share cell 0.
        spots.insert({static_cast<int>(lib->position().x) / 20, static_cast<int>(lib->position().y) / 20});
        // The unit was spawned at the origin, so its length is its distance from the start.
        farthest = std::max(farthest, lib->position().length());
    }
    EXPECT_GT(spots.size(), 10u) << "it walked about";
    EXPECT_LT(farthest, 800) << "near where it was";
}

}  // namespace
}  // namespace game::testing
