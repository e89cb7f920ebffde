// Aiming and fire dispatch into the weapons: the guns' pacing and the laser's overheat, the spray arm and its
// announcements, the turret's turn, and throws aimed and released by mouse, keys and gamepad.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "engine/input/input_event.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerFixture;

TEST(MaskGun, HeldFireShootsEachTimeTheCoolDownEnds) {
    PlayerFixture f;
    Player* p = f.add(1, {200, 200});
    f.pad1.hold(Act::ShootRight);
    f.frames(1);
    ASSERT_EQ(f.arsenal.shots.size(), 1u);
    const MaskShot& s = f.arsenal.shots[0];
    EXPECT_EQ(s.theDirection, (rk::Vec2{300, 0}));
    EXPECT_EQ(s.position, (rk::Vec2{225, 200}));
    EXPECT_EQ(s.whoShot, 1);
    EXPECT_FALSE(s.laser);
    // 0.3 s of cool-down: the next shot comes on the first frame after the timer ran out.
    f.frames(18);
    EXPECT_EQ(f.arsenal.shots.size(), 1u);
    f.frames(1);
    EXPECT_EQ(f.arsenal.shots.size(), 2u);
    EXPECT_EQ(p->gunRotation, 0);
    EXPECT_EQ(f.shell.sounds.back(), "shoot_mask");
}

TEST(MaskGun, LaserOverheatsAfterEightShotsAndStaysLocked) {
    PlayerFixture f;
    f.net.role = kHost;
    f.net.mode = 2;  // capture the flag
    Player* p = f.add(1);
    f.pad1.hold(Act::ShootDown);
    f.frames(120);
    // 1.3 heat a shot: the eighth passes 10. Nothing here cools it (the level triggers do).
    EXPECT_EQ(f.arsenal.shots.size(), 8u);
    EXPECT_EQ(p->laserLevelStatus, 1);
    EXPECT_EQ(p->laserLevel, 10);
    EXPECT_EQ(f.level.count("laser red"), 1);
    EXPECT_TRUE(f.arsenal.shots[0].laser);
    EXPECT_EQ(f.arsenal.shots[0].position, (rk::Vec2{0, 50}));
    // Every shot announced to the clients, in the batches the ticks flushed.
    int announced = 0;
    for (const auto& c : f.net.calls) {
        constexpr std::string_view kShoot = R"("a":"shoot")";
        for (std::size_t at = c.find(kShoot); at != std::string::npos; at = c.find(kShoot, at + 1)) ++announced;
    }
    EXPECT_EQ(announced, 8);
    // Cooled to 0 the lock lifts.
    p->laserLevel = 0;
    p->laserLevelStatus = 0;
    f.frames(5);
    EXPECT_EQ(f.arsenal.shots.size(), 9u);
}

TEST(Spray, EmptyCanRaisesTheArmAndAnnouncesEmptyOnce) {
    PlayerFixture f;
    f.net.role = kClient;
    Player* p = f.add(1);
    p->weaponEquipped = kWeaponMace;
    p->ammoMace = 0;
    f.pad1.hold(Act::ShootLeft);
    f.frames(10);
    EXPECT_TRUE(p->ArmPepperspray->visible());
    EXPECT_TRUE(f.arsenal.puffs.empty());
    ASSERT_EQ(f.net.requests.size(), 2u);
    EXPECT_EQ(f.net.requests[0].dump(), R"({"ac":"a_a","w":7,"o":1,"g":1})");
    EXPECT_EQ(f.net.requests[1].dump(), R"({"ac":"a_o","w":7})");
    f.pad1.hold(Act::ShootLeft, false);
    f.frames();
    EXPECT_FALSE(p->ArmPepperspray->visible());
    EXPECT_EQ(f.net.requests.back().dump(), R"({"ac":"a_a","w":7,"o":0})");
}

TEST(Spray, MacePuffsAndTheHostsRaiseAndLowerInSeparateBatches) {
    PlayerFixture f;
    f.net.role = kHost;
    Player* p = f.add(1, {100, 100});
    p->weaponEquipped = kWeaponMace;
    p->ammoMace = 5;
    f.pad1.hold(Act::ShootUp);
    f.frames(2);
    f.pad1.hold(Act::ShootUp, false);
    f.frames();
    ASSERT_FALSE(f.arsenal.puffs.empty());
    const SprayPuff& puff = f.arsenal.puffs[0];
    EXPECT_EQ(puff.kind, SprayPuff::Kind::Mace);
    EXPECT_EQ(puff.byWho, -99);
    EXPECT_EQ(puff.realByWho, 1);
    EXPECT_NEAR(puff.theDirection.length(), 200, 1e-9);
    EXPECT_NEAR(puff.theDirection.angleDegrees(), -90, 10 + 1e-9);
    EXPECT_LT(p->ammoMace, 5);
    // Raised and lowered within one tick: the lowering waits for the next batch.
    ASSERT_EQ(f.net.batch.size(), 1u);
    EXPECT_EQ(f.net.batch[0].dump(), R"({"a":"aa","i":1,"w":7,"o":1})");
    ASSERT_EQ(f.net.nextBatch.size(), 1u);
    EXPECT_EQ(f.net.nextBatch[0].dump(), R"({"a":"aa","i":1,"o":0})");
}

