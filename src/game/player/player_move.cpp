// Movement and collision dispatch: steering, the two-player leash, the slide-and-collide move and the contact
// rules by the touched body's name prefix.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/animated_sprite.h"
#include "game/player/contact_reads.h"
#include "game/player/item_pickup.h"
#include "game/player/player.h"
#include "game/player/vehicle_drive.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// `substr` clamps to the name's length, so a name shorter than the prefix compares unequal instead
// of reading past its end.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// Turns a body's name into the rule `contacts()` branches on; an empty result means the touch only
// blocks. "Enemy_12" gives "Enemy" everywhere, while a name outside both lists, such as "Crate",
// gives "replica" on a client and nothing on a host or offline. The views point at string
// literals, so they outlive the call.
std::string_view contactRuleOf(std::string_view name, int connectionType) {
    // The first matching rule applies; a prefix compares exactly its own leading characters.
    static constexpr std::string_view kPrefixes[] = {"Door", "Teargas", "Mask",   "Tree",   "Movable",
                                                     "Flag", "Item",    "Enemy",  "NPC",    "Car",
                                                     "Pepperspray",     "Rope",   "Rubberbullet",
                                                     "Trophy",          "Player_"};
    for (std::string_view p : kPrefixes) {
        if (!startsWith(name, p)) continue;
        // Leaves the loop rather than returning, so the client check below decides: "replica" on a
        // client, nothing offline.
        if (p == "Player_" && connectionType != kHost) break;  // on a client, an avatar is "anything else"
        return p;
    }
    if (connectionType != kClient) return {};
    // On a client these bodies would otherwise count as replicas; the empty rule keeps them as
    // plain obstacles.
    for (std::string_view p : {"tilemap", "Window", "Brick", "Senate"}) {
        if (startsWith(name, p)) return {};
    }
    return "replica";
}

// Runs one movement step in a fixed order: steering, animation, leash, slide, contacts. True means
// a door or trophy contact cut the contact pass short.
bool Player::moving(double dt) {
    // Steering.
    if (isCart != 0) {
        // Steering replaces `velocity` and reads the heading of the previous step, with the turn
        // scaled by `dt`. It has to come before the leash, or it would overwrite the components
        // the leash clears.
        const SteerResult r =
            steerVehicle(velocity, cartDeg, vehicleBackwards, vehicleSpec(isCart).turnRate * dt, speed);
        velocity = r.velocity;
        vehicleBackwards = r.backwards;
        cartDeg = r.heading;
        gunRotation = r.heading;
    }
    walkAnimation(dt);
    if (twoPlayers()) leash();
    // The move: half the factor while reversing.
    const double factor = vehicleBackwards == 1 ? speedFactor / 2 : speedFactor;
    moveAndSlide(velocity * factor);
    if (level().mapMenuVisible()) level().updateHeartPosition();
    return contacts();
}

// Holds two players within 600 across and 300 down by clearing velocity one axis at a time, so
// sliding along the other axis still works. A dead or absent partner sets no limit.
void Player::leash() {
    const Player* other = otherPlayer();
    if (!other || other->isDead != 0) return;
    const rk::Vec2 me = position();
    const rk::Vec2 them = other->position();
    // Only the part that would carry this player further away is held.
    if (std::abs(me.y - them.y) > 300) {
        if ((me.y < them.y && velocity.y < 0) || (me.y > them.y && velocity.y > 0)) velocity.y = 0;
    }
    if (std::abs(me.x - them.x) > 600) {
        // With this player at x 100 and the other at 750 the gap is 650: a velocity of -1 is
        // cleared, while +1 stays and closes the gap.
        if ((me.x < them.x && velocity.x < 0) || (me.x > them.x && velocity.x > 0)) velocity.x = 0;
    }
}

// Walks the collisions left by the slide in `moving()` and hands each to the handler of its rule.
// A true result returns at once, leaving the remaining collisions unhandled.
bool Player::contacts() {
    for (int i = 0; i < slideCollisionCount(); ++i) {
        const rk::KinematicCollision& c = slideCollision(i);
        if (!c.collider) continue;
        rk::Node& body = *c.collider;
        const std::string_view name = body.name();
        // Done before the rule is looked up, so a mask stops blocking after the first touch
        // whatever the connection type.
        if (startsWith(name, "Mask")) addCollisionExceptionWith(&body);
        const std::string_view rule = contactRuleOf(name, connectionType);
        if (rule.empty()) continue;
        if (rule == "Door") {
            if (doorContact(body)) return true;
        } else if (rule == "Teargas") {
            if (weaponEquipped != kWeaponTearGas) pickUpTearGas(body);
        } else if (rule == "Tree") {
            encounters().contact(*this, ContactKind::Tree, body, c);
        } else if (rule == "Movable") {
            pushMovable(body);
        } else if (rule == "Flag") {
            takeFlag(body, c);
        } else if (rule == "Item") {
            boardWreck(body);
        } else if (rule == "Enemy") {
            encounters().contact(*this, ContactKind::Enemy, body, c);
        } else if (rule == "NPC") {
            encounters().contact(*this, ContactKind::Npc, body, c);
        } else if (rule == "Car") {
            encounters().contact(*this, ContactKind::Car, body, c);
        } else if (rule == "Rope") {
            addCollisionExceptionWith(&body);
        } else if (rule == "Trophy") {
            // Skips just this contact; a dead player's other collisions are still handled.
            if (isDead != 0) continue;
            if (encounters().contact(*this, ContactKind::Trophy, body, c)) return true;
        } else if (rule == "Player_") {
            encounters().contact(*this, ContactKind::Avatar, body, c);
        } else if (rule == "replica") {
            encounters().contact(*this, ContactKind::Replica, body, c);
        }
        // "Mask", "Pepperspray" and "Rubberbullet": nothing more.
    }
    return false;
}

