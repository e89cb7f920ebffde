// Driving every vehicle through the player's frame: turn rates, speeds, reversing, coasting, pictures and their
// collision shapes, engine sounds, and what leaving a vehicle clears.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/audio_stream_player.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/player/vehicle_drive.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerFixture;

struct Vehicle {
    const char* name;
    std::function<void(Player&)> board;
    int isCart;
    double factor;
    double turnRate;
};

const Vehicle kVehicles[] = {
    {"golf cart", [](Player& p) { p.boardVehicle(kGolfCart, "right"); }, kGolfCart, 1.35, 180},
    {"bike", [](Player& p) { p.boardVehicle(kBike, "right"); }, kBike, 1.25, 180},
    {"air", [](Player& p) { p.boardVehicle(kAir, "right"); }, kAir, 1.35, 180},
    {"cybersuck", [](Player& p) { p.boardVehicle(kCybersuck, "right"); }, kCybersuck, 1.5, 180},
    {"tank", [](Player& p) { p.becomeTank("5", "5"); }, kTank, 0.65, 55},
    {"riot truck", [](Player& p) { p.becomeRiotTruck("riottruck5"); }, kRiotTruck, 0.55, 45},
};

constexpr double kDt = 1.0 / 60;

TEST(VehicleDriving, EveryVehicleTurnsAtItsRateAndMovesAtItsSpeed) {
    for (const Vehicle& v : kVehicles) {
        PlayerFixture f;
        Player* p = f.add(1, {500, 500});
        f.frames();
        v.board(*p);
        ASSERT_EQ(p->isCart, v.isCart) << v.name;
        ASSERT_EQ(p->cartDeg, 0) << v.name;
        EXPECT_DOUBLE_EQ(p->speedFactor, v.factor) << v.name;

        // Input straight down: the heading turns one step toward it and the vehicle drives along the heading.
        f.pad1.hold(Act::Down);
        const rk::Vec2 before = p->position();
        f.frames();
        const double step = v.turnRate * kDt;
        EXPECT_NEAR(p->cartDeg, step, 1e-9) << v.name;
        EXPECT_EQ(p->gunRotation, p->cartDeg) << v.name;
        const rk::Vec2 moved = p->position() - before;
        EXPECT_NEAR(moved.length(), 100 * v.factor * kDt, 1e-6) << v.name;
        EXPECT_NEAR(moved.angleDegrees(), step, 1e-6) << v.name;
        EXPECT_EQ(p->vehicleBackwards, 0) << v.name;
        EXPECT_EQ(p->vehicleMoving, 1) << v.name;
    }
}

TEST(VehicleDriving, InputBehindReversesAtHalfSpeedAndReleaseStopsAtOnce) {
    for (const Vehicle& v : kVehicles) {
        PlayerFixture f;
        Player* p = f.add(1, {500, 500});
        f.frames();
        v.board(*p);
        // Heading right, steered left: more than 137 degrees off, so it turns one step and backs up.
        f.pad1.hold(Act::Left);
        rk::Vec2 before = p->position();
        f.frames();
        EXPECT_EQ(p->vehicleBackwards, 1) << v.name;
        const rk::Vec2 moved = p->position() - before;
        EXPECT_NEAR(moved.length(), 100 * v.factor / 2 * kDt, 1e-6) << v.name;
        EXPECT_LT(moved.x, 0) << v.name;  // moving left, the front still pointing right
        EXPECT_NEAR(p->cartDeg, v.turnRate * kDt, 1e-9) << v.name;

        // While reversing the back swings toward the input: the heading turns the other way.
        f.frames();
        EXPECT_NEAR(p->cartDeg, 0, 1e-9) << v.name;

        f.pad1.hold(Act::Left, false);
        before = p->position();
        f.frames();
        EXPECT_EQ(p->vehicleBackwards, 0) << v.name;
        EXPECT_EQ(p->position(), before) << v.name << ": no coasting out of reverse";
        EXPECT_EQ(p->lastVelocity, rk::Vec2{}) << v.name;
    }
}

TEST(VehicleDriving, ReleasedGolfCartCoastsLosingATenthPerFrame) {
    PlayerFixture f;
    Player* p = f.add(1, {500, 500});
    f.frames();
    p->boardVehicle(kGolfCart, "right");
    f.pad1.hold(Act::Right);
    f.frames(3);
    f.pad1.hold(Act::Right, false);
    rk::Vec2 before = p->position();
    f.frames();
    EXPECT_NEAR(p->position().x - before.x, 0.9 * 100 * 1.35 * kDt, 1e-6);
    EXPECT_EQ(p->vehicleMoving, 0);
    before = p->position();
    f.frames();
    EXPECT_NEAR(p->position().x - before.x, 0.81 * 100 * 1.35 * kDt, 1e-6);
}

