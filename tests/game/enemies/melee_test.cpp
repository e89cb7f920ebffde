// Waking by sight, the police gate, melee range and the blows that land when a punching animation ends, shields
// that block from the front, and the patriot's charge.
#include <gtest/gtest.h>

#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_fixture.h"

namespace game::testing {
namespace {

// An attacker at the origin aimed at a still victim `gap` px to its right, the player out of the way.
std::pair<Enemy*, Enemy*> duel(EnemyFixture& f, const char* attacker, const char* victim, double gap) {
    f.player1()->setPosition({0, -400});
    Enemy* a = f.spawn(attacker, {0, 0});
    Enemy* v = f.spawn(victim, {gap, 0}, [](Enemy& u) { u.movementMode = 0; });
    EnemyFixture::aim(*a, *v);
    return {a, v};
}

TEST(EnemyMelee, AnIdleUnitWakesOnlyWhenItsTargetIsInFront) {
    for (const bool facing : {true, false}) {
        SCOPED_TRACE(facing);
        EnemyFixture f;
        f.player1()->setPosition({200, 0});
        Enemy* e = f.spawn("Enemy", {0, 0}, [&](Enemy& u) {
            u.movementMode = 0;
            u.deg = facing ? 0 : 180;
        });
        f.frames(2);
        EXPECT_EQ(e->movementMode, facing ? 1 : 0);
    }
}

TEST(EnemyMelee, PoliceLeaveThePlayerAloneUntilTheAlertUnlessInRiotMode) {
    struct Row {
        int policeStatus;
        int localPoliceStatus;
        bool attacks;
    };
    const Row rows[] = {{0, -1, false}, {1, -1, true}, {0, 1, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.policeStatus) + " " + std::to_string(r.localPoliceStatus));
        EnemyFixture f;
        f.player1()->policeStatus = r.policeStatus;
        f.player1()->setPosition({30, 0});
        Enemy* cop = f.spawn("EnemyCop", {0, 0}, [&](Enemy& u) {
            u.movementMode = 0;
            u.localPoliceStatus = r.localPoliceStatus;
        });
        f.frames(60);
        EXPECT_EQ(cop->movementMode == 1, r.attacks);
        EXPECT_EQ(!f.links.playerHits.empty(), r.attacks);
    }
}

TEST(EnemyMelee, ABlowLandsWhenThePunchEndsThenWaitsItsPause) {
    EnemyFixture f;
    auto [rioter, comrade] = duel(f, "Enemy", "NPC", 30);
    int frames = 0;
    while (comrade->enemyHealth == 150 && frames < 120) f.frames(1), ++frames;
    ASSERT_LT(frames, 120);
    EXPECT_EQ(comrade->lastShotByWhat, "bite");  // rioters bite
    EXPECT_EQ(comrade->enemyHealth, 100);
    EXPECT_EQ(rioter->enemyActivity, 1);
    // The next blow waits the 0.3 s pause and the whole punch animation again.
    f.frames(12);
    EXPECT_EQ(comrade->enemyHealth, 100);
    EXPECT_EQ(rioter->sprite()->animation().find("_punching"), std::string::npos);
}

TEST(EnemyMelee, ARaisedShieldBlocksBlowsFromTheFront) {
    struct Row {
        double gunRotation;
        bool hit;
    };
    // The rioter stands to the player's right: facing right blocks, facing left takes the blow from behind.
    const Row rows[] = {{0, false}, {180, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gunRotation);
        EnemyFixture f;
        f.player1()->weaponEquipped = 6;
        f.links.gun = r.gunRotation;
        f.player1()->setPosition({0, 0});
        f.spawn("Enemy", {30, 0});
        f.frames(90);
        EXPECT_EQ(!f.links.playerHits.empty(), r.hit);
    }
}

TEST(EnemyMelee, APatriotChargesFromFortyToEightyPxAtDoubleSpeed) {
    EnemyFixture f;
    Enemy* patriot = duel(f, "EnemyPatriot", "NPC_Liberal", 70).first;
    f.frames(2);
    EXPECT_EQ(patriot->enemyActivity, 1);
    const double x = patriot->position().x;
    f.frames(1);
    const double step = patriot->position().x - x;
    EXPECT_GT(step, patriot->enemySpeed / 60 * 1.5) << "twice its speed, within the wobble";
}

}  // namespace
}  // namespace game::testing
