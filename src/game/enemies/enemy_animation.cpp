// The enemy's look: facing angle and walk animations, the machines' sector frames and shapes, the animation
// suffixes, draw order, held sprites, the commit to the body sprite, and what the ends of animations set off.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_codes.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The small name helpers from here on edit animation names in place or just test them. A search
// text that is not found leaves the name as it was.
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
bool endsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

// Cuts a trailing suffix such as "_idle" at the last underscore.
void cutSuffix(std::string& name, std::string_view suffix) {
    // Acts only when the suffix closes the name: "walking_left_idle" becomes "walking_left", while
    // a name with "_idle" in the middle stays whole.
    if (endsWith(name, suffix)) name.resize(name.size() - suffix.size());
}

// Cuts by count without looking at the text, so the caller must know what stands at the end: 5 for
// "_idle", 9 for "_punching" or "_throwing". A name of n characters or fewer becomes empty rather
// than wrapping the size below zero.
void dropLast(std::string& name, std::size_t n) { name.resize(name.size() > n ? name.size() - n : 0); }

// Searches from the start again after each cut, so a match formed by joining the two halves goes
// too. The part must not be empty: an empty text is found at 0 every time and the loop would not
// end.
void eraseAll(std::string& name, std::string_view part) {
    for (std::size_t at = name.find(part); at != std::string::npos; at = name.find(part)) name.erase(at, part.size());
}

void replaceFirst(std::string& name, std::string_view from, std::string_view to) {
    if (const std::size_t at = name.find(from); at != std::string::npos) name.replace(at, from.size(), to);
}

// Gives null when the child is absent or is not a collision shape, so callers test the result
// before use.
rk::CollisionShape2D* shapeNamed(const rk::Node& n, const std::string& name) {
    return dynamic_cast<rk::CollisionShape2D*>(n.findChild(name));
}

// Either shape may be missing and is then skipped. The enabling request comes second, so if both
// names are the same, the last request leaves that shape on.
void switchShape(const rk::Node& n, const std::string& off, const std::string& on) {
    if (auto* s = shapeNamed(n, off)) s->setDisabledDeferred(true);
    if (auto* s = shapeNamed(n, on)) s->setDisabledDeferred(false);
}

// Hose mount offsets of the riot truck by sector frame 1 to 16.
constexpr rk::Vec2 kHoseMount[16] = {{-2, -109}, {2, -113}, {-36, -128}, {45, -114}, {-70, -86}, {47, -103},
                                     {-35, -99}, {14, -98},  {0, -103},   {-7, -97},  {10, -100}, {-76, -77},
                                     {70, -94},  {-59, -98}, {34, -115},  {-37, -103}};

}  // namespace

// Kinds 60 and 55 use numbered sector frames; the others that come here use eight-way names. Both
// paths store the result in animation_which as well as on the sprite, so commitAnimation later
// writes the same name and not a stale one.
void Enemy::machineFrames(double angle) {
    if (!sprite_) return;
    if (enemyType == 60 || enemyType == 55) {
        const int n = enemy::sectorFrame(angle);
        const std::string frame = std::to_string(n);
        const std::string old = sprite_->animation();
        // The frame number is also the name of the matching shape. Turning from frame 3 to 4 swaps
        // shape "3" for "4" on kind 60, and "Cart_3" for "Cart_4" on kind 55, so the shapes need
        // touching only when the frame changes.
        if (frame != old) {
            if (enemyType == 60) {
                switchShape(*this, old, frame);
            } else {
                switchShape(*this, "Cart_" + old, "Cart_" + frame);
                if (bannerOffsetX2 == 1) switchShape(*this, "Shield_" + old, "Shield_" + frame);
                if (shield_) shield_->setAnimation(frame);
                // Frames count from 1 and the table from 0: frame 1 reads entry 0, (-2, -109). A
                // sector number outside 1 to 16 would read past the table.
                enemyDroneMovedir = kHoseMount[n - 1];
            }
            sprite_->setFlipH(false);
            sprite_->setAnimation(frame);
        }
        animation_which = frame;
        animation_flip_h = false;
        // The turret has its own angle, kept in enemyCameraStatus, so it is checked on each call,
        // even when the body's frame has not changed.
        if (enemyType == 60 && shield_) {
            const std::string turret = std::to_string(enemy::sectorFrame(enemyCameraStatus));
            if (shield_->animation() != turret) shield_->setAnimation(turret);
        }
        return;
    }
    const std::string name(enemy::eightWayName(angle));
    if (name != sprite_->animation()) {
        if (weaponStatusStatus == 0) {
            if (auto* arm = dynamic_cast<rk::Node2D*>(findChild("ArmPepperspray")); arm && enemyType == 42) arm->hide();
            if (support_) support_->hide();
        }
        // The sprite may still show an idle variant, while the shapes go by the plain name.
        // Cutting "_idle" first lets "Cart_" plus the old name find the shape to switch off.
        std::string old = sprite_->animation();
        cutSuffix(old, "_idle");
        switchShape(*this, "Cart_" + old, "Cart_" + name);
        sprite_->setAnimation(name);
    }
    animation_which = name;
    animation_flip_h = false;
}

