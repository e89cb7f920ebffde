// PepperspraySmoke: launch, growth and fade, the water jet's fork, the contact rules and the droplets.
#include "game/world/pepper_spray.h"

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_random.h"
#include "game/world/blast.h"
#include "game/world/effects.h"

namespace game {

namespace {

// Moves a short-lived puff, grows and fades it, and turns its contacts into hits. ready settles
// life and look; process then counts the life down, may fork a water jet, and moves the puff until
// it meets a body, which contact passes to a handler chosen by the body's name. Handlers mostly
// zero theDirection through stop, after which the puff hangs in place until its life ends.
// realWaterDirection therefore keeps the launch direction for water hits and droplets.
bool startsWith(std::string_view s, std::string_view p) { return s.starts_with(p); }

constexpr int kRiotCop = 4, kShieldComrade = -2, kRiotTruck = 55, kLegionary = 56, kPoliceDog = 58;

}  // namespace

PepperspraySmoke::PepperspraySmoke() : rk::KinematicBody2D("Pepperspray") {
    picture_ = emplaceChild<rk::AnimatedSprite>("Sprite");
    picture_->setFrames("PepperspraySmoke");
    picture_->setAnimation("pepperspray");
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{10});
    // A stream's puffs overlap one another; on a layer of their own they only meet the world.
    setCollisionLayer(kSprayLayer);
}

// Leaves theType and maxTime alone, so a puff set up only through here is pepper and gets its life
// from ready.
void PepperspraySmoke::setSprayPuff(rk::Vec2 velocity, int sprayerType, std::uint64_t spared) {
    theDirection = velocity;
    byWho = sprayerType;
    exceptInstanceID = spared;
}

void PepperspraySmoke::enterTree() {
    rk::KinematicBody2D::enterTree();
    links_.bind(*this);
}

void PepperspraySmoke::exitTree() {
    links_.unbind();
    rk::KinematicBody2D::exitTree();
}

void PepperspraySmoke::ready() {
    setName("Pepperspray" + std::to_string(instanceId()));
    // An id of 0 means that nobody is spared.
    if (exceptInstanceID != 0) addCollisionExceptionWith(rk::instanceFromId(exceptInstanceID));
    if (isWater()) {
        if (maxTime < 0) {
            maxTime = kWaterLife;
            // About three jets in five get a fork time. It is at most 0.7 s, below the 0.8 s life,
            // so it falls due before the jet expires. A jet that comes with its own maxTime skips
            // this block, which keeps a forked side jet from forking again.
            extraTime = rk::randReal(levelRandom(*this), 0, 5) < 3 ? rk::randReal(levelRandom(*this), 0.1, 0.7) : 0;
        }
        // Copied now because stop later zeroes theDirection, while hits and droplets still need to
        // know where the jet was heading.
        realWaterDirection = theDirection;
        picture_->setRotationDegrees(rk::angleDegrees(theDirection));
        const double k = rk::randReal(levelRandom(*this), 0.9, 1.4);
        // The random brightness goes on the picture, while process fades the node itself, so the
        // fade does not overwrite it.
        picture_->setSelfModulate({k, k, k, 1});
        picture_->setModulate({1, 1, 1, rk::randReal(levelRandom(*this), 0.95, 1.05)});
        picture_->setAnimation(rk::randReal(levelRandom(*this), 0, 1) < 0.5 ? "watercannon-1" : "watercannon-2");
        setZIndex(950);
        setZAsRelative(false);
    } else if (maxTime < 0) {
        maxTime = kPepperLife;
    }
    left_ = maxTime;
    // A step of zero time sets the starting scale of 0 and the opacity before the first real
    // frame; it returns before any movement.
    process(0);
}

void PepperspraySmoke::process(double dt) {
    left_ -= dt;
    elapsed_ += dt;
    if (left_ <= 0) return queueFree();
    // The small addend keeps both ratios just below 1. With 0.2 s left of 0.8 s the opacity is
    // about 0.25 and the scale about 0.75.
    const double d = maxTime + 0.00001;
    setModulate({1, 1, 1, left_ / d});
    const double s = (maxTime - left_) / d;
    setScale({s, s});
    if (extraTime > 0 && elapsed_ >= extraTime) fork();
    // A stopped puff leaves here each frame, after its fade and growth have been updated.
    if (dt <= 0 || theDirection.lengthSquared() == 0) return;
    rk::Vec2 motion = theDirection * dt;
    // Lets the puff pass up to three ignored bodies in one frame, going on each time with the
    // remainder of the motion. A real contact leaves motion at zero, which ends the loop.
    for (int step = 0; step < 3 && motion.lengthSquared() > 0; ++step) {
        const auto hit = moveAndCollide(motion);
        if (!hit || !hit->collider) return;
        motion = {};
        rk::Node* body = hit->collider;
        if (body->instanceId() == exceptInstanceID) return;
        // A show-only puff passes through whatever it meets and never reaches contact, so it
        // causes no hits.
        if (byWho == attacker::kShowOnly) {
            addCollisionExceptionWith(body);
            motion = hit->remainder;
            continue;
        }
        if (startsWith(body->name(), "Brick")) {
            addCollisionExceptionWith(body);
            motion = hit->remainder;
            continue;
        }
        contact(body);
    }
}

