// Blasts: set-up, animation phases, the counting rule and the hit tables by the entering body's name.
#include "game/world/blast.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_player.h"
#include "game/level/level_random.h"
#include "game/player/contact_reads.h"
#include "game/world/effects.h"
#include "game/world/hostile_flag.h"

namespace game {

namespace {

// Runs three kinds of short-lived blast and deals out hits to the bodies that enter their circle.
// A constructor builds picture and shape, and setBlast or setBiggerBlast stores the thrower; the
// two explosions then start in ready, while the stun flash is animated by process alone. The
// bodyEntered signal leads to the class's own hit, which sorts the body by its name and passes it
// to the shared helpers of AreaHitter. Network role and whoThrew together decide whether this
// machine applies a hit, reports it or leaves it alone.
constexpr int kRiotTruck = 55;
constexpr int kBannerUnit = 100;

bool startsWith(std::string_view s, std::string_view p) { return s.starts_with(p); }

// A body without ShotFacts counts as type 0, so it is never taken for a riot truck.
int typeOf(const rk::Node* body) {
    auto* facts = dynamic_cast<const ShotFacts*>(body);
    return facts ? facts->shotEnemyType() : 0;
}

bool isEnemy(std::string_view name) { return startsWith(name, "Enemy"); }

// The smoker becomes a sibling of the blast, not a child, so it goes on after the blast has freed
// itself. Both share one parent, which is why the local position can be copied as it is. A blast
// without a parent gets no smoke.
void startSmoker(rk::Node2D& at, double life, double period, int kind) {
    rk::Node* into = at.parent();
    if (!into) return;
    auto smoker = std::make_unique<Smoker>();
    smoker->howLong = life;
    smoker->howRapid = period;
    smoker->whatType = kind;
    smoker->setPosition(at.position());
    into->addChild(std::move(smoker));
}

// A frame set whose "Explode" and "Smoulder" each play once.
rk::SpriteFramesRef blastFrames(std::string_view set) {
    rk::SpriteFramesRef frames = rk::loadSpriteFrames(set);
    for (std::string_view a : {"Explode", "Smoulder"}) {
        if (frames->hasAnimation(a)) frames->setLoop(a, false);
    }
    return frames;
}

}  // namespace

// The name "0" reads as a whole number but is refused, as are names with letters such as
// "Enemy_12".
bool isReplicaName(std::string_view name) { return rk::isWholeNumber(name) && rk::toInt(name) != 0; }

// A blast left at the default whoThrew of 0 hits nothing on a client or host. Offline each code
// acts, including a positive one that holds an enemy's instance id. The last return covers a role
// value outside the three cases.
bool blastActsHere(NetRole role, AttackerCode whoThrew) {
    switch (role) {
        case NetRole::Client: return whoThrew == attacker::kOwnOnClient;
        case NetRole::Host: return whoThrew == attacker::kHostPlayer;
        case NetRole::Offline: return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Shared parts.

AreaHitter::AreaHitter(std::string_view name) : rk::Area2D(name) {
    // The handler calls the virtual hit when a body enters, by which time the derived class is
    // complete. Bodies already queued for deletion are dropped here, so the hit methods need not
    // test for null or dying bodies.
    bodyEntered.connect(this, "hit", [this](rk::Node* body) {
        if (body && !body->isQueuedForDeletion()) hit(body);
    });
}

// The links are bound after the base class has entered the tree and released before it leaves, so
// hit and ready can use them in between.
void AreaHitter::enterTree() {
    rk::Area2D::enterTree();
    links_.bind(*this);
}

void AreaHitter::exitTree() {
    links_.unbind();
    rk::Area2D::exitTree();
}

// Uses global positions, since the body may have another parent than the blast. A body that is not
// a Node2D yields a zero offset.
rk::Vec2 AreaHitter::offsetTo(const rk::Node* body) const {
    auto* n2 = dynamic_cast<const rk::Node2D*>(body);
    return n2 ? n2->globalPosition() - globalPosition() : rk::Vec2{};
}

void AreaHitter::reportOwnHit(std::string i, const rk::Node* body, std::string_view kind,
                              std::optional<AttackerCode> u) const {
    links_.sendHitReport({std::move(i), offsetTo(body), kind, u});
}

void AreaHitter::hitLocalPlayer(rk::Node* body, std::string_view kind, AttackerCode realByWho) {
    if (auto* player = dynamic_cast<PlayerHittable*>(body)) player->gotHit(kind, HitSource{this, realByWho}, {}, realByWho);
}

void AreaHitter::shootUnit(rk::Node* body, std::string_view kind, rk::Vec2 push, AttackerCode byWho) const {
    if (auto* unit = dynamic_cast<Shootable*>(body)) unit->gotShot(kind, push, byWho);
}

// With the shield up, a blast from the front goes to shieldHit and one from behind goes to
// gotShot. Example: the truck lies at (50, 0) from the blast. A shield angle of 180 faces (-1, 0),
// the dot product is -50, and the shield takes it; an angle of 0 gives +50 and the truck itself is
// shot. A dot product of exactly 0 counts as front.
void AreaHitter::hitRiotTruck(rk::Node* body, AttackerCode byWho) const {
    auto* facts = dynamic_cast<ShotFacts*>(body);
    const rk::Vec2 towardTruck = offsetTo(body);
    const rk::Vec2 push = towardTruck.normalized();
    if (facts && facts->shotShieldUp()) {
        links_.playSound("shieldhit");
        // The shield faces the blast when its facing points against the way from the blast to the truck.
        const bool inFront = rk::fromAngleDegrees(facts->shotShieldAngle()).dot(towardTruck) <= 0.0;
        auto* shield = dynamic_cast<RiotShieldHittable*>(body);
        if (inFront && shield) return shield->shieldHit(hit::kExplode, push, byWho);
        return shootUnit(body, hit::kExplode, push, byWho);
    }
    links_.playSound("brick");
    shootUnit(body, hit::kExplode, push, byWho);
}

void AreaHitter::explodeTree(rk::Node* body) const {
    // A client does not explode the tree itself: it sends a request with the number from the
    // tree's name and stops. A name without a number cannot be matched to a tree, so it is only
    // logged.
    if (links_.role() == NetRole::Client) {
        const auto id = numberAfter(body->name(), "Tree_");
        if (!id) return rk::logLine("Tree without an id in its name: " + std::string(body->name()));
        rk::logLine("Sending tree explode signal... " + std::string(body->name()));
        if (WorldNetwork* net = links_.network()) net->client_send_request({{"ac", "tr_a"}, {"i", *id}, {"w", 2}});
        return;
    }
    if (auto* tree = dynamic_cast<TreeExplodable*>(body)) tree->explode();
}

// ---------------------------------------------------------------------------------------------------------
// ExplosionBig.

ExplosionBig::ExplosionBig() : AreaHitter({}) {
    picture_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    picture_->setFrames(blastFrames("ExplosionBig"));
    picture_->setAnimation("Explode");
    picture_->setPosition(kPictureOffset);
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{70});
    shape_->setPosition(kShapeOffset);
}

// May be called before the blast enters the tree, because picture and shape exist from the
// constructor on.
void ExplosionBig::setBlast(bool dir, AttackerCode who) {
    whichDir = dir;
    whoThrew = who;
    applyFlip();
}

// Mirrors the x offsets together with the picture so that the hit circle stays under the drawing.
// With whichDir set, the picture moves from (6, -18) to (-6, -18) and the shape from (4, -10) to
// (-4, -10). The offsets are computed from the constants, so repeated calls do not add up.
void ExplosionBig::applyFlip() {
    picture_->setFlipH(whichDir);
    const double sign = whichDir ? -1.0 : 1.0;
    picture_->setPosition({kPictureOffset.x * sign, kPictureOffset.y});
    shape_->setPosition({kShapeOffset.x * sign, kShapeOffset.y});
}

void ExplosionBig::ready() {
    startSmoker(*this, 0.5, 0.1, 3);
    // Repeated here because whichDir is public and may have been set without setBlast.
    applyFlip();
    // One handler serves both phases: the end of "Explode" starts "Smoulder", and the end of
    // "Smoulder" frees the blast. Its lifetime is thus set by the length of the two animations.
    picture_->animationFinished.connect(this, "phase", [this] {
        if (picture_->animation() == "Explode") {
            picture_->play("Smoulder");
        } else {
            queueFree();
        }
    });
    picture_->setFrame(0);
    picture_->play("Explode");
}

// Tests names in order and stops at the first match. "Player" and "Player2" are compared whole, so
// that "Player_" names get past them and reach hitAvatar further down.
void ExplosionBig::hit(rk::Node* body) {
    const NetRole role = links_.role();
    if (!blastActsHere(role, whoThrew)) return;
    const std::string_view name = body->name();
    const rk::Vec2 offset = offsetTo(body);
    if (isEnemy(name)) {
        // Spares the enemy that threw the blast. A positive whoThrew is an instance id, and it
        // gets this far only offline, since blastActsHere accepts just the negative player codes
        // in network play.
        if (whoThrew > 0 && body->instanceId() == static_cast<std::uint64_t>(whoThrew)) return;
        if (typeOf(body) == kRiotTruck) return hitRiotTruck(body, whoThrew);
        return shootUnit(body, hit::kExplode, offset, whoThrew);
    }
    if (startsWith(name, "NPC")) return shootUnit(body, hit::kExplode, offset, whoThrew);
    if (name == "Player") {
        // The sign is turned for the player's own hit: a client's blast of code -2 arrives as 2.
        // The client also reports the same value with its network id, in addition to the hit
        // applied here.
        hitLocalPlayer(body, hit::kExplode, -whoThrew);
        if (role == NetRole::Client && whoThrew == attacker::kOwnOnClient) {
            reportOwnHit(std::to_string(links_.myNetworkID()), body, hit::kExplode, -whoThrew);
        }
        return;
    }
    if (name == "Player2") return hitLocalPlayer(body, hit::kExplode);
    if (startsWith(name, "Tree")) return explodeTree(body);
    if (startsWith(name, "Car")) return hitCar(body);
    if (startsWith(name, "Window")) {
        if (auto* window = dynamic_cast<WindowShootable*>(body)) window->gotShot(whoThrew);
        return;
    }
    for (std::string_view p : {"Trophy", "Tag", "tilemap", "Portal", "Door", "Senate", "Teargas", "Pepperspray",
                               "Rubberbullet", "Rope", "Mask"}) {
        if (startsWith(name, p)) return;
    }
    if (startsWith(name, "Flag")) return hitFlag(body);
    if (startsWith(name, "Player_")) return hitAvatar(body);
    if (isReplicaName(name)) hitReplica(body);
}

void ExplosionBig::hitCar(rk::Node* body) {
    auto* car = dynamic_cast<VehicleShootable*>(body);
    if (!car) return;
    // One credit per vehicle, for the blast that torches it.
    const double before = car->vehicleHealth();
    car->gotShot(hit::kExplode);
    if (before >= 0.0 && car->vehicleHealth() < 0.0) links_.creditTorchedVehicle(whoThrew, car->isVostrelVehicle());
}

// The network message leaves before the burning test, while the fire and the credits below happen
// only for a flag not yet burning. On a client a flag without a number in its name is logged and
// not lit.
void ExplosionBig::hitFlag(rk::Node* body) {
    const NetRole role = links_.role();
    if (role == NetRole::Client) {
        const auto id = numberAfter(body->name(), "Flag_");
        if (!id) return rk::logLine("Flag without an id in its name: " + std::string(body->name()));
        if (WorldNetwork* net = links_.network()) net->client_send_request({{"ac", "p_f"}, {"i", *id}, {"b", 1}});
    } else if (role == NetRole::Host) {
        links_.appendEvent({{"a", "pf"}, {"i", body->instanceId()}, {"w", 1}, {"b", 1}});
    }
    auto* flag = dynamic_cast<Flag*>(body);
    if (!flag || flag->burning()) return;
    flag->startFire();
    // This machine's own blast (see blastActsHere): one credit to its player, and on the host to its record.
    if (LevelPlayer* p1 = links_.player(1)) ++p1->statsFlagsRecovered;
    if (role == NetRole::Host) {
        if (WorldNetwork* net = links_.network()) net->creditRecord(attacker::kHostPeerId, "statsFlagsRecovered");
    }
}

// A client reports the avatar by its name and adds its own network id as the source, leaving the
// body untouched; the host shoots it directly. Offline nothing happens, and an avatar that is not
// standing is skipped in both roles.
void ExplosionBig::hitAvatar(rk::Node* body) {
    auto* facts = dynamic_cast<ShotFacts*>(body);
    if (!facts || !facts->shotStanding()) return;
    const NetRole role = links_.role();
    if (role == NetRole::Client && whoThrew == attacker::kOwnOnClient) {
        reportOwnHit(std::string(body->name()), body, hit::kExplode, links_.myNetworkID());
    } else if (role == NetRole::Host && whoThrew == attacker::kHostPlayer) {
        shootUnit(body, hit::kExplode, offsetTo(body), whoThrew);
    }
}

// Only reports the hit and changes nothing on the replica. Replicas of type kBannerUnit and those
// not standing are left out.
void ExplosionBig::hitReplica(rk::Node* body) {
    if (links_.role() != NetRole::Client || whoThrew != attacker::kOwnOnClient) return;
    const std::string_view name = body->name();
    auto* facts = dynamic_cast<ShotFacts*>(body);
    if (name.find("bbb") != std::string_view::npos || !facts) return;
    if (facts->shotEnemyType() == kBannerUnit || !facts->shotStanding()) return;
    reportOwnHit(std::string(name), body, hit::kExplode);
}

// ---------------------------------------------------------------------------------------------------------
// ExplosionBigger.

BlastSize blastSizeFor(int car) {
    const auto same = [](double x, double y, rk::Vec2 shift = {}) { return BlastSize{{x, y}, {x, y}, shift}; };
    switch (car) {
        case 1: case 2: case 3: return same(0.65, 0.65);
        case 4: return {{0.6, 0.6}, {0.65, 0.65}, {}};
        case 5: case 6: case 10: return same(0.75, 0.75);
        case 7: return same(2, 1.2);
        case 8: case 9: return same(1, 1);
        case 20: case 21: case 22: return same(0.8, 0.8);
        case 23: return same(1, 1.1, {0, 40});
        case 24: return same(1, 1.3, {0, 80});
        case 25: return same(1.5, 1);
        case 26: return same(1, 1, {0, 40});
        case 28: return same(0.4, 0.4, {-10, 20});
        case 30: case 31: return same(2, 1.2, {0, -15});
        case 50: return same(0.55, 0.89);
        case 55: case 59: case 60: return same(0.8, 0.95);
        case 100: {
            BlastSize b = same(2, 2, {0, -50});
            b.bomb = true;
            return b;
        }
        default: return {};
    }
}

ExplosionBigger::ExplosionBigger() : AreaHitter({}) {
    picture_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    picture_->setFrames(blastFrames("ExplosionBigger"));
    picture_->setAnimation("Explode");
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{110});
}

// Before ready this only stores the values, and ready applies them. Afterwards a changed code
// resizes the live blast at once, while the same code returns early. The smoker kind is read once
// in ready, so a bomb's code must be set before that to affect the smoke.
void ExplosionBigger::setBiggerBlast(int car, AttackerCode who) {
    whoThrew = who;
    if (car == forWhichCar && sized_) return;
    forWhichCar = car;
    // The airstrike bomb's blast leaves violet gas, not drift.
    if (blastSizeFor(car).bomb) whatType = 4;
    if (sized_) applySize();
}

void ExplosionBigger::applySize() {
    static constexpr rk::Color kBombTint{5, 3, 1, 1};
    static const BlastSize kNone{};
    const BlastSize& before = sized_ ? blastSizeFor(lastCar_) : kNone;
    const BlastSize now = blastSizeFor(forWhichCar);
    // Takes back the shift of the previous code before adding the new one, so that changes do not
    // pile up. Example: a blast at y 100 with code 23 moves to 140; changing to code 24 gives 140
    // - 40 + 80 = 180.
    setPosition(position() - before.shift + now.shift);
    picture_->setScale(now.picture);
    shape_->setScale(now.shape);
    setModulate(now.bomb ? kBombTint : rk::Color{});
    lastCar_ = forWhichCar;
    sized_ = true;
}

void ExplosionBigger::ready() {
    // Runs before applySize, so the smoke starts at the unshifted position.
    startSmoker(*this, rk::randReal(levelRandom(*this), 5, 7), 0.15, whatType == 4 ? 4 : 1);
    picture_->setPosition(offsetposition);
    picture_->setAnimation("Explode");
    picture_->setFrame(startFrame);
    applySize();
    // Only the end of "Explode" matters here; the end of "Smoulder" does not free the blast. The
    // countdown in process does that after kFadeTime, whichever animation is showing.
    picture_->animationFinished.connect(this, "phase", [this] {
        if (picture_->animation() != "Explode") return;
        picture_->setSpeedScale(2);
        picture_->play("Smoulder");
    });
    picture_->play();
    fadeLeft_ = kFadeTime;
}

void ExplosionBigger::process(double dt) {
    fadeLeft_ -= dt;
    if (fadeLeft_ <= 0) queueFree();
}

// A shorter table than that of ExplosionBig: cars, windows, flags, avatars and replicas are not
// handled. Units are shot with kNoSource, but a riot truck still receives whoThrew, and the local
// player's hit and report carry no thrower.
void ExplosionBigger::hit(rk::Node* body) {
    const NetRole role = links_.role();
    if (!blastActsHere(role, whoThrew)) return;
    const std::string_view name = body->name();
    const rk::Vec2 offset = offsetTo(body);
    if (isEnemy(name)) {
        if (typeOf(body) == kRiotTruck) return hitRiotTruck(body, whoThrew);
        return shootUnit(body, hit::kExplode, offset, attacker::kNoSource);
    }
    if (startsWith(name, "NPC")) return shootUnit(body, hit::kExplode, offset, attacker::kNoSource);
    if (name == "Player") {
        hitLocalPlayer(body, hit::kExplode);
        if (role == NetRole::Client && whoThrew == attacker::kOwnOnClient) {
            reportOwnHit(std::to_string(links_.myNetworkID()), body, hit::kExplode);
        }
        return;
    }
    if (name == "Player2") return hitLocalPlayer(body, hit::kExplode);
    // The role test keeps clients from sending the tree request that explodeTree would make for
    // them.
    if (startsWith(name, "Tree") && role != NetRole::Client) explodeTree(body);
}

// ---------------------------------------------------------------------------------------------------------
// ExplosionStun.

ExplosionStun::ExplosionStun() : AreaHitter({}) {
    picture_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    picture_->setFrames("ExplosionStun");
    picture_->setAnimation("flash");
    // Scale 0.1 and brightness 2 are the values process computes at the start of its curve, so the
    // first frame does not jump.
    picture_->setScale({0.1, 0.1});
    picture_->setModulate({2, 2, 2, 1});
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{90});
}

