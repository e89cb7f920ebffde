// The bike cop: throttle and coasting, chasing at range and at any range, its turn rate, the guard post and the
// escort that searches the registry for its unit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/convert.h"
#include "engine/core/timer.h"
#include "game/enemies/machines_fixture.h"

namespace game::testing {
namespace {

// The mode and processRegardless are set first and `more` runs last, so a test's own setup can add
// to or override both.
Enemy* bike(MachineFixture& f, rk::Vec2 at, int mode, const std::function<void(Enemy&)>& more = {}) {
    return f.spawn("EnemyBikecop", at, [&](Enemy& u) {
        u.movementMode = mode;
        u.processRegardless = 1;
        if (more) more(u);
    });
}

TEST(MachinesBike, OpensItsThrottleGraduallyAndCoastsToAHalt) {
    MachineFixture f;
    f.player1()->setPosition({1400, 0});
    Enemy* b = bike(f, {0, 0}, 42);
    f.frames(60);
    // var5 is the throttle in percent and opens by about 30 a second: 60 frames give 30, and the
    // 180 after them would pass 100, where it is capped.
    EXPECT_NEAR(b->var5, 30, 0.6);
    // Velocity is enemySpeed scaled by the throttle, so at 30 percent the bike rides at 0.3 of its
    // speed.
    EXPECT_NEAR(b->direction.x, b->enemySpeed * b->var5 / 100, 1e-6);
    f.frames(180);
    EXPECT_DOUBLE_EQ(b->var5, 100);
    // Nothing to ride to: from full throttle 1.5 s down to 40, then 4 s more to a stop.
    f.player1()->setPosition({0, 3000});
    // Coasting has two rates: 90 frames take 60 off the throttle (40 a second), then the last 40
    // goes at 10 a second. The 241st frame leaves room for rounding before the exact zero check.
    f.frames(90);
    EXPECT_NEAR(b->var5, 40, 0.7);
    EXPECT_GT(b->direction.x, 0) << "coasting the way it went";
    f.frames(241);
    EXPECT_DOUBLE_EQ(b->var5, 0);
    EXPECT_EQ(b->direction, rk::Vec2{});
}

TEST(MachinesBike, ChasersSteerByRangeAndModeFortyThreePointBlank) {
    struct Row {
        int mode;
        double gap;
        bool steers;
    };
    // Mode 42 has a near and a far limit, while mode 43 steers even at 60 px; both give up at
    // 1600.
    const Row rows[] = {{42, 1000, true}, {42, 150, false}, {42, 1600, false},
                        {43, 150, true},  {43, 60, true},   {43, 1600, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + " at " + std::to_string(r.gap));
        MachineFixture f;
        f.player1()->setPosition({r.gap, 0});
        // Starting half open lets one frame tell the cases apart: steering lifts the throttle
        // above 50, coasting does not.
        Enemy* b = bike(f, {0, 0}, r.mode, [](Enemy& u) { u.var5 = 50; });
        f.frames(1);
        EXPECT_EQ(b->var5 > 50, r.steers);
    }
}

TEST(MachinesBike, TurnsAtMostOneHundredFortyDegreesASecond) {
    struct Row {
        double heading, goal, after;  // heading after 0.5 s
    };
    // Half a second allows 70 degrees. From 10 toward -100 that ends at -60; from 170 to -170 the
    // short way across 180 is only 20, so the goal is reached.
    const Row rows[] = {{10, -100, -60}, {170, -170, -170}, {0, 90, 70}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.heading) + " to " + std::to_string(r.goal));
        MachineFixture f;
        f.player1()->setPosition(rk::fromAngleDegrees(r.goal) * 1200);
        // bannerHolder2Z holds the bike's heading in degrees.
        Enemy* b = bike(f, {0, 0}, 43, [&](Enemy& u) { u.bannerHolder2Z = r.heading; });
        b->setCollisionMask(0);
        b->setPosition({0, 0});
        for (int i = 0; i < 30; ++i) {
            b->setPosition({0, 0});  // the goal's bearing stays put
            f.frames(1);
        }
        EXPECT_NEAR(b->bannerHolder2Z, r.after, 0.5);
    }
}

