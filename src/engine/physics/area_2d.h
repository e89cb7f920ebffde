// Area2D: a region that reports bodies entering and leaving it, once per entry, after the frame's step.
#pragma once

#include <vector>

#include "engine/core/signal.h"
#include "engine/physics/collision_object_2d.h"

namespace rk {

class PhysicsBody2D;

// Overlaps are worked out after the nodes processed and reported right after that (the tree's area reports).
// Only enabled shapes overlap; a body already inside when a shape is enabled enters; disabling a shape or
// removing a body reports it leaving. Areas see bodies only, never other areas.
class Area2D : public CollisionObject2D {
public:
    explicit Area2D(std::string_view name = {}) : CollisionObject2D(name, true) {}

    Signal<Node*> bodyEntered;
    Signal<Node*> bodyExited;

    // The bodies inside as of the last report, in instance-id order.
    std::vector<PhysicsBody2D*> overlappingBodies() const;

protected:
    std::string_view nameHint() const override { return "Area2D"; }
};

}  // namespace rk
