// The random source of level content.
#pragma once

#include "engine/core/random.h"

namespace rk {
class Node;
}  // namespace rk

namespace game {

// The source of the level scene above `node` (MainGame::random()); outside a level, its tree's.
rk::RandomSource& levelRandom(const rk::Node& node);

}  // namespace game