// The direction is dropped because nothing in the flash is mirrored.
void ExplosionStun::setBlast(bool, AttackerCode who) { whoThrew = who; }

void ExplosionStun::process(double dt) {
    elapsed_ += dt;
    if (elapsed_ >= kLife) return queueFree();
    // One eased value drives size, brightness and alpha. As t goes from 0 to 1, the scale grows
    // from 0.1 to 2, the colour falls from 2 to 1 and the alpha from 1 to 0. Ease-out puts most of
    // the change early in the 0.8 seconds.
    const double t = rk::ease(rk::Transition::Expo, rk::Ease::Out, elapsed_ / kLife);
    const double s = 0.1 + (2 - 0.1) * t;
    picture_->setScale({s, s});
    const double c = 2 - t;
    picture_->setModulate({c, c, c, 1 - t});
}

// Does not ask blastActsHere: a client stuns its own player whoever threw, but reports it only for
// its own throw. NPCs are stunned on the host and offline, and names starting with "Enemy" match
// no case.
void ExplosionStun::hit(rk::Node* body) {
    const NetRole role = links_.role();
    const std::string_view name = body->name();
    if (role == NetRole::Client && name != "Player") return;
    if (startsWith(name, "NPC")) return shootUnit(body, hit::kStun, offsetTo(body), attacker::kNoSource);
    if (name == "Player") {
        hitLocalPlayer(body, hit::kStun);
        if (role == NetRole::Client && whoThrew == attacker::kOwnOnClient) {
            // This report names the player as "Player_" plus the id, where the two explosions send
            // the bare id.
            reportOwnHit("Player_" + std::to_string(links_.myNetworkID()), body, hit::kStun);
        }
        return;
    }
    if (name == "Player2") hitLocalPlayer(body, hit::kStun);
}

}  // namespace game
