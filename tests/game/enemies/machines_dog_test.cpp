// The police dog: stalking by distance, lining up, the wind-up and charge, the latch and its bites through
// shields, letting go of a hidden target, a missed charge's rest, and a stun that freezes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/animated_sprite.h"
#include "game/enemies/machines_fixture.h"

namespace game::testing {
namespace {

// Counts from the start of the test, so a check on a stretch of time has to subtract an earlier
// reading.
int bites(const MachineFixture& f) {
    int n = 0;
    for (const auto& h : f.links.playerHits) n += h.byWhat == "punch";
    return n;
}

TEST(MachinesDog, StalksToTheBandBetweenAbout158And265Px) {
    struct Row {
        double gap;
        int way;  // +1 toward the player, -1 away, 0 stands
    };
    // The player is at the origin and the dog to its right, so walking toward the player means a
    // negative x. At 400 px it closes in, at 200 px it stands, at 100 px it backs off, and at 60
    // px it goes for the player again instead of retreating.
    const Row rows[] = {{400, 1}, {200, 0}, {100, -1}, {60, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gap);
        MachineFixture f;
        Enemy* dog = f.spawn("EnemyCopDog", {r.gap, 0});
        f.frames(1);
        EXPECT_EQ(dog->movementMode, 58);
        EXPECT_EQ(dog->enemyDroneStatus, 1);
        EXPECT_NEAR(dog->direction.x, -r.way * dog->enemySpeed, 1e-6);
        EXPECT_NEAR(dog->deg, 180, 1e-6) << "faces the player whichever way it walks";
    }
}

TEST(MachinesDog, LinedUpItShakesThenChargesAndLatchesOnWithBites) {
    MachineFixture f;
    f.net.role = 1;
    Enemy* dog = f.spawn("EnemyCopDog", {200, 0});
    // Counts the frames until the dog reaches a state. The cap of 400 turns a state that does not
    // come into a failed check instead of an endless loop.
    auto framesUntil = [&](double state) {
        int n = 0;
        while (dog->enemyDroneStatus != state && n < 400) f.frames(1), ++n;
        return n;
    };
    // At 200 px the dog is inside its standing band and already on the player's row, so the clock
    // for lining up runs from the start: 60 frames are one second.
    EXPECT_NEAR(framesUntil(9), 60, 2) << "a second level with the player";
    EXPECT_EQ(f.events("dx", 1).size(), 1u);
    EXPECT_EQ(dog->direction, rk::Vec2{});
    EXPECT_NEAR(framesUntil(2), 90, 2) << "1.5 s of shaking";
    f.frames(1);
    // The charge runs at five times the walking speed. One more frame is needed because the
    // direction is set in the frame after the change of state.
    EXPECT_NEAR(dog->direction.length(), 5 * dog->enemySpeed, 1e-6);
    EXPECT_LT(framesUntil(4), 60);
    ASSERT_EQ(dog->enemyDroneStatus, 4) << "latched";
    const auto latch = f.events("dx", 3);
    ASSERT_EQ(latch.size(), 1u);
    EXPECT_EQ(latch[0]["w"], static_cast<std::int64_t>(f.player1()->instanceId()));
    // It hangs on as the player moves, biting every 0.45 s (fixed draws).
    const rk::Vec2 offset = dog->enemyDroneMovedir;
    // Bites may already have landed since the latch, so the second that follows is measured
    // against this reading: 60 frames at 0.45 s a bite give two.
    const int before = bites(f);
    f.player1()->setPosition(f.player1()->position() + rk::Vec2{0, 40});
    f.frames(60);
    // While latched, `enemyDroneMovedir` holds the player's position minus the dog's. The 40 px
    // jump must therefore carry the dog along with the same gap on both axes.
    EXPECT_NEAR((f.player1()->position() - dog->position()).x, offset.x, 1e-6);
    EXPECT_NEAR((f.player1()->position() - dog->position()).y, offset.y, 1e-6);
    EXPECT_EQ(bites(f) - before, 2);
    EXPECT_EQ(dog->sprite()->animation(), "attack_right");
}

TEST(MachinesDog, AWindUpIsAbandonedWhenThePlayerLeavesTheRow) {
    for (const bool leaves : {true, false}) {
        SCOPED_TRACE(leaves);
        MachineFixture f;
        Enemy* dog = f.spawn("EnemyCopDog", {200, 0});
        // Lining up takes about 60 frames, so 70 leave a little slack, and the assertion after the
        // loop catches a dog that did not get there.
        for (int n = 0; n < 70 && dog->enemyDroneStatus != 9; ++n) f.frames(1);
        ASSERT_EQ(dog->enemyDroneStatus, 9);
        // 120 px off the row breaks the line-up at once. The other pass is the control: with the
        // player in place the wind-up, 90 frames long, still goes on a frame later.
        if (leaves) f.player1()->setPosition({0, 120});
        f.frames(1);
        EXPECT_EQ(dog->enemyDroneStatus, leaves ? 1 : 9);
    }
}

TEST(MachinesDog, AMissedChargeRestsTwoSeconds) {
    MachineFixture f;
    f.net.role = 1;
    f.player1()->setPosition({0, 0});
    Enemy* dog = f.spawn("EnemyCopDog", {-600, 0}, [](Enemy& u) {
        u.processRegardless = 1;
        u.movementMode = 58;
        u.enemyDroneStatus = 2;
    });
    // The player stands 2.5 s of charging beyond the origin, and the dog starts another 600 px
    // behind that. A charge that ends after two seconds cannot reach it, whatever the dog's speed
    // is.
    f.player1()->setPosition({dog->enemySpeed * 5 * 2.5, 0});
    f.frames(121);
    EXPECT_EQ(dog->enemyDroneStatus, 3);
    EXPECT_EQ(f.events("dx", 4).size(), 1u);
    f.frames(1);
    EXPECT_EQ(dog->direction, rk::Vec2{});
    // With the frame before, 119 frames of rest have passed, just under two seconds. Two more go
    // past 120 and the dog stalks again.
    f.frames(118);
    EXPECT_EQ(dog->enemyDroneStatus, 3);
    f.frames(2);
    EXPECT_EQ(dog->enemyDroneStatus, 1);
}

// A dog latched on player 1 from its right, biting every 0.3 s.
Enemy* latched(MachineFixture& f) {
    Enemy* dog = f.spawn("EnemyCopDog", {30, 0}, [&](Enemy& u) {
        u.movementMode = 58;
        u.enemyDroneStatus = 4;
        // The offset has to agree with the spawn point: the player at x 0 minus the dog at x 30 is
        // -30. Otherwise the first frame would shift the dog.
        u.enemyDroneMovedir = {-30, 0};
        u.bannerHolder2Z = 0.3;
    });
    return dog;
}

TEST(MachinesDog, AShieldFacingTheDogTakesItsBites) {
    struct Row {
        int weapon;
        double gunRotation;
        bool bitten;
    };
    // The dog hangs on the player's right: a shield aimed right takes the bite, aimed left it lands.
    const Row rows[] = {{5, 0, false}, {5, 180, true}, {6, 10, false}, {1, 0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.weapon) + " " + std::to_string(r.gunRotation));
        MachineFixture f;
        f.player1()->weaponEquipped = r.weapon;
        f.links.gun = r.gunRotation;
        latched(f);
        // 20 frames are 0.33 s, enough for one bite at a period of 0.3 s.
        f.frames(20);
        EXPECT_EQ(bites(f) > 0, r.bitten);
        // The attack sound is expected in every row. It proves that the dog did bite, so a row
        // without a hit means the shield took it and not that the dog was idle.
        EXPECT_GE(std::count(f.shell.sounds.begin(), f.shell.sounds.end(), "copdog_attack"), 1);
    }
}

TEST(MachinesDog, LetsGoOfAHiddenOrDeadTargetAndOfItsVictimWhenHit) {
    enum class Why { Mask, Death, Hit };
    for (const Why why : {Why::Mask, Why::Death, Why::Hit}) {
        SCOPED_TRACE(static_cast<int>(why));
        MachineFixture f;
        f.net.role = 1;
        Enemy* dog = latched(f);
        // Two frames first show that the latch holds by itself, so the release below comes from
        // the cause under test.
        f.frames(2);
        ASSERT_EQ(dog->enemyDroneStatus, 4);
        if (why == Why::Mask) f.player1()->isHidden = 1;
        if (why == Why::Death) f.player1()->isDead = 1;
        if (why == Why::Hit) dog->gotShot("brick", {1, 0}, -1);
        f.frames(1);
        // Just the end of the latch is checked, as the three causes need not lead to the same next
        // state. Each one must be announced exactly once.
        EXPECT_NE(dog->enemyDroneStatus, 4);
        EXPECT_EQ(f.events("dx", 6).size(), 1u);
    }
}

TEST(MachinesDog, AStunnedDogKeepsItsStateAndClock) {
    MachineFixture f;
    Enemy* dog = f.spawn("EnemyCopDog", {200, 0});
    // Half a second of lining up, half of what the wind-up needs.
    f.frames(30);
    const double clock = dog->bannerHolder1Z;
    ASSERT_GT(clock, 0.4);
    dog->isStunned = 1;
    // Without the stun, 30 + 90 frames would be well past the 60 at which the wind-up begins. The
    // clock must stay exactly equal, neither running on nor starting over.
    f.frames(90);
    EXPECT_EQ(dog->enemyDroneStatus, 1);
    EXPECT_EQ(dog->bannerHolder1Z, clock);
    EXPECT_EQ(dog->direction, rk::Vec2{});
}

}  // namespace
}  // namespace game::testing
