// The on-screen test of the local players: whether a point lies in the stretch of the level they can see.
#pragma once

#include <cmath>

#include "engine/core/math.h"

namespace game {

// The box reaches 800 px left and right and 500 px up and down from a player, edges included.
inline constexpr double kOnScreenHalfWidth = 800.0;
inline constexpr double kOnScreenHalfHeight = 500.0;

inline bool inScreenBox(rk::Vec2 pos, rk::Vec2 player) {
    return std::abs(pos.x - player.x) <= kOnScreenHalfWidth && std::abs(pos.y - player.y) <= kOnScreenHalfHeight;
}

struct ScreenPlayer {
    rk::Vec2 position;
    bool alive = true;
};

// One player (every online role): player 1's box whether alive or not. Two players on one machine: the box of
// either living player. Without a player nothing is on screen.
inline bool isOnScreen(rk::Vec2 pos, const ScreenPlayer* p1, const ScreenPlayer* p2, bool twoPlayerMode) {
    if (!twoPlayerMode) return p1 && inScreenBox(pos, p1->position);
    if (p1 && p1->alive && inScreenBox(pos, p1->position)) return true;
    return p2 && p2->alive && inScreenBox(pos, p2->position);
}

}  // namespace game
