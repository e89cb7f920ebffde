// EnemyReplica::calcAngle: the body animation, mirroring and held sprites a replica draws for the host's facing
// angle and animation code, and the idle pose it takes when it stops.
#include <string>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/replicas/enemy_replica.h"
#include "game/replicas/replica_facing.h"

namespace game {
namespace {

bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Removes every occurrence, not just the first. `part` must not be empty: an empty text is found
// each time and erases nothing, so the loop would not end.
std::string without(std::string s, std::string_view part) {
    for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part)) s.erase(at, part.size());
    return s;
}

bool oneOf(int k, std::initializer_list<int> kinds) {
    for (int x : kinds) {
        if (x == k) return true;
    }
    return false;
}

// Kinds whose body never turns idle by itself (vehicles, bosses, banners, fixed machines).
bool keepsPose(int k) { return oneOf(k, {-100, 100, 10, 11, 12, 13, 14, 15, 26, 40, 41, 50, 55, 58, 59, 60, 61}); }

// Where the hijack area's shape sits for each of the tank's 16 facings. Entry 0 belongs to sector
// 1, so vehicle16 reads it with the sector minus one.
constexpr rk::Vec2 kTankTakeover[16] = {{0, 66},      {-33, 53.5},  {-70, 47},   {-86.5, 37}, {-89.5, 22},
                                        {-96, -7},    {-71, -23.5}, {-33.5, -39}, {-1, -46},  {44.5, -39.5},
                                        {75, -21},    {86, -12},    {80, 19},    {72.5, 28},  {46.5, 39},
                                        {14, 50}};
// The same table for the riot truck, also starting at sector 1.
constexpr rk::Vec2 kTruckTakeover[16] = {{6, 77},       {-65, 57},     {-73.5, 56.5}, {-104.5, 39.5},
                                         {-106.5, 33.5}, {-102.5, -2},  {-71, -23.5},  {-79.5, -56.5},
                                         {0, -64},      {84, -37},     {91, -18},     {104.5, 10},
                                         {116.5, 34.5}, {117, 37.5},   {73.5, 56.5},  {26, 89.5}};

}  // namespace

// Adds the idle suffix to the current animation, so the facing is kept: "walking_up" becomes
// "walking_up_idle". Busy animations and ones already idle are left alone.
void EnemyReplica::idleOnStop() {
    if (!sprite_ || keepsPose(enemyType)) return;
    const std::string& a = sprite_->animation();
    if (!replica::isBusyAnimation(a) && !has(a, "_idle")) sprite_->setAnimation(a + "_idle");
}