void PepperspraySmoke::fork() {
    // Cleared first, so the jet tries to fork only once, even when there is no portal to hold the
    // side jet.
    extraTime = 0;
    rk::Node2D* portal = links_.portal();
    if (!portal) return;
    auto side = std::make_unique<PepperspraySmoke>();
    // The side jet leaves within 30 degrees of the main one, at kWaterSpeed whatever the speed of
    // its parent.
    const rk::Vec2 along = rk::rotatedDegrees(theDirection.normalized(), rk::randReal(levelRandom(*this), -30, 30));
    side->theType = theType;
    side->theDirection = along * kWaterSpeed;
    side->byWho = attacker::kHostPlayer;
    side->realByWho = realByWho;
    side->exceptInstanceID = exceptInstanceID;
    // The side jet lives as long as the main one has flown so far: a fork at 0.3 s gives 0.3 s.
    // Being set before addChild, the value also keeps ready from choosing a life and a fork time.
    side->maxTime = elapsed_;
    side->setPosition(position() - along * rk::randReal(levelRandom(*this), 5, 12));
    portal->addChild(std::move(side));
}

// Points from the puff to the body. A body that is not a Node2D gives a zero vector, whose dot
// product is 0, so a shield test made with it never blocks.
rk::Vec2 PepperspraySmoke::toward(const rk::Node* body) const {
    auto* n2 = dynamic_cast<const rk::Node2D*>(body);
    return n2 ? n2->position() - position() : rk::Vec2{};
}

void PepperspraySmoke::contact(rk::Node* body) {
    const std::string_view name = body->name();
    if (startsWith(name, "Enemy") || startsWith(name, "NPC")) return contactUnit(body);
    // The exact names have to be tested before the prefix, or the local players would be handled
    // as avatars.
    if (name == "Player" || name == "Player2") return contactLocalPlayer(body);
    if (startsWith(name, "Player")) return contactAvatar(body);
    if (isReplicaName(name)) return contactReplica(body);
    // Walls, props and other projectiles hold the puff until its life ends.
    stop();
}

void PepperspraySmoke::contactUnit(rk::Node* body) {
    auto* facts = dynamic_cast<ShotFacts*>(body);
    auto* unit = dynamic_cast<Shootable*>(body);
    const int type = facts ? facts->shotEnemyType() : 0;
    // The truck reacts only to water with byWho equal to kHostPlayer. Other puffs take it as an
    // exception and fly on, which is why this case comes before stop.
    if (type == kRiotTruck) {
        if (isWater() && byWho == attacker::kHostPlayer) {
            showSplash();
            throwSplashes();
            stop();
        } else {
            addCollisionExceptionWith(body);
        }
        return;
    }
    stop();
    if (type == kRiotCop || type == kShieldComrade || type == kLegionary) {
        // A shield works only towards the puff: with the body 10 px to the right, toward is (10,
        // 0), and a unit facing 180 degrees gives -10 and is blocked. Facing away gives +10 and
        // the hit lands.
        const bool blocked = facts && rk::fromAngleDegrees(facts->shotFacing()).dot(toward(body)) < 0.0;
        if (blocked) {
            if (isWater()) throwSplashes();
            return;
        }
        if (isWater()) {
            showSplash();
            throwSplashes();
            if (unit) unit->gotShot(hit::kWatercannon, realWaterDirection, byWho);
        } else if (unit) {
            unit->gotShot(hit::kPepperspray, toward(body), byWho);
        }
        return;
    }
    if (isWater()) {
        showSplash();
        throwSplashes();
        if (unit) unit->gotShot(hit::kWatercannon, realWaterDirection, realByWho);
    } else if (type == kPoliceDog) {
        onScreenSound("shieldhit");
    } else if (unit) {
        unit->gotShot(hit::kPepperspray, toward(body), realByWho);
    }
}

