// Layers, masks and the world link of bodies and areas.
#include "engine/physics/collision_object_2d.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_world.h"

namespace rk {
namespace {

// Filter changes, tree entry and exit, and transform changes are passed on to the physics world
// while world_ is set; an unlinked object merely stores its layer and mask. The bit setters check
// the index, build a full 32-bit set and go through the whole-set setters, which hold the change
// test and the world notice.
bool validBit(int bit, const Node& node) {
    if (bit >= 0 && bit < 32) return true;
    logLine("Collision bit " + std::to_string(bit) + " out of range 0-31 on " + node.name());
    return false;
}

std::uint32_t withBit(std::uint32_t set, int bit, bool on) {
    // The shift is defined only for 0 to 31, so callers run validBit first. Turning on bit 2 in
    // 0b0001 gives 0b0101.
    std::uint32_t b = std::uint32_t{1} << bit;
    return on ? (set | b) : (set & ~b);
}

}  // namespace

CollisionObject2D::~CollisionObject2D() {
    // Normally unlinked by exitTree; this covers a subclass whose exitTree skipped the base call.
    if (world_) world_->unlinkObject(this);
}

void CollisionObject2D::setCollisionLayer(std::uint32_t layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    if (world_) world_->objectFiltersChanged(this);
}

void CollisionObject2D::setCollisionMask(std::uint32_t mask) {
    if (mask_ == mask) return;
    mask_ = mask;
    if (world_) world_->objectFiltersChanged(this);
}

void CollisionObject2D::setCollisionLayerBit(int bit, bool on) {
    if (validBit(bit, *this)) setCollisionLayer(withBit(layer_, bit, on));
}

// An index out of range reads as false without a console line, unlike in the setters.
bool CollisionObject2D::collisionLayerBit(int bit) const { return bit >= 0 && bit < 32 && (layer_ >> bit) & 1u; }

void CollisionObject2D::setCollisionMaskBit(int bit, bool on) {
    if (validBit(bit, *this)) setCollisionMask(withBit(mask_, bit, on));
}

bool CollisionObject2D::collisionMaskBit(int bit) const { return bit >= 0 && bit < 32 && (mask_ >> bit) & 1u; }

void CollisionObject2D::enterTree() {
    if (!world_ && tree()) tree()->service<PhysicsWorld>().linkObject(this);
}

void CollisionObject2D::exitTree() {
    if (world_) world_->unlinkObject(this);
}

void CollisionObject2D::onTransformChanged() {
    if (world_) world_->refreshObject(this);
}

void CollisionObject2D::followTransform() {
    if (world_) world_->refreshObject(this);
}

}  // namespace rk
