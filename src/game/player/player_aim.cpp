// Aiming and fire dispatch: the aim vector, the gun's turn, each weapon's fire, the release branch and the gamepad
// throw buttons. Throws, the crossbow, the vehicle guns and the projectiles are the arsenal's.
#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/input/input_event.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/level/level_random.h"
#include "game/player/player.h"
#include "game/player/player_angles.h"
#include "game/player/vehicle_drive.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The comparison is strict, so an axis sitting exactly on the dead zone still counts as idle.
bool beyond(double v, double deadZone) { return std::fabs(v) > deadZone; }

// The index is the frame number itself, so the empty slot 0 lets the 1 to 16 from sixteenFrame be
// used without an offset or a built string.
constexpr std::array<std::string_view, 17> kFrameNames = {"",   "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                                          "9",  "10", "11", "12", "13", "14", "15", "16"};

// The water cannon's nozzle by the truck's facing frame.
rk::Vec2 nozzleOffset(std::string_view cartAnimation) {
    // Slot 0 is a filler that keeps the index equal to the frame number; the search below starts
    // at 1.
    static constexpr rk::Vec2 kNozzles[17] = {{0, 0},    {0, -107},  {-7, -98},  {10, -108}, {21, -112}, {44, -90},
                                              {38, -103}, {6, -99},  {12, -90},  {0, -98},   {1, -97},   {-30, -90},
                                              {-60, -77}, {-39, -86}, {-65, -90}, {-20, -95}, {-37, -98}};
    constexpr std::string_view prefix = "riottruck";
    // This test also protects the next substr: once the prefix matches, the name is at least that
    // long, so cutting at its end cannot throw. Any other animation gets a zero offset.
    if (cartAnimation.substr(0, prefix.size()) != prefix) return {};
    const std::string_view n = cartAnimation.substr(prefix.size());
    for (int i = 1; i <= 16; ++i) {
        // The whole remainder is compared, so "riottruck12" matches frame 12 and does not stop at
        // frame 1.
        if (n == kFrameNames[static_cast<std::size_t>(i)]) return kNozzles[i];
    }
    return {};
}

}  // namespace

// Pointer aims place the reticle directly from the aim vector; all others push it along step by
// step, and reticleStep and aimStart branch on this.
bool Player::usingPointer() const { return mouseClicked || isMobile; }

