// Pizza sharing and the party box: a pizza feeds the living comrades near the eater (and the other player), a
// party box bursts into nine items.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace game {

class Player;

// The local player's pizza (`doPizza`).
void doPizza(Player& p);
// The host feeds the comrades around a client's avatar (`doNetPizza`); `thePlayer` is the client's peer id.
void doNetPizza(Player& p, std::int64_t thePlayer);
// Nine items spilled at `thePosition` (`doPartyBox`); the host announces each.
void doPartyBox(Player& p, rk::Vec2 thePosition);

}  // namespace game