void Enemy::facingAnimation() {
    // A zero facing has no angle, so deg keeps its last value and an enemy that stands still goes
    // on looking the same way.
    const bool faced = facing != rk::Vec2{};
    if (faced) deg = rk::angleDegrees(facing);

    // Boss 9 loses its glasses below 80 % health.
    if (enemyType == 9 && faced && support_ && support_->visible()) {
        if (deg >= 45 && deg <= 135) {
            support_->setAnimation("walking_down"), support_->setFlipH(false);
        } else if (deg > -45 && deg < 45) {
            // Angle 0 is right and 90 is down. The unmirrored "walking_right" frames serve the
            // left side and the mirrored ones the right, here as in the generic rule below.
            support_->setAnimation("walking_right"), support_->setFlipH(true);
        } else if (deg >= -135 && deg <= -45) {
            support_->setAnimation("walking_up");
        } else {
            support_->setAnimation("walking_right"), support_->setFlipH(false);
        }
        // The maximum is tested first to avoid dividing by zero. Hiding support_ also makes this a
        // single event, because the whole block runs only while support_ is visible.
        if (enemyMaxHealth > 0 && enemyHealth / enemyMaxHealth < 0.8) {
            support_->hide();
            if (portal()) {
                // The dropped glasses are a separate sprite under portal(), not a child of this
                // enemy, so they stay where they fell while the boss walks on.
                auto glasses = std::make_unique<rk::Sprite>();
                glasses->setTexture("Graphics/Murdek/glasses-down.png");
                glasses->setPosition(position());
                glasses->setRotationDegrees(rk::randReal(random(), -45, 45));
                glasses->setZIndex(-750);
                portal()->addChildDeferred(std::move(glasses));
            }
            if (connectionType() == 1) {
                master_->network().appendEvent(Json{{"a", "gg"}, {"i", static_cast<std::int64_t>(instanceId())}});
            }
            if (level() == 2) {
                if (LevelPlayer* p1 = playernode()) p1->chatBox("LOL knocked those dumb glasses\nright off his fascist face!");
            }
        }
    }

    // Kind rules.
    switch (enemyType) {
        case 11:
        case 12:
        case 16:
            // These kinds have a name for each side and need no mirroring. Exactly 90 or -90
            // counts as right.
            animation_which = deg > 90 || deg < -90 ? "walking_left" : "walking_right";
            animation_flip_h = false;
            break;
        case 31:
            animation_which = "walking_right";
            animation_flip_h = deg >= -90 && deg <= 90;
            break;
        case 13:
            animation_which = "walking_left";
            animation_flip_h = deg >= -90 && deg <= 90;
            break;
        case 61:
            // var6 steps the entrance: -1 shows "spawn", -5 shows "spawn2", and other values walk.
            // The animation-finished handler moves it from -1 to -5 and then to 0.
            animation_which = var6 == -1 ? "spawn" : var6 == -5 ? "spawn2" : "walking";
            animation_flip_h = false;
            break;
        case 60:
        case 55:
        case 40:
        case 41:
        // Kinds 60 and 55 take their body angle from bannerHolder2Z, not from deg, so their frame
        // can differ from the facing direction.
        case 42: machineFrames(enemyType == 60 || enemyType == 55 ? bannerHolder2Z : deg); break;
        default: break;
    }

    // The generic four-way rule.
    static constexpr int kOwnLook[] = {-100, 100, 11, 12, 13, 14, 16, 31, 40, 41, 42, 50, 55, 56, 60, 61};
    // Kinds below zero that do not target the player pass even with a zero facing, so they can
    // still turn toward their target while standing.
    bool generic = faced || (enemyType < 0 && !isPlayerTarget());
    for (int k : kOwnLook) generic = generic && enemyType != k;
    if (enemyType == 35) {
        // While the flash shows, kind 35 keeps its current pose; commitAnimation makes the same
        // test before it writes to the sprite.
        if (auto* flash = dynamic_cast<rk::Node2D*>(findChild("LaserFlash")); flash && flash->visible()) generic = false;
    }
    if (generic) {
        const bool facesTarget = enemyType < 0 && enemyNPCActivated && !isPlayerTarget();
        // deg is borrowed for the angle to the target and put back after the choice, so only the
        // picture looks at the target and later steps still read the real direction.
        realdeg = deg;
        if (facesTarget && target()) {
            const rk::Vec2 to = targetPosition() - position();
            if (to != rk::Vec2{}) deg = rk::angleDegrees(to);
        }
        // The borders belong to down and up: 45 gives down and 44 gives right, -135 gives up and
        // -136 gives left.
        if (deg >= 45 && deg <= 135) {
            animation_which = "walking_down", animation_flip_h = false;
        } else if (deg > 135 || deg < -135) {
            animation_which = "walking_right", animation_flip_h = false;
        } else if (deg >= -135 && deg <= -45) {
            animation_which = "walking_up", animation_flip_h = false;
        } else {
            // For the right side most kinds mirror "walking_right", but kind 1 shows
            // "walking_left" unmirrored.
            animation_which = enemyType == 1 ? "walking_left" : "walking_right";
            animation_flip_h = enemyType != 1;
        }
        if (facesTarget) deg = realdeg;
    }

    // The Tharvel boss and its copies show their swing, roar and horn frames.
    if (enemyType == 26 && bannerHolder2Z > 2.5 && bannerHolder2Z < 3.5) {
        auto* flag = dynamic_cast<rk::Node2D*>(findChild("flag"));
        animation_which = "attack";
        animation_flip_h = flag && flag->rotationDegrees() >= 100;
        if (sprite_) sprite_->setFlipH(animation_flip_h);
    }
    // The name goes straight to the sprite and the direction is cleared for as long as the status
    // is 1 or 2. The animation-finished handler sets the status back to 0, which ends this
    // override.
    if (enemyType == 15 && (enemyDroneStatus == 1 || enemyDroneStatus == 2)) {
        animation_which = enemyDroneStatus == 1 ? "roar" : "horn";
        if (sprite_) sprite_->setAnimation(animation_which);
        direction = {};
    }
}

