// Per-kind stages of the riot truck, the bike cop and the tank, the vehicles' heading step, and the hijack of a
// truck or tank.
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "game/enemies/enemy.h"
#include "game/enemies/machines_label.h"
#include "game/enemies/machines_links.h"
#include "game/enemies/machines_rules.h"
#include "game/level/main_game.h"
#include "game/player/contact_reads.h"
#include "game/world/bullet.h"
#include "game/world/pepper_spray.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;
using namespace machines;

// The riot truck's water-puff nozzle and the tank's muzzle by body or turret frame "1" to "16".
constexpr rk::Vec2 kNozzle[16] = {{0, -107}, {-7, -98}, {10, -108}, {21, -112}, {44, -90},  {38, -103},
                                  {6, -99},  {12, -90}, {0, -98},   {1, -97},   {-30, -90}, {-60, -77},
                                  {-39, -86}, {-65, -90}, {-20, -95}, {-37, -98}};
// Entry n - 1 belongs to frame n, so the order matters: turret frame "5" puts the flash at (126,
// -11), well to the right of the tank's centre.
constexpr rk::Vec2 kMuzzle[16] = {{-3, -82},  {21, -81},  {70, -74},   {126, -29}, {126, -11}, {105, 25},
                                  {65, -59},  {47, 62},   {-4, 54},    {-48, 61},  {-64, 40},  {-110, 26},
                                  {-129, -14}, {-130, -28}, {-73, 23}, {-20, -84}};

// A missing sprite or a number outside 1 to 16 gives the zero vector, so the puff or flash falls
// back to the unshifted position instead of reading past the table.
rk::Vec2 byFrame(const rk::Vec2 (&table)[16], const rk::AnimatedSprite* s) {
    const std::int64_t n = s ? rk::toInt(s->animation()) : 0;
    return n >= 1 && n <= 16 ? table[n - 1] : rk::Vec2{};
}

}  // namespace

// The first two branches cross the seam and wrap the result. With h 170, a -170 and s 15 the
// heading becomes 185, stored as -175; the next call is within one step and lands on -170 exactly.
// That snap keeps a vehicle from swinging to and fro around its goal.
double vehicleHeadingStep(double h, double a, double s) {
    if (h > 0 && a < -90 && a < h - 180) {
        h += s;
        if (h > 180) h -= 360;
    } else if (h < 0 && a > 90 && a > h + 180) {
        h -= s;
        if (h < -180) h += 360;
    } else if (std::abs(a - h) <= s) {
        h = a;
    } else {
        h += a > h ? s : -s;
    }
    return h;
}

// ---------------------------------------------------------------------------------------------------------
// The riot truck.

