// The player's pickups: the one table of item kinds and their effects, the local pickup, the client's pickup on
// the host's verdict, and the items a pickup spills.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace rk {
class Node;
}

namespace game {

class Player;

// The remark on the boss's hoard that the first coin after its fall makes (story slot 21 from 1 to 2).
void vostrelCoinRemark(Player& p);

// What a pickup shows the player; the world's item implements it (bodies without it are read through the
// level loader's prop fields).
struct PickupView {
    virtual ~PickupView() = default;
    virtual std::string_view itemKind() const = 0;
};

// A body's own routine when the player takes it (`itemPickup`): a boardable wreck tells the host or the clients
// and frees itself; other pickups do nothing.
struct ItemPickupHook {
    virtual ~ItemPickupHook() = default;
    virtual void itemPickup() = 0;
};

// A pickup made at run time that flies off before it can be touched; the world's item implements it.
struct SpilledPickup {
    virtual ~SpilledPickup() = default;
    // `howLong` the flight in seconds, `theFactor` the bounce, `moveAngle` the direction in degrees.
    virtual void launch(std::string_view itemType, double howLong, double theFactor, double moveAngle,
                        bool startDisabled) = 0;
};

// The kind of a touched pickup or wreck; empty for other bodies.
std::string_view pickupKindOf(rk::Node& item);
// The display name of a kind ("\n" a line break); empty for kinds without one and kinds the table lacks.
std::string_view itemDisplayName(std::string_view kind);
// The pirate's words on a level.
std::string_view pirateQuote(int whatLevel);

// `pickUpItem`: offline and on the host the effect at once (the host tells the clients); a client asks the host.
void pickUpItem(Player& p, rk::Node& item);
// `client_pickup_item`: a client applies the host's verdict (`tt` and `ta` the vehicle frames).
void client_pickup_item(Player& p, std::string_view theItem, std::string_view tt = "5", std::string_view ta = "7");

// A new pickup of `kind` spilled at `at` flying towards `moveAngle` degrees (drawn at random when none), added to
// the level portal at the end of the frame; returns its instance id (0 when the level has no portal).
std::uint64_t spillItem(Player& p, std::string_view kind, rk::Vec2 at, std::optional<double> moveAngle = std::nullopt,
                        double* drawnAngle = nullptr);

}  // namespace game
