// ClonePlayer: frame tables, the sprite choice, weapon change, throw reset, muzzle flash and depth of a remote
// player's avatar. Frames and shapes are switched only when the choice changes.
#include "game/replicas/clone_player.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/convert.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/core/random.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/ui/label.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/net/network.h"
#include "game/world/pepper_spray.h"
#include "game/world/spray_paint.h"

namespace game {

namespace avatar_frames {

int sector(double x) {
    // Sector 5 is (-11.25, 11.25]; each sector is open below and closed above.
    const double shifted = x + 11.25;  // (0, 22.5] is sector 5
    // Traced: 0 gives ceil(0.5) - 1 = 0 and sector 5; 90 gives ceil(4.5) - 1 = 4 and sector 9,
    // pointing down; -90 gives ceil(-3.5) - 1 = -4, wrapped to 12, and sector 1, pointing up.
    int k = static_cast<int>(std::ceil(shifted / 22.5)) - 1;  // 0 for sector 5
    // C++ keeps the sign in %, so 16 is added and the remainder taken again to bring negative
    // values into 0..15.
    k = ((k % 16) + 16) % 16;
    return (k + 4) % 16 + 1;
}

// The tests cover all directions but one, so the last line stands for what remains, between -112
// and -68. "left" joins both sides of the ±180 seam.
std::string_view cartDirection(double x) {
    if (x >= 112 && x <= 157) return "downleft";
    if (x >= 67 && x < 112) return "down";
    if (x >= 23 && x < 67) return "downright";
    if (x >= -23 && x < 23) return "right";
    if (x >= -68 && x < -23) return "upright";
    if (x > 157 || x <= -156) return "left";
    if (x > -156 && x <= -112) return "upleft";
    return "up";
}

// There is no upward leg picture: walking up uses "down" as well. Right is the mirrored "left".
Frame legs(double t) {
    if (t >= 45 && t <= 135) return {"down"};
    if (t > 135 || t < -135) return {"left"};
    if (t >= -135 && t <= -45) return {"down"};
    return {"left", true};
}

Frame arms(double deg) {
    if (deg >= 46 && deg < 134) return {"down"};
    if (deg >= 134 || deg < -134) return {"left"};
    if (deg >= -134 && deg <= -46) return {"up"};
    return {"left", true};
}

// Has a picture of its own for each of the eight directions, so nothing is mirrored; the final
// return is what is left between -68 and -22.
Frame gunArms(double a) {
    if (a >= 112 && a <= 156) return {"down_left_gun"};
    if (a >= 67 && a < 112) return {"down_gun"};
    if (a >= 23 && a < 67) return {"down_right_gun"};
    if (a >= -22 && a < 23) return {"right_gun"};
    if (a > 156 || a <= -157) return {"left_gun"};
    if (a > -157 && a <= -113) return {"up_left_gun"};
    if (a > -113 && a <= -68) return {"up_gun"};
    return {"up_right_gun"};
}

// Picks the nearest drawn direction and turns it by the remainder: 60 gives "down_right" turned
// 15. The left side mirrors the right-hand pictures, so 170 gives a mirrored "right" turned by
// -10. Upward aims get depth -2 and the others 2, which puts the gun behind or before the body.
Frame gun(double a) {
    if (a >= 156) return {"right", true, a - 180, 2};
    if (a < -156) return {"right", true, a + 180, 2};
    if (a < -112) return {"up_right", true, a + 135, -2};
    if (a <= -68) return {"up", true, a + 90, -2};
    if (a <= -23) return {"up_right", false, a + 45, -2};
    if (a <= 23) return {"right", false, a, 2};
    if (a <= 67) return {"down_right", false, a - 45, 2};
    if (a <= 112) return {"down", false, a - 90, 2};
    return {"down_right", true, a - 135, 2};
}

// Uses the same limits as gunArms, so arms and shield change direction together. The shield is not
// rotated, and up-right is the mirrored "up_left".
Frame shield(double a) {
    if (a >= 112 && a <= 156) return {"down_left", false, 0, 2};
    if (a >= 67 && a < 112) return {"down", false, 0, 2};
    if (a >= 23 && a < 67) return {"down_right", false, 0, 2};
    if (a >= -22 && a < 23) return {"right", false, 0, 2};
    if (a > 156 || a <= -157) return {"left", false, 0, 2};
    if (a > -157 && a <= -113) return {"up_left", false, 0, -2};
    if (a > -113 && a <= -68) return {"up", false, 0, -2};
    return {"up_left", true, 0, -2};
}

Frame head(double g) {
    if (g >= 45 && g <= 135) return {"down"};
    if (g > 135 || g < -135) return {"left"};
    if (g >= -135 && g <= -45) return {"up"};
    return {"left", true};
}

}  // namespace avatar_frames

namespace {

// The body parts in drawing order (the vehicle under the figure), with the frame sets the local player shows, so
// an avatar looks like a player in its team's tint.
struct SpritePart {
    const char* name;
    // Null for a part that starts without a picture; the constructor then sets neither frames nor
    // animation.
    const char* frames;
    const char* animation;
};
constexpr SpritePart kSprites[] = {
    {"Cart", "Graphics/cart", "down"},
    {"Legs", "Graphics/player/legs", "down_idle"},
    {"Arms", "Graphics/player/arms", "down_idle"},
    {"Head", "Graphics/player/head", "down_idle"},
    {"MaskGun", "Graphics/maskgun", "right"},
    {"Shield", "Graphics/shield", "right"},
    {"ArmPepperspray", "Graphics/player/armpepperspray", "down"},
    {"SupportImage", "Graphics/supportimage", "brick"},
    {"Turret", "Graphics/tankturret", "5"},
    {"RiotTruckShield", "Graphics/riottruckshield", "5"},
    {"LaserFlash", "Graphics/laserflash", "1"},
    {"bodySprite", nullptr, nullptr},
};

// Ordered clockwise in steps of 45 degrees from the right, because the constructor turns shape i
// by i * 45. The names must match those of cartDirection.
constexpr const char* kCartDirections[] = {"right", "downright", "down", "downleft",
                                           "left",  "upleft",    "up",   "upright"};

void addShape(rk::Node& to, const std::string& name, rk::Shape2D shape, rk::Vec2 at, double degrees, bool disabled) {
    auto* s = to.emplaceChild<rk::CollisionShape2D>(name, shape);
    s->setPosition(at);
    s->setRotationDegrees(degrees);
    s->setDisabled(disabled);
}

// Adds the suffix at most once. That matters for the legs, whose name is kept while deathStatus is
// not 0 and would otherwise grow to "down_idle_idle". With `skipGun`, "down_gun" stays as it is,
// while "left" becomes "left_idle".
void addIdle(std::string& name, bool skipGun) {
    if (name.find("_idle") != std::string::npos) return;
    if (skipGun && name.find("_gun") != std::string::npos) return;
    name += "_idle";
}

}  // namespace

// Builds the whole node tree in code. The other methods find these children by name, several
// without a null test, so renaming or dropping one here breaks them.
ClonePlayer::ClonePlayer() : RemoteAvatar("ClonePlayer") {
    enemyType = 0;
    ammoAntifaShields = 1;
    hasRiotTruckShield = 1;
    hasMace = hasSpray = true;
    for (const SpritePart& p : kSprites) {
        auto* sprite = emplaceChild<rk::AnimatedSprite>(p.name);
        if (p.frames) sprite->setFrames(p.frames);
        if (p.animation) sprite->setAnimation(p.animation);
    }
    part("Cart")->setPosition({0, 10});
    part("SupportImage")->setScale({0.5, 0.5});
    part("Cart")->hide();
    part("Turret")->hide();
    part("RiotTruckShield")->hide();
    part("LaserFlash")->hide();
    part("SupportImage")->hide();
    part("ArmPepperspray")->hide();
    part("Shield")->hide();
    emplaceChild<rk::AnimatedSprite>("Triangle")->hide();
    // The name plate is drawn in the level over the head, so it moves with the avatar.
    auto* plate = emplaceChild<rk::Node2D>("name");
    // The offset is from the avatar's origin; ready() places the label relative to this plate.
    plate->setPosition({0, -70});
    auto* label = plate->emplaceChild<WorldText>("Label");
    label->style.size = kNameSize;
    label->style.align = rk::TextAlign::Center;
    emplaceChild<rk::Tween>("flashTween");
    emplaceChild<rk::Tween>("Thrust_tween");
    for (const SpritePart& p : {SpritePart{"fire", "Graphics/fire", "burn"}, SpritePart{"tea", "Graphics/tea", "default"},
                                SpritePart{"sparks", "Graphics/sparks", "spark"}}) {
        auto* sprite = emplaceChild<rk::AnimatedSprite>(p.name);
        sprite->setFrames(p.frames);
        sprite->setAnimation(p.animation);
        sprite->hide();
    }
    emplaceChild<rk::Tween>("megaphoneTween");
    emplaceChild<rk::Line2D>("Hose")->hide();
    // One-shot matters for GunTimer: sprayStep releases a puff when it finds the timer stopped and
    // then starts it again.
    for (const char* t : {"GunTimer", "MaskRotationTimer"}) emplaceChild<rk::Timer>(t)->setOneShot(true);
    part("LaserFlash")->emplaceChild<rk::Tween>("Tween");

    // The body on foot, and one shape per vehicle picture, all of those disabled until chosen.
    addShape(*this, "CollisionShape2D", rk::CircleShape{11}, {0, 14}, 0, false);
    for (int i = 0; i < 8; ++i) {
        addShape(*this, std::string("Cart_") + kCartDirections[i], rk::RectangleShape{{30, 16}}, {0, 12}, i * 45.0,
                 true);
    }
    for (int n = 1; n <= 16; ++n) {
        // Frame "5" points right; the frames turn clockwise by 22.5 degrees.
        const double a = (n - 5) * 22.5;
        // For n = 9 the angle is (9 - 5) * 22.5 = 90, pointing down. The truck's shield then sits
        // 62 px out at (0, 70), turned with the hull. The names match the animation names and
        // sectors that chooseVehicle works with.
        const std::string k = std::to_string(n);
        addShape(*this, "tank" + k, rk::RectangleShape{{48, 30}}, {0, 8}, a, true);
        addShape(*this, "riottruck" + k, rk::RectangleShape{{56, 30}}, {0, 8}, a, true);
        addShape(*this, "Shield_" + k, rk::RectangleShape{{6, 32}}, rk::Vec2{0, 8} + rk::fromAngleDegrees(a) * 62, a,
                 true);
    }
}

// Finds a child sprite by name and remembers it. A remembered node is used only while it still
// exists, is still a child of this avatar and still has the name; otherwise it is searched for
// again. A missing sprite gives null and is looked up anew on each call.
rk::AnimatedSprite* ClonePlayer::part(std::string_view name) const {
    for (PartSlot& slot : parts_) {
        if (slot.name != name) continue;
        rk::AnimatedSprite* s = slot.node.get();
        if (!s || s->parent() != this || s->name() != name) {
            s = dynamic_cast<rk::AnimatedSprite*>(findChild(name));
            slot.node = s;
        }
        return s;
    }
    auto* s = dynamic_cast<rk::AnimatedSprite*>(findChild(name));
    parts_.push_back({std::string(name), s});
    return s;
}

void ClonePlayer::ready() {
    masternode_ = MainGame::above(*this);
    // Climbs from the parent and stops at the nearest ancestor that has a "Network" child. Without
    // one, network_ stays null and the code below skips the online set-up.
    for (rk::Node* n = parent(); n && !network_; n = n->parent()) network_ = dynamic_cast<Network*>(n->findChild("Network"));
    if (network_ && network_->connectionGameMode != 0) setCollisionLayerBit(19, true);
    if (network_) {
        onClient = network_->connectionType == 2;
        gameMode = network_->connectionGameMode;
    }
    connectTimers();
    if (auto* ai = dynamic_cast<rk::Timer*>(findChild("AITimer"))) ai->stop();
    if (auto* plate = dynamic_cast<rk::CanvasItem*>(findChild("name"))) {
        const rk::Color tint = modulate();
        // Takes the team colour but keeps the plate's own alpha, so its transparency is not
        // overwritten.
        plate->setModulate({tint.r, tint.g, tint.b, plate->modulate().a});
        if (auto* label = dynamic_cast<WorldText*>(plate->findChild("Label"))) {
            // The text must be set before extent() is read, since the offset depends on its size.
            label->setText(displayName);
            // Centred over the head, its last line ending at the plate.
            const rk::Vec2 e = label->extent();
            label->setPosition({-e.x / 2, -e.y});
        }
    }
    if (rk::AnimatedSprite* flash = part("LaserFlash")) {
        flash->animationFinished.connect(this, "flash", [this] { _on_LaserFlash_animation_finished(); });
    }
    // Shows or hides the mask gun and shield for a weapon that was set before the avatar entered
    // the tree.
    changeWeapon(weaponEquipped);
}

void ClonePlayer::changeWeapon(int newWeapon) {
    weaponEquipped = newWeapon;
    // Codes 1 and 2 share this sprite (2 is the crossbow), 5 and 6 share the shield. Any other
    // code hides both.
    part("MaskGun")->setVisible(newWeapon == 1 || newWeapon == 2);
    part("Shield")->setVisible(newWeapon == 5 || newWeapon == 6);
}

void ClonePlayer::arm_reset() {
    rk::AnimatedSprite* arms = part("Arms");
    // playThrow connects without a one-shot flag, so the connection is removed here; otherwise
    // each later end of an arm animation would call this again.
    arms->animationFinished.disconnect(this, "arm_reset");
    arms->setSpeedScale(1);
    part("Head")->show();
    // Must be cleared before calcAngle, which leaves the arms alone while a throw is playing.
    isThrowing = 0;
    calcAngle(gunRotation);
}

// Second half of a throw. State 1 is the wind-up, in which calcAngle sets the "_throw" animation
// and holds it on frame 1; this goes on with that same animation from frame 2, and state 2 keeps
// calcAngle from replacing it until arm_reset.
void ClonePlayer::playThrow() {
    isThrowing = 2;
    rk::AnimatedSprite* arms = part("Arms");
    arms->setSpeedScale(2);
    arms->play();
    arms->setFrame(2);
    arms->animationFinished.connect(this, "arm_reset", [this] { arm_reset(); });
    part("SupportImage")->hide();
}

void ClonePlayer::holdThrowable(int kind) {
    struct Look {
        double scale;
        const char* animation;
    };
    static constexpr Look kLooks[] = {{0.5, "brick"}, {0.7, "molotov"}, {0.5, "teargas"}, {0.3, "soup"}};
    // The kinds count from 1, the table from 0. An unknown kind leaves the held picture as it is.
    if (kind < 1 || kind > 4) return;
    const Look& look = kLooks[kind - 1];
    rk::AnimatedSprite* held = part("SupportImage");
    held->setScale({look.scale, look.scale});
    held->setAnimation(look.animation);
    held->show();
}

void ClonePlayer::showSprayArm(bool on) {
    rk::AnimatedSprite* held = part("SupportImage");
    rk::AnimatedSprite* arm = part("ArmPepperspray");
    if (!on) {
        arm->hide();
        held->hide();
        return;
    }
    arm->show();
    held->setAnimation(weaponEquipped == 7 ? "pepperspray" : "spraypaint");
    held->setScale({1.2, 1.2});
    held->show();
}

// Runs at the end of both flash animations: after "1" it starts "2" and fades it over 0.2 s, and
// when "2" ends it hides the sprite.
void ClonePlayer::_on_LaserFlash_animation_finished() {
    rk::AnimatedSprite* flash = part("LaserFlash");
    if (flash->animation() == "1") {
        flash->play("2");
        if (auto* t = dynamic_cast<rk::Tween*>(flash->findChild("Tween"))) {
            t->interpolateAlpha(flash, 1, 0, 0.2);
            t->start();
        }
    } else if (flash->animation() == "2") {
        flash->hide();
    }
}

void ClonePlayer::switchShape(const std::string& from, const std::string& to) {
    // The change is deferred because shapes must not be switched while the physics step is using
    // them. A name without a shape is skipped, which covers the first change away from a picture
    // that has none.
    if (auto* s = dynamic_cast<rk::CollisionShape2D*>(findChild(from))) s->setDisabledDeferred(true);
    if (auto* s = dynamic_cast<rk::CollisionShape2D*>(findChild(to))) s->setDisabledDeferred(false);
}

// Codes 4 and 5 are the tank and the riot truck, which take their picture from vehicleAngle and so
// can turn on the spot. The light vehicles 1 to 3 follow their velocity.
void ClonePlayer::chooseVehicle() {
    rk::AnimatedSprite* cart = part("Cart");
    part("Legs")->hide();
    const bool heavy = isCart == 4 || isCart == 5;
    if (heavy) part("MaskGun")->hide();
    // The bike's animation keeps pace with its movement: normal rate at a speed of 250, half at
    // 125.
    if (isCart == 2) cart->setSpeedScale(velocity.length() / 250);
    // A standing light vehicle has no direction of travel, so it keeps the last picture.
    if (!heavy && velocity == rk::Vec2{}) return;
    const double facing = heavy ? vehicleAngle : rk::angleDegrees(velocity);
    const std::string present = cart->animation();
    if (heavy) {
        const std::string n = std::to_string(avatar_frames::sector(facing));
        if (isCart == 4) {
            // The turret follows the gun and not the hull, so it is compared and changed
            // separately.
            const std::string turret = std::to_string(avatar_frames::sector(gunRotation));
            if (turret != turret_which) {
                turret_which = turret;
                part("Turret")->setAnimation(turret);
            }
            if ("tank" + n != present) {
                // Hull shapes have the same names as their animations, so the present picture also
                // names the shape to switch off.
                switchShape(present, "tank" + n);
                cart->setAnimation("tank" + n);
            }
            return;
        }
        rk::AnimatedSprite* truckShield = part("RiotTruckShield");
        // Read before the change, because the shield's shape is named after its picture: going
        // from 5 to 6 disables "Shield_5" and enables "Shield_6".
        const std::string before = truckShield->animation();
        if ("riottruck" + n != present) {
            switchShape(present, "riottruck" + n);
            cart->setAnimation("riottruck" + n);
            if (hasRiotTruckShield == 1) {
                switchShape("Shield_" + before, "Shield_" + n);
                truckShield->setAnimation(n);
            } else {
                truckShield->hide();
            }
        }
        return;
    }
    const std::string dir(avatar_frames::cartDirection(facing));
    // Bike and air vehicle change only their picture; the golf cart below also switches its
    // collision shape.
    if (isCart == 2 && "bike" + dir != present) cart->setAnimation("bike" + dir);
    if (isCart == 3 && "air" + dir != present) cart->setAnimation("air" + dir);
    if (isCart == 1 && dir != present) {
        switchShape("Cart_" + present, "Cart_" + dir);
        cart->setAnimation(dir);
    }
}

// Chooses the frames of all body parts from the aim and the velocity. The names are first gathered
// in fields, then given the idle suffix, and only then put on the sprites, so a throw can still
// change them in between.
void ClonePlayer::calcAngle(double deg) {
    // A gunRotation of exactly 0 falls back to the angle passed in.
    const double a = gunRotation == 0 ? deg : gunRotation;
    if (isCart != 0) chooseVehicle();
    if (deathStatus == 0) {
        // Standing still counts as facing 0 degrees, which is the mirrored "left". With
        // deathStatus set, the legs keep their last choice.
        const auto l = avatar_frames::legs(velocity == rk::Vec2{} ? 0 : rk::angleDegrees(velocity));
        legs_animation = std::string(l.name);
        legs_flip_h = l.flipped;
        legsChosen = true;
    }
    const bool gunWeapon = weaponEquipped == 1 || weaponEquipped == 2 || weaponEquipped == 5 || weaponEquipped == 6;
    const auto arms = gunWeapon ? avatar_frames::gunArms(a) : avatar_frames::arms(deg);
    arms_what = std::string(arms.name);
    arms_flip_h = arms.flipped;

    if (weaponEquipped == 1 || weaponEquipped == 2) {
        rk::AnimatedSprite* flash = part("LaserFlash");
        if (flash->visible()) flash->setOffset(rk::fromAngleDegrees(a) * 110);
        const auto g = avatar_frames::gun(a);
        rk::AnimatedSprite* maskGun = part("MaskGun");
        if (weaponEquipped == 2) {
            // The crossbow has a single picture pointing down, so it is turned by the aim minus
            // 90: aiming right gives -90. It still takes its depth from the gun table.
            maskGun->setAnimation("crossbow_down");
            maskGun->setFlipH(false);
            maskGun->setRotationDegrees(a - 90);
        } else {
            maskGun->setAnimation(g.name);
            maskGun->setFlipH(g.flipped);
            maskGun->setRotationDegrees(g.rotation);
        }
        maskGun->setZIndex(g.depth);
    }
    if (weaponEquipped == 5 || weaponEquipped == 6) {
        const auto s = avatar_frames::shield(a);
        std::string name(s.name);
        // The shield's look depends on ammoAntifaShields: with 1, "down" becomes "antifa_down";
        // with 3, "legion_down"; other values use the plain picture.
        if (weaponEquipped == 6 && ammoAntifaShields == 1 && name.find("antifa") == std::string::npos) name = "antifa_" + name;
        if (weaponEquipped == 6 && ammoAntifaShields == 3 && name.find("legion") == std::string::npos) name = "legion_" + name;
        rk::AnimatedSprite* held = part("Shield");
        held->setAnimation(name);
        held->setFlipH(s.flipped);
        held->setZIndex(s.depth);
    }
    const auto h = avatar_frames::head(gunRotation);
    head_animation = std::string(h.name);
    head_flip_h = h.flipped;

    // Below 1 on both axes counts as standing, so a small leftover speed does not keep the walking
    // frames running. Gun arms have no idle form and are passed over.
    if (std::fabs(velocity.x) < 1 && std::fabs(velocity.y) < 1) {
        addIdle(legs_animation, false);
        addIdle(head_animation, false);
        addIdle(arms_what, true);
    }
    rk::AnimatedSprite* legsSprite = part("Legs");
    // Until legs have been chosen once, the sprite keeps the animation from the constructor.
    if (legsChosen) {
        legsSprite->setAnimation(legs_animation);
        legsSprite->setFlipH(legs_flip_h);
    }
    if (isCart != 0) legsSprite->hide();
    rk::AnimatedSprite* headSprite = part("Head");
    headSprite->setAnimation(head_animation);
    headSprite->setFlipH(head_flip_h);

    rk::AnimatedSprite* armsSprite = part("Arms");
    if (isThrowing == 1) {
        // The wind-up joins head and arms in one picture: "down_idle" becomes "down_throw",
        // mirrored like the head, and the separate head is hidden until arm_reset shows it again.
        std::string pose = head_animation;
        if (const auto idle = pose.find("_idle"); idle != std::string::npos) pose.erase(idle, 5);
        armsSprite->setAnimation(pose + "_throw");
        armsSprite->setFlipH(head_flip_h);
        headSprite->hide();
        armsSprite->setFrame(1);
        armsSprite->stop();
        head_animation = pose;
        part("SupportImage")->setZIndex(3);
    } else if (isThrowing != 2 && !isSpraying) {
        // Not reached during a playing throw or while spraying, since playThrow and sprayStep
        // choose the arms themselves.
        armsSprite->setAnimation(arms_what);
        armsSprite->setFlipH(arms_flip_h);
    }
}

void ClonePlayer::process(double dt) {
    if (teaMode) teaStep(dt);
    if (weaponEquipped == 16 && isSpraying) hoseStep(dt);
    rk::Tween* mega = megaphone_.get();
    // The cached tween is tested like the sprites in part(): one that is gone or has moved
    // elsewhere is looked up again.
    if (!mega || mega->parent() != this) {
        mega = dynamic_cast<rk::Tween*>(findChild("megaphoneTween"));
        megaphone_ = mega;
    }
    if (mega && mega->isActive()) megaphonePose();
    if ((weaponEquipped == 7 || weaponEquipped == 10) && isSpraying) sprayStep();
    RemoteAvatar::process(dt);
    // Depth relative to the local player, inside the shared band only.
    const LevelPlayer* me = masternode_ ? masternode_->player1() : nullptr;
    const auto z = static_cast<int>(std::trunc(position().y - (me ? me->position().y : 0)));
    // Level with the local player gives 375, and 100 px lower gives 475, in front of it.
    // Differences of 400 or more keep the last depth. Without a local player the comparison is
    // with y = 0.
    if (z > -400 && z < 400) setZIndex(z + 375);
}

// The truck's nozzle position for each of its 16 pictures: "riottruck5" gives the fifth entry,
// (44, -90). Any other picture, or a number outside 1 to 16, gives a zero offset.
rk::Vec2 ClonePlayer::nozzleOffset(std::string_view cartFrame) {
    static constexpr std::array<rk::Vec2, 16> kNozzle{{{0, -107}, {-7, -98}, {10, -108}, {21, -112}, {44, -90},
                                                       {38, -103}, {6, -99}, {12, -90}, {0, -98}, {1, -97},
                                                       {-30, -90}, {-60, -77}, {-39, -86}, {-65, -90}, {-20, -95},
                                                       {-37, -98}}};
    if (!cartFrame.starts_with("riottruck")) return {};
    const std::string_view n = cartFrame.substr(9);
    int k = 0;
    for (char c : n) {
        // Testing k before it is multiplied keeps it at 169 or less, so a long row of digits
        // cannot overflow.
        if (c < '0' || c > '9' || k > 16) return {};
        k = k * 10 + (c - '0');
    }
    return k >= 1 && k <= 16 ? kNozzle[static_cast<std::size_t>(k - 1)] : rk::Vec2{};
}

void ClonePlayer::hoseStep(double dt) {
    hoseClock_ += dt;
    const rk::Vec2 nozzle = nozzleOffset(part("Cart")->animation());
    const rk::Vec2 dir = rk::fromAngleDegrees(gunRotation);
    if (auto* hose = dynamic_cast<rk::Line2D*>(findChild("Hose"))) {
        hose->setPosition(nozzle);
        const std::array<rk::Vec2, 2> line{rk::Vec2{0, 0}, dir * 20};
        hose->setPoints(line);
    }
    // The hose line above is redrawn on every call; only the jet waits for the interval.
    if (hoseClock_ <= kJetEvery || !masternode_ || !parent()) return;
    // Set to zero and not lowered by the interval, so a long frame releases one jet and not
    // several to catch up.
    hoseClock_ = 0;
    auto jet = masternode_->library().get("PepperspraySmoke").instanceAs<PepperspraySmoke>();
    if (!jet) jet = std::make_unique<PepperspraySmoke>();
    jet->theType = "watercannon";
    jet->theDirection = dir * PepperspraySmoke::kWaterSpeed;
    // On a client another player's jets only show: that player's own machine reports what they hit.
    jet->byWho = network_ && network_->connectionType == 2 ? -999 : enemyType;
    // The id and the collision exception both keep the jet away from the avatar that fires it,
    // next to whose body it starts.
    jet->exceptInstanceID = instanceId();
    // A global position, because the jet becomes a sibling of the avatar and not its child.
    jet->setPosition(globalPosition() + rk::Vec2{0, 8} + nozzle + dir * 20);
    jet->addCollisionExceptionWith(this);
    parent()->addChildNode(std::move(jet));
}

// The pose is refreshed on each call, while puffs are paced by GunTimer.
void ClonePlayer::sprayStep() {
    const double d = gunRotation;
    rk::AnimatedSprite* arms = part("Arms");
    arms->setAnimation("macebody");
    // The picture faces left, so it is mirrored for aims within 90 degrees of the right.
    arms->setFlipH(!(d > 90 || d < -90));
    rk::AnimatedSprite* can = part("SupportImage");
    // In effect true for aims above -23 or below -156; between these the player aims upward, and
    // can and arm are drawn behind the body.
    const bool front = (d > -23 && d <= 112) || d > 112 || d < -156;
    can->setFlipH(d > -68 && d <= 112);
    can->setZIndex(front ? 2 : -2);
    can->setPosition(rk::fromAngleDegrees(d) * 20);
    rk::AnimatedSprite* arm = part("ArmPepperspray");
    arm->setZIndex(front ? 2 : -2);
    arm->setAnimation("down");
    arm->setRotationDegrees(d - 90);
    auto* gunTimer = dynamic_cast<rk::Timer*>(findChild("GunTimer"));
    const bool stocked = weaponEquipped == 7 ? hasMace : hasSpray;
    // Also returns when the can is empty or there is no level, so addPuff can use masternode_ and
    // parent() without testing them.
    if (!gunTimer || !gunTimer->isStopped() || !stocked || !masternode_ || !parent()) return;
    gunTimer->start(kPuffEvery);
    // Each puff strays by up to 10 degrees, and it starts 20 px out along its own direction, not
    // the exact aim.
    const double angle = d + rk::randReal(levelRandom(*this), -10, 10);
    const rk::Vec2 dir = rk::fromAngleDegrees(angle);
    const rk::Vec2 at = globalPosition() + rk::Vec2{0, 8} + dir * 20;
    // Puffs with the code -999 act on nothing: the sprayer's own machine reports the real hits.
    if (weaponEquipped == 7) {
        addPuff<PepperspraySmoke>("PepperspraySmoke", dir, at);
    } else {
        addPuff<Spraypaint>("Spraypaint", dir, at);
    }
}

// Serves both puff types, which need the same fields: theDirection, byWho and exceptInstanceID. If
// the library has no such scene, a bare puff is made instead.
template <class Puff>
void ClonePlayer::addPuff(std::string_view scene, rk::Vec2 dir, rk::Vec2 at) {
    auto puff = masternode_->library().get(scene).instanceAs<Puff>();
    if (!puff) puff = std::make_unique<Puff>();
    puff->theDirection = dir * kPuffSpeed;
    puff->byWho = -999;
    puff->exceptInstanceID = instanceId();
    puff->setPosition(at);
    puff->addCollisionExceptionWith(this);
    parent()->addChildNodeDeferred(std::move(puff));
}

void ClonePlayer::megaphonePose() {
    rk::AnimatedSprite* held = part("SupportImage");
    const double d = gunRotation;
    // The raise stops at 80 degrees. With a megaphoneRotation of 95 and an aim to the right, the
    // picture is turned -80; to the left it is turned +80, so it tilts upward on both sides.
    const double raise = std::min(megaphoneRotation, 80.0);
    const bool left = d > 90 || d < -90;
    held->setPosition({left ? -15.0 : 15.0, -10});
    held->setRotationDegrees(left ? raise : -raise);
    held->setFlipH(!left);
}

void installClonePlayer(SceneLibrary& library) {
    // Each request builds a new avatar with its full node tree; the weapon and name are applied
    // later, in ready().
    library.add("ClonePlayer", [] { return std::make_unique<ClonePlayer>(); });
}

}  // namespace game