void Enemy::riotTruck(double delta) {
    // bannerHolder1Z holds the state between calls: 0 start, 1 decide, 2 wait, 3 drive, 4 water
    // cannon, 5 lunge. bannerOffsetY1 is the clock of the current state and bannerHolder2Z the
    // heading in degrees. The blocks run in sequence on a local copy of the state, so a state
    // chosen by the decision acts in the same call.
    if (movementMode != 55 || isStunned != 0 || enemyType != 55) return;
    rk::RandomSource& rnd = random();
    LevelPlayer* p1 = playernode();
    const double toTargetDeg = rk::angleDegrees(targetPosition() - position());
    // distanceToPlayer is a squared distance, so 80000 means about 283 px.
    const bool near = target() && distanceToPlayer < 80000;
    const bool hoseNear = p1 && within(p1->position(), position(), 600, 350);
    int state = static_cast<int>(bannerHolder1Z);
    // The engine.
    if (state != 2 && state != 4 && near && audio_ && audio_->stream().valid() && !audio_->playing()) audio_->play();
    // Start.
    if (state == 0) {
        bannerHolder1Z = state = 1;
        bannerOffsetY2 = 8000;
        bannerOffsetX2 = 1;
        enemyDroneStatus = 1;
    }
    // Decide.
    if (state == 1) {
        if (near) {
            // Rounding a draw from 0 to 2 favours the middle: below 0.5 waits, 0.5 to 1.5 drives
            // and the rest sprays, so driving comes up about half the time.
            state = static_cast<int>(rk::roundHalfAway(rk::randReal(rnd, 0, 2))) + 2;
            if (state == 3) {
                machineStateLength = rk::randReal(rnd, 6, 12);
                playOn(audio_, "Sounds/rt - move 1.wav");
            }
            // This has to come before the wait's length is drawn, so that a spray turned into a
            // wait gets its own 1 to 3 s and not a leftover length.
            if (state == 4 && bannerOffsetX2 != 1) state = 2;
            if (state == 2) machineStateLength = rk::randReal(rnd, 1, 3);
            if (state == 4) {
                hostEvent(*this, Json{{"a", "rt"}, {"t", 2}, {"i", idOf(*this)}});
                if (hoseNear) playOn(audio_, "Sounds/rt - water.wav");
                if (hose_) hose_->show();
                truckAimMode = static_cast<int>(rk::roundDraw(rnd, 0, 2));
                machineStateLength = rk::randReal(rnd, 10, 16);
                double v = rk::randReal(rnd, 15, 35);
                if (rk::randChance(rnd, 0.5)) v = -v;
                // The jet starts 15 to 35 degrees to one side of the target. With the target at
                // 170 and v at 30 the sum is 200, wrapped to -160. The first swing set below has
                // the sign of v, so it leads away from the target before the pull brings it back.
                enemyCameraStatus = wrap180(toTargetDeg + v);
                truckPuffClock = 0;
                enemyDroneStatus = v < 0 ? -1 : 1;
            }
            // Stored only when the target is near; otherwise the state stays 1 and the question is
            // asked again on the next call.
            bannerHolder1Z = state;
        }
        bannerOffsetY1 = 0;
    }
    // The water cannon.
    if (state == 4) {
        // Must precede the call: truckCannon sets this back to true when the spray ends, and the
        // order reversed would undo that.
        animation_playing = false;
        truckCannon(delta);
        // truckCannon may have gone back to 1. The decision block has already been passed, so the
        // new choice is made on the next call.
        state = static_cast<int>(bannerHolder1Z);
    }
    // Wait, then a second of wind-up before the lunge.
    if (state == 2) {
        if (audio_ && audio_->playing()) audio_->stop();
        bannerOffsetY1 += delta;
        if (bannerOffsetY1 > 0 && bannerOffsetY1 > machineStateLength) {
            // One clock serves both the wait and the wind-up. With a length of 2 it passes 2,
            // jumps to -10 and climbs for a second until it passes -9, where the branch below
            // zeroes it and starts the lunge.
            bannerOffsetY1 = -10;
            hostEvent(*this, Json{{"a", "rt"}, {"t", 4}, {"i", idOf(*this)}});
        } else if (bannerOffsetY1 > -9 && bannerOffsetY1 < 0) {
            // The wind-up's second has passed.
            bannerOffsetY1 = 0;
            bannerHolder1Z = state = 5;
            playOn(audio_, "Sounds/newsounds/rt - lunge 1.wav");
        }
    }
    // The lunge.
    if (state == 5) {
        truckLunge(delta);
        state = static_cast<int>(bannerHolder1Z);
    }
    // Drive.
    if (state == 3) {
        if (audio_ && !audio_->playing()) playOn(audio_, "Sounds/rt - move 2.wav");
        bannerOffsetY1 += delta;
        if (bannerOffsetY1 > machineStateLength) bannerHolder1Z = 1;
        // The truck turns at most 22 degrees a second toward the target, so it drives in wide
        // curves. The sine of the clock adds up to 10 to its speed or takes as much away.
        bannerHolder2Z = vehicleHeadingStep(bannerHolder2Z, toTargetDeg, 22 * delta);
        direction = rk::fromAngleDegrees(bannerHolder2Z) * (enemySpeed + 10 * std::sin(bannerOffsetY1));
    }
}

