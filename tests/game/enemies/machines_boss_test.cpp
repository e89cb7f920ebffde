// Pelko's voice by distance, and the Vostrel boss in its arenas: the clamp, circling, the dash and the
// spin-shoot's sweeping volleys.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_stream_player.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/machines_fixture.h"

namespace game::testing {
namespace {

rk::AudioStreamPlayer* voice(Enemy& e) { return e.findChildAs<rk::AudioStreamPlayer>("audio"); }

TEST(MachinesPelko, TalksOnlyWhilePlayerOneIsNear) {
    struct Row {
        int skin;
        double dx;
        bool talks;
    };
    const Row rows[] = {{0, 1700, true}, {0, 1900, false}, {4, 1100, true}, {4, 1300, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.skin) + " at " + std::to_string(r.dx));
        MachineFixture f;
        f.player1()->setPosition({r.dx, 0});
        Enemy* pelko = f.spawn("EnemyPelko", {0, 0}, [&](Enemy& u) {
            u.clientSkin = r.skin;
            u.movementMode = 0;
        });
        f.frames(1);
        ASSERT_NE(voice(*pelko), nullptr);
        EXPECT_EQ(voice(*pelko)->playing(), r.talks);
        if (r.talks) {
            EXPECT_NE(voice(*pelko)->stream().name().find("Sounds/voices/"), std::string::npos);
        }
    }
}

// The boss at `at` with player 1 at `player`, past its first frame (phase 1 started).
Enemy* boss(MachineFixture& f, rk::Vec2 at, rk::Vec2 player) {
    f.player1()->setPosition(player);
    Enemy* b = f.spawn("EnemyVostrel", at);
    f.frames(1);
    return b;
}

TEST(MachinesVostrel, IsKeptInsideItsArena) {
    MachineFixture f(18);
    Enemy* b = boss(f, {1500, 1000}, {1500, 1400});
    b->setPosition({2300, 1000});
    f.frames(1);
    EXPECT_LE(b->position().x, 2000 + 3 * b->enemySpeed / 60 + 1);
    EXPECT_GE(b->position().x, 1990);
}

TEST(MachinesVostrel, CirclesAtTwiceItsSpeedInsideItsBand) {
    struct Row {
        double gap;
        double radial;  // +1 toward, -1 away, 0 none
    };
    const Row rows[] = {{420, 0}, {600, 1}, {300, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gap);
        MachineFixture f(20);
        Enemy* b = boss(f, {11000, 7000}, {11000 + r.gap, 7000});
        b->bannerOffsetX2 = 100;  // a long spell: no dash
        b->setPosition({11000, 7000});
        f.player1()->setPosition({11000 + r.gap, 7000});
        f.frames(1);
        const double s = b->enemySpeed;
        // Side 1 or 0: 2 s across the line to the player, plus s along it outside the band.
        EXPECT_NEAR(std::abs(b->direction.y), 2 * s, 1e-6);
        EXPECT_NEAR(b->direction.x, r.radial * s, 1e-6);
    }
}

TEST(MachinesVostrel, ADashShakesChargesAlongTheOldLineAndBacksOff) {
    for (const int role : {0, 1}) {
        SCOPED_TRACE(role);
        MachineFixture f(20);
        f.net.role = role;
        Enemy* b = boss(f, {11000, 7000}, {11400, 7000});
        b->bannerOffsetY2 = b->bannerOffsetX2;  // the spell ends now; fixed draws choose the dash
        b->bannerOffsetY2 += 0.001;
        f.frames(1);
        ASSERT_LT(b->bannerOffsetY2, 0);
        const double s = b->enemySpeed;
        EXPECT_EQ(f.events("tr").size(), role == 1 ? 1u : 0u) << "the host announces the dash";
        // Shaking in place for 1.05 s.
        f.frames(30);
        EXPECT_EQ(b->direction, rk::Vec2{});
        EXPECT_EQ(f.machines.angers, 0);
        // The charge: the player stepped aside, the line is aimed afresh once, at 2.5 times the speed.
        f.player1()->setPosition({b->position().x, 7400});
        f.frames(35);
        EXPECT_EQ(f.machines.angers, 1);
        EXPECT_EQ(f.machines.zaps, 1);
        EXPECT_NEAR(b->direction.length(), 2.5 * s, 1e-6);
        EXPECT_GT(b->direction.y, 2.4 * s);
        const rk::Vec2 charge = b->direction;
        f.frames(20);
        EXPECT_EQ(f.machines.angers, 1);
        EXPECT_EQ(b->direction, charge);
        // The back-off, at half its speed.
        f.frames(20);
        EXPECT_NEAR(b->direction.x, -charge.x / 5, 1e-6);
        EXPECT_NEAR(b->direction.y, -charge.y / 5, 1e-6);
    }
}

TEST(MachinesVostrel, SpinShootSweepsPairedVolleysInTowardTheLineThenSpins) {
    MachineFixture f(6);
    Enemy* b = boss(f, {1100, 6700}, {1100, 7100});
    b->bannerHolder2Z = 2;
    b->bannerOffsetY2 = -2;
    b->bannerOffsetX2 = 0;
    f.frames(60);
    const std::vector<double>& shots = f.machines.shots;
    ASSERT_GE(shots.size(), 20u);
    ASSERT_EQ(shots.size() % 2, 0u);
    EXPECT_NEAR(shots[0], 45, 4);
    for (std::size_t i = 0; i + 1 < shots.size(); i += 2) EXPECT_DOUBLE_EQ(shots[i], -shots[i + 1]);
    EXPECT_LT(std::abs(shots.back()), 5);
    EXPECT_EQ(b->direction, rk::Vec2{}) << "no motion of its own while spinning";
    const std::size_t volleys = shots.size();
    f.frames(55);
    EXPECT_EQ(shots.size(), volleys) << "the second second only spins";
    EXPECT_EQ(b->bannerHolder2Z, 2);
    f.frames(6);
    EXPECT_EQ(b->bannerHolder2Z, 1);
}

TEST(MachinesVostrel, ThrowsByLevelOnlyInsideItsBoxes) {
    struct Row {
        int level;
        rk::Vec2 at;
        bool spins, bursts;
    };
    // Level 20 never throws; level 18 spin-shoots but never bursts while roaming; level 6 does both.
    const Row rows[] = {{20, {11700, 6800}, false, false}, {18, {1300, 1200}, true, false},
                        {6, {1100, 6750}, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        MachineFixture f(r.level, false);
        f.net.role = 1;
        Enemy* b = boss(f, r.at, r.at + rk::Vec2{0, 420});
        bool spun = false;
        std::size_t roamingShots = 0;
        for (int i = 0; i < 60 * 40; ++i) {
            const std::size_t before = f.machines.shots.size();
            const bool spinning = b->bannerHolder2Z == 2;
            f.frames(1);
            spun = spun || b->bannerHolder2Z == 2;
            if (!spinning && b->bannerHolder2Z != 2) roamingShots += f.machines.shots.size() - before;
        }
        EXPECT_EQ(spun, r.spins);
        EXPECT_EQ(roamingShots > 0, r.bursts);
        if (!r.spins && !r.bursts) {
            EXPECT_TRUE(f.machines.shots.empty());
        }
        EXPECT_FALSE(f.events("tr").empty()) << "it dashes on every level";
    }
}

}  // namespace
}  // namespace game::testing
