// The riot truck: the vehicles' heading step, standing off beyond its reach, the water cannon's aim and length,
// its puffs, the wait, wind-up and lunge with the shield's thrust, and a broken shield that never sprays.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/machines_fixture.h"
#include "game/enemies/machines_rules.h"
#include "game/world/pepper_spray.h"

namespace game::testing {
namespace {

// The wanted angles are exact numbers, not just directions: a step over the seam must come back
// wrapped, since 170 + 20 left at 190 would miss the wanted -170. In the last row the plain
// difference from -90 to 95 is 185, more than half a turn, so the heading falls by 10 to -100
// instead of rising to -80.
TEST(MachinesHeading, TurnsTheShorterWayAcrossTheSeam) {
    struct Row {
        double h, a, s, want;
    };
    const Row rows[] = {
        {10, -100, 20, -10},   // directly, decreasing
        {170, -170, 20, -170}, // through 180
        {-170, 170, 20, 170},  // through -180
        {170, -170, 5, 175},
        {10, -100, 200, -100}, // within the step: onto the angle
        {0, 30, 10, 10},
        {-90, 95, 10, -100},   // 185 the short way round
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.h) + " to " + std::to_string(r.a));
        EXPECT_NEAR(vehicleHeadingStep(r.h, r.a, r.s), r.want, 1e-9);
    }
}

// The puffs of the water cannon, recorded as they enter the level (they free themselves).
struct PuffRecord {
    std::string type;
    rk::Vec2 dir;
    AttackerCode who = 0;
    std::uint64_t except = 0;
};
// Values are copied out in ready() because a puff may be gone by the time a test looks. The list
// is static and outlives each fixture, so a test that counts puffs clears it first.
struct Puff : PepperspraySmoke {
    static inline std::vector<PuffRecord> made;
    void ready() override {
        made.push_back({theType, theDirection, byWho, exceptInstanceID});
        PepperspraySmoke::ready();
    }
};

Enemy* truck(MachineFixture& f, rk::Vec2 at, const std::function<void(Enemy&)>& more = {}) {
    return f.spawn("RiotTruck", at, [&](Enemy& u) {
        u.movementMode = 55;
        u.processRegardless = 1;
        if (more) more(u);
    });
}

rk::AudioStreamPlayer* engine(Enemy& e) { return e.findChildAs<rk::AudioStreamPlayer>("audio"); }

TEST(MachinesTruck, BeyondAbout283PxItStandsSilent) {
    MachineFixture f;
    Enemy* t = truck(f, {300, 0});
    f.frames(60);
    EXPECT_EQ(t->bannerHolder1Z, 1);
    EXPECT_EQ(t->position(), (rk::Vec2{300, 0}));
    EXPECT_FALSE(engine(*t)->playing());
}

