// The fields the level file reader sets on the characters and props it creates, the hooks it calls on them, and
// the door.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/physics/physics_body_2d.h"

namespace game {

// What the reader sets on an enemy, comrade, nurse, bystander, patrol or banner before it enters the tree.
struct CharacterFields {
    int enemyType = 1;
    int movementMode = 1;
    std::string pathIndex;
    std::string talkText;
    std::vector<std::string> alertTexts;
    std::int64_t objMapID = -1;
    int processRegardless = 0;
    bool enemyNPCActivated = true;
    int isZombie = 0;
    bool isAntifa = false;
    std::int64_t protectID = 0;
    std::int64_t attachedID = 0;
    std::uint64_t holdingSign = 0;
    std::string storyStatus;
    int clientSkin = 0;
    std::int64_t isSitting = -1;  // the tree's instance id, -1 none
    std::int64_t isAttached = -1;  // the car's instance id, -1 none
    int bannerType = -1;
    std::string bannerHolders;
    int localPoliceStatus = -1;
    int weapon = 0;
    int weaponAmmo = 0;
    int enemySprayRange = 22500;
    double var5 = 0, var6 = 0, var8 = 0;
    rk::Vec2 var7{};
    int bannerHolder1Z = 0;
    double bannerHolder2Z = 0;
    double enemyCameraStatus = 0;
    int enemyDroneStatus = 0;
    bool triangleShown = false;
    rk::NodeRef<rk::Node> umbrella;  // the comrade's umbrella, kept in its scratch field
    int tint = 0;                    // the owning player's tint (changeComradeColor), 0 none
    std::string facingAnimation;     // the riot truck's body and shield facing, "1" to "16"
};

// Implemented by every character scene.
class LoadedCharacter {
public:
    virtual ~LoadedCharacter() = default;
    virtual CharacterFields& characterFields() = 0;
    // Shows the marker triangle over the character.
    virtual void showTriangle() = 0;
    // Tints a comrade for its owning player (1 or 2).
    virtual void changeComradeColor(int player) = 0;
    // Adds the comrade's umbrella (the rainbow one or the other) and returns it.
    virtual rk::Node* addUmbrella(bool rainbow) = 0;
    // The riot truck's body and shield sprites take the facing animation.
    virtual void setFacingAnimation(std::string_view animation) = 0;
    // The reader gave the character set up already a sign (`holdingSign` of its fields): it takes it at once.
    virtual void signHanded() {}
};

// What the reader sets on props, pickups, signs and indicators.
struct PropFields {
    // tree
    int treeType = 0;
    rk::NodeRef<rk::Node> sitObj;
    std::uint64_t theSitter = 0;
    // capture-the-flag flag
    rk::Vec2 originalLocation{};
    int team = 0;
    // hurled object, banner drop, pickup
    std::string which;
    std::string itemType;
    int startUnfurled = 0;
    double moveAngle = -90;
    // tag, flag, movable, window
    std::string tagType, flagType, movableType, windowType, items, friendly;
    // car
    int carType = 0;
    std::string dropPath, isMover, isMoverStart = "NOW", isVostrel, flip_h;
    std::vector<std::uint64_t> riders;
    // sign and follow indicator
    std::string signType;
    int indicateType = 0;
    std::uint64_t following = 0;
};

class LoadedProp {
public:
    virtual ~LoadedProp() = default;
    virtual PropFields& propFields() = 0;
};

// The shell ("Shell") that turns into an enterable tank or riot truck, once it is in the level.
class WreckItemSetup {
public:
    virtual ~WreckItemSetup() = default;
    virtual void becomeTankItem(std::string_view turret, std::string_view hull) = 0;
    virtual void becomeRiotTruckItem(std::string_view facing) = 0;
};

// Door: a solid prop that moves a player who walks into it to its destination, or a radio station.
class Door : public rk::StaticBody2D {
public:
    Door();
    rk::Vec2 destination{};
    int destinationsize = 60;
    int doorType = 0;  // 0 door, 1 radio station

    void enterTree() override;

protected:
    std::string_view nameHint() const override { return "Door"; }

private:
    bool drawn_ = false;
};

}  // namespace game