void Enemy::truckCannon(double delta) {
    rk::RandomSource& rnd = random();
    LevelPlayer* p1 = playernode();
    if (audio_ && !audio_->playing() && p1 && within(p1->position(), position(), 600, 350)) {
        playOn(audio_, "Sounds/rt - water.wav");
    }
    // The jet swings toward the target like a pendulum.
    const double a = rk::angleDegrees(targetPosition() - (position() + enemyDroneMovedir));
    const double angle = enemyCameraStatus;
    // This step is added to the swing speed, not to the angle, so the jet gathers momentum and
    // overshoots. Mode 0 pulls at 6 a second, or 3 once within 20 degrees, and mode 1 at 7. The
    // plain 3 is left for mode 2, whose angle is replaced by the target's further down.
    double s = 3;
    if (truckAimMode == 0) s = std::abs(a - angle) > 20 ? 6 * delta : 3 * delta;
    if (truckAimMode == 1) s = 7 * delta;
    if (angle > 0 && a < -90 && a < angle - 180) {
        enemyDroneStatus += s;
    } else if (angle < 0 && a > 90 && a > angle + 180) {
        enemyDroneStatus -= s;
    } else if (a > angle + s) {
        enemyDroneStatus += s;
    } else if (a < angle - s) {
        enemyDroneStatus -= s;
    }
    // The swing speed is in degrees per call, not per second, and is held to 9 either way. Within
    // one step of the target no branch above changes it, so the jet coasts past.
    enemyDroneStatus = std::clamp(enemyDroneStatus, -9.0, 9.0);
    enemyCameraStatus += enemyDroneStatus;
    if (truckAimMode == 2) enemyCameraStatus = a;
    enemyCameraStatus = wrap180(enemyCameraStatus);
    // After its period the spray goes on until a stop is drawn.
    bannerOffsetY1 += delta;
    if (bannerOffsetY1 > machineStateLength) {
        // Past the period this is drawn on every call. A 0, 1 or 2 becomes the new aim mode, so
        // the aim can change from call to call; a 3 ends the spray and puts back the sound, hose
        // and animation changed at its start.
        truckAimMode = static_cast<int>(rk::roundDraw(rnd, 0, 3));
        if (truckAimMode == 3) {
            bannerHolder1Z = 1;
            if (audio_) audio_->stop();
            hostEvent(*this, Json{{"a", "rt"}, {"t", 3}, {"i", idOf(*this)}});
            if (hose_) hose_->hide();
            animation_playing = true;
        }
    }
    // The hose.
    const rk::Vec2 jet = rk::fromAngleDegrees(enemyCameraStatus);
    if (auto* line = dynamic_cast<rk::Line2D*>(hose_)) {
        line->setPosition(enemyDroneMovedir);
        const rk::Vec2 points[] = {{}, jet * 20};
        line->setPoints(points);
    }
    // A water puff every 0.045 s.
    truckPuffClock += delta;
    // The clock is zeroed instead of reduced by 0.045, so a long frame gives one puff and not
    // several.
    if (truckPuffClock > 0.045 && portal()) {
        truckPuffClock = 0;
        auto puff = master_->library().get("PepperspraySmoke").instanceAs<PepperspraySmoke>();
        if (puff) {
            puff->theType = "watercannon";
            puff->theDirection = jet * 580;
            puff->byWho = enemyType;
            puff->exceptInstanceID = instanceId();
            // With body frame "1" and the jet pointing right, the parts add up to (0, 8) + (0,
            // -107) + (20, 0), so the puff starts at (20, -99) from the truck.
            puff->setPosition(position() + rk::Vec2{0, 8} + byFrame(kNozzle, sprite_) + jet * 20);
            portal()->addChildDeferred(std::move(puff));
        }
    }
}

