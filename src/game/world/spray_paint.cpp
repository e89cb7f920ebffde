// Spray-paint puffs and laser sparks: growth and fade, and what each does to the bodies it reaches.
#include "game/world/spray_paint.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/particles_2d.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_random.h"
#include "game/player/player.h"

namespace game {

// Runs two short-lived effects that act on the bodies they touch. A puff moves along its direction
// for 0.22 s, growing and fading, and at a contact it either paints the target or stops. The laser
// burst is an area that hurts units and players as they enter; it waits for its particles to
// finish, fades for 0.25 s and frees itself. A puff's maker must set exceptInstanceID before the
// puff is ready, since it is read once there, while direction and attacker code are read during
// flight.
Spraypaint::Spraypaint() : rk::KinematicBody2D("Spraypaint") {
    picture_ = emplaceChild<rk::AnimatedSprite>("Sprite");
    picture_->setFrames("Spraypaint");
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{8});
    setCollisionLayer(kSprayLayer);
}

void Spraypaint::ready() {
    setName("Spraypaint" + std::to_string(instanceId()));
    // Keeps the puff from colliding with the one body named by this id; 0 means no exception.
    if (exceptInstanceID != 0) addCollisionExceptionWith(rk::instanceFromId(exceptInstanceID));
    picture_->setAnimation(rk::randReal(levelRandom(*this), 0, 1) < 0.5 ? "1" : "2");
    left_ = kLife;
    setScale({0, 0});
}

void Spraypaint::process(double dt) {
    left_ -= dt;
    if (left_ <= 0) return queueFree();
    // Slightly more than the lifetime, so opacity and scale both stay below 1. Halfway, with 0.11
    // s left, both are close to 0.5.
    const double d = kLife + 0.00001;
    setModulate({1, 1, 1, left_ / d});
    const double s = (kLife - left_) / d;
    setScale({s, s});
    // A zero direction marks a puff that has stopped: it goes on growing and fading above but no
    // longer looks for contacts.
    if (theDirection.lengthSquared() == 0) return;
    // The direction is a velocity per second, so it is scaled by the frame time.
    const auto contact = moveAndCollide(theDirection * dt);
    if (!contact || !contact->collider) return;
    rk::Node* body = contact->collider;
    const std::string_view name = body->name();
    // A remote sprayer's puff only shows here; its own machine reports the paint.
    if (byWho == attacker::kShowOnly) {
        theDirection = {};
    } else if (name.starts_with("Enemy")) {
        // With its shape off the puff cannot paint again, yet it keeps its direction and drifts on
        // over the target.
        shape_->setDisabledDeferred(true);
        if (auto* p = dynamic_cast<SprayPaintable*>(body)) p->gotHitSpraypaint();
    } else if (name.starts_with("Tag")) {
        shape_->setDisabledDeferred(true);
        if (auto* tag = dynamic_cast<TagHittable*>(body)) tag->gotHit(byWho);
    } else {
        // Any other body stops the puff, which hangs there until its time runs out.
        theDirection = {};
    }
}

LaserSparks::LaserSparks() : rk::Area2D() {
    particles_ = emplaceChild<rk::Particles2D>("Particles2D");
    particles_->setAmount(24);
    particles_->setLifetime(0.5);
    particles_->setOneShot(true);
    particles_->setExplosiveness(1);
    particles_->setSpread(180);
    particles_->setInitialVelocity(120);
    particles_->setColor({0.6, 0.9, 1, 1});
    emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{30});
    // The signal comes on entering, so a body that stays inside is not burnt every frame. Bodies
    // already waiting to be freed are skipped.
    bodyEntered.connect(this, "burn", [this](rk::Node* body) {
        if (body && !body->isQueuedForDeletion()) hit(body);
    });
}

void LaserSparks::enterTree() {
    rk::Area2D::enterTree();
    links_.bind(*this);
}

void LaserSparks::exitTree() {
    links_.unbind();
    rk::Area2D::exitTree();
}

void LaserSparks::ready() { particles_->setEmitting(true); }

void LaserSparks::process(double dt) {
    setPosition(position() + rk::Vec2{0, rk::randReal(levelRandom(*this), -0.02, 0.02)});
    // A negative value means the burst still emits; the fade then counts down from 0.25, so 0.1 s
    // left gives an opacity of 0.4. The area is not switched off, so entering bodies are still hit
    // during the fade.
    if (fadeLeft_ < 0) {
        if (particles_->isEmissionFinished()) fadeLeft_ = kFade;
        return;
    }
    fadeLeft_ -= dt;
    if (fadeLeft_ <= 0) return queueFree();
    rk::Color c = modulate();
    c.a = fadeLeft_ / kFade;
    setModulate(c);
}

void LaserSparks::hit(rk::Node* body) {
    const std::string_view name = body->name();
    const rk::Vec2 at = globalPosition();
    if (name.starts_with("Enemy") || name.starts_with("NPC")) {
        auto* facts = dynamic_cast<ShotFacts*>(body);
        // The type-9 laser boss and the drone queen, whose beams end close by, walk through their own sparks.
        const int type = facts ? facts->shotEnemyType() : 0;
        if (type == 9 || type == 17) return;
        auto* unit = dynamic_cast<rk::Node2D*>(body);
        // The unit receives the sparks' position relative to itself.
        if (auto* s = dynamic_cast<Shootable*>(body); s && unit) s->gotShot(hit::kLaser, at - unit->globalPosition(), 0);
        return;
    }
    // Exact names only: avatars of networked players are called "Player_" plus their id and are
    // passed over here.
    if (name != "Player" && name != "Player2") return;
    auto* p = dynamic_cast<Player*>(body);
    if (!p) return;
    if (links_.isOnScreen(p->position())) links_.playSound("hurt");
    // Pushes away from the centre of the sparks, harder with distance: a player 10 px to the right
    // gets (50, 0).
    p->setDirection = (p->globalPosition() - at) * 5;
    if (p->PushTimer) p->PushTimer->start(0.05);
    if (links_.role() == NetRole::Client) {
        // The report uses the networked name, since the local name "Player" would not tell the
        // host which player was hit.
        links_.sendHitReport({"Player_" + std::to_string(links_.myNetworkID()), at, hit::kExla, std::nullopt});
    }
    p->updateHealth(-kPlayerLoss);
}

}  // namespace game