// ---------------------------------------------------------------------------------------------------------
// Suffixes.

void Enemy::idleSuffix() {
    // These kinds, and any enemy in movement mode 31, keep their name without a suffix but still
    // count as idle through bannerIsIdle, the field a holder reads from its banner below.
    static constexpr int kExempt[] = {-100, 100, 10, 11, 12, 13, 14, 15, 26, 40, 41, 50, 55, 58, 60, 61};
    bool exempt = movementMode == 31;
    for (int k : kExempt) exempt = exempt || enemyType == k;
    if (exempt) {
        bannerIsIdle = 1;
        return;
    }
    // A name that already shows an action or is already idle is left alone, so repeated calls do
    // not stack "_idle" twice.
    for (std::string_view w : {"punching", "_idle", "mace", "throwing", "medic", "crying", "stab", "running"}) {
        if (contains(animation_which, w)) return;
    }
    if (holdingBanner == -1) {
        animation_which += "_idle";
        // The mirror flag is set only when the idle name for the left is formed; the walking name
        // for the same side stays unmirrored.
        if (enemyType == 16 && animation_which == "walking_left_idle") animation_flip_h = true;
        return;
    }
    // A holder goes idle only together with its banner. The banner is looked up by id on each
    // call, and if it cannot be found the name stays without a suffix.
    Enemy* banner = asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(holdingBannerInstance)));
    if (banner && banner->bannerIsIdle == 1) animation_which += "_idle";
}