// The clock sets the phases: half a second of stillness, shaking until 1, the charge until 2, then
// the shield's punch, and back to driving after 4. riotTruck zeroes the clock before the first
// call.
void Enemy::truckLunge(double delta) {
    rk::RandomSource& rnd = random();
    bannerOffsetY1 += delta;
    const double c = bannerOffsetY1;
    if (c > 0.5 && c <= 1) {
        const rk::Vec2 shake{rk::randReal(rnd, -4, 4), rk::randReal(rnd, -4, 4)};
        if (sprite_) sprite_->setOffset(shake);
        if (shield_) shield_->setOffset(shake);
    } else if (c > 1 && c <= 2) {
        if (sprite_) sprite_->setOffset({});
        if (shield_) shield_->setOffset({});
        // The charge still steers, at 20 degrees a second, but at 3.7 times the normal speed, so a
        // target that steps aside quickly is hard to follow.
        bannerHolder2Z = vehicleHeadingStep(bannerHolder2Z, rk::angleDegrees(targetPosition() - position()), 20 * delta);
        direction = rk::fromAngleDegrees(bannerHolder2Z) * (3.7 * enemySpeed);
    } else if (c > 2 && c <= 3) {
        // The shield punches out along the heading and springs back.
        bannerOffsetY1 = 3;
        // The clock was just set to 3 and grows before the next test, so this branch runs once per
        // lunge. The second left until 4 covers the 0.4 s out and the 0.4 s back.
        if (thrust1_) thrust1_->stopAll();
        if (thrust2_) thrust2_->stopAll();
        const rk::Vec2 p = rk::fromAngleDegrees(bannerHolder2Z) * 50;
        // The collision shape goes by the shield's current frame: frame "5" moves the child
        // "Shield_5". Its resting place is read before the tween starts, because the way back
        // needs it.
        auto* shape = shield_ ? findChildAs<rk::CollisionShape2D>("Shield_" + shield_->animation()) : nullptr;
        const rk::Vec2 rest = shape ? shape->position() : rk::Vec2{};
        if (thrust1_ && shield_) {
            thrust1_->removeAll();
            thrust1_->interpolatePosition(shield_, {}, p, 0.4, rk::Transition::Linear);
            thrust1_->interpolateCallback(this, 0.4, "return", [this, p, rest] { riottruckReturnShield(p, rest); });
            thrust1_->start();
        }
        if (thrust2_ && shape) {
            thrust2_->removeAll();
            // The shape reaches its end in 0.3 s, ahead of the picture's 0.4 s, and then waits
            // there until the return callback.
            thrust2_->interpolatePosition(shape, rest, rest + p, 0.3, rk::Transition::Linear);
            thrust2_->start();
        }
    } else if (c > 4) {
        bannerHolder1Z = 3;
        playOn(audio_, "Sounds/rt - move 1.wav");
        // The clock is not zeroed here and runs on from just over 4, so a drawn length of 6 leaves
        // about 2 s of driving.
        machineStateLength = rk::randReal(rnd, 4, 8);
    }
}

// newpos is the punch's offset and startpos the shape's resting place. For a punch of (50, 0) and
// a rest of (10, 0) the shape slides from (60, 0) to (10, 0), while the picture goes from (50, 0)
// to zero. Both outward tweens are stopped first so they don't pull against the return.
void Enemy::riottruckReturnShield(rk::Vec2 newpos, rk::Vec2 startpos) {
    if (thrust1_) thrust1_->stopAll();
    if (thrust2_) thrust2_->stopAll();
    auto* shape = shield_ ? findChildAs<rk::CollisionShape2D>("Shield_" + shield_->animation()) : nullptr;
    if (thrust2_ && shape) {
        thrust2_->removeAll();
        thrust2_->interpolatePosition(shape, startpos + newpos, startpos, 0.4, rk::Transition::Linear);
        thrust2_->start();
    }
    if (thrust1_ && shield_) {
        thrust1_->removeAll();
        thrust1_->interpolatePosition(shield_, newpos, {}, 0.4, rk::Transition::Linear);
        thrust1_->start();
    }
}

// ---------------------------------------------------------------------------------------------------------
// The bike cop.

void Enemy::bikeSteer(rk::Vec2 goal, double delta) {
    // var5 is the throttle in percent. It gains 30 a second, so full speed takes a little over 3 s
    // from standstill, and the bike turns at up to 140 degrees a second. The velocity is kept for
    // bikeCoast to roll on with.
    bannerHolder2Z = vehicleHeadingStep(bannerHolder2Z, rk::angleDegrees(goal - position()), 140 * delta);
    var5 = std::min(100.0, var5 + 30 * delta);
    direction = rk::fromAngleDegrees(bannerHolder2Z) * (enemySpeed * var5 / 100);
    bikeCoastVelocity = direction;
}

void Enemy::bikeCoast(double delta) {
    if (var5 <= 0) return;
    // Braking is hard and then soft: from 100 the throttle needs 1.5 s to reach 40 and another 4 s
    // to reach 0. At 0 the method returns early and leaves direction as the caller set it.
    var5 = std::max(0.0, var5 - (var5 > 40 ? 40 : 10) * delta);
    direction = bikeCoastVelocity.normalized() * (enemySpeed * var5 / 100);
}

