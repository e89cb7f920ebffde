// Collision exceptions and the kinematic body's entry points into the world's moves.
#include "engine/physics/physics_body_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world.h"

namespace rk {

// Collision exceptions are instance ids kept in both bodies' lists, and adding or removing one
// changes both, so a check from either side agrees. The kinematic moves do no sweeping themselves:
// they turn away zero or non-finite motion and bodies outside a tree, then hand over to the
// physics world. moveAndSlide also lends it the body's own contact list to fill.
std::string_view KinematicCollision::colliderShapeName() const {
    return colliderShape ? std::string_view(colliderShape->name()) : std::string_view{};
}

PhysicsBody2D::~PhysicsBody2D() {
    // Exceptions die with either body.
    for (std::uint64_t id : exceptions_) {
        // The other body is never this one, since adding refuses that, so the list being walked
        // does not change.
        if (auto* other = dynamic_cast<PhysicsBody2D*>(instanceFromId(id))) std::erase(other->exceptions_, instanceId());
    }
}

void PhysicsBody2D::addCollisionExceptionWith(Node* body) {
    auto* other = dynamic_cast<PhysicsBody2D*>(body);
    if (!other || other == this || excepts(other->instanceId())) return;
    exceptions_.push_back(other->instanceId());
    other->exceptions_.push_back(instanceId());
}

void PhysicsBody2D::removeCollisionExceptionWith(Node* body) {
    auto* other = dynamic_cast<PhysicsBody2D*>(body);
    if (!other) return;
    std::erase(exceptions_, other->instanceId());
    std::erase(other->exceptions_, instanceId());
}

bool PhysicsBody2D::hasCollisionExceptionWith(const Node* body) const {
    return body && excepts(body->instanceId());
}

bool PhysicsBody2D::excepts(std::uint64_t id) const {
    return std::find(exceptions_.begin(), exceptions_.end(), id) != exceptions_.end();
}

namespace {

bool finiteMotion(Vec2 v, const Node& body) {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    logLine("Move of " + body.name() + " refused: the motion is not a finite number");
    return false;
}

}  // namespace

Vec2 KinematicBody2D::moveAndSlide(Vec2 velocity) {
    // Cleared before the early return, so a zero or refused move does not show the contacts of the
    // move before.
    slide_.clear();
    if (slide_.capacity() == 0) slide_.reserve(kMaxSlides + 1);  // the most one move reports
    if (velocity == Vec2{} || !tree() || !finiteMotion(velocity, *this)) return velocity;
    // A body in the tree but not linked still gets its world, from the tree's service.
    PhysicsWorld* world = physicsWorld() ? physicsWorld() : &tree()->service<PhysicsWorld>();
    return world->moveAndSlide(*this, velocity, slide_);
}

const KinematicCollision& KinematicBody2D::slideCollision(int i) const {
    // Static, so the returned reference outlives the call.
    static const KinematicCollision kNone{};
    return i >= 0 && i < slideCollisionCount() ? slide_[static_cast<std::size_t>(i)] : kNone;
}

std::optional<KinematicCollision> KinematicBody2D::moveAndCollide(Vec2 motion) {
    if (motion == Vec2{} || !tree() || !finiteMotion(motion, *this)) return std::nullopt;
    PhysicsWorld* world = physicsWorld() ? physicsWorld() : &tree()->service<PhysicsWorld>();
    return world->moveAndCollide(*this, motion);
}

}  // namespace rk