void Enemy::animationSuffixes() {
    // The punch timer is the pause between blows: the animation-finished handler starts it, and
    // until it runs out no new "_punching" is added. For example, "walking_right_idle" becomes
    // "walking_right_punching".
    if (enemyActivity == 1 && !punchTimer_.running(*this)) {
        if (enemyType == 58) {
            if (!contains(animation_which, "attack")) animation_which = "attack_right";
        } else if (!contains(animation_which, "_punching")) {
            cutSuffix(animation_which, "_mace");
            cutSuffix(animation_which, "_idle");
            animation_which += "_punching";
        }
    }
    if (enemyActivity == 2) {
        // Punch and idle marks must go before the run mark is added: "walking_left_punching" turns
        // into "walking_left_run", not a name with both.
        eraseAll(animation_which, "_punching");
        eraseAll(animation_which, "_idle");
        if (!endsWith(animation_which, "_run")) animation_which += "_run";
        if (sprite_) sprite_->setSpeedScale(2);
    }
    if (enemyThrowStatus == -1) {
        // The suffix has to go first because the tests below compare whole names:
        // "walking_up_idle" must become "walking_up" to get its offset.
        if (contains(animation_which, "idle")) dropLast(animation_which, 5);
        const bool lefty = enemyType == 8 || enemyType == 35;
        // This is the mirroring last put on the sprite, not animation_flip_h, which is applied
        // only at the commit.
        const bool flipped = sprite_ && sprite_->flipH();
        rk::Vec2 offset;
        int mirror = -1;  // -1 unchanged, 0 no, 1 yes
        if (animation_which == "walking_up") {
            offset = {lefty ? -21.0 : 21.0, 6};
        } else if (animation_which == "walking_down") {
            offset = {lefty ? 25.0 : -25.0, -19};
        } else if (animation_which == "walking_right") {
            offset = flipped ? rk::Vec2{-31, -8} : rk::Vec2{31, -8};
            mirror = flipped ? 0 : 1;
        }
        if (shield_) {
            shield_->setPosition(offset);
            if (mirror >= 0) shield_->setFlipH(mirror == 1);
            if (enemyType == 8) shield_->setAnimation("teargas");
            if (enemyType == -1) shield_->setAnimation("brick");
            if (sprite_) shield_->setZIndex(sprite_->zIndex());
            // A zero offset means that no direction matched, so the held object is hidden rather
            // than drawn at the enemy's origin.
            shield_->setVisible(offset != rk::Vec2{});
        }
        if (!contains(animation_which, "throwing")) animation_which += "_throwing";
        // Freezes the wind-up on its first frame. animation_playing must be cleared as well, or
        // commitAnimation would start the sprite again.
        if (sprite_) sprite_->stop(), sprite_->setFrame(0);
        animation_playing = false;
    } else if (enemyThrowStatus == 1) {
        // The released throw plays at double speed. When it ends, the animation-finished handler
        // sets the status to 2 and the speed back to 1.
        animation_playing = true;
        if (contains(animation_which, "idle")) dropLast(animation_which, 5);
        if (!contains(animation_which, "throwing")) animation_which += "_throwing";
        if (sprite_) sprite_->setSpeedScale(2);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Draw order and held sprites.

void Enemy::drawOrder() {
    LevelPlayer* p1 = playernode();
    if (!p1) return;
    // The order follows the vertical distance to player 1, so whoever stands lower on the screen
    // is drawn in front. An enemy 120 lower gets zindex 120 and its body 120 + 375 = 495.
    zindex = static_cast<int>(rk::cutTowardZero(position().y - p1->position().y));
    // Beyond this range the sprites keep the order they had. zindex itself is already updated,
    // which is why heldSprites and commitAnimation test the range again.
    if (zindex <= -400 || zindex >= 400) return;
    // Added after the range test, so zindex can end above 400: 350 becomes 455. Later tests then
    // treat the enemy as outside the range.
    if (isSitting != -1) zindex += 105;
    if (enemy::isBanner(enemyType)) {
        // A fallen banner keeps the -500 it was given when it settled, below the walking bodies.
        if (deathStatus != 0) return;
        if (sprite_) sprite_->setZIndex(zindex + 375);
        // Holders are ordered by their banner, so that group stays together. For the same reason
        // the body rule further down skips an enemy that holds a banner. Both holders use
        // bannerHolder1Z.
        for (std::int64_t h : {bannerHolder1, bannerHolder2}) {
            Enemy* holder = h > 0 ? asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(h))) : nullptr;
            if (holder && holder->sprite_) holder->sprite_->setZIndex(zindex + static_cast<int>(bannerHolder1Z));
        }
        return;
    }
    if (auto* bubble = newTextBoxNode.get(); bubble && talkStatus == 1) bubble->setZIndex(zindex + 1000);
    if (sprite_ && holdingBanner == -1 && enemyType != 13 && enemyType != 14 && enemyType != 15) {
        sprite_->setZIndex(zindex + 375);
    }
    // One step above the body's 375, so the part on top is not hidden by it.
    if ((enemyType == 55 || enemyType == 60) && shield_) shield_->setZIndex(zindex + 376);
    if (enemyType == 59) {
        if (auto* arm = dynamic_cast<rk::Node2D*>(findChild("arm"))) arm->setZIndex(zindex + 373);
    }
    if (holdingSign != 0) {
        // The stored id may belong to a sign that has since left this enemy; the parent test keeps
        // its order from being changed here.
        if (auto* sign = dynamic_cast<rk::Node2D*>(rk::instanceFromId(holdingSign)); sign && sign->parent() == this) {
            sign->setZIndex(zindex + 375);
        }
    }
    if (fire_ && fire_->visible()) fire_->setZIndex(zindex - 1);
}