void Enemy::bikeCop(double delta) {
    if (enemyType != 42) return;
    // The route flag is read and cleared at once, so it counts for a single call and has to be set
    // again to keep the bike moving. On modes 3 and 4, 1 steers to the path point, -1 coasts and 0
    // changes nothing.
    const int route = bikeOnRoute_;
    bikeOnRoute_ = 0;
    if (movementMode == 3 || movementMode == 4) {
        if (route == 1) bikeSteer(currentPathPoint, delta);
        if (route == -1) bikeCoast(delta);
        return;
    }
    if (movementMode != 42 && movementMode != 43 && movementMode != 44 && movementMode != 46) return;
    const double d = distanceToPlayer;
    const bool visible = target() && !targetHidden();
    // The guard post.
    if (movementMode == 44) {
        direction = {};
        static constexpr double kWatch[] = {-90, -45, 0, 45, 90, 135, 180, -135};
        const int k = static_cast<int>(var8);
        const bool post = k >= 1 && k <= 8;
        if (targetType == TargetType::Player) {
            // var8 picks the watch direction: 3 looks along 0 degrees, 8 along -135. 92000 is
            // about 303 px squared; a player nearer than that leaves deg as it was here, while a
            // nearer target of another type is faced in the next branch.
            if (d >= 92000 && post) deg = kWatch[k - 1];
        } else if (d < 92000 && target()) {
            deg = rk::angleDegrees(targetPosition() - position());
        } else if (post) {
            deg = kWatch[k - 1];
        }
        const rk::Vec2 off = var7 - position();
        // More than 20 px off the post on either axis, the cop goes back to it and looks where it
        // is going, which overrides the watch direction chosen above.
        if (std::abs(off.x) > 20 || std::abs(off.y) > 20) {
            direction = off.normalized() * enemySpeed;
            deg = rk::angleDegrees(direction);
        } else {
            animation_playing = false;
        }
    }
    // The escort finds its unit by level-file id, then creeps toward it.
    double e = 0;
    bool found = false;
    if (movementMode == 46) {
        // The registry is searched only once the unit's level id has been created.
        if (protectID != 0 && master_ && master_->registry.objMapID().contains(protectID)) {
            for (const RegistryEntry& r : master_->registry.entries()) {
                if (r.mapId != protectID) continue;
                Enemy* u = asEnemy(rk::instanceFromId(r.id));
                if (!u || u->deathStatus != 0) continue;
                protectInstance = u;
                // Zero marks the search as done, so the registry is not walked again and the test
                // below can use the unit in this same call.
                protectID = 0;
                break;
            }
        }
        if (protectID == 0) {
            if (rk::Node2D* u = protectInstance.get()) {
                found = true;
                // The raw offset is left as the direction when the bike neither steers nor has
                // throttle to coast on, so its length shrinks with the gap: 100 at 100 px, 40 at
                // 40 px.
                direction = u->position() - position();
                e = direction.lengthSquared();
            } else {
                // The escorted unit no longer exists. Falling back to 42 here lets the chase test
                // below apply in this call.
                movementMode = 42;
            }
        }
    }
    // Steer or coast.
    bool steer = false;
    rk::Vec2 goal = targetPosition();
    // The limits are squared: mode 42 chases between about 173 and 1500 px and coasts when closer,
    // mode 43 has no lower limit, and the escort steers while its unit is more than about 141 px
    // away.
    if (movementMode == 42) steer = visible && d > 30000 && d < 2250000;
    if (movementMode == 43) steer = visible && d < 2250000;
    if (movementMode == 46 && found && e > 20000) steer = true, goal = protectInstance->position();
    if (steer) {
        bikeSteer(goal, delta);
    } else {
        bikeCoast(delta);
    }
    // The guard post is left out because it has already chosen its facing, and a bike still
    // rolling there would otherwise turn away from it.
    if (direction != rk::Vec2{} && movementMode != 44) deg = rk::angleDegrees(direction);
}

// ---------------------------------------------------------------------------------------------------------
// The tank.

