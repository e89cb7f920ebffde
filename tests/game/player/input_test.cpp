// Input devices: gamepad assignment for one and two players, pads plugged in or out while playing, the button
// latch, the keys that act at once, and which mouse clicks fire.
#include <gtest/gtest.h>

#include "engine/input/input_event.h"
#include "engine/input/input_service.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerFixture;

void addPads(PlayerFixture& f, int n) {
    rk::InputService& in = rk::InputService::of(f.tree);
    for (int i = 0; i < n; ++i) in.injectPadAdded("pad " + std::to_string(i));
    f.frames();
}

TEST(GamepadAssignment, OneAndTwoPlayers) {
    struct Case {
        int twoPlayer;
        int pads;
        int p1, p2;
    };
    const Case cases[] = {
        {0, 0, 0, -99}, {0, 1, 0, -99}, {0, 2, 0, -99},  // one player keeps pad 0 (with keyboard and mouse)
        {2, 0, -1, 0},  {2, 1, -1, 0},                   // fewer than two: player 1 on keyboard and mouse
        {2, 2, 0, 1},   {2, 3, 0, 1},
    };
    for (const Case& c : cases) {
        PlayerFixture f;
        f.shell.twoPlayer = f.level.twoPlayer = c.twoPlayer;
        addPads(f, c.pads);
        Player* p1 = f.add(1);
        EXPECT_EQ(p1->whichGamepad, c.p1) << c.twoPlayer << " " << c.pads;
        if (c.twoPlayer) {
            Player* p2 = f.add(2);
            EXPECT_EQ(p2->whichGamepad, c.p2) << c.twoPlayer << " " << c.pads;
            EXPECT_EQ(p2->camera(), nullptr) << "player 2 has no camera";
        }
    }
}

// A single player reads device 0, set up with the level: a pad that takes slot 0 drives it, another slot never.
TEST(GamepadHotPlug, OnePlayerKeepsDeviceZeroWhicheverPadsComeAndGo) {
    PlayerFixture f;
    Player* p = f.add(1, {500, 500}, true);
    rk::InputService& in = rk::InputService::of(f.tree);
    in.injectPadAdded("late pad");  // takes slot 0, the player's device
    in.injectPadAxis(0, rk::kPadLeftX, 1.0);
    f.frames();
    EXPECT_GT(p->position().x, 500);

    // A second pad, then the first one unplugged: the pad left in slot 1 is not the player's.
    in.injectPadAdded("second pad");
    in.injectPadRemoved(0);
    f.frames();
    const rk::Vec2 at = p->position();
    in.injectPadAxis(1, rk::kPadLeftY, 1.0);
    f.frames(5);
    EXPECT_EQ(p->position(), at);
    EXPECT_EQ(p->whichGamepad, 0);

    // Plugged back in, it takes slot 0 again and drives the player.
    in.injectPadAdded("first pad again");
    in.injectPadAxis(0, rk::kPadLeftY, 1.0);
    f.frames();
    EXPECT_GT(p->position().y, at.y);
}

TEST(GamepadHotPlug, UnpluggingEveryPadMidWalkStopsThePlayer) {
    PlayerFixture f;
    addPads(f, 1);
    Player* p = f.add(1, {500, 500}, true);
    rk::InputService& in = rk::InputService::of(f.tree);
    in.injectPadAxis(0, rk::kPadLeftX, 1.0);
    f.frames(2);
    ASSERT_GT(p->position().x, 500);
    in.injectPadRemoved(0);
    f.frames();
    const rk::Vec2 at = p->position();
    f.frames(5);
    EXPECT_EQ(p->position(), at);
    EXPECT_EQ(p->GamepadVelocity, rk::Vec2{});
}

TEST(GamepadHotPlug, TwoPlayersKeepTheirPadsAcrossAReplug) {
    PlayerFixture f;
    f.shell.twoPlayer = f.level.twoPlayer = 2;
    addPads(f, 2);
    f.add(1, {500, 500}, true);
    Player* p2 = f.add(2, {520, 500}, true);
    rk::InputService& in = rk::InputService::of(f.tree);
    in.injectPadRemoved(1);
    f.frames();
    in.injectPadAdded("player two again");  // takes the free slot 1 back
    in.injectPadAxis(1, rk::kPadLeftY, 1.0);
    f.frames();
    EXPECT_EQ(p2->whichGamepad, 1);
    EXPECT_GT(p2->position().y, 500);
}

TEST(GamepadButtons, HoldingAShoulderChangesTheWeaponOnce) {
    PlayerFixture f;
    f.pad1.setPad(true);
    f.add(1);
    f.pad1.setButton(rk::kPadLeftShoulder, true);
    f.frames(10);
    EXPECT_EQ(f.level.count("weaponShift -1 1"), 1);
    f.pad1.setButton(rk::kPadLeftShoulder, false);
    f.frames();
    f.pad1.setButton(rk::kPadRightShoulder, true);
    f.frames(3);
    EXPECT_EQ(f.level.count("weaponShift 1 1"), 1);
}

