// Mask: launch, the colour cycle and team tints, culling and the contact rules by the touched body's name.
#include "game/world/mask_shot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/convert.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/hits/hit_routines.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/story/story_links.h"

namespace game {

namespace {

// Flies a shot and decides what it does to the body it strikes. The creator gives velocity,
// shooter and team through setShot and setColor; ready then fixes laser mode and the culling box,
// and process moves the shot each frame and hands its slide collisions to handleContact. That
// method sorts bodies by name prefix: some become collision exceptions and are flown through,
// others end the shot, and enemies, players and, on a client, replicas may first get a contact
// method of their own. Once finish has set done_, no further movement or contact is handled while
// the node waits to be freed.
bool startsWith(std::string_view s, std::string_view p) { return s.starts_with(p); }

constexpr int kCaptureTheFlag = 2;
constexpr int kMainBoss = 50;
constexpr int kShieldComrade = -2;

// A body without ShotFacts counts as type 0, which is in neither mask-proof list, so its type does
// not protect it from a mask.
int typeOf(const rk::Node* body) {
    auto* f = dynamic_cast<const ShotFacts*>(body);
    return f ? f->shotEnemyType() : 0;
}

int modeOf(const rk::Node* body) {
    auto* u = dynamic_cast<const StoryUnit*>(body);
    return u ? u->movementMode() : 0;
}

bool oneOf(int v, std::initializer_list<int> set) {
    for (int s : set) {
        if (v == s) return true;
    }
    return false;
}

}  // namespace

// The picture exists from construction on, so setColor can tint it before the node enters the
// tree. The half scale is for the mask; ready sets it to 1 for a laser.
Mask::Mask() : rk::KinematicBody2D("Mask") {
    picture_ = emplaceChild<rk::AnimatedSprite>("Sprite");
    picture_->setFrames("Mask");
    picture_->setAnimation("mask");
    picture_->setScale({0.5, 0.5});
    emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{8});
}

std::optional<rk::Color> Mask::teamTint(int t) {
    switch (t) {
        case 1: return rk::Color{1, 1, 3, 1};
        case 2: return rk::Color{3, 1, 3, 1};
        case 3: return rk::Color{3, 3, 1, 1};
        case 4: return rk::Color{1, 3, 1, 1};
        case 10: return rk::Color{6, 6, 6, 1};
        case 11: return rk::Color{0.3, 0.3, 0.3, 1};
        default: break;
    }
    struct Bytes {
        int team, r, g, b;
    };
    static constexpr Bytes kBytes[] = {{5, 168, 255, 194},  {6, 230, 25, 76},   {7, 127, 128, 255},
                                       {8, 67, 212, 244},   {9, 245, 132, 50},  {12, 220, 189, 255},
                                       {13, 250, 189, 211}, {14, 153, 98, 36},  {15, 128, 0, 0},
                                       {16, 190, 239, 67}};
    for (const Bytes& b : kBytes) {
        // Maps each channel from 0..255 onto 1..4, so the tint brightens the picture and never
        // darkens it: team 15 with 128, 0, 0 gives about 2.51, 1, 1.
        if (b.team == t) return rk::Color{1 + 3 * b.r / 255.0, 1 + 3 * b.g / 255.0, 1 + 3 * b.b / 255.0, 4};
    }
    return std::nullopt;
}

rk::Color Mask::cycleTint(int& counter) {
    static constexpr rk::Color kCycle[] = {{1, 0, 0, 1},   {1, 0, 0.5, 1}, {1, 0, 1, 1},     {0.5, 0, 1, 1},
                                           {0, 0, 1, 1},   {0, 0.5, 1, 1}, {0, 1, 1, 1},     {0, 1, 0.5, 1},
                                           {0, 1, 0, 1},   {0.5, 0.5, 0, 1}, {1, 1, 0, 1},   {1, 0.5, 1, 1}};
    // The twelfth colour closes the cycle, so the next shot starts it again.
    ++counter;
    // The counter is stepped before it is read: 0 becomes 1 and gives entry 0, 10 becomes 11 and
    // gives entry 10. A counter of 11 becomes 12, takes the last entry and is stored as 0. A value
    // still below 1 after the step ends there too, so the index stays in range.
    if (counter >= 1 && counter < 12) return kCycle[counter - 1];
    counter = 0;
    return kCycle[11];
}