void Enemy::tankTurret(double delta) {
    if (!target() || targetHidden()) return;
    // Unlike the water cannon, the step replaces the turret's speed instead of adding to it, so
    // the turret turns at a steady 40 degrees a second without swinging past. A hidden or missing
    // target leaves it where it points.
    const double s = 40 * delta;
    const double a = rk::angleDegrees(targetPosition() - position());
    const double angle = enemyCameraStatus;
    if (angle > 0 && a < -90 && a < angle - 180) {
        enemyDroneStatus = s;
    } else if (angle < 0 && a > 90 && a > angle + 180) {
        enemyDroneStatus = -s;
    } else if (a > angle + s) {
        enemyDroneStatus = s;
    } else if (a < angle - s) {
        enemyDroneStatus = -s;
    }
    enemyDroneStatus = std::clamp(enemyDroneStatus, -9.0, 9.0);
    // The turret holds still while a shot is pending (step 1), so it keeps the angle the shot was
    // stored with. Differences of 5 degrees or less are ignored, which stops it from trembling
    // around the target.
    if (tankFireStep != 1 && std::abs(a - angle) > 5) enemyCameraStatus += enemyDroneStatus;
    enemyCameraStatus = wrap180(enemyCameraStatus);
}

void Enemy::tankFire() {
    // The angle stored by tankAim is used, not a fresh one, so flash, recoil and shell agree with
    // the shot announced a quarter of a second before.
    const rk::Vec2 u = rk::fromAngleDegrees(tankShotAngle);
    // Muzzle flash.
    if (flash_) {
        flash_->setPosition(byFrame(kMuzzle, shield_));
        flash_->setModulate({7, 7, 1, 1});
        flash_->show();
        flash_->play("1");
    }
    // Recoil.
    if (thrust1_ && shield_) {
        thrust1_->stopAll();
        thrust1_->removeAll();
        // The turret jumps 15 px against the shot in 0.075 s, and the callback then lets
        // tankEndRecoil bring it back in 0.15 s.
        const rk::Vec2 back = u * -15;
        thrust1_->interpolate(
            shield_, "offset", [s = shield_](rk::Vec2 v) { s->setOffset(v); }, rk::Vec2{}, back, 0.075,
            rk::Transition::Linear);
        thrust1_->interpolateCallback(this, 0.075, "recoil", [this, back] { tankEndRecoil(back); });
        thrust1_->start();
    }
    // The sound and the shell.
    if (onScreen(position())) playSound("tankshoot");
    if (portal()) {
        if (std::unique_ptr<Bullet> shell = master_->library().get("Bullet").instanceAs<Bullet>()) {
            shell->whatType = Bullet::kShell;
            shell->theDirection = u * 750;
            shell->setRotationDegrees(tankShotAngle);
            shell->maxDistance = tankShotRange;
            shell->whoShot = idOf(*this);
            if (rk::AnimatedSprite* picture = shell->shellPicture()) picture->show(), picture->play();
            shell->setPosition(position() + u * 100);
            // Ownership passes to the portal here, so the shell has to be fully set up before this
            // line and not touched after it.
            portal()->addChild(std::move(shell));
        }
    }
    tankShotRange = 0;
}

void Enemy::tankEndRecoil(rk::Vec2 thePos) {
    if (!thrust1_ || !shield_) return;
    thrust1_->removeAll();
    thrust1_->interpolate(
        shield_, "offset", [s = shield_](rk::Vec2 v) { s->setOffset(v); }, thePos, rk::Vec2{}, 0.15,
        rk::Transition::Linear);
    thrust1_->start();
}

void Enemy::_on_tankFlash_animation_finished() {
    if (!flash_) return;
    if (flash_->animation() == "1") {
        flash_->play("2");
        // The flash runs in two parts: "1" at full strength, then "2" while it fades over 0.2 s,
        // and the end of "2" hides it. The fade needs this tween, so it is made here if the unit
        // has none yet.
        if (thrust2_ == nullptr) thrust2_ = emplaceChild<rk::Tween>("Thrust_tween2");
        thrust2_->removeAll();
        thrust2_->interpolateAlpha(flash_, 1, 0, 0.2);
        thrust2_->start();
    } else {
        flash_->hide();
    }
}

