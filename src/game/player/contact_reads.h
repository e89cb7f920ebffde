// What the player's contacts read and write on the bodies they touch, whichever subsystem made them: doors,
// burnable flags, boardable wrecks, characters and tear-gas canisters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace rk {
class Node;
}

namespace game {

struct DoorView {
    int doorType = 0;  // 0 a door with a destination, 1 a radio station
    rk::Vec2 destination;
    double destinationsize = 60;
};

// The fields of a tear-gas canister body (`Teargas_<id>`) that a player picks up; the canister's class carries
// them.
struct TearGasFields {
    virtual ~TearGasFields() = default;
    int brickStatus = 0;  // 0 flying, 1 lying still, 2 taken
    int pickedUp = 0;
    std::uint64_t originalThrower = 0;  // instance id of the thrower
    std::int64_t whoThrew = 0;
};

// The fields the player sets on the smokers of its fire pool; the smoker's class carries them.
struct SmokerFields {
    virtual ~SmokerFields() = default;
    double howLong = -1;  // seconds; -1 endless
    double howRapid = 0.15;
};

std::optional<DoorView> doorOf(rk::Node& body);
// `flagType` of a burnable flag; empty when the body has none.
std::string_view flagTypeOf(rk::Node& body);
// `itemType` of a pickup or wreck; empty when the body has none.
std::string_view itemTypeOf(rk::Node& body);
// `enemyType` of a character; none for other bodies.
std::optional<int> enemyTypeOf(rk::Node& body);
TearGasFields* tearGasOf(rk::Node& body);

// The contact rule a touched body's name selects, by its leading characters in the rules' order: "Door",
// "Teargas", "Mask", "Tree", "Movable", "Flag", "Item", "Enemy", "NPC", "Car", "Pepperspray", "Rope",
// "Rubberbullet", "Trophy", "Player_" (host only), else "replica" on a client (but never for walls, windows,
// bricks and hurled objects); empty for none.
std::string_view contactRuleOf(std::string_view name, int connectionType);

// The whole number after `prefix` in a node name ("Teargas_812" gives 812); none when it does not read as one.
std::optional<std::int64_t> numberAfter(std::string_view name, std::string_view prefix);

}  // namespace game