bool Mask::maskProof(int t, int mode) {
    return mode == 31 || oneOf(t, {4, 5, 6, 7, 8, 9, 10, 15, 16, 29, 30, 35, 40, 41, 42, 55, 56, 57, 58, 60});
}

// Against the list above, this one adds -2 and -1 and has no 41 or 42. The two are separate, so a
// type added to one does not reach the other.
bool Mask::maskProofForClients(int t, int mode) {
    return mode == 31 || oneOf(t, {-2, -1, 4, 5, 6, 7, 8, 9, 10, 15, 16, 29, 30, 35, 40, 55, 56, 57, 58, 60});
}

void Mask::setShot(rk::Vec2 direction, AttackerCode who) {
    theDirection = direction;
    whoShot = who;
}

// The team is stored even when it has no tint, because otherTeam compares it at contact.
void Mask::setColor(int whatTeam) {
    team = whatTeam;
    if (auto tint = teamTint(whatTeam)) picture_->setSelfModulate(*tint);
}

void Mask::enterTree() {
    rk::KinematicBody2D::enterTree();
    links_.bind(*this);
}

void Mask::exitTree() {
    links_.unbind();
    rk::KinematicBody2D::exitTree();
}

void Mask::ready() {
    setName("Mask_" + std::to_string(instanceId()));
    auto* p1 = dynamic_cast<Player*>(links_.player(1));
    const bool ctf = links_.connectionGameMode() == kCaptureTheFlag;
    laser_ = ctf || (p1 && p1->forceLaser == 1);
    // The counter goes in by reference, so each such shot advances player 1's own cycle and the
    // next shot gets the following colour. This replaces a tint from setColor; in capture the flag
    // the team tint stays.
    if (!ctf && p1 && p1->forceLaser == 1) picture_->setSelfModulate(cycleTint(p1->currentLaserColor));
    // Without the exception, player 1's own shot could touch player 1 and end there.
    if (whoShot == 1 && links_.player(1)) addCollisionExceptionWith(links_.player(1));

    const bool two = links_.twoPlayerMode();
    if (two) boundX = 850, boundY = 700;
    const LevelPlayer* a = links_.player(1);
    const LevelPlayer* b = two ? links_.player(2) : nullptr;
    // With one player both corners fall on player 1. The box is measured once, at launch, and does
    // not follow anyone: a lone player at x = 400 gives the limits 400 - 750 = -350 and 400 + 750
    // = 1150.
    if (!b) b = a;
    if (a) {
        left = std::min(a->position().x, b->position().x);
        right = std::max(a->position().x, b->position().x);
        top = std::min(a->position().y, b->position().y);
        bottom = std::max(a->position().y, b->position().y);
    }
    if (laser_) {
        picture_->setAnimation("laser");
        picture_->setScale({1, 1});
        // Doubles the velocity from setShot, so setShot has to come before ready; a later call
        // would replace the doubled value.
        theDirection *= 2;
    }
}

bool Mask::outOfBounds() const {
    // Fractions are cut off and the comparisons are strict, so with a right limit of 1150 a shot
    // at 1150.9 still flies and one at 1151 is culled.
    const double x = rk::cutTowardZero(position().x), y = rk::cutTowardZero(position().y);
    return y < top - boundY || y > bottom + boundY || x < left - boundX || x > right + boundX;
}