void Enemy::tankAim(double delta) {
    rk::RandomSource& rnd = random();
    auto afterShot = [&] {
        // 0 checks for another shot after 0.25 s, 1 rests 1 to 2 s before the next check, and 2 or
        // 3 give up aiming and let tankStage decide again.
        const auto k = rk::roundDraw(rnd, 0, 3);
        if (k == 0) {
            tankFireStep = 0;
            machineStateLength = 0.25;
        } else if (k == 1) {
            tankFireStep = -1;
            machineStateLength = rk::randReal(rnd, 1, 2);
        } else {
            bannerHolder1Z = 1;
        }
    };
    // The turret follows on every call, also while the clock below is still running; the steps
    // that follow are taken only when their time is up.
    tankTurret(delta);
    bannerOffsetY1 += delta;
    if (bannerOffsetY1 <= machineStateLength) return;
    if (tankFireStep == -1) {
        tankFireStep = 0;
        bannerOffsetY1 = 0;
        machineStateLength = 0.5;
    } else if (tankFireStep == 0 && (targetHidden() || !target())) {
        bannerOffsetY1 = 0;
        machineStateLength = 0.25;
        bannerHolder1Z = 1;
    } else if (tankFireStep == 0) {
        const double a = rk::angleDegrees(targetPosition() - position());
        tankShotAngle = enemyCameraStatus;
        // distanceToPlayer is squared, hence the root. A target 400 px away is stored as 160000
        // and gives a range of 350.
        tankShotRange = std::sqrt(distanceToPlayer) - 50;
        if (std::abs(a - enemyCameraStatus) < 20) {
            bannerOffsetY1 = 0;
            // The shot is now fixed: angle and range are stored and sent, and the shell leaves
            // 0.25 s later even if the target has moved on.
            tankFireStep = 1;
            machineStateLength = 0.25;
            hostEvent(*this, Json{{"a", "tk"}, {"t", 1}, {"i", idOf(*this)}, {"l", tankShotAngle}, {"md", tankShotRange}});
        } else {
            afterShot();
        }
    } else if (tankFireStep == 1) {
        bannerOffsetY1 = 0;
        tankFire();
        afterShot();
    }
}

void Enemy::tankStage(double delta) {
    if (movementMode != 60 || isStunned != 0 || enemyType != 60) return;
    rk::RandomSource& rnd = random();
    const double d = distanceToPlayer;
    // Badly damaged, it smokes near the player.
    if (target() && d < 80000 && enemyHealth < enemyMaxHealth / 4) {
        // weaponStatus makes the smoke event go out once, while the puffs themselves repeat about
        // every 0.8 s.
        if (weaponStatus == 0) {
            hostEvent(*this, Json{{"a", "tk"}, {"t", 3}, {"i", idOf(*this)}});
            weaponStatus = 1;
        }
        tankSmokeClock += delta;
        if (tankSmokeClock > 0.8) {
            tankSmokeClock = 0.01;
            std::unique_ptr<rk::Node> smoke = master_->library().get("Smoker").instance();
            if (auto* s = dynamic_cast<SmokerFields*>(smoke.get())) s->howLong = 1, s->howRapid = 0.4;
            auto* node = dynamic_cast<rk::Node2D*>(smoke.get());
            if (node && parent()) {
                // The smoke is added to the tank's parent, not to the tank, so it stays where it
                // was made as the tank drives on.
                node->setPosition(position());
                parent()->addChildDeferred(std::move(smoke));
            }
        }
    }
    int state = static_cast<int>(bannerHolder1Z);
    // Start.
    if (state == 0) {
        bannerHolder1Z = state = 1;
        tankFireStep = 0;
    }
    // Decide: a pause, a drive or an aim, while the target is within about 894 px.
    if (state == 1 && target() && d < 800000) {
        // The same uneven draw as the truck's: about a quarter pauses, half drives and a quarter
        // aims.
        state = static_cast<int>(rk::roundHalfAway(rk::randReal(rnd, 0, 2))) + 2;
        if (state == 3) machineStateLength = rk::randReal(rnd, 1, 3);
        if (state == 4) machineStateLength = 0.25, tankFireStep = 0;
        if (state == 2) machineStateLength = rk::randReal(rnd, 1, 2);
        bannerHolder1Z = state;
    }
    // Aim and fire.
    if (state == 4) tankAim(delta);
    // Pause and drive.
    if (state == 2) {
        bannerOffsetY1 += delta;
        // While pausing, the turret follows the target in the first half only; while driving, in
        // the second half only.
        if (bannerOffsetY1 < machineStateLength / 2) tankTurret(delta);
        if (bannerOffsetY1 > machineStateLength) bannerHolder1Z = 1, bannerOffsetY1 = 0;
    } else if (state == 3) {
        bannerOffsetY1 += delta;
        if (bannerOffsetY1 > machineStateLength / 2) tankTurret(delta);
        // Copied before the reset below, so the last driving call still takes its speed from the
        // true clock and not from 0.
        const double clock = bannerOffsetY1;
        if (bannerOffsetY1 > machineStateLength) bannerOffsetY1 = 0, bannerHolder1Z = 1;
        bannerHolder2Z = vehicleHeadingStep(bannerHolder2Z, rk::angleDegrees(targetPosition() - position()), 40 * delta);
        direction = rk::fromAngleDegrees(bannerHolder2Z) * (enemySpeed + 10 * std::sin(clock));
    }
    // The engine.
    if (target() && d < 80000 && audio_ && !audio_->playing()) {
        playOn(audio_, direction == rk::Vec2{} ? "Sounds/ta - move 1.wav" : "Sounds/ta - move 2.wav");
    }
}