TEST(TankCannon, TurretTurnsAtMost45DegreesASecondTheShortWayAndFiresOnRelease) {
    PlayerFixture f;
    Player* p = f.add(1);
    p->becomeTank("12", "5");  // turret at 157.5
    f.pad1.hold(Act::ShootLeft);
    f.frames(60);
    EXPECT_NEAR(p->tankAngle, 180, 1e-9) << "at most 45 degrees in a second, snapping to the aim";
    // From 170 to -170: through 180, not back through 0.
    p->tankAngle = 170;
    f.pad1.hold(Act::ShootLeft, false);
    f.pad1.hold(Act::ShootUp);
    f.pad1.hold(Act::ShootLeft);  // aim up-left, -135 degrees
    f.frames(20);
    EXPECT_NEAR(p->tankAngle, 170 + 15 - 360, 1e-9);
    EXPECT_EQ(p->Turret->animation(), "13");
    EXPECT_EQ(p->startAim, 1);
    EXPECT_TRUE(p->weaponTarget->visible());
    f.pad1.hold(Act::ShootUp, false);
    f.pad1.hold(Act::ShootLeft, false);
    f.frames();
    EXPECT_EQ(f.arsenal.count("shootTank"), 1);
}

TEST(Throws, MouseAimsAndReleaseThrows) {
    PlayerFixture f;
    Player* p = f.add(1);
    p->weaponEquipped = kWeaponBricks;
    p->ammoBricks = 3;
    f.pad1.setMouse(true, {667 + 333.5, 375 - 187.5});
    f.frames(5);
    EXPECT_EQ(p->startAim, 1);
    EXPECT_EQ(p->throwOverride, -1);
    EXPECT_EQ(p->weaponTarget->position(), (rk::Vec2{0.5 * 330, -0.5 * 160}));
    EXPECT_EQ(p->SupportImage->animation(), "brick");
    EXPECT_EQ(f.arsenal.count("throwBrick"), 0);
    f.pad1.setMouse(false, {1000, 200});
    f.frames();
    EXPECT_EQ(f.arsenal.count("throwBrick"), 1);
}

TEST(Throws, AnEmptyCounterShowsNoPose) {
    PlayerFixture f;
    Player* p = f.add(1);
    p->weaponEquipped = kWeaponBricks;
    p->ammoBricks = 0;
    f.pad1.hold(Act::ShootRight);
    f.frames(3);
    EXPECT_EQ(p->throwOverride, 0);
    EXPECT_EQ(p->startAim, 0);
    EXPECT_EQ(p->isFiring, 0);
}

TEST(Throws, GamepadAimIsThrownByAButtonOrCancelledASecondAfterTheStickLetsGo) {
    PlayerFixture f;
    f.pad1.setPad(true);
    Player* p = f.add(1);
    p->weaponEquipped = kWeaponBricks;
    p->ammoBricks = 3;
    // The left stick once puts the player in gamepad mode.
    f.pad1.setAxis(rk::kPadLeftX, 0.5);
    f.frames();
    f.pad1.setAxis(rk::kPadLeftX, 0);
    // Aim with the right stick: the reticle travels at 420 px/s.
    f.pad1.setAxis(rk::kPadRightX, 1);
    f.frames(30);
    EXPECT_EQ(p->startAim, 1);
    EXPECT_NEAR(p->weaponTarget->position().x, 210, 1e-6);
    f.pad1.setAxis(rk::kPadRightX, 0);
    f.frames(30);
    EXPECT_EQ(f.arsenal.count("throwBrick"), 0) << "letting go of the stick does not throw";
    f.pad1.setButton(rk::kPadBottom, true);
    f.frames();
    EXPECT_EQ(f.arsenal.count("throwBrick"), 1);
    f.pad1.setButton(rk::kPadBottom, false);

    // Aimed again and left alone: a second later the aim is cancelled.
    f.pad1.setAxis(rk::kPadRightY, 1);
    f.frames(5);
    f.pad1.setAxis(rk::kPadRightY, 0);
    f.frames(59);
    EXPECT_EQ(p->startAim, 1);
    f.frames(3);
    EXPECT_EQ(p->startAim, 0);
    EXPECT_FALSE(p->weaponTarget->visible());
    EXPECT_EQ(f.arsenal.count("throwBrick"), 1);
}

}  // namespace
}  // namespace game
