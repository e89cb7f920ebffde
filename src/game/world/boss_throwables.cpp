// Senate: entering the level by kind, lifting and launching, roaming and q bursts, impacts and bursts.
#include "game/world/boss_throwables.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_player.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/world/effects.h"

namespace game {

namespace {

// Moves thrown objects through their states: idle at status 0, lifted at 1, flying at 2 and
// roaming at 3. ready builds shape, name and collision from `which`, so that field must be set
// before the object enters the tree. startRotation lifts the object and later calls startLaunch,
// which aims at a player. process then moves it and passes collisions to touched, which may damage
// the body and end in explode; removal goes through delete_me. Clients show motion and impacts but
// leave new units and q bursts to the host or the offline game.
bool startsWith(std::string_view s, std::string_view p) { return s.starts_with(p); }

std::string upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

constexpr rk::Color kWhite{1, 1, 1, 1};
constexpr rk::Color kGreen{1, 8, 1, 1};
constexpr int kLevelSenate = 5;

}  // namespace

// The collision shape is not made here, since its form depends on `which`, which is settled only
// in ready.
Senate::Senate() : rk::KinematicBody2D("Senate") {
    shadow_ = emplaceChild<rk::Sprite>("shadow");
    shadow_->setTexture("Graphics/shadow.png");
    shadow_->hide();
    picture_ = emplaceChild<rk::AnimatedSprite>("Sprite");
    picture_->setFrames("Senate");
    tween_ = emplaceChild<rk::Tween>("Tween");
}

void Senate::enterTree() {
    rk::KinematicBody2D::enterTree();
    links_.bind(*this);
}

void Senate::exitTree() {
    links_.unbind();
    rk::KinematicBody2D::exitTree();
}

void Senate::ready() {
    // A value from the level's fields wins over one set in code; an empty one leaves `which`
    // alone.
    if (!fields_.which.empty()) which = fields_.which;
    if (!setName.empty()) {
        // setName is also a field of this class and hides the method, so the base method has to be
        // called by its full name. Without a given name, an object not yet called "Senate_..."
        // gets its instance id as suffix, which keeps names apart.
        rk::Node::setName(setName);
    } else if (!startsWith(name(), "Senate_")) {
        rk::Node::setName("Senate_" + std::to_string(instanceId()));
    }
    if (which == "chud" || which == "liberal") rotateSpeed *= 3;
    if (links_.role() != NetRole::Offline) {
        // The limits are distances from player 1, used by outsideWindow. Network play widens them
        // so far that an object is not dropped merely for being away from this machine's player.
        senateMinY = -40000, senateMaxY = 40000, senateMinX = -42000, senateMaxX = 42000;
    }
    picture_->setAnimation(which);
    const std::string shapeName = "COLLISION_" + upper(which);
    if (isPillar()) {
        shape_ = emplaceChild<rk::CollisionShape2D>(shapeName, rk::RectangleShape{{20, 60}});
    } else {
        shape_ = emplaceChild<rk::CollisionShape2D>(shapeName, rk::CircleShape{18});
    }
    if (isPillar()) {
        shape_->setDisabled(true);
        setZIndex(900);
        rotateSpeed = rk::randReal(levelRandom(*this), 1, 2) * (rk::randReal(levelRandom(*this), 0, 1) < 0.5 ? -1 : 1);
        setRotationDegrees(rk::randReal(levelRandom(*this), 0, 360));
        setCollisionLayerBit(0, false);
        setCollisionMaskBit(0, false);
        setCollisionMaskBit(1, true);
        setCollisionMaskBit(13, true);
        finalY = position().y + 400;
    }
    if (which == "q") picture_->play();
    if (isBall()) {
        // For a ball destination.x is not a place but a heading in degrees, drawn as a multiple of
        // 90 from 0 to 360. Other kinds keep their target point in destination.
        destination = {static_cast<double>(rk::roundDraw(levelRandom(*this), 0, 4) * 90), 0};
        // Only the host or the offline game starts the burst countdown and fills the magazine,
        // here with a draw between 2 and 5 cut to a whole number.
        if (links_.role() != NetRole::Client) {
            shots = static_cast<int>(rk::cutTowardZero(rk::randReal(levelRandom(*this), 2, 5)));
            burstLeft_ = rk::randReal(levelRandom(*this), 3, 5);
        }
        setCollisionLayerBit(19, true);
        setZIndex(900);
    }
}

void Senate::process(double dt) {
    // delete_me only queues the removal, so process can still be called afterwards.
    if (deleted_) return;
    const LevelPlayer* me = links_.player(1);
    if (me && !isBall() && !isPillar()) {
        // Draws the object before or behind player 1 by the difference in y: 25.7 below the player
        // gives z index 25. At 400 or more the last index stays. Balls and pillars are left out
        // because ready gave them a fixed 900.
        const double z = rk::cutTowardZero(position().y - me->position().y);
        if (z > -400 && z < 400) setZIndex(static_cast<int>(z));
    }
    // A negative burstLeft_ means no countdown is running. _on_Timer_timeout sets a new value when
    // it fires, which keeps the cycle going.
    if (burstLeft_ >= 0) {
        burstLeft_ -= dt;
        if (burstLeft_ < 0) _on_Timer_timeout();
    }
    const double spin = kLiftSpin * rotateSpeed * dt;
    if (status == 1) picture_->setRotationDegrees(picture_->rotationDegrees() + spin);
    if (status == 2 && isPillar() && isDead == 0) {
        // A falling pillar is removed without a burst while both of these story entries are zero.
        if (me && me->storyCompleted[15].value == 0 && me->storyCompleted[14].value == 0) return delete_me();
        // A pillar turns as a whole, so its collision shape turns too; other kinds turn only the
        // picture.
        setRotationDegrees(rotationDegrees() + spin);
        if (std::abs(finalY - position().y) <= 200) shape_->setDisabled(false);
        if (position().y > finalY) {
            direction.y = 0;
            explode();
        }
    } else if (status == 2) {
        picture_->setRotationDegrees(picture_->rotationDegrees() + spin);
    }
    // Ends a flight that has hit nothing for kMaxFlight seconds, without a burst. Pillars are
    // excluded because finalY ends their fall.
    if (status == 2 && !isPillar() && isDead == 0) {
        flight_ += dt;
        if (flight_ > kMaxFlight) return delete_me();
    }
    if (status == 3) roam(dt);
    if ((status == 2 || status == 3) && direction.lengthSquared() > 0) {
        const auto hit = moveAndCollide(direction * dt);
        if (isBall()) {
            const rk::Vec2 p = position();
            // Moving may carry a ball past the arena's edge, so its position is pulled back in the
            // same step, before the collision is handled.
            setPosition({std::clamp(p.x, kArenaLeft, kArenaRight), std::clamp(p.y, kArenaTop, kArenaBottom)});
        }
        if (hit && hit->collider && !hit->collider->isQueuedForDeletion()) touched(hit->collider);
    }
    // Only what flies leaves with the window: idle furniture waits for the boss wherever it stands.
    if (status == 2 && !isBall() && !deleted_ && links_.level() && links_.level()->whatLevel == kLevelSenate &&
        outsideWindow()) {
        delete_me();
    }
}

// Steers by a heading that falls 45 degrees per second, which makes the ball curve. A client only
// turns the picture and keeps the direction it has.
void Senate::roam(double dt) {
    picture_->setRotationDegrees(picture_->rotationDegrees() + kLiftSpin * dt);
    if (links_.role() == NetRole::Client) return;
    destination.x -= 45 * dt;
    // A new heading is drawn when the whole-number rest by 90 falls below 10. From 180 the ball
    // curves until just under 100, where 99 % 90 = 9, after about 1.8 seconds. A draw of 0 is
    // replaced on the next step, because a negative heading has a rest of 0 or less.
    if (static_cast<std::int64_t>(rk::cutTowardZero(destination.x)) % 90 < 10) drawHeading();
    direction = rk::fromAngleDegrees(destination.x) * kBallSpeed;
}

void Senate::drawHeading() { destination.x = static_cast<double>(rk::roundDraw(levelRandom(*this), 0, 4) * 90); }

bool Senate::outsideWindow() const {
    const LevelPlayer* me = links_.player(1);
    // A dedicated server's player is parked off the map: there is no window to leave.
    const MainGame* level = links_.level();
    if (!me || (level && level->network().connectionHeadless() == 1)) return false;
    const rk::Vec2 d = position() - me->position();
    return d.y > senateMaxY || d.y < senateMinY || d.x > senateMaxX || d.x < senateMinX;
}

// ---------------------------------------------------------------------------------------------------------
// Lift and launch.

void Senate::startRotation() {
    if (isSenateKind()) {
        tween_->interpolateModulate(picture_, kWhite, kGreen, 0.5);
        tween_->interpolateCallback(this, 0.5, "pulse", [this] { changeColors(1); });
    }
    status = 1;
    setCollisionLayerBit(0, false);
    const double y = position().y;
    const double sy = shadow_->position().y;
    shadow_->show();
    tween_->interpolate(this, "lift", [this](double v) { setPosition({position().x, v}); }, y, y - 80, 1.0);
    tween_->interpolate(this, "shadow", [this](double v) { shadow_->setPosition({shadow_->position().x, v}); }, sy,
                        sy + 80, 1.0);
    tween_->start();
    rk::after(*this, 2.0, this, [this] { startLaunch(); });
}

// Shows a lift without performing it: the shadow moves and the colour pulses, but the body's y
// stays and no launch is scheduled. A running colour tween is stopped first so that two do not
// work on the same picture.
void Senate::liftShown() {
    if (isSenateKind()) {
        tween_->stop(picture_, "modulate");
        tween_->interpolateModulate(picture_, kWhite, kGreen, 0.5, rk::Transition::Linear, rk::Ease::Out);
        tween_->interpolateCallback(this, 0.5, "pulse", [this] { changeColors(1); });
    }
    status = 1;
    shadow_->show();
    tween_->interpolate(this, "shadow", [this](double v) { shadow_->setPosition({shadow_->position().x, v}); }, 0,
                        80, 1.0, rk::Transition::Linear, rk::Ease::Out);
    tween_->start();
}

// Each phase schedules the other after half a second, so the pulse repeats without an end of its
// own; startLaunch stops only the lift and the shadow.
void Senate::changeColors(int phase) {
    if (phase == 1) {
        tween_->interpolateModulate(picture_, kGreen, kWhite, 0.5);
        tween_->interpolateCallback(this, 0.5, "pulse", [this] { changeColors(0); });
    } else {
        tween_->interpolateModulate(picture_, kWhite, kGreen, 0.5);
        tween_->interpolateCallback(this, 0.5, "pulse", [this] { changeColors(1); });
    }
    tween_->start();
}

// The host asks the player records for the nearest one and falls back on its own player. Elsewhere
// the nearer of two local players is chosen, player 2 on a tie, or player 1 alone. Without player
// 1 there is no target outside the records.
std::optional<rk::Vec2> Senate::launchTarget() const {
    const LevelPlayer* p1 = links_.player(1);
    const rk::Vec2 at = position();
    if (links_.role() == NetRole::Host) {
        if (auto* records = dynamic_cast<const SenateRecords*>(links_.network())) {
            if (auto nearest = records->nearestPlayerRecord(at)) return nearest;
        }
        if (p1) return p1->position();
        return std::nullopt;
    }
    const LevelPlayer* p2 = links_.twoPlayerMode() ? links_.player(2) : nullptr;
    if (p1 && p2) {
        return at.distanceSquaredTo(p1->position()) < at.distanceSquaredTo(p2->position()) ? p1->position()
                                                                                           : p2->position();
    }
    if (p1) return p1->position();
    return std::nullopt;
}

void Senate::startLaunch() {
    // The timer set in startRotation may fire after the object has already burst.
    if (isDead != 0) return;
    status = 2;
    // Both tweens must stop here, or a lift still running would go on writing y against the
    // flight.
    tween_->stop(this, "lift");
    tween_->stop(this, "shadow");
    if (auto target = launchTarget()) {
        destination = *target;
        // The aim is taken once and the object does not follow the player. A target 300 right and
        // 400 down gives (0.6, 0.8) times kLaunchSpeed. Without a target the old direction stays,
        // though status is already 2.
        direction = (destination - position()).normalized() * kLaunchSpeed;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Impacts.

bool Senate::unitBlocks(rk::Node* body) const {
    auto* facts = dynamic_cast<ShotFacts*>(body);
    if (!facts) return false;
    const int type = facts->shotEnemyType();
    if (which == "chud" && type != 4 && type != -2 && type != 56) return false;
    return rk::fromAngleDegrees(facts->shotFacing()).dot(direction) < 0.0;
}

// Sorts the struck body by name. Idle and already burst objects do nothing. A collision exception
// lets the object pass through a body from then on, and it also keeps a body from being hit twice.
void Senate::touched(rk::Node* body) {
    if (isDead != 0 || status == 0 || !body) return;
    const std::string_view name = body->name();
    if (startsWith(name, "NPC") || startsWith(name, "Enemy")) {
        if (isShotKind()) return addCollisionExceptionWith(body);
        // A client's copy is spent without effect; the host's copy bursts and makes the unit.
        if (links_.role() == NetRole::Client) return delete_me();
        auto* facts = dynamic_cast<ShotFacts*>(body);
        const int type = facts ? facts->shotEnemyType() : 0;
        // These types are passed through unharmed; they include the types spawnUnit makes, 1 for
        // "chud" and -5 for "liberal".
        if ((which == "chud" && type == 1) || (which == "liberal" && (type == -4 || type == -5))) {
            return addCollisionExceptionWith(body);
        }
        if (unitBlocks(body)) {
            onScreenSound("shieldhit");
        } else if (auto* s = dynamic_cast<Shootable*>(body)) {
            s->gotShot(hit::kPunch, direction);
        }
        addCollisionExceptionWith(body);
        return explode();
    }
    if (name == "Player" || name == "Player2") {
        addCollisionExceptionWith(body);
        if (isBall()) return;
        auto* facts = dynamic_cast<ShotFacts*>(body);
        auto* player = dynamic_cast<rk::Node2D*>(body);
        const bool onScreen = player && links_.isOnScreen(player->position());
        // Here the vector runs from the player to the object, so a positive dot product means
        // facing it, the reverse of the sign in unitBlocks. A player at x 100 facing 0 degrees
        // with the object at x 140 gives 40 and blocks, provided the weapon is a hand shield.
        const bool blocked = facts && player && carriesHandShield(facts->shotWeapon()) &&
                             rk::fromAngleDegrees(facts->shotFacing()).dot(position() - player->position()) > 0.0;
        if (blocked) {
            if (onScreen) links_.playSound("shieldhit");
        } else {
            if (onScreen) links_.playSound("brick");
            if (auto* p = dynamic_cast<PlayerHittable*>(body)) p->gotHit(hit::kPunch, HitSource{this});
            // A client applies the hit to its own player and also reports it, with the offset from
            // object to player. The screen test above affects only the sound.
            if (links_.role() == NetRole::Client && player) {
                links_.sendHitReport({"Player_" + std::to_string(links_.myNetworkID()), player->position() - position(),
                                      hit::kPunch, std::nullopt});
            }
        }
        return explode();
    }
    // Other bodies, such as scenery, end the flight, but a ball carries on.
    if (!isBall()) explode();
}

void Senate::explode() {
    rk::RandomSource& rnd = levelRandom(*this);
    // Lets the burst happen once, so a second impact makes no second unit and no more rocks.
    if (isDead != 0) return;
    if (links_.role() != NetRole::Client) {
        if (which == "chud") spawnUnit(false);
        if (which == "liberal") spawnUnit(true);
    }
    isDead = 1;
    shape_->setDisabledDeferred(true);
    if (isSenateKind() || isPillar()) {
        // The rocks are added to the parent so that they outlast this object, scattered up to 80
        // to each side.
        if (rk::Node* into = parent()) {
            for (int i = 0; i < 120; ++i) {
                auto rock = std::make_unique<Shard>();
                rock->rockType = "rock";
                rock->setPosition(position() + rk::Vec2{rk::randReal(rnd, -80, 80), rk::randReal(rnd, -80, 80)});
                into->addChild(std::move(rock));
            }
        }
    }
    // Connected only now, so that the end of an earlier animation cannot remove the object.
    // Removal waits until "explode" has played.
    picture_->animationFinished.connect(this, "burst", [this] { delete_me(); });
    picture_->play("explode");
}

// Builds a unit at the point of impact: an enemy of type 1, or an NPC of type -5 if zombie is set.
// If the scene does not yield an Enemy, the node is released again and nothing is added.
void Senate::spawnUnit(bool zombie) {
    MainGame* level = links_.level();
    if (!level) return;
    const PreparedScene* scene = zombie ? &level->scenes().npcResource5 : level->scenes().enemyScene(1);
    std::unique_ptr<rk::Node> node = scene ? scene->instance() : nullptr;
    auto* unit = dynamic_cast<Enemy*>(node.get());
    if (!unit) return;
    const int type = zombie ? -5 : 1;
    static constexpr double kSpeeds[] = {130, 160, 200};
    unit->enemyType = type;
    unit->movementMode = 1;
    // The rating is held to 1 to 3 before it is used as an index: 2 gives 160, 0 gives 130 and 7
    // gives 200.
    unit->enemySpeed = kSpeeds[std::clamp(level->difficultyRating, 1, 3) - 1];
    if (zombie) {
        unit->isZombie = 1;
        unit->localPoliceStatus = 1;
        unit->pathIndex = -1;
        unit->pathIndexOld.clear();
    }
    unit->setPosition(position());
    // The prefix matters, because touched and the blasts decide by the start of a body's name how
    // to treat it.
    unit->setName((zombie ? "NPC_" : "Enemy_") + std::to_string(unit->instanceId()));
    unit->addCollisionExceptionWith(this);
    // Id and position are copied before the node is moved into the portal, and the unit is looked
    // up by id afterwards instead of through the old pointer. If adding fails, nothing is
    // registered or announced.
    const std::uint64_t id = unit->instanceId();
    const rk::Vec2 at = unit->position();
    if (!links_.addToPortal(std::move(node))) return;
    addCollisionExceptionWith(rk::instanceFromId(id));
    level->registry.add(id, type);
    if (links_.role() == NetRole::Host) {
        nlohmann::ordered_json e{{"a", "ce"}, {"t", type}, {"i", id}, {"x", rk::wholeTowardZero(at.x)}, {"y", rk::wholeTowardZero(at.y)}};
        if (zombie) e["zo"] = 1;
        links_.appendEvent(e);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Roaming balls' q bursts and removal.

void Senate::_on_Timer_timeout() {
    if (links_.role() == NetRole::Client) return;
    --shots;
    if (shots < 0) {
        burstLeft_ = rk::randReal(levelRandom(*this), 3, 5);
        shots = static_cast<int>(rk::cutTowardZero(rk::randReal(levelRandom(*this), 3, 5)));
    } else {
        burstLeft_ = 0.3;
    }
    fireQ();
}

void Senate::fireQ() {
    rk::Node2D* portal = links_.portal();
    if (!portal) return;
    const auto target = launchTarget();
    if (!target) return;
    auto q = std::make_unique<Senate>();
    // `which`, status and direction are set before addChild, since ready reads `which` and process
    // needs the other two to fly at once without a lift.
    q->which = "q";
    q->status = 2;
    q->direction = (*target - position()).normalized() * kShotSpeed;
    q->setPosition(position());
    q->addCollisionExceptionWith(this);
    Senate* added = portal->addChild(std::move(q));
    if (!added) return;
    added->addCollisionExceptionWith(this);
    // The host stores the q as a record and also sends it as an event, both with coordinates and
    // speed cut to whole numbers. The id in the record is the one delete_me later uses to remove
    // it.
    if (links_.role() != NetRole::Host) return;
    const std::uint64_t id = added->instanceId();
    const rk::Vec2 at = added->position(), v = added->direction;
    if (auto* records = dynamic_cast<SenateRecords*>(links_.network())) {
        records->addSenateRecord({{"j", "8"}, {"i", id}, {"x", rk::wholeTowardZero(at.x)}, {"y", rk::wholeTowardZero(at.y)}, {"t", "q"},
                                  {"v", rk::wholeTowardZero(v.x)}, {"b", rk::wholeTowardZero(v.y)}, {"s", 2}});
    }
    links_.appendEvent({{"a", "cs"}, {"t", "q"}, {"i", id}, {"x", rk::wholeTowardZero(at.x)}, {"y", rk::wholeTowardZero(at.y)},
                        {"v", rk::wholeTowardZero(v.x)}, {"b", rk::wholeTowardZero(v.y)}, {"s", 2}});
}

// Can be reached from the burst, the flight limit, the window test and a client's impact, so the
// flag makes repeated calls harmless. The record goes first, while the instance id is still at
// hand.
void Senate::delete_me() {
    if (deleted_) return;
    deleted_ = true;
    if (auto* records = dynamic_cast<SenateRecords*>(links_.network())) records->removeSenateRecord(instanceId());
    queueFree();
}

}  // namespace game