// ---------------------------------------------------------------------------------------------------------
// The hijack of a riot truck or tank.

void Enemy::_on_Area2D_body_entered(rk::Node* body) {
    auto* player = dynamic_cast<LevelPlayer*>(body);
    if (!player || (player->name() != "Player" && player->name() != "Player2") || !takeoverTimer_) return;
    // var6 is 0 when no count is running. Another player's entry clears it, so the count starts
    // over at 5 for them, while the same player touching the area again goes on with the count
    // already reached.
    if (player->instanceId() != hijackPlayer) var6 = 0;
    if (var6 == 0) {
        var5 = 5;
        var6 = 1;
        hijackPlayer = player->instanceId();
    }
    takeoverTimer_->start(1);
}

void Enemy::_on_takeover_body_exited(rk::Node* body) {
    auto* player = dynamic_cast<LevelPlayer*>(body);
    if (!player || (player->name() != "Player" && player->name() != "Player2") || !takeoverTimer_) return;
    takeoverTimer_->stop();
    if (takeoverLabel_) takeoverLabel_->hide();
    var6 = 0;
}

// Entered with 5, the ticks give 4 without a label, then 3, 2 and 1 on the label, and 0 boards the
// vehicle, about five seconds after entry.
void Enemy::_on_takeoverTimer_timeout() {
    var5 -= 1;
    doTween("pizza");
    const int count = static_cast<int>(var5);
    auto* label = dynamic_cast<MachineLabel*>(takeoverLabel_);
    if (label && count >= 1 && count <= 3) {
        label->setText("Hijack!\n" + std::to_string(count) + "...");
        label->show();
    }
    if (count > 0) {
        takeoverTimer_->start(1);
        // While the count goes on, the second timer is stopped so that its timeout can't cancel
        // the hijack halfway.
        if (takeoverTimer2_) takeoverTimer2_->stop();
        return;
    }
    if (count < 0) return;
    // The player is looked up by id because they may have left the game since the count began; a
    // vehicle already dying can't be boarded either.
    auto* player = dynamic_cast<LevelPlayer*>(rk::instanceFromId(hijackPlayer));
    if (player && deathStatus == 0) hijack(*player);
}

void Enemy::hijack(LevelPlayer& player) {
    // The timer is used without a test, so call this only on a unit that has one, as the countdown
    // does.
    takeoverTimer_->stop();
    hostEvent(*this, Json{{"a", "tk"}, {"i", idOf(*this)}, {"t", 11}, {"w", 1}});
    player.setPosition(position());
    const std::string hull = sprite_ ? sprite_->animation() : "5";
    if (enemyType == 55) {
        machines().becomeRiotTruck(player, hull);
    } else {
        machines().becomeTank(player, shield_ ? shield_->animation() : "5", hull);
    }
    if (onScreen(position())) playSound("get_item");
    // Kept last: the steps above still read the vehicle's position and frames.
    delete_enemy();
}

void Enemy::_on_takeoverTimer2_timeout() {
    if (takeoverTimer_) takeoverTimer_->stop();
    if (takeoverTimer2_) takeoverTimer2_->stop();
    if (takeoverLabel_) takeoverLabel_->hide();
    // With var6 at 2, a new entry by the same player continues from 3, so the first tick shows 2.
    // Leaving the area first sets var6 to 0 and brings back the full count.
    var5 = 3;
    var6 = 2;
}

}  // namespace game