void Mask::process(double dt) {
    if (done_) return;
    life_ += dt;
    if (life_ > kMaxLife) return finish();
    if (links_.role() != NetRole::Host && links_.level() && outOfBounds()) return finish();
    // theDirection is passed unchanged each frame and no slide result is written back to it, so a
    // shot that brushed an ignored body keeps its launch velocity.
    moveAndSlide(theDirection);
    // One move can touch several bodies. A contact that ends the shot sets done_, and the bodies
    // after it get no hit.
    for (int k = 0; k < slideCollisionCount() && !done_; ++k) {
        rk::Node* body = slideCollision(k).collider;
        if (body && !body->isQueuedForDeletion()) handleContact(body);
    }
}

void Mask::finish() {
    if (done_) return;
    done_ = true;
    queueFree();
}

void Mask::handleContact(rk::Node* body) {
    const std::string_view name = body->name();
    if (startsWith(name, "Senate") || startsWith(name, "Door")) return addCollisionExceptionWith(body);
    if (startsWith(name, "NPC") || startsWith(name, "Car") || startsWith(name, "tilemap")) return finish();
    if (startsWith(name, "Enemy")) {
        if (links_.role() != NetRole::Client) contactEnemy(body);
        return finish();
    }
    for (std::string_view p : {"Teargas", "Pepperspray", "Rubberbullet", "Trophy"}) {
        if (startsWith(name, p)) return addCollisionExceptionWith(body);
    }
    if (startsWith(name, "Portal")) return finish();
    if (startsWith(name, "Player")) {
        contactPlayer(body);
        return finish();
    }
    for (std::string_view p : {"Window", "Tag", "Brick", "Rope", "Item", "@"}) {
        if (startsWith(name, p)) return addCollisionExceptionWith(body);
    }
    if (startsWith(name, "Tree")) return finish();
    if (links_.role() == NetRole::Client) contactReplica(body);
    finish();
}

bool Mask::otherTeam(const rk::Node* body) const {
    auto* f = dynamic_cast<const ShotFacts*>(body);
    const int theirs = f ? f->shotTeam() : 0;
    // Two zeroes count as opponents: 0 against 0 and 3 against 0 are true, 3 against 3 is false. A
    // body without ShotFacts has team 0 here and so is always an opponent.
    return theirs != team || (theirs == 0 && team == 0);
}

bool Mask::shieldBlocks(const rk::Node* body, double facing) const {
    (void)body;
    // Blocks when the facing points against the flight: facing 180 degrees is (-1, 0), and with a
    // shot of (300, 0) the dot product is -300. A shot from behind gives a positive value and gets
    // through.
    return rk::fromAngleDegrees(facing).dot(theDirection) < 0.0;
}

void Mask::contactEnemy(rk::Node* body) {
    const int type = typeOf(body);
    const int mode = modeOf(body);
    // Runs before the laser and mask-proof tests, so touching one of these types counts whatever
    // the shot does to it afterwards.
    if (oneOf(type, {4, 5, 6, 42})) links_.illegal(position());
    const bool local = whoShot >= 0;
    if (links_.role() == NetRole::Host && laser_ && local && otherTeam(body)) {
        if (auto* flash = dynamic_cast<HitFlashing*>(body)) flash->doTween("banner");
        if (auto* s = dynamic_cast<Shootable*>(body)) s->gotShot(hit::kLasertag, theDirection, whoShot);
        return;
    }
    if (laser_ || !maskProof(type, mode)) {
        // A negative whoShot still makes the sound, but passes no hit on.
        if (local) {
            if (type == kMainBoss) stickMaskOn(body);
            if (auto* s = dynamic_cast<Shootable*>(body)) s->gotShot(hit::kMask, theDirection.normalized(), whoShot);
        }
        onScreenSound("slap_mask");
        return;
    }
    // These kinds are mask-proof and not pushed either, so the shot ends on them without effect.
    // In modes other than 31 the push is left for types 4 to 10, 15, 16, 29, 30, 35 and 41.
    if (mode == 31 || oneOf(type, {60, 58, 56, 55, 57, 40, 42})) return;
    if (auto* pushed = dynamic_cast<PushBackable*>(body)) pushed->pushBack(theDirection);
}

