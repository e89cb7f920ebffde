// Per-kind stages of bottle throwers, bodyguards, gunmen, grenade throwers, guard posts, gunfire and pepper
// spray. Cameras and drones are in field_watch.cpp, banners and statues in field_banners.cpp.
#include <array>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/field_projectiles.h"
#include "game/level/main_game.h"
#include "game/world/brick.h"
#include "game/world/bullet.h"
#include "game/world/vehicle_prop.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// A text shorter than the prefix compares unequal instead of throwing, because substr clamps its
// length; an empty prefix matches any text.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool contains(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

// Swaps the first occurrence alone and leaves the text as it is when `from` is absent, so calling
// it on a name that is already converted does nothing.
void replaceFirst(std::string& s, std::string_view from, std::string_view to) {
    if (const std::size_t at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
}

// Drops a "_mace" or "_idle" suffix by cutting the name at its last underscore.
void cutSuffix(std::string& s, std::string_view suffix) {
    // The suffix decides whether to cut, but the last underscore decides where:
    // "walking_down_mace" becomes "walking_down". A name without the suffix keeps its own last
    // part, so "walking_down" is not shortened to "walking".
    if (!contains(s, suffix)) return;
    if (const std::size_t at = s.rfind('_'); at != std::string::npos) s.erase(at);
}

// The kinds that get a muzzle flash in fieldSetUp and may enter gunStage. The two uses belong
// together: a kind added here gains both the child sprite and the right to shoot.
bool isGunman(int t) { return t == 6 || t == 7 || t == 35 || t == 29; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Set-up of the children the field kinds need.

void Enemy::fieldSetUp() {
    // A flash already placed under the unit is reused, otherwise one is built hidden. Either way
    // laserFlash_ stays null for other kinds, which is why its users test it first.
    if (isGunman(enemyType)) {
        laserFlash_ = dynamic_cast<rk::AnimatedSprite*>(findChild("LaserFlash"));
        if (!laserFlash_) {
            laserFlash_ = emplaceChild<rk::AnimatedSprite>("LaserFlash");
            laserFlash_->setFrames("gun_flash");
            laserFlash_->setAnimation("1");
            laserFlash_->hide();
        }
        // Connected for a found flash as well as a built one. The handler is what finally hides
        // the flash, and gunmen() holds a mode 36 unit's movement while it is visible, so an
        // unconnected flash would leave that unit stuck after its first shot.
        laserFlash_->animationFinished.connect(this, "flash", [this] { _on_LaserFlash_animation_finished(); });
    }
    if (enemyType == 13 || enemyType == 14) watchSetUp();
    // The rope-pulled statue starts upright (the level scene's start-up asks the same of it), its head on.
    if (bannerType == 102) {
        // On a statue attachedID works as a tilt. The rope puller's stage computes the rope end's
        // angle as -44 minus this value, so 44 gives -88 degrees, almost straight up, and a
        // falling value swings the rope end over to the right.
        attachedID = 44;
        if (!findChild("head")) emplaceChild<rk::Sprite>("head")->setTexture("Graphics/statue_head.png");
    }
}

// ---------------------------------------------------------------------------------------------------------
// Bottle bursts and bodyguards (before the banners).

void Enemy::bottleBursts(double /*delta*/) {
    if (movementMode != 17 || !target() || targetHidden()) return;
    const rk::Vec2 to = targetPosition() - position();
    // distanceToPlayer holds a squared distance, as set by targetUpkeep: 40000 is 200 px and the
    // throwing limit of 250000 is 500 px. The walk in is at a fixed 30, not at enemySpeed.
    if (distanceToPlayer > 40000) direction = to.normalized() * 30;
    if (distanceToPlayer < 250000 && !bottleTimer_.running(*this)) {
        // The status counts throws within a burst. From -10 it steps to -9, -8 and -7 with half a
        // second after each throw, then the next throw resets it to -10 and waits 3 s, giving four
        // throws close together and a long pause. The starting 0 leads straight into that pause
        // after one throw.
        if (enemyThrowStatus == 0 || enemyThrowStatus == -7) {
            enemyThrowStatus = -10;
            bottleTimer_.start(*this, 3);
        } else {
            ++enemyThrowStatus;
            bottleTimer_.start(*this, 0.5);
        }
        throwAtTarget("Bottle", "bottle", "bt");
    }
}

// Keeps the guard near its ward, stepping between the ward and a threat that is not a local
// player. It runs after movementModes, so a direction set here replaces one chosen there.
void Enemy::bodyguard(double /*delta*/) {
    if (movementMode != 11) return;
    // protectID is the ward's id in the level file, not an instance id, so it is resolved through
    // the registry once. If several entries share the id, the last one that is an enemy wins.
    if (protectID != 0 && master_) {
        for (const RegistryEntry& e : master_->registry.entries()) {
            if (e.mapId != protectID) continue;
            if (Enemy* u = asEnemy(rk::instanceFromId(e.id))) {
                protectInstance = u;
                const bool wide = u->enemyType == 55 || u->enemyType == 60 || u->enemyType == 59;
                // Squared slack around the guard's post: 100 px for the three listed kinds, about
                // 71 px for the others. Within it the guard gets no new direction here, which
                // stops it from jittering on the spot.
                bannerHolder2Z = wide ? 10000 : 5000;
            }
        }
        // Cleared even when nothing matched, so the search is not repeated each frame. A guard
        // left without a ward drops to mode 1, the plain chase, just below.
        protectID = 0;
    }
    Enemy* ward = asEnemy(protectInstance.get());
    if (!ward) {
        movementMode = 1;
        return;
    }
    rk::Node2D* t = target();
    if (t && t->name() != "Player" && t->name() != "Player2") {
        // The post lies 100 px from the ward on the line to the target, which puts the guard's
        // body in between.
        const rk::Vec2 post = ward->position() + (t->position() - ward->position()).normalized() * 100;
        if (position().distanceSquaredTo(post) > bannerHolder2Z) direction = (post - position()).normalized() * enemySpeed;
    }
    // Beyond 150 px the way back to the ward wins over the post. The vector is not normalized, so
    // the speed equals the distance: 200 px away means a speed of 200.
    if (position().distanceSquaredTo(ward->position()) > 22500) direction = ward->position() - position();
}

// ---------------------------------------------------------------------------------------------------------
// Gunmen, throwers and guard posts (after the facing rules).

void Enemy::gunmen(double /*delta*/) {
    // Runs after facingRules and replaces the facing chosen there. Mode 6 units just turn, while
    // mode 36 units also keep their distance.
    if ((movementMode != 6 && movementMode != 36) || isHidden != 0) return;
    const rk::Vec2 to = targetPosition() - position();
    // Uses the same range limit as gunStage, so a gunman looks at its target exactly when it is
    // near enough to be shot at. Otherwise it looks to the right.
    facing = target() && distanceToPlayer < 1.5 * enemySprayRange ? to : rk::Vec2{1, 0};
    if (movementMode != 36 || !target() || targetHidden()) return;
    if (laserFlash_ && laserFlash_->visible()) return;
    // Squared limits: it closes in between about 178 and 671 px and retreats below about 134 px.
    // From 134 to 178 px the earlier direction stands, a gap that keeps it from flipping between
    // advance and retreat.
    if (distanceToPlayer > 31750 && distanceToPlayer < 450000) {
        direction = to.normalized() * enemySpeed;
        facing = direction;
    } else if (distanceToPlayer < 18000) {
        direction = -to.normalized() * enemySpeed;
        facing = to;
    }
}

// A state machine in enemyThrowStatus, timed by gasTimer_: 0 approach, -1 aim for 1 s, 1 just
// thrown, 2 hold range for 1 s, 3 or 4 sidestep for 1 s, then back to 0. Without a visible target
// the whole cycle halts and keeps its state.
void Enemy::throwers(double /*delta*/) {
    if ((movementMode != 7 && movementMode != 35) || !target() || targetHidden()) return;
    const rk::Vec2 to = targetPosition() - position();
    const rk::Vec2 unit = to.normalized();
    // Movement uses the state from the start of the frame, while facing and release below read the
    // field again after the cycle may have moved it on.
    const int s = enemyThrowStatus;
    // Approach, back off, sidestep.
    if ((s == 0 || s == 2) && distanceToPlayer > 60000 && (distanceToPlayer < 450000 || level() == 1)) {
        direction = unit * enemySpeed;
    }
    if (s == 2 && distanceToPlayer < 60000) direction = -unit;
    if (s == 3 || s == 4) {
        const double a = rk::angleDegrees(to) + (s == 3 ? 90 : -90);
        direction = rk::fromAngleDegrees(a) * enemySpeed;
    }
    // The cycle, each state moving on at most once per run-out.
    const bool ranOut = !gasTimer_.running(*this);
    // Read once, before any state restarts the timer. State -1 is not in this chain: it leaves by
    // the release further down, which asks the timer afresh.
    if (ranOut) {
        if (enemyThrowStatus == 0) {
            if (distanceToPlayer < 160000) {
                enemyThrowStatus = -1;
                gasTimer_.start(*this, 1);
            }
        } else if (enemyThrowStatus == 3 || enemyThrowStatus == 4) {
            enemyThrowStatus = 0;
            gasTimer_.start(*this, 0.5);
        } else if (enemyThrowStatus == 2) {
            enemyThrowStatus = rk::randChance(random(), 0.5) ? 3 : 4;
            gasTimer_.start(*this, 1);
        } else if (enemyThrowStatus == 1) {
            enemyThrowStatus = 2;
            gasTimer_.start(*this, 1);
        }
    }
    // Facing.
    const int now = enemyThrowStatus;
    facing = now == -1 || now == 1 || now == 2 || enemyActivity == 1 ? to : direction;
    // Release (the aim begun this frame waits for its own second).
    if (now == -1 && !gasTimer_.running(*this)) {
        // The state moves on and the wait of 1.5 to 2.5 s starts before the target's kind is
        // looked at, so a target that is neither a player nor an NPC draws no projectile but still
        // costs the full pause.
        enemyThrowStatus = 1;
        if (shield_) shield_->hide();
        gasTimer_.start(*this, 1.5 + rk::randReal(random(), 0, 1));
        if (!target()) {
            _on_AITimer_timeout();
        } else if (targetType == TargetType::Player || targetType == TargetType::Player2 || targetType == TargetType::NPC) {
            if (enemyType == 35) {
                throwAtTarget("Brick", "stun", "ts");
            } else {
                throwAtTarget("Teargas", "teargas", "tt");
            }
        }
    }
}

void Enemy::guardPost(double /*delta*/) {
    // var6 of -5 marks a guard with a fixed post, var7 is that post and var8 codes which way to
    // look. Clearing direction first cancels any chase chosen earlier in the frame.
    if ((enemyType != 4 && enemyType != 5) || var6 != -5) return;
    direction = {};
    static constexpr double kPost[] = {-90, -45, 0, 45, 90, 135, 180, -135};
    const int code = static_cast<int>(var8);
    // A target within about 303 px (92000 squared) is watched from the post. Otherwise the code 1
    // to 8 picks an angle: 1 is -90, up, and 3 is 0, right. Any other code keeps the present
    // angle.
    if (target() && distanceToPlayer < 92000) {
        facing = targetPosition() - position();
    } else {
        facing = rk::fromAngleDegrees(code >= 1 && code <= 8 ? kPost[code - 1] : deg);
    }
    // More than 20 px off on either axis sends the guard back, and it then faces its way rather
    // than the target.
    const rk::Vec2 off = var7 - position();
    if (std::abs(off.x) > 20 || std::abs(off.y) > 20) {
        direction = off.normalized() * enemySpeed;
        facing = direction;
    } else {
        animation_playing = false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Projectiles.

void Enemy::throwAtTarget(std::string_view scene, std::string_view objectType, std::string_view event) {
    // Builds a projectile, aims it, adds it to the portal and reports it to the network. The
    // projectile needs its target, name and position before it joins the tree, so addChildNode
    // comes after all of them.
    rk::Node2D* where = portal();
    if (!where || !master_) return;
    const rk::Vec2 to = targetPosition() + rk::Vec2{0, 0.01};
    std::unique_ptr<rk::Node> made = master_->library().get(scene).instance();
    auto* node = dynamic_cast<rk::Node2D*>(made.get());
    // A scene whose root is not a Node2D is destroyed with `made` on return, and no event is sent
    // for it.
    if (!node) return;
    if (auto* brick = dynamic_cast<Brick*>(node)) {
        brick->targetPosition = to;
        brick->objectType = std::string(objectType);
    } else if (auto* gas = dynamic_cast<TeargasThrow*>(node)) {
        gas->setTeargas(to, instanceId());
    }
    // An unnamed or automatically named node gets the scene name plus its instance id, for example
    // "Bottle_123", so two projectiles never share a name.
    if (node->name().empty() || startsWith(node->name(), "@")) {
        node->setName(std::string(scene) + "_" + std::to_string(node->instanceId()));
    }
    node->setPosition(position());
    // The projectile starts at the thrower's own position and would otherwise collide with the
    // thrower at once.
    if (auto* body = dynamic_cast<rk::PhysicsBody2D*>(node)) body->addCollisionExceptionWith(this);
    const std::uint64_t madeId = node->instanceId();
    where->addChildNode(std::move(made));
    if (connectionType() == 1) {
        // x and y give the thrower's place, q and w the aim point and i the thrower, all as whole
        // numbers. The projectile's own id follows as z, except for bottles.
        Json e{{"a", std::string(event)}, {"x", rk::wholeTowardZero(position().x)}, {"y", rk::wholeTowardZero(position().y)},
               {"q", rk::wholeTowardZero(to.x)}, {"w", rk::wholeTowardZero(to.y)}, {"i", static_cast<std::int64_t>(instanceId())}};
        if (event != "bt") e["z"] = static_cast<std::int64_t>(madeId);
        master_->network().appendEvent(e);
    }
}

// True when the first thing on the ray to the target is the target's kind or a player avatar. So
// another avatar standing in front still counts as sight, while a wall or a missing hit does not.
bool Enemy::targetInSight(bool rideExceptions) const {
    rk::Node2D* t = target();
    rk::PhysicsWorld* world = physicsWorld();
    if (!t || !world) return false;
    // Room for five: the unit, the portal, the vehicle and two riders. n counts the filled slots,
    // and the span handed to the ray covers just those.
    std::array<rk::Node*, 5> skip{const_cast<Enemy*>(this), portal()};
    std::size_t n = 2;
    if (rideExceptions && isAttached != -1) {
        if (rk::Node* car = rk::instanceFromId(static_cast<std::uint64_t>(isAttached))) {
            skip[n++] = car;
            if (auto* seats = dynamic_cast<const Car*>(car)) {
                for (std::uint64_t r : seats->riders) {
                    // Riders beyond the second find no slot and can still block the ray.
                    if (n == skip.size()) break;
                    if (rk::Node* rider = r != 0 ? rk::instanceFromId(r) : nullptr) skip[n++] = rider;
                }
            }
        }
    }
    // The ray ends at the target's body, which may sit off its origin (the player's is 14 px below it, less
    // than its radius): a ray to the origin would pass beside a target level with the unit.
    rk::Vec2 to = t->globalPosition();
    // A missing or disabled shape leaves the ray ending at the origin.
    if (auto* body = dynamic_cast<const rk::CollisionShape2D*>(t->findChild("CollisionShape2D")); body && !body->disabled()) {
        to = body->globalPosition();
    }
    const std::optional<rk::RayHit> hit =
        world->intersectRay(globalPosition(), to, std::span<rk::Node* const>(skip.data(), n), 3);
    if (!hit || !hit->collider) return false;
    const std::string& name = hit->collider->name();
    return startsWith(name, targetTypeName(targetType)) || startsWith(name, "Player_");
}

// ---------------------------------------------------------------------------------------------------------
// Gunfire and pepper spray (after the facing stage).

void Enemy::gunfire(double delta) {
    // The gun and the spray share one cooldown. weaponCooling_ lets its run-out reach the callback
    // a single time, and doing so before both stages lets them see the result in the same frame.
    if (weaponCooling_ && !weaponCooldown_.running(*this)) {
        weaponCooling_ = false;
        _on_pepperspray_timeout();
    }
    gunStage(delta);
    sprayStage();
}

// The muzzle flash: stage "1", then stage "2" fading out over 0.2 s, then hidden; the agent lowers its gun.
void Enemy::_on_LaserFlash_animation_finished() {
    if (!laserFlash_) return;
    // Called twice per shot: when stage "1" ends it starts stage "2" and the fade, and when "2"
    // ends it falls through to hide the flash.
    if (laserFlash_->animation() != "2") {
        laserFlash_->play("2");
        auto* fade = findChildAs<rk::Tween>("LaserFlashFade");
        // The tween child is made on first use and found by name afterwards. gunStage looks it up
        // by the same name to stop it, so the two names must match.
        if (!fade) fade = emplaceChild<rk::Tween>("LaserFlashFade");
        fade->stopAll();
        fade->interpolateAlpha(laserFlash_, 1.0, 0.0, 0.2);
        fade->start();
        return;
    }
    laserFlash_->hide();
    if (enemyType != 35) return;
    if (shield_) shield_->hide();
    if (sprite_) {
        const std::string& a = sprite_->animation();
        if (const std::size_t at = a.find("firing"); at != std::string::npos) {
            // The 6 is the length of "firing": "firing_down" turns into "walking_down". Anything
            // before or after that word is kept.
            sprite_->setAnimation(a.substr(0, at) + "walking" + a.substr(at + 6));
        }
    }
}

void Enemy::gunStage(double delta) {
    // weaponStatusStatus drives this stage: -1 before the first wait, 0 ready, 1 cooling down. The
    // blocks below are tested in turn, not as alternatives, so a shot goes straight on to the
    // cooling rules in the same frame.
    if (!portal() || !isGunman(enemyType) || !(distanceToPlayer < 1.5 * enemySprayRange)) return;
    const bool mode = movementMode == 1 || movementMode == 6 || movementMode == 36 || (enemyType == 35 && movementMode == 11);
    if (!mode || !target() || targetHidden()) return;
    // A dead avatar or comrade target is replaced before the sight test.
    if ((startsWith(target()->name(), "Player_") || targetType == TargetType::NPC) && !targetAlive()) {
        // The retargeting call may leave no target at all, hence the second check before the sight
        // test.
        _on_AITimer_timeout();
        if (!target()) return;
    }
    // Sight.
    if (!targetInSight(true)) return;
    // One shot.
    if (weaponStatusStatus == 0) {
        // The bullet strays up to 8 degrees to either side, while the flash and the muzzle point
        // stay on the unit's true angle.
        const double shot = deg + static_cast<double>(rk::roundDraw(random(), -8, 8));
        const rk::Vec2 along = rk::fromAngleDegrees(deg);
        if (laserFlash_) {
            laserFlash_->setModulate({7, 7, 1, 1});
            laserFlash_->setPosition(along * 110);
            // The fade of an earlier shot may still be running on this sprite and would dim the
            // new flash.
            if (auto* fade = findChildAs<rk::Tween>("LaserFlashFade")) fade->stopAll();
            laserFlash_->show();
            laserFlash_->stop();
            laserFlash_->setAnimation("1");
            laserFlash_->setFrame(0);
            laserFlash_->play();
        }
        double speed = 700;
        const bool seen = onScreen(position());
        if (enemyType == 35) {
            if (seen) playSound("laser");
            speed = 1400;
            if (laserFlash_) laserFlash_->setModulate({1, 10, 1, 1});
            agentGun();
        } else if (seen) {
            playSound("shotsfired");
        }
        if (connectionType() == 1) {
            // Sends the angle with the spread already in it, cut to whole degrees, so a receiver
            // need not draw its own.
            master_->network().appendEvent(
                Json{{"a", "es"}, {"i", static_cast<std::int64_t>(instanceId())}, {"z", rk::wholeTowardZero(shot)}});
        }
        if (std::unique_ptr<Bullet> b = master_->library().get("Bullet").instanceAs<Bullet>()) {
            b->theDirection = rk::fromAngleDegrees(shot) * speed;
            b->setRotationDegrees(shot);
            b->whoShot = static_cast<AttackerCode>(instanceId());
            b->addCollisionExceptionWith(this);
            // A shooter on a vehicle must not hit the vehicle or anyone on it. Unlike the sight
            // test, this covers all riders.
            if (isAttached != -1) {
                if (rk::Node* car = rk::instanceFromId(static_cast<std::uint64_t>(isAttached))) {
                    b->addCollisionExceptionWith(car);
                    if (auto* seats = dynamic_cast<const Car*>(car)) {
                        for (std::uint64_t r : seats->riders) {
                            if (rk::Node* rider = r != 0 ? rk::instanceFromId(r) : nullptr) b->addCollisionExceptionWith(rider);
                        }
                    }
                }
            }
            b->setPosition(position() + along * 50);
            if (enemyType == 35) {
                if (rk::Sprite* look = b->stillPicture()) {
                    look->setTexture("Graphics/laser copy.png");
                    look->setScale({1, 0.5});
                    look->setModulate({1, 7, 1, 1});
                }
            }
            portal()->addChild(std::move(b));
        }
        // Mostly a short gap of 0.2 s. Drawing the one value 2 gives a 2 s pause instead, which
        // breaks the fire into uneven bursts.
        weaponCooldown_.start(*this, rk::roundDraw(random(), 0, 4) == 2 ? 2 : 0.2);
        weaponCooling_ = true;
        weaponStatusStatus = 1;
    }
    // A first wait.
    if (weaponStatusStatus == -1) {
        // Reached only once the target is in range and in sight, so the 1 s of warning begins when
        // the unit first sees its target.
        weaponCooldown_.start(*this, 1);
        weaponCooling_ = true;
        weaponStatusStatus = 1;
    }
    // Cooling down.
    if (weaponStatusStatus != 1) return;
    // The other gunmen stand still with a halted animation until the status leaves 1.
    if (enemyType != 35) {
        direction = {};
        animation_playing = false;
        return;
    }
    // Type 35 goes by its firing pose: it stands until the last frame, then returns to walking and
    // is ready again. This is why agentGun must put "firing" into the name.
    if (sprite_ && contains(sprite_->animation(), "firing")) {
        direction = {};
        // A finished firing pose holds its last frame.
        if (!sprite_->isPlaying() || sprite_->frame() + 1 >= sprite_->frameCount()) {
            weaponStatusStatus = 0;
            std::string a = sprite_->animation();
            replaceFirst(a, "firing", "walking");
            sprite_->setAnimation(a);
        }
    } else if (distanceToPlayer < 80000) {
        // Under about 283 px it circles the target. bannerHolder1Z is the side (0 not yet drawn),
        // bannerOffsetY1 the time on that side and bannerHolder2Z the 1 to 3 s after which it
        // switches.
        if (bannerHolder1Z == 0) {
            bannerHolder1Z = rk::randChance(random(), 0.5) ? 1 : 2;
            bannerHolder2Z = rk::randReal(random(), 1, 3);
        }
        bannerOffsetY1 += delta;
        if (bannerOffsetY1 > bannerHolder2Z) {
            bannerOffsetY1 = 0;
            bannerHolder1Z = bannerHolder1Z == 1 ? 2 : 1;
        }
        const double a = rk::angleDegrees(targetPosition() - position()) + (bannerHolder1Z == 1 ? 90 : -90);
        // Added to the chosen direction at half speed, so the unit curves around the target
        // instead of dropping its approach.
        direction += rk::fromAngleDegrees(a) * (enemySpeed / 2);
    } else {
        weaponStatusStatus = 0;
    }
}

// Picks the gun picture by sector and turns it by what is left: aiming at 100 uses "down" turned
// by 10, and 170 uses "right" mirrored and turned by -10. Aiming up sets z index -2, behind the
// body. The sectors expect an angle from -180 to 180.
void Enemy::agentGun() {
    const double a = deg;
    std::string_view name = "right";
    bool mirrored = false;
    double rotation = a;
    int order = 2;
    if (a > -23 && a <= 23) {
        name = "right", rotation = a;
    } else if (a > 23 && a < 156) {
        name = "down", rotation = a - 90;
    } else if (a >= 156) {
        name = "right", mirrored = true, rotation = a - 180;
    } else if (a < -156) {
        name = "right", mirrored = true, rotation = a + 180;
    } else if (a <= -68) {
        name = "up", mirrored = true, rotation = a + 90, order = -2;
    } else {
        name = "up", rotation = a + 90, order = -2;
    }
    if (shield_) {
        shield_->setAnimation(name);
        shield_->setFlipH(mirrored);
        shield_->setRotationDegrees(rotation);
        shield_->setZIndex(order);
        shield_->play();
        shield_->show();
    }
    if (sprite_) {
        std::string body = sprite_->animation();
        replaceFirst(body, "walking_", "firing_");
        // An idle name has no place in a firing pose, so "firing_down_idle" becomes "firing_down".
        for (std::size_t at = body.find("_idle"); at != std::string::npos; at = body.find("_idle")) body.erase(at, 5);
        sprite_->setAnimation(body);
        sprite_->play();
    }
}

void Enemy::sprayStage() {
    const bool armed = portal() && !(enemyType == 100 || enemyType == -100) && weapon == 1 && target() && !targetHidden() &&
                       weaponAmmo > 0 && distanceToPlayer < enemySprayRange &&
                       (movementMode == 1 || enemyType == 42) && holdingBanner == -1;
    // Passes false, so unlike gunfire the ray does not skip a vehicle or its riders.
    if (!armed || !targetInSight(false)) return;
    // Stance: the pose is frozen on one frame; the commit keeps the name and the frame.
    if (enemyType == 5 || (enemyType != 42 && !contains(animation_which, "_punching"))) {
        // Old suffixes go before the new one is added. Type 5 comes through here each frame and
        // would otherwise pile up "_mace_mace" on its name.
        cutSuffix(animation_which, "_mace");
        cutSuffix(animation_which, "_idle");
        animation_which += enemyType == 5 ? "_mace" : "_punching";
        if (sprite_) {
            sprite_->setAnimation(animation_which);
            sprite_->setFrame(enemyType == 5 ? 0 : 3);
        }
    }
    // Type 42 keeps its movement and just turns to the target, while the others stop to spray.
    if (enemyType != 42) animation_playing = false;
    if (enemyType == 42) {
        facing = targetPosition() - position();
    } else {
        direction = {};
    }
    // The burst.
    if (weaponStatus == 0) {
        // A burst is a countdown from 60, one step per frame spent here. Puffs leave at 39 down to
        // 21, so there is a wind-up before and a rest after, and 0 starts the next burst.
        weaponStatus = 60;
        if (connectionType() == 1) {
            master_->network().appendEvent(Json{{"a", "ep"},
                                                {"i", static_cast<std::int64_t>(instanceId())},
                                                {"m", weaponAmmo < 20 ? weaponAmmo : 20},
                                                {"x", rk::wholeTowardZero(position().x)},
                                                {"y", rk::wholeTowardZero(position().y)},
                                                {"z", rk::wholeTowardZero(deg)}});
        }
    }
    if (weaponStatus > 20 && weaponStatus < 40 && weaponStatusStatus == 0) {
        weaponCooldown_.start(*this, 0.03);
        weaponCooling_ = true;
        weaponStatusStatus = 1;
        // Ammunition is taken per puff, not per burst. At zero the test at the top ends spraying,
        // even in the middle of a burst.
        --weaponAmmo;
        const double a = deg + rk::randReal(random(), -10, 10);
        const rk::Vec2 dir = rk::fromAngleDegrees(a);
        rk::Vec2 at = position() + rk::Vec2{0, 8} + dir * 10;
        if (enemyType == 42) at.y -= 5;
        if (std::unique_ptr<rk::Node> made = master_->library().get("PepperspraySmoke").instance()) {
            if (auto* puff = dynamic_cast<SprayPuffSetup*>(made.get())) {
                puff->setSprayPuff(dir * 400, enemyType, instanceId());
            }
            if (auto* body = dynamic_cast<rk::PhysicsBody2D*>(made.get())) body->addCollisionExceptionWith(this);
            if (auto* node = dynamic_cast<rk::Node2D*>(made.get())) {
                if (node->name().empty() || startsWith(node->name(), "@")) {
                    node->setName("PepperspraySmoke_" + std::to_string(node->instanceId()));
                }
                node->setPosition(at);
                // Ownership passes to the portal here. A scene that is not a Node2D is never added
                // and dies with `made`.
                portal()->addChildNode(std::move(made));
            }
        }
        if (enemyType == 42) {
            // The arm picture hangs downward, so an aim of 90 degrees needs no turn. Aims below 90
            // give a negative angle and the lower draw order.
            const double armAngle = a - 90;
            if (auto* arm = dynamic_cast<rk::Node2D*>(findChild("ArmPepperspray"))) {
                arm->setRotationDegrees(armAngle);
                arm->setZIndex(zindex + (armAngle < 0 ? 373 : 385));
                arm->show();
            }
            if (support_) {
                support_->setPosition(dir * 30);
                support_->show();
            }
        }
    }
    // Skipped by the early return when the target is lost, so an interrupted burst resumes where
    // it stopped.
    --weaponStatus;
}

}  // namespace game
