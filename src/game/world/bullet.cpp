// Bullet: launch, culling, the swept straight move and the contact rules; the shell's blast.
#include "game/world/bullet.h"

#include <cmath>
#include <string>

#include "engine/core/convert.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_player.h"

namespace game {

namespace {

// Flies a projectile along theDirection and settles what each touch does by the start of the
// touched body's name. ready() sets up the shooter's exception and the picture, so whoShot and
// whatType must be set before it runs. process() then moves the body and gives its slide
// collisions to handleContact(), which lets the body through, ends the flight or calls a contact
// method. Players and units are hurt only where the role is not Client. Endings go through
// finish(), whose done_ flag stops further movement and contacts.
bool startsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

// All but kLegionLeader can block a shot from the front; both legion types let lances through.
constexpr int kRiotCop = 4, kShieldComrade = -2, kLegionary = 56, kLegionLeader = 57;

// Gives 0 for a body without ShotFacts, which matches none of the special types above.
int enemyTypeOf(const rk::Node* body) {
    auto* facts = dynamic_cast<const ShotFacts*>(body);
    return facts ? facts->shotEnemyType() : 0;
}

}  // namespace

// whatType is still unset here, so both pictures are built and ready() swaps them for a shell.
Bullet::Bullet() : rk::KinematicBody2D("Bullet") {
    still_ = emplaceChild<rk::Sprite>("Sprite");
    still_->setTexture("Graphics/rubberbullet.png");
    animated_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    animated_->setFrames("Shell");
    animated_->setAnimation("shell");
    animated_->hide();
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{4.0});
}

void Bullet::enterTree() {
    rk::KinematicBody2D::enterTree();
    links_.bind(*this);
}

void Bullet::exitTree() {
    links_.unbind();
    rk::KinematicBody2D::exitTree();
}

void Bullet::ready() {
    // The prefix matters: handleContact() lets projectiles pass each other by it.
    setName("Rubberbullet" + std::to_string(instanceId()));
    if (whoShot > 0) {
        pass(rk::instanceFromId(static_cast<std::uint64_t>(whoShot)));
    } else if (rk::Node2D* portal = links_.portal()) {
        // A code of zero or below names a child of the portal by its negated number: -7 looks for
        // "7".
        if (rk::Node* shooter = portal->findChild(std::to_string(-whoShot))) pass(shooter);
    }
    if (whatType == kShell) {
        still_->hide();
        animated_->show();
        animated_->play();
    }
}

bool Bullet::isShooter(const rk::Node* body) const {
    return whoShot > 0 && body->instanceId() == static_cast<std::uint64_t>(whoShot);
}

std::string_view Bullet::playerHitKind() const {
    if (whatType == kLance) return hit::kLasertag;
    if (whatType == kShell) return hit::kExplode;
    return hit::kBullet;
}

void Bullet::process(double dt) {
    if (done_) return;
    life_ += dt;
    // Running out of time ends even a shell without a blast.
    if (life_ > kMaxLife) return finish(false);
    if (links_.role() == NetRole::Offline) {
        if (const LevelPlayer* p1 = links_.player(1)) {
            const rk::Vec2 d = position() - p1->position();
            // Offline, the shot is dropped without a blast once it leaves a box around player 1.
            // The offsets lose their fraction first, so 400.9 px vertically still counts as inside
            // and 401 does not.
            if (std::abs(rk::cutTowardZero(d.y)) > 400 || std::abs(rk::cutTowardZero(d.x)) > 420) return finish(false);
        }
    }
    const rk::Vec2 before = position();
    moveAndSlide(theDirection);
    if (whatType == kShell) {
        // Adds the distance really moved, so a shell held up by a body uses up less range. The
        // range is checked before the contacts: a shell past it bursts without handling this
        // step's touches.
        currentDistance += before.distanceTo(position());
        if (currentDistance > maxDistance) return finish();
    }
    for (int k = 0; k < slideCollisionCount() && !done_; ++k) handleContact(slideCollision(k));
}