// Each step picks one aim source, turns the gun, then hands over to the equipped weapon if it may
// act. With no source present, or in any state but alive, the step goes to releaseBranch, so
// letting go of the aim is what fires the weapons that are aimed first.
void Player::aimAndFire(double dt) {
    const TouchStick right = level().touchStick(TouchSide::Right);
    const bool rightStick = beyond(xAxis2, deadZone) || beyond(yAxis2, deadZone);
    if (!(right.working || keyClicked || rightStick || mouseClicked) || isDead != 0) {
        releaseBranch();
        return;
    }

    // The last present source wins.
    jR = {};
    // These are plain overwrites, so the order is the priority: with a stick and the mouse both
    // active the mouse vector stays, and the keys replace either.
    if (right.working) jR = right.output;
    if (rightStick) jR = {xAxis2, yAxis2};
    if (mouseClicked) jR = mouseClickVector;
    if (keyClicked) jR = keyClickVector;

    const int w = weaponEquipped;
    // A zero vector has no usable direction, so the last gunRotation is kept.
    if (jR != rk::Vec2{}) {
        gunRotation = jR.angleDegrees();
        // For these throws a stick moves the reticle, so the body must face the reticle and not
        // the stick's direction. The position read here is the one left by the previous step,
        // because reticleStep runs further down.
        if (!mouseClicked && isReticleThrow(w)) gunRotation = weaponTarget->position().angleDegrees();
        isFiring = 1;
        if (isSprayWeapon(w)) SupportImage->setPosition(jR.normalized() * 20);
    }
    // The length is rounded, so any deflection below 0.5 clears weaponChanged: 0.4 rounds to 0,
    // while 0.5 rounds to 1 and leaves it set.
    if (std::lround(jR.length()) == 0) weaponChanged = 0;

    // A nonzero gunStatus holds back the next shot; maskGun, sprayWeapon and waterCannon set it
    // when they start GunTimer. The water cannon also passes while its sweep value is nonzero, so
    // the sweep keeps being updated between jets.
    if (!((jR != rk::Vec2{} && gunStatus == 0) || (w == kWeaponWaterCannon && waterCannonV != 0))) return;
    if (w == kWeaponWaterCannon) waterCannon(dt);
    if (w == kWeaponTank) tankTurret(dt);
    if (w == kWeaponMegaphone) arsenal().doMegaphone(*this);
    if (w == kWeaponTearGas) {
        level().setTouchDeadZone(TouchSide::Right, 0);
        SupportImage->setAnimation("teargas");
        SupportImage->setScale({0.5, 0.5});
        // The false makes reticleStep begin the aim itself, since this weapon does not go through
        // aimStart.
        reticleStep(dt, false);
    }
    if (isSprayWeapon(w)) sprayWeapon();

    // Shared look of a held throw. What it changes is put back by
    // _on_gamepadWeaponTargetTimer_timeout, which shows the head, clears throwOverride and hides
    // the picture; a new change here needs its counterpart there.
    const auto holdThrow = [this](std::string_view picture, double scale) {
        throwOverride = -1;
        Head->hide();
        lastArmsFrame.clear();
        level().setTouchDeadZone(TouchSide::Right, 0);
        SupportImage->setAnimation(picture);
        SupportImage->setScale({scale, scale});
        SupportImage->show();
    };
    if (w == kWeaponMolotov && ammoMolotov > 0) {
        holdThrow("molotov", 0.7);
        // The timer is started only from rest, so holding the aim does not restart the count on
        // every step.
        if (MolotovTimer->isStopped()) MolotovTimer->start(2);
        // This must come before reticleStep: it resets the stick-driven reticle to the centre, and
        // doing so afterwards would throw away the first movement.
        aimStart(2);
        reticleStep(dt, true);
    }
    if (w == kWeaponFlowerBomb && ammoFlowers > 0) {
        holdThrow("flowerbomb", 0.7);
        aimStart(2);
        reticleStep(dt, true);
    }
    // With nothing left to throw, the isFiring set earlier in this same step is taken back, so the
    // player does not stay in the firing pose.
    if ((w == kWeaponBricks && ammoBricks <= 0) || (w == kWeaponFlowerBomb && ammoFlowers <= 0) ||
        (w == kWeaponMolotov && ammoMolotov <= 0)) {
        isFiring = 0;
        throwOverride = 0;
    }
    if ((w == kWeaponBricks && ammoBricks > 0) || (w == kWeaponSoup && ammoSoups > 0)) {
        const bool bricks = w == kWeaponBricks;
        holdThrow(bricks ? "brick" : "soup", bricks ? 0.5 : 0.3);
        aimStart(bricks ? 1 : 4);
        // Aims without a pointer start the timer whose handler puts the held throw away, because
        // in gamepad mode releasing the stick does not throw by itself.
        if (!usingPointer()) gamepadWeaponTargetTimer->start(1);
        reticleStep(dt, true);
    }
    // A nonzero laserLevelStatus blocks the gun; maskGun sets it when the laser level passes its
    // limit.
    if (w == kWeaponMaskGun && laserLevelStatus == 0) maskGun();
    if (w == kWeaponCrossbow) arsenal().fireCrossbow(*this, 0);
}

// The throws call this on every step of a held aim. The startAim check lets the first call through
// alone, so the message goes out once per aim. The timeout handler clears startAim and sends the
// matching message with "w" 2.
void Player::aimStart(int throwKind) {
    if (startAim != 0) return;
    weaponTarget->show();
    if (online()) {
        // The same news is built twice: the "a" form is an event as the host queues it, the "ac"
        // form a request as a client sends it. A new field has to go into both.
        announce(Json{{"a", "at"}, {"i", 1}, {"w", 1}, {"s", throwKind}},
                 Json{{"ac", "a_t"}, {"i", network().myNetworkID()}, {"w", 1}, {"s", throwKind}});
    }
    if (!usingPointer()) gamepadWeaponTarget = {};
    startAim = 1;
}