TEST(MachinesBike, AGuardWatchesItsDirectionAndRidesBackToItsPost) {
    MachineFixture f;
    f.player1()->setPosition({400, 0});
    Enemy* b = bike(f, {0, 0}, 44, [](Enemy& u) {
        u.var7 = {0, 0};
        u.var8 = 5;
    });
    f.frames(2);
    EXPECT_NEAR(b->deg, 90, 1e-9) << "south, the player being farther than about 303 px";
    EXPECT_EQ(b->direction, rk::Vec2{});
    EXPECT_FALSE(b->animation_playing);
    // 30 px off its post is enough to send the guard back, at full enemySpeed at once rather than
    // through the throttle; it halts within 20 px, not exactly on the post.
    b->setPosition({30, 0});
    f.frames(1);
    EXPECT_NEAR(b->direction.x, -b->enemySpeed, 1e-6);
    f.frames(60);
    EXPECT_LE(std::abs(b->position().x), 20);
    EXPECT_EQ(b->direction, rk::Vec2{});
    // Nearer than about 303 px it keeps the facing it had.
    f.player1()->setPosition({0, -250});
    // The player is now due north, at -90, so an unchanged 90 shows the guard did not turn to it.
    f.frames(2);
    EXPECT_NEAR(b->deg, 90, 1e-9);
}

TEST(MachinesBike, AnEscortWaitsForItsUnitThenCreepsOrRidesToIt) {
    MachineFixture f;
    f.player1()->setPosition({0, 400});
    // Nothing is registered under 77 yet, so the escort keeps both its id and its mode while it
    // searches.
    Enemy* b = bike(f, {0, 0}, 46, [](Enemy& u) { u.protectID = 77; });
    f.frames(5);
    EXPECT_EQ(b->protectID, 77) << "not made yet";
    EXPECT_EQ(b->movementMode, 46);
    Enemy* vip = f.spawn("Enemy", {100, 0}, [](Enemy& u) {
        u.movementMode = 0;
        u.deg = -90;
        u.processRegardless = 1;
    }, 77);
    f.frames(1);
    // Once the unit is found the id is cleared and protectInstance carries the link, which is why
    // losing the unit later ends the escort instead of restarting the search.
    EXPECT_EQ(b->protectID, 0);
    EXPECT_EQ(b->protectInstance.get(), vip);
    EXPECT_NEAR(b->direction.x, 100, 3) << "creeps at a speed equal to the distance";
    // Farther than about 141 px: it steers to its unit.
    vip->setPosition({400, 0});
    const double throttle = b->var5;
    f.frames(1);
    EXPECT_GT(b->var5, throttle);
    // The unit gone, it becomes a chaser.
    vip->delete_enemy();
    f.frames(2);
    EXPECT_EQ(b->movementMode, 42);
}

TEST(MachinesBike, OnARouteItSteersToItsPointAndCoastsWhileItWaits) {
    MachineFixture f;
    f.player1()->setPosition({200, 300});
    f.level->paths.append("BEAT", "PATH_ABSOLUTE", {1, 2, {0, 0}, 0, ""});
    f.level->paths.append("BEAT", "PATH_ABSOLUTE", {2, 1, {600, 0}, 0, "WAIT 3"});
    Enemy* b = f.spawn("EnemyBikecop", {0, 0}, [](Enemy& u) {
        u.movementMode = 3;
        u.pathIndexOld = "BEAT";
    });
    f.frames(60);
    EXPECT_NEAR(b->var5, 30, 1) << "the throttle opens toward the point";
    EXPECT_GT(b->direction.x, 0);
    EXPECT_NEAR(b->bannerHolder2Z, 0, 1);
    // At the far point it waits: the bike coasts.
    int frames = 0;
    while ((!b->pathTimer || b->pathTimer->isStopped()) && frames++ < 900) f.frames(1);
    ASSERT_FALSE(b->pathTimer->isStopped());
    // Sampled as the wait begins, so half a second of coasting must show as a drop.
    const double throttle = b->var5;
    f.frames(30);
    EXPECT_LT(b->var5, throttle);
}

}  // namespace
}  // namespace game::testing
