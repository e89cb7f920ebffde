// The player's input stages: keys, mouse and fire keys, the gamepad, the shoot keys and walking input.
#include <cmath>
#include <string>

#include "engine/core/timer.h"
#include "engine/input/input_event.h"
#include "game/player/player.h"

namespace game {
namespace {

bool beyond(double v, double deadZone) { return std::fabs(v) > deadZone; }

// The HUD's corners where a click never fires, in real window pixels from the top left.
bool inHudZone(rk::Vec2 p, bool fullscreen) {
    if (p.x < 120 && p.y < 120) return true;
    if (fullscreen) return (p.x > 1812 && p.y < 210) || (p.x > 450 && p.y < 110);
    return (p.x > 1261 && p.y < 130) || (p.x > 450 && p.y < 60);
}

// The two cheat chords: both shoulders with the left stick press, or both triggers with both stick presses.
bool cheatChordHeld(const std::array<bool, 10>& b) {
    return (b[rk::kPadLeftShoulder] && b[rk::kPadRightShoulder] && b[rk::kPadLeftStick]) ||
           (b[rk::kPadLeftTrigger] && b[rk::kPadRightTrigger] && b[rk::kPadLeftStick] && b[rk::kPadRightStick]);
}

}  // namespace

void Player::keys() {
    PlayerLevel& lv = level();
    if (connectionType != kOffline && input_.isPressed(Act::Chat) && !lv.chatEntryVisible()) lv.toggleChatEntry();
    // "r" runs player 1's exit handler, which does nothing while player 1 walks.
    if (input_.isPressed(Act::LeaveVehicle) && isCart != 0) lv.exitVehicle(1);
    if (input_.isPressed(Act::Enter)) {
        if (lv.chatEntryVisible()) {
            lv.sendChatEntry();
        } else {
            lv.weaponShift(1, whichPlayer);
            gamePadButtonPressed = 1;
        }
    }
}

void Player::mouseAndFireKeys() {
    oktoclick = !waitingToClick;
    if (!input_.mouseLeft) waitingToClick = false;

    const PlayerLevel& lv = level();
    const auto fireAlongGun = [this] {
        mouseClicked = true;
        wasMousePressed = true;
        mouseClickVector = rk::Vec2::fromAngle(rk::degToRad(gunRotation));
    };
    if (oktoclick && input_.mouseLeft && !isMobile && isPlayerOne() && !lv.emojiPanelVisible() &&
        !lv.chatEntryVisible() && !inHudZone(input_.mouse, shell().isFullScreen())) {
        mouseClicked = true;
        wasMousePressed = true;
        const rk::Node2D* holder = cameraPosition();
        const rk::Vec2 lead = holder ? holder->position() : rk::Vec2{};
        mouseClickVector = input_.mouse - rk::Vec2{mouseCenterX - lead.x, mouseCenterY - lead.y};
        // Guns aim in pixels; everything else in fractions of half the screen.
        if (!isGunWeapon(weaponEquipped)) {
            mouseClickVector = {mouseClickVector.x / mouseCenterX, mouseClickVector.y / mouseCenterY};
        }
    } else if (input_.isPressed(Act::Spacebar) && gunStatus == 0 && isPlayerOne()) {
        fireAlongGun();
    } else if (input_.isPressed(Act::Accept) && gunStatus == 0 && isPlayerOne()) {
        fireAlongGun();
    } else if (input_.isPressed(Act::AcceptP2) && gunStatus == 0 && whichPlayer == 2) {
        fireAlongGun();
    } else {
        mouseClicked = false;
    }
}

void Player::gamepad() {
    PlayerLevel& lv = level();
    xAxis = input_.axis(rk::kPadLeftX);
    yAxis = input_.axis(rk::kPadLeftY);
    xAxis2 = input_.axis(rk::kPadRightX);
    yAxis2 = input_.axis(rk::kPadRightY);
    deadZone = 0.05;
    // A stick let go while a throw is aimed: one second to throw before the aim is cancelled.
    const bool rightStick = beyond(xAxis2, deadZone) || beyond(yAxis2, deadZone);
    if (!rightStick && startAim == 1 && weaponEquipped != kWeaponTearGas && weaponEquipped != kWeaponMolotov &&
        gamepadMode && gamepadWeaponTargetTimer->isStopped()) {
        gamepadWeaponTargetTimer->start(1);
    }
    if ((beyond(xAxis, deadZone) || beyond(yAxis, deadZone)) && isDead == 0) {
        mousePressed = 1;
        wasGamepadPressed = true;
        if (!gamepadMode) {
            gamepadMode = true;
            lv.joystickHide();
        }
        GamepadVelocity = {xAxis, yAxis};
    } else {
        GamepadVelocity = {};
        const int w = weaponEquipped;
        if (w != kWeaponBricks && w != kWeaponMolotov && w != kWeaponTearGas && w != kWeaponSoup && w != kWeaponTank) {
            wasGamepadPressed = false;
        }
    }
    for (int b = 0; b < 10; ++b) button[static_cast<std::size_t>(b)] = input_.button(b);
    bool anyHeld = false;
    for (bool b : button) anyHeld = anyHeld || b;
    // Every frame a button is held while a player is down.
    if (lv.TwoPlayerMode() != 0 && anyHeld) {
        const Player* one = lv.playernode();
        const Player* two = lv.playernode2();
        if ((one && one->isDead != 0) || (two && two->isDead != 0)) story().twoplayerSanityCheck(*this);
    }
    // Start opens the pause menu with the map and the help; the right stick press with the help.
    const bool start = input_.button(rk::kPadStart);
    if (start && !releasePressed2) {
        lv.showMenu(3, 0);
        lv.showMap();
    }
    releasePressed2 = start;
    const bool helpButton = start || button[rk::kPadRightStick];
    if (helpButton && !releasePressed) {
        lv.showMenu(11, whichGamepad);
        lv.showHelpMenu();
    }
    releasePressed = helpButton;
    // The cheat chord, offline.
    if (connectionType == kOffline && cheatChordHeld(button)) {
        lv.setEnteredPasswordReal(1);
        health = 999999;
        ammoMace = 500;
        ammoMolotov = 30;
        ammoFlowers = 300;
        ammoBricks = 50;
        ammoSoups = 50;
        ammoMegaphones = 20;
        ammoSpraypaint = 100;
        ammoAntifaShields = 1;
        ammoCrossbow = 1;
        hasMap = true;
        hasDisk = true;
        haveGasmask = 1;
        for (auto& column : matrix) column.assign(column.size(), 1);
        lv.setMapAnimation("level" + std::to_string(lv.whatLevel()) + "compass");
        lv.updateHUD();
        playSound("explode");
    }
    // The latch frees once buttons 0 to 8 are all up; each action below then acts once.
    bool anyUp0to8 = false;
    for (int b = 0; b <= 8; ++b) anyUp0to8 = anyUp0to8 || button[static_cast<std::size_t>(b)];
    if (!anyUp0to8) gamePadButtonPressed = 0;
    if (gamePadButtonPressed == 0 && (button[rk::kPadLeftTrigger] || button[rk::kPadLeft])) {
        lv.exitVehicle(whichPlayer);
        gamePadButtonPressed = 1;
    }
    if (gamePadButtonPressed == 0 && startAim == 0 && weaponEquipped != kWeaponTearGas) {
        if (button[rk::kPadLeftShoulder]) {
            lv.weaponShift(-1, whichPlayer);
            gamePadButtonPressed = 1;
        } else if (button[rk::kPadRightShoulder]) {
            lv.weaponShift(1, whichPlayer);
            gamePadButtonPressed = 1;
        }
    }
}

void Player::shootKeys() {
    keyClicked = false;
    keyClickVector = {};
    if (input_.isHeld(Act::ShootUp)) keyClickVector.y -= 1;
    if (input_.isHeld(Act::ShootDown)) keyClickVector.y += 1;
    if (input_.isHeld(Act::ShootRight)) keyClickVector.x += 1;
    if (input_.isHeld(Act::ShootLeft)) keyClickVector.x -= 1;
    keyClicked = input_.isHeld(Act::ShootUp) || input_.isHeld(Act::ShootDown) || input_.isHeld(Act::ShootRight) ||
                 input_.isHeld(Act::ShootLeft);
}

void Player::walkingInput() {
    const TouchStick left = level().touchStick(TouchSide::Left);
    if (left.working && isDead == 0) {
        mousePressed = 1;
        wasMousePressed = true;
        velocity = left.output;
    }
    if (GamepadVelocity != rk::Vec2{} && isDead == 0) {
        velocity = GamepadVelocity;
        if (velocity.lengthSquared() > 1) velocity = velocity.normalized();
    }
    if (isPlayerOne() && mousePressed != 1) {
        if (input_.isHeld(Act::Up)) velocity.y -= 1;
        if (input_.isHeld(Act::Down)) velocity.y += 1;
        if (input_.isHeld(Act::Right)) velocity.x += 1;
        if (input_.isHeld(Act::Left)) velocity.x -= 1;
    }
}

}  // namespace game
