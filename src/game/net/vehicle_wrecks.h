// What a vehicle leaves where its driver died: the same on the host and on clients, for the own player and for
// avatars.
#pragma once

#include "engine/core/node2d.h"

namespace game {

class MainGame;

// By the vehicle kind `isCart` of `body` (a player or an avatar, whose `Cart`, `Turret`, `RiotTruckShield` and
// `Hose` children and vehicle shapes are used): 4 a tank wreck and 5 a riot-truck wreck (enterable `Shell`s),
// 2 the bike's wreck picture, 3 the air cart's, 1 the golf cart's picture of its direction with a big blast
// (vehicle code 50, thrown by nobody). Other kinds leave nothing.
void leaveDriverWreck(MainGame& level, rk::Node2D& portal, rk::Node2D& body, int isCart);

}  // namespace game