// A pointer maps the aim vector straight to a place, so (0.5, -1) puts the reticle at (165, -160).
// A stick acts as a velocity: its deflection times rate and dt is added to gamepadWeaponTarget, so
// the reticle stays put when the stick is centred.
void Player::reticleStep(double dt, bool announced) {
    if (usingPointer()) weaponTarget->setPosition({jR.x * 330, jR.y * 160});
    // The tank and the canister start their aim without a message.
    if (!announced && startAim == 0) {
        weaponTarget->show();
        if (!usingPointer()) gamepadWeaponTarget = {};
        startAim = 1;
    }
    if (!usingPointer()) {
        // Clamping the stored position, not just the displayed one, means a stick held against the
        // edge builds up no excess that would have to be undone before the reticle moves back.
        gamepadWeaponTarget.x = std::clamp(gamepadWeaponTarget.x + jR.x * gamepadWeaponTargetRateX * dt, -330.0, 330.0);
        gamepadWeaponTarget.y = std::clamp(gamepadWeaponTarget.y + jR.y * gamepadWeaponTargetRateY * dt, -175.0, 175.0);
        weaponTarget->setPosition(gamepadWeaponTarget);
    }
}

// Fires one shot along jR, which the gate in aimAndFire has already shown to be nonzero for this
// weapon.
void Player::maskGun() {
    const rk::Vec2 p = position();
    // The message carries whole degrees with the fraction cut towards zero, so 37.9 is sent as 37
    // and -37.9 as -37. The local shot below keeps the full angle.
    const int angle = static_cast<int>(jR.angleDegrees());
    if (online()) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        announce(Json{{"a", "shoot"}, {"w", "mask"}, {"x", x}, {"y", y}, {"z", angle}, {"i", 1}},
                 Json{{"ac", "c_s"}, {"x", x}, {"y", y}, {"z", angle}});
    }
    gunStatus = 1;
    const bool laser = network().connectionGameMode() == 2 || forceLaser == 1;
    if (laser) {
        GunTimer->start(0.12);
        // Starting from 0 and with nothing lowering it, seven shots reach 9.1 and the eighth
        // reaches 10.4, which is cut to 10 and sets the status. That eighth shot still fires; the
        // check in aimAndFire stops the one after it.
        laserLevel += 1.3;
        if (laserLevel > 10) {
            laserLevel = 10;
            laserLevelStatus = 1;
            level().setLaserIndicatorRed();
        }
        playSound("lasertag");
    } else {
        playSound("shoot_mask");
        GunTimer->start(0.3);
    }
    const rk::Vec2 dir = jR.normalized();
    MaskShot shot;
    // The vector carries speed as well as direction: its length is three times the player's speed.
    shot.theDirection = dir * (3 * speed);
    shot.rotation = jR.angleDegrees();
    shot.whoShot = twoPlayers() ? whichPlayer : 1;
    shot.position = globalPosition() + dir * (laser ? 50 : 25);
    shot.laser = laser;
    shot.team = team;
    arsenal().fireMaskShot(*this, shot);
    if (laser) {
        LaserFlash->setModulate({1, 1, 1, 1});
        LaserFlash->setAnimation("1");
        LaserFlash->setPosition(dir * 110);
        LaserFlash->show();
        LaserFlash->play();
    }
}

// Runs one spray step: raise the arm if needed, report an empty can, then use one unit of ammo for
// one puff.
void Player::sprayWeapon() {
    const int w = weaponEquipped;
    const bool mace = w == kWeaponMace;
    // The count is read before it is reduced, so the last unit still sprays and the next call is
    // the one that reports empty.
    const int counter = mace ? ammoMace : ammoSpraypaint;
    if (!ArmPepperspray->visible() && VulnTimer->isStopped()) {
        ArmPepperspray->show();
        // Raising the arm opens a new report, so an empty can is announced again after each raise
        // but not on every step in between.
        alreadySentAO = false;
        SupportImage->setScale({1.2, 1.2});
        SupportImage->setAnimation(mace ? "pepperspray" : "spraypaint");
        SupportImage->show();
        if (!mace) playSound("spraypaint_shake");
        if (online()) {
            Json ev{{"a", "aa"}, {"i", 1}, {"w", w}, {"o", 1}};
            Json rq{{"ac", "a_a"}, {"w", w}, {"o", 1}};
            // An arm raised with an empty can is marked with "g". As the flag was just cleared,
            // the "ao" message follows in the same call.
            if (counter == 0) {
                ev["g"] = 1;
                rq["g"] = 1;
            }
            announce(ev, rq);
        }
    }
    if (counter == 0 && !alreadySentAO) {
        alreadySentAO = true;
        if (online()) announce(Json{{"a", "ao"}, {"i", 1}, {"w", w}}, Json{{"ac", "a_o"}, {"w", w}});
    }
    if (counter <= 0) return;
    playSound(mace ? "pepperspray" : "spraypaint_spray");
    if (mace) {
        --ammoMace;
    } else {
        --ammoSpraypaint;
    }
    arsenal().updateAmmo(*this);
    gunStatus = 1;
    GunTimer->start(0.03);
    // Each puff strays up to 10 degrees either way, so an aim of 30 gives 20 to 40. The number is
    // drawn through levelRandom, not from a generator of its own.
    const rk::Vec2 dir = unitAt(jR.angleDegrees() + rk::randReal(levelRandom(*this), -10, 10));
    SprayPuff puff;
    puff.kind = mace ? SprayPuff::Kind::Mace : SprayPuff::Kind::Paint;
    puff.theDirection = dir * (2 * speed);
    puff.position = globalPosition() + rk::Vec2{0, 8} + dir * 20;
    if (mace) {
        puff.byWho = -99;
        puff.realByWho = connectionType == kClient ? network().myNetworkID() : 1;
        // Two players on one machine replace both ids with negative player numbers, so player 2
        // gives -2 in each.
        if (twoPlayers()) puff.byWho = -whichPlayer, puff.realByWho = -whichPlayer;
    } else {
        puff.byWho = whichPlayer;
        puff.realByWho = whichPlayer;
    }
    arsenal().spray(*this, puff);
}

