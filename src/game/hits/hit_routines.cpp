// The hitting side of a player hit, taken from an object.
#include "game/hits/hit_routines.h"

#include "engine/core/node2d.h"

namespace game {

HitSource HitSource::object(const rk::Node2D& node) { return {node.globalPosition(), 0}; }

}  // namespace game
