// Cameras and drones in a level: the spot locks on a near player, raises the alarm and zaps every 2 s, a wall
// mount keeps the spot on its side, hidden players slip a drone, and far drones only drift.
#include <gtest/gtest.h>

#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_fixture.h"

namespace game::testing {
namespace {

void aimAtPlayer(Enemy& e, LevelPlayer* p) {
    e.theTarget = p;
    e.targetType = TargetType::Player;
    e.enemyTargetting = -1;
}

int zapsOf(const RecordingLinks& links) {
    int n = 0;
    for (const auto& h : links.playerHits) n += h.byWhat == "laser";
    return n;
}

TEST(FieldCameras, ACameraSpotsANearPlayerRaisesTheAlarmAndZapsEveryTwoSeconds) {
    EnemyFixture f(3);
    f.net.role = 1;
    f.links.records = {{1, {60, 0}, 1, false}};
    f.player1()->setPosition({60, 0});
    Enemy* cam = f.spawn("EnemyCamera", {0, 0}, [](Enemy& u) { u.enemyDroneStatus = 3; });
    aimAtPlayer(*cam, f.player1());
    f.frames(30);
    EXPECT_EQ(cam->enemyCameraStatus, 1) << "locked on";
    int alarms = 0;
    for (const auto& e : f.net.events) alarms += e.value("a", "") == "da" && e["t"] == 1;
    EXPECT_EQ(alarms, 1);
    EXPECT_LT(cam->spotOffset().distanceTo({60, 0}), 45) << "the spot rests on the player";
    EXPECT_EQ(zapsOf(f.links), 0);
    f.frames(2 * 60);
    EXPECT_EQ(zapsOf(f.links), 1);
    f.frames(2 * 60);
    EXPECT_EQ(zapsOf(f.links), 2);

    // The player walks off: the lock is lost and announced.
    f.player1()->setPosition({600, 300});
    f.links.records = {{1, {600, 300}, 1, false}};
    f.frames(30);
    EXPECT_LE(cam->enemyCameraStatus, 0);
    int lost = 0;
    for (const auto& e : f.net.events) lost += e.value("a", "") == "da" && e["t"] == 2;
    EXPECT_EQ(lost, 1);
}

TEST(FieldCameras, ARightMountNeverShowsItsSpotLeftOfOrAboveTheCamera) {
    EnemyFixture f(3);
    f.player1()->setPosition({-500, -300});
    Enemy* cam = f.spawn("EnemyCamera", {0, 0}, [](Enemy& u) { u.enemyDroneStatus = 2; });
    aimAtPlayer(*cam, f.player1());
    ASSERT_EQ(cam->supportSprite()->animation(), "right");
    bool moved = false;
    for (int i = 0; i < 40 * 60; ++i) {
        f.frames(1);
        const rk::Vec2 off = cam->spotOffset();
        // The mount clamps before the frame's move, so the spot may stray by one step of its fastest sweep.
        const double step = 6 * cam->enemySpeed / 3 / 60 + 1e-6;
        ASSERT_GE(off.x, -step) << i;
        ASSERT_GE(off.y, -step) << i;
        ASSERT_LE(off.length(), 220.001);
        moved = moved || off.length() > 50;
    }
    EXPECT_TRUE(moved) << "the spot sweeps";
}

TEST(FieldCameras, OfflineADroneLocksAtAboutOneHundredEighteenAndDropsAHiddenPlayer) {
    EnemyFixture f(3);
    f.player1()->setPosition({110, 0});
    Enemy* drone = f.spawn("EnemyDrone", {0, 0});
    aimAtPlayer(*drone, f.player1());
    f.frames(1);
    EXPECT_EQ(drone->enemyCameraStatus, 1) << "110 px locks offline";
    f.frames(30);
    f.player1()->isHidden = 1;
    f.frames(15);
    EXPECT_LE(drone->enemyCameraStatus, 0) << "a hidden player drops out of the lock";
}

TEST(FieldCameras, AFarDroneOnlyDriftsAndANearOneFliesAtItsTarget) {
    EnemyFixture f(3);
    f.player1()->setPosition({600, 0});
    Enemy* drone = f.spawn("EnemyDrone", {0, 0}, [](Enemy& u) { u.movementMode = 18; });
    aimAtPlayer(*drone, f.player1());
    f.frames(2);
    const rk::Vec2 a = drone->position();
    f.frames(60);
    const double perFrame = drone->position().distanceTo(a) / 60;
    EXPECT_GT(perFrame, 0);
    EXPECT_LT(perFrame, drone->enemySpeed * 2.3 / 60 / 60 + 0.05) << "drift is a sixtieth of the speed";
    // Within 200 px it closes in and stops about 126 px away.
    f.player1()->setPosition(drone->position() + rk::Vec2{180, 0});
    f.frames(120);
    const double d = drone->position().distanceTo(f.player1()->position());
    EXPECT_LT(d, 150);
}

}  // namespace
}  // namespace game::testing