// Puts the canister in the player's hands. Moving `brickStatus` from 1 to 2 first makes a repeated
// contact with the same canister return early.
void Player::pickUpTearGas(rk::Node& canister) {
    TearGasFields* gas = tearGasOf(canister);
    if (!gas || gas->brickStatus != 1) return;
    gas->brickStatus = 2;
    // Saved before `weaponEquipped` is overwritten; the spray arm check below depends on the old
    // weapon.
    previousWeapon = weaponEquipped;
    weaponEquipped = kWeaponTearGas;
    MaskGun->hide();
    ShieldSprite->hide();
    if (isSprayWeapon(previousWeapon)) ArmPepperspray->hide();
    level().updateHUD();
    gas->pickedUp = 1;
    whichTearGas = static_cast<std::int64_t>(canister.instanceId());
    addCollisionExceptionWith(&canister);
    if (auto* body = dynamic_cast<rk::PhysicsBody2D*>(&canister)) {
        // The earlier thrower and the canister can collide again, while the new holder has just
        // been exempted. The id may no longer resolve, hence the null test.
        if (rk::Node* thrower = rk::instanceFromId(gas->originalThrower)) body->removeCollisionExceptionWith(thrower);
    }
    gas->whoThrew = static_cast<std::int64_t>(instanceId());
    // The throw pose, announced with the canister's number.
    throwOverride = -1;
    // "Teargas_12" gives 12; a name without a number is announced as 0.
    const std::int64_t number = numberAfter(canister.name(), "Teargas_").value_or(0);
    if (online()) {
        announce(Json{{"a", "at"}, {"i", 1}, {"w", 1}, {"s", 3}, {"z", number}},
                 Json{{"ac", "a_t"}, {"i", network().myNetworkID()}, {"w", 1}, {"s", 3}, {"z", number}});
    }
    Head->hide();
    lastArmsFrame.clear();
    SupportImage->setScale({0.5, 0.5});
    SupportImage->setAnimation("teargas");
    SupportImage->show();
    // Layer and mask are cleared together: one governs what detects this body, the other what this
    // body detects.
    setCollisionLayerBit(13, false);
    setCollisionMaskBit(13, false);
}

// Moves the prop with the player's own velocity, already steered and leashed, then shares out what
// its contacts stopped. A prop that is not a kinematic body stays an obstacle.
void Player::pushMovable(rk::Node& prop) {
    auto* movable = dynamic_cast<rk::KinematicBody2D*>(&prop);
    if (!movable) return;
    movable->moveAndSlide(velocity * speedFactor);
    for (int i = 0; i < movable->slideCollisionCount(); ++i) {
        const rk::KinematicCollision& c = movable->slideCollision(i);
        if (!c.collider) continue;
        const std::string_view name = c.collider->name();
        if (!startsWith(name, "Enemy") && !startsWith(name, "NPC")) continue;
        const std::optional<int> kind = enemyTypeOf(*c.collider);
        // Bodies without an enemy type, and these four kinds, are not shoved and simply stop the
        // prop.
        if (!kind || *kind == 55 || *kind == 60 || *kind == 100 || *kind == -100) continue;
        // People are shoved along: both move on by half of what the contact stopped.
        if (auto* person = dynamic_cast<rk::KinematicBody2D*>(c.collider)) {
            // The person moves first to make room for the prop. A remainder of (8, 0) moves each
            // by up to (4, 0).
            person->moveAndCollide(c.remainder * 0.5);
        } else if (auto* n2 = dynamic_cast<rk::Node2D*>(c.collider)) {
            // A body that is not kinematic is shifted directly, with no collision test on the way.
            n2->setPosition(n2->position() + c.remainder * 0.5);
        }
        movable->moveAndCollide(c.remainder * 0.5);
    }
}

void Player::takeFlag(rk::Node& flag, const rk::KinematicCollision& c) {
    const std::string_view kind = flagTypeOf(flag);
    // These two are not taken; they block.
    if (kind == "palestine" || kind == "pride") return;
    playSound("get_item");
    if (connectionType == kHost) {
        network().appendEvent(Json{{"a", "pf"}, {"i", flag.instanceId()}, {"w", 1}});
        network().removeFlagRecord(flag.instanceId());
    } else if (connectionType == kClient) {
        // The client names the flag by the number in its name, "Flag_7" as 7, whereas the host
        // uses its instance id. Without a number no request goes out, yet the flag is still taken
        // locally.
        if (std::optional<std::int64_t> n = numberAfter(flag.name(), "Flag_")) {
            network().client_send_request(Json{{"ac", "p_f"}, {"i", *n}});
        } else {
            rk::logLine("Flag without a number: " + std::string(flag.name()));
        }
    }
    ++statsFlagsRecovered;
    // The exception must precede the remaining move, because `queueFree` is deferred and the flag
    // would still block the player in this step.
    addCollisionExceptionWith(&flag);
    moveAndCollide(c.remainder);
    flag.queueFree();
}

// A player already in a vehicle cannot take another, so such a wreck just blocks; other items
// still go through. "cart" and "bike" match anywhere in the kind, so "golfcart" would count too.
void Player::boardWreck(rk::Node& wreck) {
    const std::string_view kind = pickupKindOf(wreck);
    if (isCart != 0 && (kind == "tank" || kind == "riottruck" || kind.find("cart") != std::string_view::npos ||
                        kind.find("bike") != std::string_view::npos)) {
        return;
    }
    encounters().itemPickup(*this, wreck);
    encounters().pickUpItem(*this, wreck);
}

}  // namespace game