void Bullet::handleContact(const rk::KinematicCollision& c) {
    rk::Node* body = c.collider;
    if (!body || body->isQueuedForDeletion()) return;
    const std::string_view name = body->name();
    if (name == "Player" || name == "Player2") return contactLocalPlayer(body);
    if (startsWith(name, "Enemy") || startsWith(name, "NPC")) {
        if (isShooter(body)) return pass(body);
        return contactUnit(body);
    }
    if (startsWith(name, "Pepperspray") || startsWith(name, "Rubberbullet") || name == "Portal") return pass(body);
    if (startsWith(name, "tilemap") || startsWith(name, "Tree") || startsWith(name, "Car") || startsWith(name, "Senate")) {
        return finish();
    }
    // No exception is added here, so the body can be touched again on later steps.
    if (startsWith(name, "Tag")) return;
    if (startsWith(name, "Brick") || startsWith(name, "Door") || startsWith(name, "Rope")) return pass(body);
    if (startsWith(name, "Window")) {
        if (auto* window = dynamic_cast<WindowShootable*>(body)) window->gotShot();
        // A shell that meets a window ends without bursting.
        return finish(false);
    }
    if (startsWith(name, "Player_")) return contactAvatar(body);
    contactOther(body);
}

void Bullet::contactLocalPlayer(rk::Node* body) {
    if (links_.role() == NetRole::Client) return finish();
    auto* facts = dynamic_cast<ShotFacts*>(body);
    auto* player = dynamic_cast<PlayerHittable*>(body);
    // The direction is negated to point back to where the shot came from, the side the shield has
    // to face.
    const bool blocked = facts && carriesHandShield(facts->shotWeapon()) &&
                         shieldFaces(facts->shotFacing(), -theDirection);
    if (blocked) {
        links_.playSound("shieldhit");
        // A shield stops bullets and lances entirely, but a shell still deals its explosion hit.
        if (whatType == kShell && player) player->gotHit(hit::kExplode, HitSource{this});
    } else {
        links_.playSound("hurt");
        if (player) player->gotHit(playerHitKind(), HitSource{this});
    }
    finish();
}

void Bullet::contactUnit(rk::Node* body) {
    const int type = enemyTypeOf(body);
    // These passes come before the role check, so clients let the same shots through as the host
    // does.
    if (whatType == kShell) return pass(body);
    if (whatType == kLance && (type == kLegionary || type == kLegionLeader)) return pass(body);
    if (links_.role() == NetRole::Client) return finish();
    auto* facts = dynamic_cast<ShotFacts*>(body);
    const bool shieldKind = type == kRiotCop || type == kShieldComrade || type == kLegionary;
    if (shieldKind && facts && shieldFaces(facts->shotFacing(), -theDirection)) {
        if (auto* pushed = dynamic_cast<PushBackable*>(body)) pushed->pushBack(theDirection);
        links_.playSound("shieldhit");
    } else if (auto* unit = dynamic_cast<Shootable*>(body)) {
        unit->gotShot(hit::kBullet, theDirection, 0);
    }
    finish();
}

void Bullet::contactAvatar(rk::Node* body) {
    if (links_.role() != NetRole::Client) {
        auto* facts = dynamic_cast<ShotFacts*>(body);
        auto* avatar = dynamic_cast<rk::Node2D*>(body);
        const int weapon = facts ? facts->shotWeapon() : 0;
        const bool shielded = weapon == 16 || carriesHandShield(weapon);
        // Tests the side the projectile is on as seen from the avatar, not its flight direction as
        // for local players and units.
        if (shielded && avatar && shieldFaces(facts->shotFacing(), position() - avatar->position())) {
            links_.playSound("shieldhit");
        } else if (auto* s = dynamic_cast<Shootable*>(body)) {
            s->gotShot(whatType == kLance ? hit::kLasertag : hit::kBullet, theDirection, attacker::kNoSource);
        }
    }
    finish();
}

void Bullet::contactOther(rk::Node* body) {
    const int type = enemyTypeOf(body);
    if (type == kLegionary || type == kLegionLeader) return pass(body);
    // Off the client, an unknown body neither ends the flight nor becomes an exception.
    if (links_.role() != NetRole::Client) return;
    if (whatType == kShell) return pass(body);
    finish();
}

void Bullet::finish(bool blast) {
    if (done_) return;
    // Set before the blast, so a nested call returns at once.
    done_ = true;
    if (blast && whatType == kShell) burst();
    queueFree();
}

void Bullet::burst() {
    if (burst_) return;
    burst_ = true;
    const rk::Vec2 at = position();
    links_.small_shake();
    links_.playSound("explode");
    links_.illegal(at);
    const double angle = rk::angleDegrees(theDirection);
    // True when flying left: (-300, 0) gives 180 degrees, while (300, 0) gives 0 and straight up
    // or down stays false.
    const bool whichDir = angle > 90.0 || angle < -90.0;
    const AttackerCode code = links_.role() == NetRole::Host ? attacker::kHostPlayer : whoShot;
    if (auto* blast = dynamic_cast<BlastSetup*>(links_.addScene("ExplosionBig", at))) blast->setBlast(whichDir, code);
}

}  // namespace game