void PepperspraySmoke::contactLocalPlayer(rk::Node* body) {
    auto* facts = dynamic_cast<ShotFacts*>(body);
    stop();
    const bool blocked = facts && carriesHandShield(facts->shotWeapon()) &&
                         rk::fromAngleDegrees(facts->shotFacing()).dot(toward(body)) < 0.0;
    if (blocked) {
        if (isWater()) throwSplashes();
        shape_->setDisabledDeferred(true);
        return;
    }
    // The hit is traced to the instance this puff spares, together with realByWho.
    HitSource source{rk::instanceFromId(exceptInstanceID), realByWho};
    if (auto* player = dynamic_cast<PlayerHittable*>(body)) {
        if (isWater()) {
            showSplash();
            throwSplashes();
            player->gotHit(hit::kWatercannon, source, realWaterDirection, realByWho);
        } else {
            player->gotHit(hit::kPepperspray, source, {}, realByWho);
        }
    }
    // With the shape off, the puff that hangs here afterwards cannot strike again.
    shape_->setDisabledDeferred(true);
}

// Callers must run this before stop, because the report and the pepper hit read theDirection. A
// client only sends the report and leaves the body alone; the other roles call gotShot directly.
void PepperspraySmoke::hitRemote(rk::Node* body) {
    if (links_.role() == NetRole::Client) {
        if (isWater()) {
            showSplash();
            throwSplashes();
        }
        links_.sendHitReport({std::string(body->name()), theDirection, isWater() ? hit::kWc : hit::kPs, realByWho});
        return;
    }
    auto* s = dynamic_cast<Shootable*>(body);
    if (!s) return;
    if (isWater()) {
        showSplash();
        throwSplashes();
        s->gotShot(hit::kWatercannon, realWaterDirection, realByWho);
    } else {
        s->gotShot(hit::kPepperspray, theDirection, realByWho);
    }
}

void PepperspraySmoke::contactAvatar(rk::Node* body) {
    auto* facts = dynamic_cast<ShotFacts*>(body);
    if (!facts || !facts->shotStanding()) return stop();
    // The same shield test as in contactUnit with both signs turned: facing against the vector
    // from body to puff, above zero when the player faces the puff.
    const bool blocked = carriesHandShield(facts->shotWeapon()) &&
                         rk::fromAngleDegrees(facts->shotFacing()).dot(-toward(body)) > 0.0;
    if (blocked) {
        if (isWater()) throwSplashes();
        onScreenSound("shieldhit");
    } else {
        hitRemote(body);
    }
    addCollisionExceptionWith(body);
    stop();
}

void PepperspraySmoke::contactReplica(rk::Node* body) {
    auto* facts = dynamic_cast<ShotFacts*>(body);
    if (!facts || !facts->shotStanding()) return stop();
    const int type = facts->shotEnemyType();
    const bool shieldKind = type == kLegionary || type == kRiotCop || type == kShieldComrade || type == 30;
    // The dog blocks from every side, the shield kinds only when they face the puff.
    const bool blocked = type == kPoliceDog ||
                         (shieldKind && rk::fromAngleDegrees(facts->shotFacing()).dot(-toward(body)) > 0.0);
    if (blocked) {
        if (isWater()) throwSplashes();
        onScreenSound("shieldhit");
    } else if (links_.role() != NetRole::Client) {
        hitRemote(body);
    } else if (isWater() && byWho == attacker::kHostPlayer) {
        // A client passes on water only from kHostPlayer, and pepper only when realByWho is its
        // own network ID. Any other puff stops here without a report.
        hitRemote(body);
    } else if (!isWater() && realByWho == links_.myNetworkID()) {
        if (auto* flash = dynamic_cast<HitFlashing*>(body)) flash->doTween("pepperspray");
        hitRemote(body);
    }
    addCollisionExceptionWith(body);
    stop();
}

void PepperspraySmoke::showSplash() {
    picture_->play("splash");
}

void PepperspraySmoke::throwSplashes() {
    shape_->setDisabledDeferred(true);
    // The shape is switched off on every call, but the three droplets are thrown only once per
    // puff.
    if (splashed_) return;
    splashed_ = true;
    rk::Node2D* portal = links_.portal();
    // Droplets go beside the portal when it has a parent, otherwise beside the puff, so they do
    // not inherit the puff's scale and fade.
    rk::Node* into = portal && portal->parent() ? portal->parent() : parent();
    if (!into) return;
    const double angle = rk::angleDegrees(realWaterDirection.lengthSquared() > 0 ? realWaterDirection : theDirection);
    for (int i = 0; i < 3; ++i) {
        auto drop = std::make_unique<Splash>();
        // Spreads each droplet up to 40 degrees to either side of the jet: a jet at 90 degrees
        // throws between 50 and 130.
        drop->heading = angle + rk::randReal(levelRandom(*this), -40, 40);
        drop->setPosition(globalPosition());
        into->addChild(std::move(drop));
    }
}

}  // namespace game
