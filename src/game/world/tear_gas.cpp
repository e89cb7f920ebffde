// Teargas: the arc and its hops, holding and re-throwing, bounces, the contact rules and the gas trail.
#include "game/world/tear_gas.h"

#include <cmath>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_player.h"
#include "game/level/level_random.h"
#include "game/world/effects.h"

namespace game {

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.starts_with(p); }

// Height of the drawn arc at fraction p of the flight, a parabola that peaks halfway and grows
// with the throw's length. A 175 px throw gives 36 at p = 0.5 and -1.5 at either end.
double arcHeight(double p, double originalDistance) {
    const double d = p - 0.5;
    return (36.0 - 150.0 * d * d) * originalDistance / 175.0;
}

}  // namespace

Teargas::Teargas() : rk::KinematicBody2D("Teargas") {
    shadow_ = emplaceChild<rk::Sprite>("Shadow");
    shadow_->setTexture("Graphics/shadow.png");
    shadow_->setModulate({1, 1, 1, 0.5});
    picture_ = emplaceChild<rk::AnimatedSprite>("Brick");
    picture_->setFrames("Brick");
    picture_->setAnimation("teargas");
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{6.0});
}

// Stores the aim without working out a flight; ready() does that from the position at that moment,
// so both must be set before then.
void Teargas::setTeargas(rk::Vec2 target, std::uint64_t thrower) {
    targetPosition = target;
    originalThrower = thrower;
}

void Teargas::enterTree() {
    rk::KinematicBody2D::enterTree();
    links_.bind(*this);
}

void Teargas::exitTree() {
    links_.unbind();
    rk::KinematicBody2D::exitTree();
}

void Teargas::ready() {
    const std::uint64_t id = setID == -1 ? instanceId() : static_cast<std::uint64_t>(setID);
    setName("Teargas_" + std::to_string(id));
    nextSmoke_ = 0.5;
    takeFlight();
}

// Begins a flight from wherever the canister is now. direction comes out as a velocity of length
// kSpeed, not a unit vector, and goes to moveAndSlide() as it is.
void Teargas::takeFlight() {
    originalLocation = position();
    originalDistance = originalLocation.distanceTo(targetPosition);
    maxDistance = originalDistance;
    currentDistance = 0;
    theAngle = rk::angleDegrees(targetPosition - originalLocation);
    direction = (targetPosition - originalLocation).normalized() * kSpeed;
    picture_->setFlipH(!(targetPosition.x < originalLocation.x));
}

void Teargas::process(double dt) {
    // The smoke comes ahead of the early returns below, so gas keeps coming while the canister is
    // held or at rest.
    if (smoking_) {
        nextSmoke_ -= dt;
        if (nextSmoke_ <= 0) {
            puff();
            nextSmoke_ = rk::randReal(levelRandom(*this), 0.5, 0.7);
        }
        smokeLeft_ -= dt;
        if (smokeLeft_ <= 0) {
            smoking_ = false;
            shape_->setDisabledDeferred(true);
        }
    }
    if (const LevelPlayer* p1 = links_.player(1)) {
        // Depth follows the height difference to player 1: a canister at y 300 and a player at y
        // 250 give 30. Outside the range the last value stays.
        const double z = rk::cutTowardZero(position().y - p1->position().y - 20);
        if (z > -400 && z < 400) {
            picture_->setZIndex(static_cast<int>(z));
            shadow_->setZIndex(static_cast<int>(z));
        }
    }
    if (pickedUp == 1) return hold();
    // Released by its holder. Moving on to -3 makes the flight start once; brickStatus must be 0
    // again by now, or the test below ends the frame there.
    if (pickedUp == -2) {
        pickedUp = -3;
        shadow_->hide();
        picture_->show();
        // The thrower set the aim and the start; the flight's other values follow from them.
        takeFlight();
    }
    if (brickStatus != 0) return;

    if (maxDistance == 0) maxDistance = originalLocation.distanceTo(targetPosition);
    if (maxDistance == 0) maxDistance = 1;
    currentDistance = position().distanceTo(originalLocation);
    const double p = currentDistance / maxDistance;
    // The body moves straight along the ground and the picture alone is raised, so the shadow
    // marks the true position.
    picture_->setPosition({0, -arcHeight(p, originalDistance)});
    const bool mirrored = picture_->flipH();
    picture_->setRotationDegrees(mirrored ? -currentDistance : currentDistance);
    // High in the arc the canister passes over things. On a 200 px flight the shape is off between
    // 38 and 160 px, and once the smoke has ended it stays off.
    shape_->setDisabled(!smoking_ || (p > 0.19 && p < 0.8));

    if (currentDistance > maxDistance) {
        land();
        if (brickStatus != 0) return;
    }
    moveAndSlide(direction);
    bounced_ = false;
    // A bounce or coming to rest ends the loop, since the remaining collisions belong to a path
    // that no longer holds.
    for (int k = 0; k < slideCollisionCount() && brickStatus == 0 && !bounced_; ++k) contact(slideCollision(k));
}