void Enemy::heldSprites() {
    // Outside the range only the draw order is skipped; pictures, mirroring and rotation are still
    // updated.
    const bool inWindow = zindex > -400 && zindex < 400;
    // The gun of riot cops with guns, militia and boogers.
    if ((enemyType == 6 || enemyType == 7 || enemyType == 29) && shield_) {
        if (facing != rk::Vec2{}) deg = rk::angleDegrees(facing);
        // Each case picks the nearest drawn direction and turns the sprite by what is left over.
        // At 60 degrees it takes "down_right", drawn for 45, and rotates by 15; at 170 it takes
        // the mirrored "right" and rotates by -10.
        const double d = deg;
        const int ride = isAttached != -1 ? 20 : 0;
        std::string_view name;
        bool mirrored = false;
        double rotation = 0;
        int step = 0;
        if (d > -23 && d <= 23) {
            name = "right", rotation = d;
        } else if (d > 23 && d <= 67) {
            name = "down_right", rotation = d - 45;
        } else if (d > 67 && d <= 112) {
            name = "down", rotation = d - 90;
        } else if (d > 112 && d < 156) {
            name = "down_right", mirrored = true, rotation = d - 135;
        } else if (d >= 156) {
            name = "right", mirrored = true, rotation = d - 180;
        } else if (d < -156) {
            name = "right", mirrored = true, rotation = d + 180;
        } else if (d >= -156 && d < -112) {
            name = "up_right", mirrored = true, rotation = d + 135, step = -1;
        } else if (d >= -112 && d <= -68) {
            name = "up", mirrored = true, rotation = d + 90, step = -1;
        } else {
            name = "up_right", rotation = d + 45, step = -1;
        }
        shield_->setFlipH(mirrored);
        // Facing up, the step of -1 puts the gun at 374, just behind the body's 375. An attached
        // enemy's gun is raised by 20 more.
        if (inWindow) shield_->setZIndex(zindex + ride + 375 + step);
        if (isStunned == 0) {
            shield_->setAnimation(name);
            shield_->setRotationDegrees(rotation);
        }
    }
    // The tree ripper's body faces its way.
    if (enemyType == 59 && sprite_ && deathStatus == 0) {
        // A horizontal direction of exactly 0 matches neither line, so the body keeps the side it
        // last faced.
        if (direction.x > 0) sprite_->setAnimation("right"), sprite_->setFlipH(false);
        if (direction.x < 0) sprite_->setAnimation("right"), sprite_->setFlipH(true);
        // The saw arm follows only a clear sideways drive, never during a cut.
        if (arm_ && movementMode != 161 && std::abs(direction.x) > 0.3 &&
            (arm_->animation() != sprite_->animation() || arm_->flipH() != sprite_->flipH())) {
            arm_->setAnimation(sprite_->animation());
            arm_->setFlipH(sprite_->flipH());
        }
    }
    // The shield comrade's umbrella or shield points at what it fights.
    if (enemyType == -2) {
        // Saved here and restored at the end of the block, so aiming the umbrella or shield does
        // not change the enemy's own direction.
        realdeg = deg;
        if (facing != rk::Vec2{}) deg = rk::angleDegrees(facing);
        if (!target()) {
            // With no target the timer's handler is called at once instead of waiting for the
            // timer, and the aim stays on the facing angle.
            if (deathStatus == 0) _on_AITimer_timeout();
        } else if (!isPlayerTarget()) {
            deg = rk::angleDegrees(targetPosition() - position());
        }
        const double d = deg;
        std::string_view uName, sName;
        bool uFlip = false, sFlip = false;
        int step = 0;
        // The umbrella has pictures for the left side only and mirrors them for the right, while
        // the shield has its own lower left and lower right. At 60 degrees that gives a mirrored
        // "downleft" and a plain "down_right".
        if (d >= -22 && d < 23) {
            uName = "left", uFlip = true, sName = "right";
        } else if (d >= 23 && d < 67) {
            uName = "downleft", uFlip = true, sName = "down_right";
        } else if (d >= 67 && d < 112) {
            uName = "down", sName = "down";
        } else if (d >= 112 && d <= 156) {
            uName = "downleft", sName = "down_left";
        } else if (d > 156 || d <= -157) {
            uName = "left", sName = "right", sFlip = true;
        } else if (d > -157 && d <= -113) {
            uName = "upleft", sName = "up_left", step = -2;
        } else if (d > -113 && d <= -68) {
            uName = "up", sName = "up", step = -2;
        } else {
            uName = "upleft", uFlip = true, sName = "up_left", sFlip = true, step = -2;
        }
        // An umbrella takes precedence: when there is one, shield_ is not updated here. whatshield
        // then records the name with any "_action" ending.
        if (auto* u = dynamic_cast<rk::AnimatedSprite*>(umbrella.get())) {
            std::string n(uName);
            if (target() && !isPlayerTarget() && distanceToPlayer < 12000) n += "_action";
            u->setAnimation(n);
            u->setFlipH(uFlip);
            whatshield = n;
            if (inWindow) u->setZIndex(zindex + 375);
        } else if (shield_) {
            shield_->setFlipH(sFlip);
            if (inWindow) shield_->setZIndex(zindex + 375 + step);
            if (isStunned == 0) shield_->setAnimation(sName);
            whatshield = sName;
        }
        deg = realdeg;
    }
    // The riot cop's shield; at a guard post the body turns with it.
    if (enemyType == 4 && shield_) {
        if (facing != rk::Vec2{}) deg = rk::angleDegrees(facing);
        const bool post = var6 == -5;
        if (post && targetType == TargetType::Player && distanceToPlayer > 92000) {
            // Entry var8 - 1 gives the watch direction: 1 looks up (-90), 3 right, 5 down, 7 left
            // (180). Other values keep the current angle. deg is not restored afterwards, so a
            // blow tested against this enemy's deg also sees the watch direction.
            static constexpr double kPost[] = {-90, -45, 0, 45, 90, 135, 180, -135};
            const int k = static_cast<int>(var8);
            if (k >= 1 && k <= 8) deg = kPost[k - 1];
        }
        const double d = deg;
        std::string_view name;
        int step = 0;
        if (d >= -22 && d < 23) {
            name = "right";
        } else if (d >= 23 && d < 67) {
            name = "down_right";
        } else if (d >= 67 && d < 112) {
            name = "down";
        } else if (d >= 112 && d <= 156) {
            name = "down_left";
        } else if (d > 156 || d <= -157) {
            name = "left";
        } else if (d > -157 && d <= -113) {
            name = "up_left", step = -1;
        } else if (d > -113 && d <= -68) {
            name = "up", step = -1;
        } else {
            name = "up_left", step = -1;
        }
        shield_->setAnimation(name);
        shield_->setFlipH(false);
        whatshield = name;
        if (inWindow) shield_->setZIndex(zindex + 375 + step);
        // At a post the body takes its side from the shield's name. Left uses the unmirrored
        // "walking_right" and right the mirrored one, as in the four-way rule.
        if (post && deathStatus == 0) {
            if (name == "up_left" || name == "up") {
                animation_which = "walking_up";
            } else if (name == "left") {
                animation_which = "walking_right", animation_flip_h = false;
            } else if (name == "right") {
                animation_which = "walking_right", animation_flip_h = true;
            } else {
                animation_which = "walking_down";
            }
            // The name was just replaced as a whole, so an idle suffix added earlier is lost and
            // has to be put back.
            if (!animation_playing) animation_which += "_idle";
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The commit.

void Enemy::commitAnimation() {
    // From death on this function no longer changes the body's animation, so the last frame set by
    // the animation-finished handler stays in place.
    if (deathStatus != 0) {
        // A masked rioter and a fallen statue keep their extra sprite just in front of the body.
        const bool masked = enemyType >= 1 && enemyType <= 3 && lastShotByWhat == "mask";
        if ((masked || enemy::isStatue(bannerType)) && support_ && zindex > -400 && zindex < 400) {
            support_->setZIndex(zindex + 376);
        }
        return;
    }
    // An idle suffix added to an empty name leaves only "_idle"; facing down is the fallback.
    if (animation_which == "_idle") animation_which = "walking_down_idle";
    // With status 0 or 2 no throw is in progress, so "walking_up_throwing" returns to
    // "walking_up".
    if (contains(animation_which, "throwing") && (enemyThrowStatus == 0 || enemyThrowStatus == 2)) {
        dropLast(animation_which, 9);
    }
    if (enemy::isComrade(enemyType) && master_->levelCompleted == 1) animation_which = "crying";
    // For these kinds the sprite's animation and mirroring are not written here, but playing or
    // stopping it further down still applies to them.
    const bool own = enemyType == 100 || enemyType == -100 || enemyType == 14 || enemyType == 17;
    if (!own && sprite_) {
        if (enemy::isBystander(enemyType) && isAttached == 1) {
            // An attached bystander runs: "walking_left_idle" ends as "running_left".
            replaceFirst(animation_which, "walking", "running");
            eraseAll(animation_which, "_idle");
        }
        bool applies = !animation_which.empty() && isStunned == 0 && enemyType != 56 && enemyType != 57 &&
                       enemyType != 58;
        if (enemyType == 35) {
            if (auto* flash = dynamic_cast<rk::Node2D*>(findChild("LaserFlash")); flash && flash->visible()) applies = false;
        }
        if (applies) {
            sprite_->setAnimation(animation_which);
            sprite_->setFlipH(animation_flip_h);
        }
    }
    if (sprite_) {
        // A stunned enemy keeps its current picture and is also stopped, so it freezes in
        // mid-step. Kind 50 is stopped here on every call.
        if (animation_playing && enemyType != 50 && isStunned == 0) {
            sprite_->play();
        } else {
            sprite_->stop();
        }
    }
    animation_which_old = animation_which;
}

// ---------------------------------------------------------------------------------------------------------
// The ends of animations: blows land, throws end, banners settle.

void Enemy::_on_AnimatedSprite_animation_finished() {
    if (!sprite_ || !master_) return;
    // This copy is edited by the blocks below, so their order counts: once the throw block has cut
    // its suffix, the punch test reads the shortened name.
    std::string anim = sprite_->animation();
    // Both places must change together. If only the sprite were set, the next commitAnimation
    // could write the old name back.
    auto setBoth = [&](const std::string& name) {
        sprite_->setAnimation(name);
        animation_which = name;
    };
    auto holdLast = [&](std::string_view name) {
        sprite_->setAnimation(name);
        sprite_->setFrame(sprite_->frameCount());
    };
    if (deathStatus != 0 && enemyType == 16) return holdLast("crying");
    if (deathStatus != 0 && enemyType == 59) return holdLast("right_dead");
    // The legion leader's lance leaves its hand.
    if (enemyType == 57 && contains(anim, "stabbing")) {
        // commitAnimation does not write animations for kinds 56, 57 and 58, so the return to
        // walking has to reach the sprite from here.
        replaceFirst(anim, "stabbing", "walking");
        setBoth(anim);
        bannerOffsetX1 = bannerOffsetX2 = 0;
        enemyDroneStatus = enemyCameraStatus = 0;
        throwLance();
        if (onScreen(position())) playSound("legion_throw");
    }
    if (enemyType == 61) {
        if (anim == "spawn") var6 = -5;
        if (anim == "spawn2") var6 = 0, setBoth("walking");
    }
    // The legionary's wind-up becomes its stab run.
    if (enemyType == 56 && (enemyCameraStatus == 1 || enemyCameraStatus == 7)) {
        // Wind-up 1 leads to run 2 and wind-up 7 to run 8. A name such as "stabbing_up" turns into
        // "stabrun_up".
        enemyCameraStatus = enemyCameraStatus == 1 ? 2 : 8;
        sprite_->setSpeedScale(1);
        eraseAll(anim, "_idle");
        replaceFirst(anim, "stabbing", "stabrun");
        setBoth(anim);
        // Up and down come from the name; sideways has one name for both sides, so the mirroring
        // decides: mirrored is right, unmirrored is left.
        const char* on = contains(anim, "_up") ? "sword_up" : contains(anim, "_down") ? "sword_down"
                         : sprite_->flipH()    ? "sword_right"
                                               : "sword_left";
        // Goes through all four shapes so that exactly the chosen one can hit and a sword left
        // over from an earlier stab is switched off.
        for (const char* s : {"sword_up", "sword_down", "sword_left", "sword_right"}) {
            if (auto* shape = shapeNamed(*this, s)) shape->setDisabled(std::string_view(s) != on);
        }
        return;
    }
    if (enemyType == 35 && contains(anim, "firing_")) replaceFirst(anim, "firing_", "walking_"), setBoth(anim);
    if (enemyType == 26) {
        if (contains(anim, "attack")) {
            setBoth("walking_right");
            if (auto* flag = dynamic_cast<rk::Node2D*>(findChild("flag"))) flag->hide();
        } else if (contains(anim, "die")) {
            holdLast("die");
        }
    }
    if (enemyType == 15) {
        if (anim == "attack") {
            sprite_->setSpeedScale(1);
            if (auto* flag = dynamic_cast<rk::Node2D*>(findChild("flag"))) flag->hide();
            setBoth("walking_right");
            LevelPlayer* p1 = playernode();
            sprite_->setFlipH(p1 && position().x > p1->position().x);
        } else if (anim == "roar" || anim == "horn") {
            enemyDroneStatus = 0;
            animation_which = "walking_down";
            sprite_->setSpeedScale(1);
        }
    }
    if ((enemyType == 10 || enemyType == 9) && contains(anim, "crying")) holdLast("crying");
    // A fallen banner settles.
    if (contains(anim, "fall")) {
        // The non-zero status makes drawOrder and commitAnimation return early for this banner, so
        // the low draw order and last frame set below are not overwritten.
        deathStatus = 1;
        enemyHealth = -1;
        sprite_->setZIndex(-500);
        holdLast(anim);
        // Numbered banners from 100 up have a shape such as "100COLLISION". Smaller types use the
        // name in animation_which, which holdLast leaves untouched; type 6 has a second shape
        // ending in "2".
        if (bannerType >= 100) {
            if (auto* s = shapeNamed(*this, std::to_string(bannerType) + "COLLISION")) s->setDisabledDeferred(true);
        } else {
            if (auto* s = shapeNamed(*this, animation_which)) s->setDisabledDeferred(true);
            if (bannerType == 6) {
                if (auto* s = shapeNamed(*this, animation_which + "2")) s->setDisabledDeferred(true);
            }
        }
        if (rk::Node* own = findChild("BannerCollision")) {
            // Below this child the numbered shapes carry the bare number, "100", without the
            // ending used above.
            const std::string key = bannerType >= 100 ? std::to_string(bannerType) : animation_which;
            if (auto* s = shapeNamed(*own, key)) s->setDisabledDeferred(true);
        }
        LevelPlayer* p1 = playernode();
        if (bannerType == 100 && p1) links().startSpawnTimer(*p1, position(), 0.5);
        // Type 101 starts its spawn 100 lower than the banner and completes the level, but only
        // when player 1 is present.
        if (bannerType == 101 && p1) {
            links().startSpawnTimer(*p1, position() + rk::Vec2{0, 100}, 0.5);
            setStory(6, 1);
            master_->completeLevel();
        }
    }
    // The end of a throw.
    if (contains(anim, "throwing")) {
        dropLast(anim, 9);
        setBoth(anim);
        sprite_->stop();
        // Status 2 marks the throw as finished: animationSuffixes then adds no throw suffix, and
        // commitAnimation strips one that is left.
        enemyThrowStatus = 2;
        animation_playing = false;
        sprite_->setSpeedScale(1);
    }
    // A melee blow lands.
    const bool punching = contains(anim, "punching");
    // Any punching animation counts as a blow, except that kind -5 needs to be a bystander with
    // isZombie set. Kind 58 has no punching name and goes by its activity.
    const bool blow = (punching && enemyType != -5) || (enemy::isBystander(enemyType) && isZombie != 0 && punching) ||
                      (enemyType == 58 && enemyActivity == 1);
    if (!blow) return;
    if (enemyType == 58) {
        setBoth("walking_right");
    } else {
        dropLast(anim, 9);
        setBoth(anim);
    }
    // These pauses hold back the next "_punching" suffix: 0.3 for kinds 1 and 2, twice that for 3
    // and 5. Other kinds start no timer here.
    if (enemyType == 1 || enemyType == 2) punchTimer_.start(*this, 0.3);
    if (enemyType == 3 || enemyType == 5) punchTimer_.start(*this, 0.6);
    rk::Node2D* t = target();
    if (!t) {
        _on_AITimer_timeout();
        return;
    }
    EnemyLinks& links = this->links();
    // Points from the target to the attacker. Its dot product with the target's facing is positive
    // when the attacker stands in front: a target facing right gives 1 for an attacker on its
    // right and -1 for one on its left.
    const rk::Vec2 fromTarget = (position() - t->position()).normalized();
    if (isPlayerTarget()) {
        auto* player = dynamic_cast<LevelPlayer*>(t);
        // The distance is checked when the blow ends, so a player who moved more than 100 away
        // during the swing is not hit. Other targets have no such check here.
        if (!player || position().distanceTo(t->position()) > 100) return;
        if (player->weaponEquipped == 5 || player->weaponEquipped == 6) {
            // With weapon 5 or 6 in hand the player is hit only from behind the gun's direction.
            // Exactly sideways gives 0 and still counts as blocked.
            if (rk::fromAngleDegrees(links.gunRotation(*player)).dot(fromTarget) < 0) {
                links.gotHit(*player, "punch", this);
            } else if ((enemyType == 3 || enemyType == 4) && onScreen(position())) {
                playSound("shieldhit");
            }
            return;
        }
        links.gotHit(*player, "punch", this);
        return;
    }
    if (targetType != TargetType::NPC && targetType != TargetType::Enemy) return;
    // The push points away from the attacker and grows with distance: a target 20 to the right
    // gets (100, 0).
    const rk::Vec2 push = (t->position() - position()) * 5;
    const std::int64_t byWho = enemyType;
    Enemy* victim = asEnemy(t);
    const bool bearer = victim ? (victim->enemyType == -2 || victim->enemyType == 4) : false;
    if (bearer) {
        // Kinds -2 and 4 stop a blow from the front half and take one from behind. The return
        // below applies either way, so a blocked blow does not reach the general hit at the end.
        if (rk::fromAngleDegrees(victim->deg).dot(fromTarget) < 0) victim->gotShot("punch", push, byWho);
        return;
    }
    // A remote player's avatar (kind 0) with a hand shield blocks a blow from the front, as its player would.
    const auto* facts = !victim && dynamic_cast<const AvatarFields*>(t) ? dynamic_cast<const ShotFacts*>(t) : nullptr;
    if (facts) {
        const bool blocked =
            carriesHandShield(facts->shotWeapon()) && rk::fromAngleDegrees(facts->shotFacing()).dot(fromTarget) >= 0;
        // An avatar without a hand shield is hit from any side; with one, only from behind.
        if (!blocked) {
            if (auto* s = dynamic_cast<Shootable*>(t)) s->gotShot("punch", push, byWho);
        }
        return;
    }
    // Only the word passed on differs; the push and the attacker's kind are the same for a bite
    // and a punch.
    const bool bites = enemyType == 1 || enemyType == -4 || enemyType == -5;
    if (auto* s = dynamic_cast<Shootable*>(t)) s->gotShot(bites ? "bite" : "punch", push, byWho);
}

}  // namespace game
