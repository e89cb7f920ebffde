// Shape nodes: the local core of each shape kind and its world form under the owner's transform.
#include "engine/physics/collision_shape_2d.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_world.h"

namespace rk {

// Each shape description is reduced to a few local points plus a radius, rebuilt whenever the
// shape is set. Entering the tree under a body or area attaches the shape to the physics world
// through that owner, while leaving the tree or destruction detaches it. Changes in between ask
// the world to refresh the shape; without an owner they only alter the node's own state.
CollisionShape2D::CollisionShape2D(std::string_view name, Shape2D shape) : Node2D(name), shape_(std::move(shape)) {
    rebuildLocal();
}

CollisionShape2D::~CollisionShape2D() {
    if (object_ && object_->world_) object_->world_->detachShape(this);
}

void CollisionShape2D::setShape(Shape2D shape) {
    shape_ = std::move(shape);
    rebuildLocal();
    if (object_) object_->world_->refreshShape(this, true);
}

void CollisionShape2D::setDisabled(bool disabled) {
    if (disabled_ == disabled) return;
    disabled_ = disabled;
    if (object_) object_->world_->updateProxy(this);
}

void CollisionShape2D::setDisabledDeferred(bool disabled) {
    if (!isInsideTree()) {
        setDisabled(disabled);
        return;
    }
    callDeferred([this, disabled] { setDisabled(disabled); });
}

void CollisionShape2D::rebuildLocal() {
    // Reset first, so that an early return below leaves an empty core, which isActive reports as
    // inactive.
    local_.clear();
    localRadius_ = 0.0;
    radiusScale_ = RadiusScale::None;
    std::visit(
        [this](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, CircleShape>) {
                local_.push_back({});
                localRadius_ = std::max(0.0, s.radius);
                radiusScale_ = RadiusScale::Largest;
            } else if constexpr (std::is_same_v<S, RectangleShape>) {
                // Absolute extents keep the four corners in positive-area order even when an
                // extent is negative.
                double x = std::abs(s.extents.x), y = std::abs(s.extents.y);
                local_ = {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
            } else if constexpr (std::is_same_v<S, CapsuleShape>) {
                localRadius_ = std::max(0.0, s.radius);
                // The height includes both caps: height 20 with radius 6 puts the points at y -4
                // and 4, while height 10 with radius 6 gives 0 and leaves one point, a circle.
                double half = std::max(0.0, s.height * 0.5 - localRadius_);
                if (half > 0.0) {
                    local_ = {{0.0, -half}, {0.0, half}};
                } else {
                    local_.push_back({});
                }
                radiusScale_ = RadiusScale::AlongX;
            } else {
                if (s.points.empty()) return;
                std::vector<Vec2> hull = geom::convexHull(s.points);
                // Tested on the hull, so inner and collinear input points do not count. The
                // scratch buffers of the geometry code are sized by this limit.
                if (hull.size() > static_cast<std::size_t>(geom::kMaxPolygonPoints)) {
                    logError("Collision polygon " + name() + " has more than " +
                             std::to_string(geom::kMaxPolygonPoints) + " corners; it collides with nothing");
                    return;
                }
                local_ = std::move(hull);
            }
        },
        shape_);
}

void CollisionShape2D::enterTree() {
    auto* owner = dynamic_cast<CollisionObject2D*>(parent());
    if (!owner) {
        logLine("CollisionShape2D " + name() + " is not a direct child of a body or area; it collides with nothing");
        return;
    }
    if (!owner->world_) {
        logError("Physics object " + owner->name() + " overrides enterTree without calling the base version");
        // The attach below goes through owner->world_, so the link has to be made before it.
        tree()->service<PhysicsWorld>().linkObject(owner);
    }
    owner->world_->attachShape(owner, this);
}

void CollisionShape2D::exitTree() {
    if (object_ && object_->world_) object_->world_->detachShape(this);
}

void CollisionShape2D::onTransformChanged() {
    if (object_) object_->world_->refreshShape(this, true);
}

}  // namespace rk