TEST(GamepadButtons, StartOpensThePauseMenuWithMapAndHelpOnceAndLeavesTheVehicle) {
    PlayerFixture f;
    f.pad1.setPad(true);
    Player* p = f.add(1);
    f.pad1.setButton(rk::kPadStart, true);
    f.frames(5);
    EXPECT_EQ(f.level.calls, (std::vector<std::string>{"updateHUD", "showMenu 3 0", "showMap", "showMenu 11 0",
                                                       "showHelpMenu"}));
    f.pad1.setButton(rk::kPadStart, false);
    p->boardVehicle(kBike, "up");
    f.pad1.setButton(rk::kPadLeftTrigger, true);
    f.frames();
    EXPECT_EQ(f.level.count("exitVehicle 1"), 1);
    EXPECT_EQ(p->isCart, 0);
}

TEST(GamepadButtons, CheatChordOfflineOnly) {
    for (int role : {kOffline, kHost}) {
        PlayerFixture f;
        f.net.role = role;
        f.pad1.setPad(true);
        Player* p = f.add(1);
        for (int b : {rk::kPadLeftShoulder, rk::kPadRightShoulder, rk::kPadLeftStick}) f.pad1.setButton(b, true);
        f.frames();
        if (role == kOffline) {
            EXPECT_EQ(f.level.cheat, 1);
            EXPECT_EQ(p->health, 999999);
            EXPECT_EQ(p->ammoFlowers, 300);
            EXPECT_EQ(p->matrix[7][3], 1);
            EXPECT_EQ(f.shell.sounds.back(), "explode");
        } else {
            EXPECT_EQ(f.level.cheat, 0);
            EXPECT_EQ(p->health, 100);
        }
    }
}

TEST(Keys, EnterChangesBothPlayersWeaponsAndRLeavesPlayerOnesVehicle) {
    PlayerFixture f;
    f.shell.twoPlayer = f.level.twoPlayer = 2;
    f.add(1);
    Player* p2 = f.add(2, {30, 0});
    f.pad1.press(Act::Enter);
    f.pad2.press(Act::Enter);
    f.frames();
    EXPECT_EQ(f.level.count("weaponShift 1 1"), 1);
    EXPECT_EQ(f.level.count("weaponShift 1 2"), 1);
    p2->boardVehicle(kGolfCart, "down");
    f.pad2.press(Act::LeaveVehicle);
    f.frames();
    EXPECT_EQ(f.level.count("exitVehicle 1"), 1) << "r runs player 1's exit handler";
}

TEST(MouseFire, HudZonesMenusAndHeldButtons) {
    PlayerFixture f;
    Player* p = f.add(1);
    f.frames();
    struct Case {
        rk::Vec2 at;
        bool fires;
    };
    const Case cases[] = {{{60, 60}, false},   {{119, 119}, false}, {{121, 60}, true}, {{500, 59}, false},
                          {{500, 61}, true},   {{1300, 129}, false}, {{1300, 131}, true}, {{700, 500}, true}};
    for (const Case& c : cases) {
        f.pad1.setMouse(true, c.at);
        f.frames();
        EXPECT_EQ(p->mouseClicked, c.fires) << c.at.x << "," << c.at.y;
        f.pad1.setMouse(false, c.at);
        f.frames();
    }
    // Guns aim in pixels from the player's screen point; other weapons in fractions of half the screen.
    f.pad1.setMouse(true, {767, 375});
    f.frames();
    EXPECT_EQ(p->mouseClickVector, (rk::Vec2{100, 0}));
    p->weaponEquipped = kWeaponBricks;
    f.frames();
    EXPECT_NEAR(p->mouseClickVector.x, 100.0 / 667, 1e-12);

    // The click that closed a menu does not fire until the button is up.
    p->weaponEquipped = kWeaponMaskGun;
    p->waitingToClick = true;
    f.frames(3);
    EXPECT_FALSE(p->mouseClicked);
    f.pad1.setMouse(false, {767, 375});
    f.frames();
    f.pad1.setMouse(true, {767, 375});
    f.frames();
    EXPECT_TRUE(p->mouseClicked);

    // The space bar fires once per press, however long it is held.
    f.pad1.setMouse(false, {767, 375});
    f.frames(30);
    f.pad1.press(Act::Spacebar);
    f.pad1.hold(Act::Spacebar);
    f.frames();
    EXPECT_TRUE(p->mouseClicked);
    f.frames(30);
    EXPECT_FALSE(p->mouseClicked);
}

}  // namespace
}  // namespace game