TEST(VehicleSteering, CrossesTheSeamTheShortWay) {
    const double s = 3;
    // Heading 170, input -170: through 180 (to 173), not back through 0.
    SteerResult r = steerVehicle(unitAt(-170) * 100, 170, 0, s, 100);
    EXPECT_DOUBLE_EQ(r.heading, 173);
    r = steerVehicle(unitAt(-170) * 100, 179, 0, s, 100);
    EXPECT_DOUBLE_EQ(r.heading, 182 - 360);
    r = steerVehicle(unitAt(170) * 100, -179, 0, s, 100);
    EXPECT_DOUBLE_EQ(r.heading, -182 + 360);
    // Within one step the heading snaps to the input and the velocity keeps its length.
    r = steerVehicle(unitAt(2) * 40, 0, 0, s, 100);
    EXPECT_DOUBLE_EQ(r.heading, 2);
    EXPECT_NEAR(r.velocity.length(), 40, 1e-9);
    // The new heading less than 137 degrees off the input drives forward; more reverses.
    EXPECT_EQ(steerVehicle(unitAt(136.5 + s) * 100, 0, 0, s, 100).backwards, 0);
    EXPECT_EQ(steerVehicle(unitAt(137.5 + s) * 100, 0, 0, s, 100).backwards, 1);
}

TEST(VehiclePictures, ShapeFollowsThePictureAndLeavingClearsEverything) {
    PlayerFixture f;
    Player* p = f.add(1, {500, 500});
    f.frames();
    auto enabled = [p](const char* shape) {
        auto* s = p->findChildAs<rk::CollisionShape2D>(shape);
        return s && !s->disabled();
    };
    p->boardVehicle(kGolfCart, "right");
    EXPECT_EQ(p->Cart->animation(), "right");
    EXPECT_TRUE(enabled("Cart_right")) << "the boarded picture's own shape";
    f.pad1.hold(Act::Down);
    f.frames(30);  // 180 degrees per second: half a second brings the heading down
    EXPECT_EQ(p->Cart->animation(), "down");
    EXPECT_TRUE(enabled("Cart_down"));
    EXPECT_FALSE(enabled("Cart_right"));
    EXPECT_FALSE(p->Legs->visible());

    // Leave while reversing: nothing carries into the next vehicle.
    f.pad1.hold(Act::Down, false);
    f.pad1.hold(Act::Up);
    f.frames();
    ASSERT_EQ(p->vehicleBackwards, 1);
    f.pad1.press(Act::LeaveVehicle);
    f.frames(2);
    EXPECT_EQ(p->isCart, 0);
    EXPECT_EQ(f.level.count("exitVehicle 1"), 1);
    EXPECT_FALSE(enabled("Cart_down"));
    EXPECT_EQ(p->vehicleBackwards, 0);
    EXPECT_EQ(p->vehicleMoving, 0);
    EXPECT_EQ(p->speedFactor, 1);
    EXPECT_FALSE(p->Cart->visible());
    EXPECT_TRUE(p->Legs->visible());
}

TEST(VehiclePictures, RiotTruckWithoutShieldHidesItAtTheNextPicture) {
    PlayerFixture f;
    Player* p = f.add(1, {500, 500});
    f.frames();
    p->becomeRiotTruck("5");
    auto enabled = [p](const char* shape) {
        auto* s = p->findChildAs<rk::CollisionShape2D>(shape);
        return s && !s->disabled();
    };
    EXPECT_TRUE(enabled("riottruck5"));
    EXPECT_TRUE(enabled("Shield_5"));
    EXPECT_EQ(p->weaponEquipped, kWeaponWaterCannon);
    EXPECT_EQ(p->hasRiotTruckShieldHealth, 300);
    p->hasRiotTruckShield = 0;
    f.pad1.hold(Act::Down);
    f.frames(20);  // 45 degrees per second: past 11.25 degrees, frame 6
    EXPECT_EQ(p->Cart->animation(), "riottruck6");
    EXPECT_FALSE(p->RiotTruckShield->visible());
    EXPECT_TRUE(enabled("riottruck6"));
    EXPECT_FALSE(enabled("riottruck5"));
    EXPECT_FALSE(enabled("Shield_6"));
}

TEST(VehicleSounds, TankEngineRunsWhileDrivenAndStartsOnceOnRelease) {
    PlayerFixture f;
    Player* p = f.add(1, {500, 500});
    f.frames();
    p->becomeTank("5", "5");
    EXPECT_EQ(p->weaponEquipped, kWeaponTank);
    EXPECT_EQ(p->health, 3200);
    f.pad1.hold(Act::Right);
    f.frames();
    EXPECT_EQ(p->vehiclesound1->stream().name(), "Sounds/ta - move 2.wav");
    EXPECT_TRUE(p->vehiclesound1->playing());
    p->vehiclesound1->stop();
    f.frames();
    EXPECT_TRUE(p->vehiclesound1->playing()) << "restarted whenever it ends while driven";
    f.pad1.hold(Act::Right, false);
    f.frames();
    EXPECT_EQ(p->vehiclesound1->stream().name(), "Sounds/ta - move 1.wav");
    EXPECT_TRUE(p->vehiclesound1->playing());
}

}  // namespace
}  // namespace game
