// The player's contacts with people, flags, trees and cars, and its pickups: the real encounters part, and the
// views of the bodies it meets that other subsystems build (remote avatars, a client's replicas, team flags).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/math.h"
#include "game/player/player_parts.h"

namespace game {

class Player;

// A remote player's avatar (`Player_<peer id>`); the replicas carry these fields.
struct AvatarFields {
    virtual ~AvatarFields() = default;
    int isCart = 0;
    int team = 0;
    int deathStatus = 0;
    double enemyHealth = 100;
    virtual void doTween(std::string_view look) = 0;
    virtual void newTextBox(std::string_view text) = 0;
};

// A client's replica of a host's character (named by the host's instance id); the replicas carry these fields.
struct ReplicaFields {
    virtual ~ReplicaFields() = default;
    int enemyType = 0;
    int movementMode = 1;
    int doingMutualAid = 0;
    bool enemyNPCActivated = true;
    int var9 = 0;  // -11 a comrade perched in a tree
    int isHidden = 0;
    int team = 0;
    virtual void doTween(std::string_view look) = 0;
    virtual void hideTriangle() = 0;
};

// A tree that a tank or riot truck fells; the world's tree implements it.
struct FellableTree {
    virtual ~FellableTree() = default;
    virtual int treeStatus() const = 0;  // -1 once felled
    virtual void knockDown(int direction) = 0;  // 1 to the right, -1 to the left
};

class PlayerContacts final : public PlayerEncounters {
public:
    void attach(Player& p) override;
    bool contact(Player& p, ContactKind kind, rk::Node& body, const rk::KinematicCollision& c) override;
    void pickUpItem(Player& p, rk::Node& item) override;
    void itemPickup(Player& p, rk::Node& wreck) override;
};

// The contacts by kind, each also called on its own by the tests.
void npcContact(Player& p, rk::Node& npc, const rk::KinematicCollision& c);
void enemyContact(Player& p, rk::Node& enemy, const rk::KinematicCollision& c);
void treeContact(Player& p, rk::Node& tree);
void carContact(Player& p, rk::Node& car);
void avatarContact(Player& p, rk::Node& avatar);
void replicaContact(Player& p, rk::Node& replica);
// Returns true when a capture ends the frame.
bool trophyContact(Player& p, rk::Node& flag);
// The one-second timer after a capture lets the player collide with the captured flag again.
void resetTheFlag(Player& p, int team);

}  // namespace game
