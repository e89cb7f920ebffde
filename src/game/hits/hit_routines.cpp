// The push origin of a player hit.
#include "game/hits/hit_routines.h"

#include "engine/core/node2d.h"

namespace game {

std::optional<rk::Vec2> hitOrigin(const HitSource& source) {
    if (auto* n = dynamic_cast<rk::Node2D*>(source.node)) return n->globalPosition();
    return std::nullopt;
}

}  // namespace game
