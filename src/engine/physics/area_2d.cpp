// Area2D queries.
#include "engine/physics/area_2d.h"

#include "engine/physics/physics_body_2d.h"

namespace rk {

// Turns the stored overlap ids back into body pointers; an id that no longer resolves to a body is
// left out.
std::vector<PhysicsBody2D*> Area2D::overlappingBodies() const {
    std::vector<PhysicsBody2D*> out;
    out.reserve(overlapIds().size());
    for (std::uint64_t id : overlapIds()) {
        if (auto* body = dynamic_cast<PhysicsBody2D*>(instanceFromId(id))) out.push_back(body);
    }
    return out;
}

}  // namespace rk
