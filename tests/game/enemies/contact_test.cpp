// The contact rules, by the mover's kind and the touched body: real moves into real bodies, the mover sent on
// its way by a push (which every kind but the machines takes) or by its own mode.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "engine/physics/collision_shape_2d.h"
#include "game/enemies/enemy_fixture.h"

namespace game::testing {
namespace {

// Units that stand still unless pushed: mode 0 has no movement of its own, and the player is far enough (but on
// screen) that nobody wakes by sight.
void still(Enemy& u) { u.movementMode = 0; }

struct ContactFixture : EnemyFixture {
    ContactFixture() { player1()->setPosition({0, -450}); }
    // Sends `mover` along `dir` at `rate` for `seconds` and steps until that push is over.
    void shove(Enemy& mover, rk::Vec2 dir, double rate, double seconds) {
        mover.pushBack(dir, seconds, rate);
        frames(static_cast<int>(seconds * 60) + 2);
    }
};

TEST(EnemyContacts, SlowPushesSpreadThroughACrowdAndFullSpeedOnesDoNot) {
    for (const double rate : {220.0, 400.0}) {
        SCOPED_TRACE(rate);
        ContactFixture f;
        Enemy* cop = f.spawn("EnemyCop", {0, 0}, still);
        Enemy* r1 = f.spawn("Enemy", {30, 0}, still);
        Enemy* r2 = f.spawn("Enemy", {56, 0}, still);
        cop->pushBack({1, 0}, 0.6, rate);
        double r1Time = 0;
        bool r2Pushed = false;
        for (int i = 0; i < 40; ++i) {
            f.frames(1);
            if (r1->setDirection != rk::Vec2{} && r1Time == 0) r1Time = r1->timer("deathTimer")->timeLeft();
            r2Pushed = r2Pushed || r2->setDirection != rk::Vec2{};
        }
        if (rate < 400) {
            EXPECT_GT(r1Time, 0);
            EXPECT_LT(r1Time, 0.6 / 1.05);
            EXPECT_TRUE(r2Pushed) << "passed on again";
            EXPECT_EQ(r1->pushRate, 220);
        } else {
            EXPECT_EQ(r1Time, 0);
            EXPECT_FALSE(r2Pushed);
        }
    }
}

TEST(EnemyContacts, ThePatriotBowlsOverComradesAndBystandersButNotRioters) {
    struct Row {
        const char* other;
        bool hurt;
    };
    const Row rows[] = {{"NPC_Liberal", true}, {"NPC", true}, {"Enemy", false}, {"EnemyCop", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.other);
        ContactFixture f;
        Enemy* patriot = f.spawn("EnemyPatriot", {0, 0}, still);
        Enemy* other = f.spawn(r.other, {40, 0}, still);
        const double before = other->enemyHealth;
        f.shove(*patriot, {1, 0}, 400, 0.2);
        EXPECT_EQ(other->enemyHealth < before, r.hurt);
    }
}

TEST(EnemyContacts, AGatorBitesOnlyWhatIsAheadOfIt) {
    struct Row {
        double otherX;  // relative to the gator, which heads left
        double otherY;
        bool bitten;
    };
    // Its body is a 40 px circle: a unit straight ahead is met 52 px away, more than 30 px ahead.
    const Row rows[] = {{-70, 0, true}, {-20, 45, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.otherY);
        ContactFixture f;
        Enemy* gator = f.spawn("EnemyGator", {0, 0}, [](Enemy& u) {
            u.movementMode = 31;
            u.bannerHolder1Z = 1;
        });
        Enemy* rioter = f.spawn("Enemy", {r.otherX, r.otherY}, still);
        f.frames(40);
        EXPECT_EQ(rioter->enemyHealth < 50, r.bitten);
        (void)gator;
    }
}

TEST(EnemyContacts, AGatorTurnsAtAWall) {
    ContactFixture f;
    auto wall = std::make_unique<rk::StaticBody2D>("tilemap_east");
    wall->setPosition({-80, 0});
    wall->emplaceChild<rk::CollisionShape2D>("shape", rk::RectangleShape{{10, 200}});
    f.level->portal()->addChild(std::move(wall));
    Enemy* gator = f.spawn("EnemyGator", {0, 0}, [](Enemy& u) {
        u.movementMode = 31;
        u.bannerHolder1Z = 1;
    });
    f.frames(60);
    EXPECT_EQ(gator->bannerHolder1Z, 2);
    f.frames(30);
    EXPECT_GT(gator->position().x, -20);
}

TEST(EnemyContacts, ShieldBearersBlockFromTheFront) {
    // A riot cop shoves a shield comrade only from behind; facing it, the comrade stands.
    for (const bool facingCop : {true, false}) {
        SCOPED_TRACE(facingCop);
        ContactFixture f;
        Enemy* cop = f.spawn("EnemyRiotCop", {0, 0}, still);
        Enemy* shield = f.spawn("NPC", {40, 0}, [&](Enemy& u) {
            still(u);
            u.enemyType = -2;
        });
        shield->deg = facingCop ? 180 : 0;
        cop->pushBack({1, 0}, 0.2, 400);
        bool shoved = false;
        for (int i = 0; i < 14; ++i) {
            f.frames(1);
            shoved = shoved || shield->setDirection != rk::Vec2{};
        }
        EXPECT_EQ(shoved, !facingCop);
        const std::string clash = "shieldclash";
        EXPECT_EQ(std::find(f.shell.sounds.begin(), f.shell.sounds.end(), clash) != f.shell.sounds.end(), facingCop);
    }
}

TEST(EnemyContacts, TheTankKnocksComradesAndPloughsThroughEnemies) {
    ContactFixture f;
    // Kept from waking into its own mode (whose stage comes later), it chases what it is given.
    Enemy* tank = f.spawn("EnemyTank", {0, 0}, [](Enemy& u) {
        u.movementMode = 1;
        u.friendly = true;
    });
    Enemy* comrade = f.spawn("NPC", {80, 0}, still);
    Enemy* rioter = f.spawn("Enemy", {0, 80}, still);
    EnemyFixture::aim(*tank, *comrade);
    f.frames(30);
    EXPECT_LT(comrade->enemyHealth, 150);
    EnemyFixture::aim(*tank, *rioter);
    bool pushed = false;
    for (int i = 0; i < 60 && !pushed; ++i) {
        f.frames(1);
        pushed = rioter->pushRate == 270;
    }
    EXPECT_TRUE(pushed);
    EXPECT_EQ(rioter->enemyHealth, 50);
}

TEST(EnemyContacts, TheVostrelBossKnocksEachUnitOnceAndPassesThrough) {
    ContactFixture f;
    Enemy* boss = f.spawn("EnemyVostrel", {0, 0}, still);
    Enemy* a = f.spawn("Enemy", {60, 0}, still);
    Enemy* b = f.spawn("NPC", {120, 0}, still);
    f.shove(*boss, {1, 0}, 400, 0.5);
    EXPECT_TRUE(boss->hasCollisionExceptionWith(a));
    EXPECT_TRUE(boss->hasCollisionExceptionWith(b));
    EXPECT_GT(boss->position().x, 150) << "passed through";
    EXPECT_NE(a->deathStatus, 0);  // a rioter's 50 health goes with one knock
    EXPECT_EQ(b->enemyHealth, 100);
}

TEST(EnemyContacts, DeadMoversHandleNoRules) {
    ContactFixture f;
    Enemy* patriot = f.spawn("EnemyPatriot", {0, 0}, still);
    Enemy* lib = f.spawn("NPC_Liberal", {30, 0}, still);
    patriot->gotShot("brick", {1, 0}, 0);  // dead, staggering east into the bystander
    f.frames(20);
    EXPECT_EQ(lib->enemyHealth, 100);
}

}  // namespace
}  // namespace game::testing