void Player::waterCannon(double dt) {
    // The hose's visibility marks a running burst: sound and message happen once, and
    // releaseBranch hides the hose so the next burst starts afresh. Setting startAim is what lets
    // releaseBranch reach shootWater.
    if (!Hose->visible()) {
        Hose->show();
        startAim = 1;
        vehiclesound2->setStream(rt_hose);
        vehiclesound2->play();
        if (online()) announce(Json{{"a", "rt"}, {"t", "8"}, {"i", 1}}, Json{{"ac", "r_t"}, {"t", 8}});
    }
    const rk::Vec2 coords = nozzleOffset(Cart->animation());
    if (mouseClicked) {
        const rk::Node2D* holder = cameraPosition();
        const rk::Vec2 lead = holder ? holder->position() : rk::Vec2{};
        // The mouse aim is measured again from the nozzle, which sits away from the player's
        // centre; otherwise the jet would run beside the cursor. Without a camera holder the lead
        // is zero.
        jR = input_.mouse - rk::Vec2{mouseCenterX - lead.x, mouseCenterY - lead.y} - coords;
    }
    // The sweep value follows the aim across the seam and is kept for the level.
    const double a = jR.angleDegrees();
    // The previous aim is needed for the comparisons below, so tankAngle must not be overwritten
    // until they are done.
    const double p = tankAngle;
    const double step = 7 * dt;
    if (p > 90 && a < -90 && p + waterCannonV > 180) {
        waterCannonV -= step;
    } else if (p < -90 && a > 90 && p + waterCannonV < -180) {
        waterCannonV += step;
    } else if (a > p + waterCannonV) {
        waterCannonV += step;
    } else if (a < p - waterCannonV) {
        waterCannonV -= step;
    }
    waterCannonV = std::clamp(waterCannonV, -12.0, 12.0);
    tankAngle = a;
    // The jet follows the aim at once, unlike the tank's turret; waterCannonV does not bend it
    // here.
    const rk::Vec2 along = unitAt(tankAngle);
    const std::array<rk::Vec2, 2> line{coords, coords + along * 20};
    Hose->setPoints(line);
    SprayPuff jet;
    jet.kind = SprayPuff::Kind::WaterCannon;
    jet.byWho = -1;
    jet.realByWho = -1;
    jet.theDirection = along * 580;
    jet.position = globalPosition() + rk::Vec2{0, 8} + coords + along * 20;
    jet.addNow = true;
    arsenal().spray(*this, jet);
    gunStatus = 1;
    GunTimer->start(0.045);
}

// Turns the turret towards the aim by at most 45 degrees per unit of dt. Across the seam it keeps
// turning the same way: with a step of 4.5, 179 becomes 183.5 and wraps to -176.5. Elsewhere the
// clamp lands exactly on an aim within reach, so the turret does not overshoot.
void Player::tankTurret(double dt) {
    const double a = jR.angleDegrees();
    const double step = 45 * dt;
    double cur = tankAngle;
    if (cur > 90 && a < -90) {
        cur += step;
        if (cur > 180) cur -= 360;
    } else if (cur < -90 && a > 90) {
        cur -= step;
        if (cur < -180) cur += 360;
    } else {
        cur = std::clamp(a, cur - step, cur + step);
    }
    tankAngle = cur;
    Turret->setAnimation(kFrameNames[static_cast<std::size_t>(sixteenFrame(tankAngle))]);
    level().setTouchDeadZone(TouchSide::Right, 0);
    reticleStep(dt, false);
}

