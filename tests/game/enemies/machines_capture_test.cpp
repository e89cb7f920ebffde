// Hijacking an enemy riot truck or tank: five seconds in its take-over area, the countdown label, stepping out,
// a second player taking over the count, the second timer's pause at three, and what the host announces.
#include <gtest/gtest.h>

#include "engine/physics/area_2d.h"
#include "game/enemies/machines_fixture.h"
#include "game/enemies/machines_label.h"

namespace game::testing {
namespace {

// A parked vehicle of `scene` at the origin facing away from player 1 (it does not wake), the player beside it.
Enemy* parked(MachineFixture& f, const char* scene) {
    // At (95, 10) the player stands inside the take-over area, so the count begins as soon as the
    // vehicle runs. Tests that want it outside move it afterwards.
    f.player1()->setPosition({95, 10});
    return f.spawn(scene, {0, 0}, [](Enemy& u) {
        u.movementMode = 0;
        u.deg = 180;
        u.bannerHolder2Z = 135;  // body frame "11"
        u.enemyCameraStatus = -90;  // turret frame "1"
    });
}

// Gives null while the area or its label is not there, so a caller must let the vehicle run before
// it dereferences the result.
const MachineLabel* label(Enemy& v) {
    auto* area = v.findChildAs<rk::Area2D>("takeover");
    return area ? area->findChildAs<MachineLabel>("label") : nullptr;
}

TEST(MachinesCapture, FiveSecondsBesideATankMakeThePlayerItsDriver) {
    for (const int role : {0, 1}) {
        SCOPED_TRACE(role);
        MachineFixture f;
        f.net.role = role;
        Enemy* t = parked(f, "EnemyTank");
        // The id is read while the tank exists. The capture removes the unit, so the checks after
        // it go by id and leave `t` alone.
        const std::uint64_t id = t->instanceId();
        f.run(2.5);
        ASSERT_NE(label(*t), nullptr);
        EXPECT_TRUE(label(*t)->visible());
        // The label rounds the remaining time up: 2.5 of 5 seconds are left, which reads as 3.
        EXPECT_EQ(label(*t)->text(), "Hijack!\n3...");
        EXPECT_TRUE(f.machines.tanks.empty());
        f.run(2.6);
        ASSERT_EQ(f.machines.tanks.size(), 1u);
        EXPECT_EQ(f.machines.tanks[0].first, "1") << "its turret frame";
        EXPECT_EQ(f.machines.tanks[0].second, "11") << "its hull frame";
        EXPECT_FALSE(f.alive(id));
        // The driver is moved to where the tank stood, the origin, from (95, 10).
        EXPECT_EQ(f.player1()->position(), (rk::Vec2{0, 0}));
        EXPECT_FALSE(f.level->registry.contains(id));
        // Both roles carry out the capture, but the event goes out just for role 1.
        const auto taken = f.events("tk", 11);
        EXPECT_EQ(taken.size(), role == 1 ? 1u : 0u);
        if (role == 1) {
            EXPECT_EQ(taken[0]["w"], 1);
        }
    }
}

TEST(MachinesCapture, ARiotTruckIsTakenWithItsFrame) {
    MachineFixture f;
    Enemy* t = parked(f, "RiotTruck");
    f.run(5.2);
    ASSERT_EQ(f.machines.trucks.size(), 1u);
    EXPECT_EQ(f.machines.trucks[0], "11");
    (void)t;
}

TEST(MachinesCapture, SteppingOutStartsTheCountAgain) {
    MachineFixture f;
    Enemy* t = parked(f, "EnemyTank");
    f.run(3.5);
    f.player1()->setPosition({600, 0});
    // Two frames let the area notice that the player has left before the label is read.
    f.frames(2);
    EXPECT_FALSE(label(*t)->visible());
    f.player1()->setPosition({95, 10});
    // With the first 3.5 s this makes 8 s inside, well over five, so an empty list shows that the
    // earlier time was dropped. The next 0.7 s bring the new count to 5.2 s.
    f.run(4.5);
    EXPECT_TRUE(f.machines.tanks.empty()) << "another five seconds";
    f.run(0.7);
    EXPECT_EQ(f.machines.tanks.size(), 1u);
}

TEST(MachinesCapture, ASecondPlayerEnteringTakesOverTheCount) {
    MachineFixture f(1, true, 1);
    Enemy* t = parked(f, "EnemyTank");
    // Player 2 waits far off, so the first three seconds belong to player 1 alone.
    f.player2()->setPosition({-600, 0});
    f.run(3);
    f.player2()->setPosition({95, -35});
    // Player 1 has now been inside for 6 s and would have had the tank at 5 s. Player 2 has been
    // there for 3 s and gets it after 5.2 s.
    f.run(3);
    EXPECT_TRUE(f.machines.tanks.empty()) << "player 2's count began at 5";
    f.run(2.2);
    ASSERT_EQ(f.machines.tanks.size(), 1u);
    EXPECT_EQ(f.player2()->position(), (rk::Vec2{0, 0}));
    EXPECT_NE(f.player1()->position(), (rk::Vec2{0, 0}));
    (void)t;
}

TEST(MachinesCapture, TheSecondTimerParksTheCountAtThree) {
    MachineFixture f;
    Enemy* t = parked(f, "EnemyTank");
    f.run(1.5);
    // The handler is called directly, so the pause comes at a known moment, 1.5 s into the count.
    t->_on_takeoverTimer2_timeout();
    EXPECT_EQ(t->var5, 3);
    EXPECT_EQ(t->var6, 2);
    EXPECT_FALSE(label(*t)->visible());
    f.run(2);
    EXPECT_TRUE(f.machines.tanks.empty()) << "parked";
    // The same player coming back goes on from 3.
    f.player1()->setPosition({600, 0});
    f.frames(2);
    t->_on_takeoverTimer2_timeout();
    f.player1()->setPosition({95, 10});
    // 3.2 s are enough to finish a count resumed at 3, but not a fresh one of 5.
    f.run(3.2);
    EXPECT_EQ(f.machines.tanks.size(), 1u);
}

TEST(MachinesCapture, OnlyLocalPlayersCount) {
    MachineFixture f;
    f.net.role = 1;
    Enemy* t = parked(f, "EnemyTank");
    f.player1()->setPosition({900, 0});
    // A body with a player's kind of name and a round shape, put exactly where a local player
    // would start the count. Six seconds there must change nothing.
    auto avatar = std::make_unique<rk::KinematicBody2D>("Player_5");
    avatar->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{14});
    avatar->setPosition({95, 10});
    f.level->portal()->addChild(std::move(avatar));
    f.run(6);
    EXPECT_TRUE(f.machines.tanks.empty());
    EXPECT_TRUE(f.alive(t->instanceId()));
}

}  // namespace
}  // namespace game::testing