// Keeps the hidden canister on its holder, so its gas comes from there. A whoThrew of 0 means
// player 1, other values are instance ids; if the holder is gone, the canister goes too.
void Teargas::hold() {
    rk::Node2D* holder = nullptr;
    if (whoThrew == 0) {
        holder = links_.player(1);
    } else {
        holder = dynamic_cast<rk::Node2D*>(rk::instanceFromId(static_cast<std::uint64_t>(whoThrew)));
    }
    if (!holder || holder->isQueuedForDeletion()) return queueFree();
    setPosition(holder->position());
    picture_->hide();
    shadow_->hide();
}

void Teargas::land() {
    ++totalBounces;
    if (totalBounces >= 4) return lie();
    if (smoking_) shape_->setDisabled(false);
    theAngle += rk::randReal(levelRandom(*this), -20, 20);
    // Integer division shortens the hops: 50, 25, then 16 px for landings one to three. The fourth
    // landing ends the flight.
    targetPosition = targetPosition + rk::fromAngleDegrees(theAngle) * static_cast<double>(50 / totalBounces);
    const double angle = theAngle;
    takeFlight();
    // takeFlight() measured the angle from the real landing point, which lies a little past the
    // old target. The chosen angle is put back so the next hop turns from it.
    theAngle = angle;
}

void Teargas::lie() {
    brickStatus = 1;
    picture_->setRotation(0);
    picture_->setPosition({});
    shadow_->hide();
    if (smoking_) shape_->setDisabled(false);
}

void Teargas::contact(const rk::KinematicCollision& c) {
    rk::Node* body = c.collider;
    if (!body || body->isQueuedForDeletion()) return;
    const std::string_view name = body->name();
    const NetRole role = links_.role();
    // Points back to where the flight began. A shield blocks when its bearer faces that way:
    // flying right from x 0 to 100 gives (-100, 0), so facing 180 degrees blocks and facing 0 does
    // not.
    const rk::Vec2 back = originalLocation - position();
    if (startsWith(name, "Window")) {
        if (auto* w = dynamic_cast<WindowShootable*>(body)) w->gotShot();
        return lie();
    }
    if (startsWith(name, "Teargas")) return addCollisionExceptionWith(body);
    if (startsWith(name, "Player")) {
        if (role != NetRole::Client) {
            auto* facts = dynamic_cast<ShotFacts*>(body);
            const bool blocked = facts && carriesHandShield(facts->shotWeapon()) &&
                                 rk::fromAngleDegrees(facts->shotFacing()).dot(back) > 0.0;
            if (blocked) {
                links_.playSound("shieldhit");
            } else if (name == "Player" || name == "Player2") {
                if (auto* p = dynamic_cast<PlayerHittable*>(body)) p->gotHit(hit::kPunch, HitSource{this});
            } else if (role == NetRole::Host && startsWith(name, "Player_")) {
                if (auto* s = dynamic_cast<Shootable*>(body)) {
                    s->gotShot(hit::kPunch, (targetPosition - originalLocation).normalized());
                }
            }
        }
        return bounce(c);
    }
    if (startsWith(name, "Enemy")) {
        auto* facts = dynamic_cast<ShotFacts*>(body);
        const int type = facts ? facts->shotEnemyType() : 0;
        // facts cannot be null when it is read here, because a missing one leaves type at 0 and
        // the first test fails.
        const bool blocked = (type == 4 || type == -2) && rk::fromAngleDegrees(facts->shotFacing()).dot(back) > 0.0;
        if (!blocked) {
            if (auto* s = dynamic_cast<Shootable*>(body)) {
                s->gotShot(hit::kBrick, (targetPosition - originalLocation).normalized(), attacker::kNoSource);
            }
        }
        return bounce(c);
    }
    if (startsWith(name, "tilemap")) bounce(c);
}

void Teargas::bounce(const rk::KinematicCollision& c) {
    bounced_ = true;
    rk::Vec2 rest = c.remainder.lengthSquared() > 1e-12 ? c.remainder : direction;
    // Mirrors the path about the surface: moving (1, 0) into a wall with normal (-1, 0) gives (-1,
    // 0).
    rest = (rest - c.normal * (2 * rest.dot(c.normal))).normalized();
    if (smoking_) shape_->setDisabled(false);
    targetPosition = position() + rest * 10 + rk::Vec2{0, -0.1};
    // After the 10 px rebound the next landing counts as the third, so one 16 px hop follows
    // before it lies still.
    totalBounces = 2;
    const rk::Vec2 from = position() + rk::Vec2{0, -0.1};
    originalLocation = from;
    originalDistance = from.distanceTo(targetPosition);
    maxDistance = originalDistance;
    theAngle = rk::angleDegrees(targetPosition - from);
    direction = (targetPosition - from).normalized() * kSpeed;
}

// The cloud becomes a sibling of the canister, not a child, so it neither moves with it nor goes
// when it is freed.
void Teargas::puff() {
    rk::Node* into = parent();
    if (!into) return;
    auto cloud = std::make_unique<Smoke>();
    cloud->whatType = 2;
    cloud->howLong = rk::randReal(levelRandom(*this), 3, 5);
    cloud->theDirection = rk::fromAngleDegrees(rk::randReal(levelRandom(*this), 0, 360));
    cloud->setPosition(position());
    into->addChild(std::move(cloud));
}

}  // namespace game