void Mask::stickMaskOn(rk::Node* boss) {
    auto* target = dynamic_cast<rk::Node2D*>(boss);
    if (!target) return;
    auto* mask = target->emplaceChild<rk::Sprite>();
    mask->setTexture("Graphics/MASKMAIN.png");
    // As a child of the boss the sprite moves along with it, so it needs an offset: a shot at
    // (510, 290) on a boss at (500, 300) sticks at (10, -10).
    mask->setPosition(position() - target->position());
    mask->setRotation(rotation());
}

void Mask::contactPlayer(rk::Node* body) {
    const NetRole role = links_.role();
    auto* facts = dynamic_cast<ShotFacts*>(body);
    if (!facts || whoShot < 0 || !otherTeam(body)) return;
    const bool shielded = carriesHandShield(facts->shotWeapon()) && shieldBlocks(body, facts->shotFacing());
    if (links_.connectionGameMode() == kCaptureTheFlag) {
        // In capture the flag a client settles the hit by sending a report under its own network
        // ID; in the other roles the shot ends on the player with no effect.
        if (role != NetRole::Client) return;
        if (shielded) return onScreenSound("shieldhit");
        onScreenSound("brick");
        if (auto* flash = dynamic_cast<HitFlashing*>(body)) flash->doTween("banner");
        links_.sendHitReport({std::string(body->name()), theDirection, hit::kLasertag, links_.myNetworkID()});
        return;
    }
    // The underscore matters: "Player_7" can be hit from here on, while "Player" and "Player2"
    // only end the shot.
    if (!startsWith(body->name(), "Player_")) return;
    if (shielded) return onScreenSound("shieldhit");
    onScreenSound("brick");
    if (laser_) {
        if (auto* flash = dynamic_cast<HitFlashing*>(body)) flash->doTween("banner");
    }
    auto* p1 = dynamic_cast<Player*>(links_.player(1));
    const bool forced = p1 && p1->forceLaser == 1;
    if (auto* s = dynamic_cast<Shootable*>(body)) s->gotShot(forced ? hit::kLasertag : hit::kMask, theDirection, whoShot);
}

void Mask::contactReplica(rk::Node* body) {
    onScreenSound("slap_mask");
    if (whoShot < 0) return;
    // A replica reads its kind, team, mode and facing from its replicated fields.
    int type = 0, theirs = 0, mode = 0;
    double facing = 0;
    if (auto* facts = dynamic_cast<ShotFacts*>(body)) {
        type = facts->shotEnemyType(), theirs = facts->shotTeam(), mode = modeOf(body), facing = facts->shotFacing();
    } else if (auto* r = dynamic_cast<RemoteReplica*>(body)) {
        type = r->enemyType, theirs = r->team, mode = r->movementMode, facing = r->lastDeg;
    } else {
        return;
    }
    // Applies otherTeam's rule to the team read above, since a RemoteReplica without ShotFacts
    // would count as team 0 in that method.
    const bool otherSide = theirs != team || (theirs == 0 && team == 0);
    if (!(laser_ || !maskProofForClients(type, mode)) || !otherSide) return;
    // Decides for lasers alone: type -2 is in the clients' mask-proof list, so a plain mask has
    // already returned.
    if (type == kShieldComrade && shieldBlocks(body, facing)) return onScreenSound("shieldhit");
    onScreenSound("slap_mask");
    if (type == kMainBoss) {
        stickMaskOn(body);
        if (auto* face = dynamic_cast<AngryFaced*>(body)) face->vostrelAngry();
    }
    if (laser_) {
        if (auto* flash = dynamic_cast<HitFlashing*>(body)) flash->doTween("banner");
    }
    const std::string_view kind = laser_ ? hit::kLasertag : hit::kMask;
    if (auto* s = dynamic_cast<Shootable*>(body)) s->gotShot(kind, theDirection, whoShot);
    links_.sendHitReport({std::string(body->name()), theDirection, kind, links_.myNetworkID()});
}

}  // namespace game