TEST(MachinesTruck, TheCannonLocksOnOrSwingsPastAndSpraysForItsPeriod) {
    for (const int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        // Declared before the fixture, so it is destroyed after the level that was given its
        // address.
        rk::ScriptedRandom high{{0.9}};  // the cannon, locked on, for 15.4 s
        MachineFixture f;
        f.net.role = 1;
        f.level->setRandom(&high);
        Puff::made.clear();
        f.library.add("PepperspraySmoke", [] { return std::make_unique<Puff>(); });
        Enemy* t = truck(f, {-200, 0});
        f.frames(1);
        ASSERT_EQ(t->bannerHolder1Z, 4);
        EXPECT_EQ(f.events("rt", 2).size(), 1u);
        EXPECT_TRUE(t->findChildAs<rk::Node2D>("Hose")->visible());
        // The scripted draw gives the locked aim in both rounds, so the aim is set by hand once
        // the cannon has started: 2 holds the target, 1 swings past it.
        t->truckAimMode = mode;
        int crossings = 0;
        double last = 0;
        int frames = 1;
        // Event 3 marks the stop. The cap of 1200 frames, 20 s, ends the loop if it never comes,
        // and the frame count below then fails.
        while (f.events("rt", 3).empty() && frames < 1200) {
            f.frames(1);
            ++frames;
            // The aim is measured from the truck's position plus the cannon's offset; remainder()
            // brings the difference into -180 to 180, so its sign tells on which side of the
            // target the cannon points.
            const double a = rk::angleDegrees(f.player1()->position() - (t->position() + t->enemyDroneMovedir));
            const double off = std::remainder(a - t->enemyCameraStatus, 360.0);
            if (mode == 2 && t->bannerHolder1Z == 4) {
                ASSERT_NEAR(off, 0, 1e-9) << "on the target at frame " << frames;
            }
            // The first pass has no earlier reading, as `last` is still its starting 0, so a
            // change of side counts from the second pass on.
            if (frames > 2 && (off > 0) != (last > 0)) ++crossings;
            last = off;
        }
        EXPECT_NEAR(frames, 15.4 * 60, 3) << "its period and one draw of a stop";
        if (mode == 1) {
            EXPECT_GE(crossings, 2) << "it swings past the target and back";
        }
        EXPECT_FALSE(t->findChildAs<rk::Node2D>("Hose")->visible());
        ASSERT_FALSE(Puff::made.empty());
        EXPECT_NEAR(Puff::made.size(), 15.4 / 0.05, 4);
        const PuffRecord* p = &Puff::made.back();
        EXPECT_EQ(p->type, "watercannon");
        EXPECT_EQ(p->who, 55);
        EXPECT_EQ(p->except, t->instanceId());
        EXPECT_NEAR(p->dir.length(), 580, 1e-6);
    }
}

// The frame counts add up to one timeline at 60 a second: the 0.5 s wait is over by frame 32, the
// 1 s wind-up by frame 94, and 90 frames later the truck is charging. Each check starts where the
// last one stopped, so a changed phase length shifts all the later ones.
TEST(MachinesTruck, ALungeWaitsWindsUpShakesChargesAndPunchesItsShield) {
    MachineFixture f;
    f.net.role = 1;
    f.player1()->setPosition({-400, 0});
    Enemy* t = truck(f, {400, 0}, [](Enemy& u) {
        u.bannerHolder1Z = 2;
        u.bannerHolder2Z = 180;
        u.machineStateLength = 0.5;
        u.bannerOffsetX2 = 1;
        u.bannerOffsetY2 = 8000;
    });
    f.frames(20);
    EXPECT_FALSE(engine(*t)->playing()) << "silent while it waits";
    f.frames(12);
    EXPECT_EQ(f.events("rt", 4).size(), 1u) << "the wind-up begins";
    EXPECT_EQ(t->bannerHolder1Z, 2);
    f.frames(58);
    EXPECT_EQ(t->bannerHolder1Z, 2) << "a second of wind-up";
    f.frames(4);
    ASSERT_EQ(t->bannerHolder1Z, 5);
    EXPECT_TRUE(engine(*t)->playing());
    f.frames(50);
    EXPECT_EQ(t->direction, rk::Vec2{}) << "idle, then shaking";
    f.frames(40);
    EXPECT_NEAR(t->direction.length(), 3.7 * t->enemySpeed, 1e-6);
    EXPECT_LT(t->direction.x, 0);
    f.frames(42);
    const rk::Vec2 out = t->shieldSprite()->position();
    EXPECT_GT(out.length(), 10) << "the shield punched out";
    EXPECT_LT(out.x, 0) << "along the heading";
    f.frames(40);
    EXPECT_LT(t->shieldSprite()->position().length(), 1) << "and back";
    f.frames(80);
    EXPECT_EQ(t->bannerHolder1Z, 3) << "then a short drive";
}

// The same draw at the same 200 px starts the cannon, state 4, in the cannon test; with
// bannerOffsetX2 at 0 the choice falls on the wait, state 2.
TEST(MachinesTruck, ABrokenShieldWaitsAndLungesInsteadOfSpraying) {
    rk::ScriptedRandom high{{0.9}};
    MachineFixture f;
    f.level->setRandom(&high);
    Enemy* t = truck(f, {200, 0}, [](Enemy& u) {
        u.bannerHolder1Z = 1;
        u.bannerOffsetX2 = 0;
    });
    f.frames(1);
    EXPECT_EQ(t->bannerHolder1Z, 2);
}

}  // namespace
}  // namespace game::testing