// Works in stages: weapon pose, idle pose, held sprites, body by kind, then the host's animation
// code, which can override the body. Several stages return early. `force` breaks a throwing pose
// and prevents the idle one.
void EnemyReplica::calcAngle(double d, bool force) {
    // Stored before any return, so the last angle is known even when nothing is redrawn.
    lastDeg = d;
    if (enemyType == 50 || !sprite_) return;
    const std::string current = sprite_->animation();
    if (has(current, "_throwing") && !force) return;
    if (!sprite_->playing() && weaponAmmo == 0 && enemyType != 55) sprite_->play();
    if (weaponAmmo > 0 && enemyType != 55) {
        // Old suffixes are stripped first so they do not pile up: "walking_left_idle" becomes
        // "walking_left_punching", held on frame 3. Kind 5 plays its mace animation instead.
        const std::string base = without(without(without(current, "_punching"), "_idle"), "_mace");
        if (enemyType == 5) {
            sprite_->play(base + "_mace");
        } else {
            sprite_->play(base + "_punching");
            sprite_->stop();
            sprite_->setFrame(3);
        }
    }
    // Still means under 1 on both axes with no animation code from the host and no forced draw.
    const bool still = std::abs(velocity.x) < 1 && std::abs(velocity.y) < 1 && serverAnimationCode == 0 && !force;
    // Kind 56, and kind 57 while stabbing, are left out because `legion` below chooses their
    // standing pose.
    if (still && !keepsPose(enemyType) && enemyType != 56 && !(enemyType == 57 && stabState == 1)) {
        const std::string& a = sprite_->animation();
        if (!replica::isBusyAnimation(a)) {
            if (!has(a, "_idle")) sprite_->setAnimation(a + "_idle");
            if (enemyType == 16) sprite_->setFlipH(false);
            // Returning here keeps the last walking direction, so a standing replica does not turn
            // with new angles.
            return;
        }
    }
    if (deathStatus != 0 || enemyType == 13 || enemyType == 14 || enemyType == 100) return;

    // Held sprites.
    if (shield_ && (enemyType == 6 || enemyType == 7 || enemyType == 29)) {
        const replica::ShieldPose p = replica::gunPose(d);
        shield_->setAnimation(p.animation);
        shield_->setFlipH(p.mirrored);
        shield_->setRotationDegrees(p.rotation);
        shield_->setZIndex(p.depth);
    }
    if (enemyType == -2 || enemyType == 4) {
        const replica::ShieldAndUmbrella p = replica::shieldPose(d);
        // If there is an umbrella it is the only one posed; the shield is handled only without
        // one. The umbrella is touched only when its name or mirroring changes.
        if (umbrella_) {
            umbrella_->setZIndex(p.shield.depth);
            const std::string name = std::string(p.umbrella) + (umbrellaAction != 0 ? "_action" : "");
            if (umbrella_->animation() != name || umbrella_->flipH() != p.umbrellaMirrored) {
                umbrella_->setAnimation(name);
                umbrella_->setFlipH(p.umbrellaMirrored);
            }
        } else if (shield_) {
            shield_->setAnimation(p.shield.animation);
            shield_->setFlipH(p.shield.mirrored);
            shield_->setZIndex(p.shield.depth);
        }
    }
    if (enemyType == 9 && support_ && support_->visible()) {
        // 90 is down and -90 up. The sideways picture is used as it is for angles near 180 and
        // mirrored for those near 0; the upward one keeps the mirroring it had.
        if (d >= 45 && d <= 135) {
            support_->setAnimation("walking_down");
            support_->setFlipH(false);
        } else if (d > 135 || d < -135) {
            support_->setAnimation("walking_right");
            support_->setFlipH(false);
        } else if (d >= -135 && d <= -45) {
            support_->setAnimation("walking_up");
        } else {
            support_->setAnimation("walking_right");
            support_->setFlipH(true);
        }
    }

    // Body animation N and its mirroring.
    std::string n;
    // Starts from the present mirroring, so kinds that do not choose one below keep it.
    bool mirrored = sprite_->flipH();
    const replica::FourWay four = replica::fourWay(d);
    // Kinds 56 and 57 are set here directly because they also need control over playing: standing
    // stops on the idle picture, while walking and stabbing restart a stopped sprite. `n` and
    // `mirrored` are filled in for the final step as well.
    auto legion = [&](std::string_view prefix) {
        n = std::string(prefix) + std::string(four.ending);
        mirrored = four.mirrored;
        if (prefix == "walking") {
            if (still) {
                n += "_idle";
                sprite_->setAnimation(n);
                sprite_->stop();
            } else {
                sprite_->setAnimation(n);
                if (!sprite_->playing()) sprite_->play();
            }
        } else {
            sprite_->setAnimation(n);
            if (prefix == "stabbing" && !sprite_->playing()) sprite_->play();
        }
        sprite_->setFlipH(mirrored);
    };
    // Turns a vehicle to one of 16 facings. Going from "3" to "4" the truck disables Cart_3 and
    // enables Cart_4, and does the same with its Shield_ shapes while the shield is up.
    auto vehicle16 = [&](double angle, bool truck) {
        const int sector = replica::sector16(angle);
        n = std::to_string(sector);
        // The sprite's animation name is the record of the current facing, so it must be read
        // before the new one is set. An unchanged facing returns without touching any shape.
        const std::string old = sprite_->animation();
        if (old == n) return;
        const std::string prefix = truck ? "Cart_" : "";
        setShape(prefix + old, false, true);
        setShape(prefix + n, true, true);
        if (truck && shieldUp == 1) {
            setShape("Shield_" + old, false, true);
            setShape("Shield_" + n, true, true);
        }
        if (truck && shield_) shield_->setAnimation(n);
        sprite_->setAnimation(n);
        if (auto* area = findChild("takeover")) {
            if (auto* s = dynamic_cast<rk::CollisionShape2D*>(area->findChild("CollisionShape2D"))) {
                s->setPosition((truck ? kTruckTakeover : kTankTakeover)[sector - 1]);
            }
        }
    };
    switch (enemyType) {
        case 11: case 12: case 16:
            n = (d > 90 || d < -90) ? "walking_left" : "walking_right";
            mirrored = false;
            break;
        case 40: case 41: {
            static constexpr std::string_view kRows[9] = {"right", "downright", "down", "downleft", "left",
                                                          "left",  "upleft",    "up",   "upright"};
            // gunRow's result must lie within 0 to 8. Rows 4 and 5 both draw left.
            n = kRows[replica::gunRow(d)];
            break;
        }
        case 61: {
            auto* flash = dynamic_cast<rk::CanvasItem*>(findChild("summonflash"));
            n = flash && flash->visible() ? "spawn3" : "walking";
            break;
        }
        case 59: {
            n = "right";
            mirrored = d >= 90 || d < -90;
            if (mirrored != sprite_->flipH()) {
                // The arm is mirrored only when the body changes side, so the two stay matched
                // with what startCut sets.
                if (auto* arm = dynamic_cast<rk::AnimatedSprite*>(findChild("arm"))) arm->setFlipH(mirrored);
            }
            break;
        }
        case 58: {
            n = attacking == 1 || biteTarget != 0 ? "attack_right" : "walking_right";
            mirrored = d >= -90 && d < 90;
            sprite_->setSpeedScale(2);
            // Nothing changed, so the animation is not set again; this also skips the host's
            // animation code below.
            if (sprite_->animation() == n && sprite_->flipH() == mirrored) return;
            break;
        }
        case 17:
            n = "walking_left";
            mirrored = d >= -90 && d <= 90;
            break;
        case 57:
            legion(stabState == 1 ? "stabbing" : "walking");
            break;
        case 56:
            legion(stabState == 2 ? "stabrun" : stabState == 1 ? "stabbing" : "walking");
            break;
        case 60:
            vehicle16(d, false);
            // The turret has its own angle and can point elsewhere than the hull, so its sector is
            // worked out separately.
            if (shield_) {
                const std::string turret = std::to_string(replica::sector16(turretAngle));
                if (shield_->animation() != turret) shield_->setAnimation(turret);
            }
            n = std::to_string(replica::sector16(d));
            break;
        case 55:
            vehicle16(d, true);
            n = std::to_string(replica::sector16(d));
            break;
        default:
            n = "walking" + std::string(four.ending);
            mirrored = four.mirrored;
            // Kind 1 has its own picture for left, so the mirrored right one is replaced by it.
            if (enemyType == 1 && four.ending == "_right" && mirrored) {
                n = "walking_left";
                mirrored = false;
            }
            break;
    }

    // The host's animation code.
    switch (serverAnimationCode) {
        case 0:
            // A forced draw with code 0 puts away what these kinds hold and starts the body
            // playing again, as a throw stops it on frame 0.
            if (force && (enemyType == -1 || enemyType == 8 || enemyType == 35)) {
                if (shield_) shield_->hide();
                sprite_->play();
            }
            break;
        case 1:
            if (force && !has(n, "_throwing")) {
                // "walking_right" becomes "walking_right_throwing", held on frame 0. The thrown
                // object is then placed by that name; sideways it sits at 31 or -31 depending on
                // the mirroring.
                n = without(n, "_idle") + "_throwing";
                sprite_->setAnimation(n);
                sprite_->stop();
                sprite_->setFrame(0);
                if (shield_) {
                    shield_->setAnimation(enemyType == 8 || enemyType == 35 ? "teargas" : "brick");
                    if (n == "walking_up_throwing") {
                        shield_->setPosition({21, 6});
                    } else if (n == "walking_down_throwing") {
                        shield_->setPosition({-25, -19});
                    } else if (n == "walking_right_throwing") {
                        shield_->setPosition({mirrored ? -31.0 : 31.0, -8});
                        shield_->setFlipH(!mirrored);
                    }
                    shield_->show();
                }
            }
            break;
        case 2:
            // Kinds above 50 and negative kinds other than -5 keep their body animation for this
            // code.
            if (!(enemyType > 50 || (enemyType < 0 && enemyType != -5)) && !has(n, "_punching")) {
                n = without(n, "_idle") + "_punching";
            }
            break;
        case 3: case 4:
            n = "walking_down";
            break;
        case 5:
            n = "attack";
            break;
        default:
            break;
    }
    // Applies the result for every path that did not return; for vehicles and legion kinds it
    // repeats the name they have already set unless the host's code changed it.
    sprite_->setAnimation(n);
    sprite_->setFlipH(mirrored);
}

}  // namespace game
