// The player's sprites: gun, spray arm, shield, arms and head by the aim, the throw pose with the object in hand,
// and the walking and idle animation speeds.
#include "engine/render/animated_sprite.h"
#include "game/player/player.h"
#include "game/player/player_angles.h"

namespace game {
namespace {

// Turns the player's aim, weapon and firing state into animation names, flips, angles and draw
// order for the sprite nodes. sprites() settles one angle, stores a pose for each body part in
// fields, then applies the fields to the nodes. walkAnimation() and standing() work from the
// animations the nodes already show and set speeds or idle forms. A throwOverride of -1 is the
// throw pose, and 0 leaves the arms to the ordinary choice.
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

struct HandPlace {
    rk::Vec2 at;
    bool mirrored;
};

// The object in hand during the throw pose, by weapon and head frame.
HandPlace objectInHand(int weapon, std::string_view head, bool headFlipped) {
    // One head name serves both sides, so the flip decides: for the molotov, "left" flipped gives
    // (-19, -11) and unflipped gives (19, -11).
    const bool left = head == "left";
    if (weapon == kWeaponMolotov) {
        if (head == "up") return {{19, 1}, true};
        if (head == "down") return {{-16, -10}, false};
        if (left && headFlipped) return {{-19, -11}, false};
        return {{19, -11}, true};
    }
    if (head == "up") return {{15, 1}, true};
    if (head == "down") return {{-12, -10}, true};
    if (left && headFlipped) return {{-19, -8}, true};
    return {{19, -8}, false};
}

}  // namespace

void Player::sprites() {
    const int w = weaponEquipped;
    // The first of steps 1 to 3 that runs takes the aim for the frame.
    const bool aimStep = isGunWeapon(w) || (isSprayWeapon(w) && isFiring != 0) || isShieldWeapon(w);
    // A gunRotation of 0 leaves deg at the value it already has.
    if (aimStep && gunRotation != 0) deg = gunRotation;

    // Mask gun and crossbow.
    if (isGunWeapon(w)) {
        if (LaserFlash->visible()) LaserFlash->setPosition(rk::Vec2::fromAngle(rk::degToRad(deg)) * 110);
        SpritePose pose = maskGunPose(deg);
        // The crossbow has one picture that points down, so an aim of 90 needs no rotation and an
        // aim of 0 needs -90. Only the draw order is kept from the mask gun's pose.
        if (w == kWeaponCrossbow) pose = {"crossbow_down", false, deg - 90, pose.z};
        mask_animation = pose.animation;
        mask_flip_h = pose.mirrored;
        MaskGun->setAnimation(pose.animation);
        MaskGun->setFlipH(pose.mirrored);
        MaskGun->setRotationDegrees(pose.rotation);
        MaskGun->setZIndex(pose.z);
    }
    // The spray can while spraying.
    if (isSprayWeapon(w) && isFiring != 0) {
        const SpritePose can = sprayCan(deg);
        SupportImage->setFlipH(can.mirrored);
        SupportImage->setZIndex(can.z);
        ArmPepperspray->setZIndex(can.z);
        ArmPepperspray->setAnimation("down");
        ArmPepperspray->setRotationDegrees(deg - 90);
    }
    // Shield.
    if (isShieldWeapon(w)) {
        const SpritePose pose = shieldPose(deg, w == kWeaponShield ? ammoAntifaShields : 0);
        whatshield = pose.animation;
        ShieldSprite->setAnimation(pose.animation);
        ShieldSprite->setFlipH(pose.mirrored);
        ShieldSprite->setZIndex(pose.z);
    }
    // Arms.
    if (isGunWeapon(w) || isShieldWeapon(w)) {
        arms_what = gunArms(deg);
        // These arms are chosen by name alone, so a flip left by plainArms() must be cleared.
        arms_flip_h = false;
    } else {
        const SpritePose arms = plainArms(deg);
        arms_what = arms.animation;
        arms_flip_h = arms.mirrored;
    }
    // Head, by the aim itself.
    if (isFiring != 0 || w == kWeaponTearGas || (throwOverride == -1 && wasGamepadPressed)) {
        // The head reads gunRotation, because deg is refreshed only for the weapons tested above.
        const SpritePose head = aimHead(gunRotation);
        head_animation = head.animation;
        head_flip_h = head.mirrored;
    }
    // Apply.
    if (!legs_animation.empty()) {
        Legs->setAnimation(legs_animation);
        Legs->setFlipH(legs_flip_h);
    }
    if (throwOverride == 0) {
        Arms->setAnimation(arms_what);
        Arms->setFlipH(arms_flip_h);
    }
    if (throwOverride == -1) {
        Arms->setAnimation(throwForm(head_animation));
        Arms->setFlipH(head_flip_h);
        // lastArmsFrame holds the head name last handled, so the object is placed once per change
        // of name.
        if (head_animation != lastArmsFrame) {
            lastArmsFrame = head_animation;
            const HandPlace hand = objectInHand(w, head_animation, head_flip_h);
            SupportImage->setPosition(hand.at);
            SupportImage->setFlipH(hand.mirrored);
        }
        // Stopping on frame 1 holds the arms still for as long as the pose lasts.
        Arms->stop();
        Arms->setFrame(1);
    }
    // Comes after the other arm choices so that spraying overrides them. An aim of 45 flips the
    // body, one of 120 does not.
    if (isFiring != 0 && isSprayWeapon(w)) {
        Arms->setAnimation("macebody");
        Arms->setFlipH(!(gunRotation > 90 || gunRotation < -90));
    }
    if (!head_animation.empty()) {
        Head->setAnimation(head_animation);
        Head->setFlipH(head_flip_h);
    }
}

void Player::walkAnimation(double dt) {
    // Footsteps, counted before the speed factor.
    if (isDead == 0) {
        footSteps += velocity.length() * dt;
        if (footSteps > footStepThreshold) {
            footSteps = 0;
            playSound(footStepLR == 0 ? "footstep1" : "footstep2");
            footStepLR = 1 - footStepLR;
        }
    }
    // Full speed gives 1.3 and half speed 0.8; speed must not be 0.
    const double s = velocity.length() / speed + 0.3;
    Legs->setSpeedScale(s);
    Legs->play();
    Head->setSpeedScale(s);
    Head->play();
    if (isCart == kBike) {
        // Without the 0.3 the bike's animation runs in plain proportion to its speed and halts
        // with it.
        Cart->setSpeedScale(s - 0.3);
        Cart->play();
    }
    // A throw keeps its own pace and is not started here, since play() would release the held
    // frame.
    if (throwOverride == -1 || contains(Arms->animation(), "_throw")) {
        Arms->setSpeedScale(2);
    } else {
        Arms->setSpeedScale(s);
        Arms->play();
    }
}

void Player::standing() {
    footSteps = 0;
    // Same formula as for walking, with a velocity of 1 px/s: a speed of 200 gives 0.305.
    const double idle = 1 / speed + 0.3;
    if (!contains(Head->animation(), "idle") && isFiring == 0) {
        Head->setSpeedScale(idle);
        Legs->setSpeedScale(idle);
        Arms->setSpeedScale(contains(Arms->animation(), "_throw") ? 2 : idle);
        Head->setAnimation(idleForm(Head->animation()));
        Head->setFrame(0);
    }
    // Arms that throw, fire or hold a gun or shield follow the aim, so they must not drop to an
    // idle form.
    if (!contains(Arms->animation(), "idle") && throwOverride == 0 && isFiring == 0 && !isGunWeapon(weaponEquipped) &&
        !isShieldWeapon(weaponEquipped)) {
        Arms->setAnimation(idleForm(Arms->animation()));
        Arms->setFrame(0);
    }
    if (!contains(Legs->animation(), "idle")) {
        Legs->setAnimation(idleForm(Legs->animation()));
        Legs->setFrame(0);
    }
}

}  // namespace game