// Runs on every step without an aim, so each part first checks that there is something to end: a
// visible spray arm, or an aim that was begun.
void Player::releaseBranch() {
    const int w = weaponEquipped;
    // The spray arm goes down; a host that raised it in this batch lowers it in the next.
    if (isSprayWeapon(w) && ArmPepperspray->visible()) {
        ArmPepperspray->hide();
        SupportImage->hide();
        alreadySentAO = false;
        if (connectionType == kClient) {
            network().client_send_request(Json{{"ac", "a_a"}, {"w", w}, {"o", 0}});
        } else if (connectionType == kHost) {
            const Json ev{{"a", "aa"}, {"i", 1}, {"o", 0}};
            if (network().pendingHasOwnEvent("aa")) {
                network().appendNextEvent(ev);
            } else {
                network().appendEvent(ev);
            }
        }
    }
    // Without this check the tank and the other aimed weapons would be fired again on idle steps
    // where no aim had been started.
    if (startAim != 1) return;
    PlayerArsenal& arms = arsenal();
    if (w == kWeaponTank) {
        arms.shootTank(*this);
        wasGamepadPressed = false;
    } else if (w == kWeaponWaterCannon) {
        Hose->hide();
        arms.shootWater(*this);
        wasGamepadPressed = false;
    } else if (w == kWeaponTearGas) {
        arms.throwTearGas(*this);
        wasGamepadPressed = false;
    } else if (w == kWeaponBricks || w == kWeaponSoup || w == kWeaponMolotov || w == kWeaponFlowerBomb) {
        // In gamepad mode the centred stick leaves the throw held, and gamepadFireButtons or the
        // timer ends it. A mouse press still throws on release.
        if (gamepadMode && !wasMousePressed) return;
        wasMousePressed = false;
        wasGamepadPressed = false;
        if (w == kWeaponBricks) arms.throwBrick(*this);
        if (w == kWeaponSoup) arms.throwSoup(*this);
        if (w == kWeaponMolotov) arms.launchMolotov(*this);
        if (w == kWeaponFlowerBomb) {
            arms.launchFlowerbomb(*this);
            countFlowerBomb();
        }
    }
}

// Throws the held item at the reticle while the aim is still active.
void Player::gamepadFireButtons() {
    if (!(button[rk::kPadRightTrigger] || button[rk::kPadBottom] || button[rk::kPadRight])) return;
    // The latch makes a held button throw once; it is set below and not cleared here.
    if (gamePadButtonPressed != 0 || startAim != 1) return;
    PlayerArsenal& arms = arsenal();
    switch (weaponEquipped) {
        case kWeaponTearGas: arms.throwTearGas(*this); break;
        case kWeaponBricks: arms.throwBrick(*this); break;
        case kWeaponSoup: arms.throwSoup(*this); break;
        case kWeaponMolotov: arms.launchMolotov(*this); break;
        case kWeaponFlowerBomb:
            arms.launchFlowerbomb(*this);
            countFlowerBomb();
            break;
        // Returning here skips the latch, so a press with any other weapon does not use it up.
        default: return;
    }
    gamePadButtonPressed = 1;
}

void Player::countFlowerBomb() {
    // Level 14 completes after 30 flower bombs thrown (offline or on the host).
    if (level().whatLevel() != 14 || connectionType == kClient) return;
    // Testing for equality completes the level on the thirtieth throw and not again on the
    // thirty-first.
    if (++flowerbombsThrown == 30) level().completeLevel();
}

// Ends a held throw without throwing. With startAim back at 0, neither releaseBranch nor
// gamepadFireButtons will launch it.
void Player::_on_gamepadWeaponTargetTimer_timeout() {
    startAim = 0;
    // A player who is not alive keeps the head hidden.
    if (isDead == 0) Head->show();
    throwOverride = 0;
    MolotovTimer->stop();
    SupportImage->hide();
    weaponTarget->hide();
    if (online()) {
        announce(Json{{"a", "at"}, {"i", 1}, {"w", 2}}, Json{{"ac", "a_t"}, {"i", network().myNetworkID()}, {"w", 2}});
    }
}

}  // namespace game
