// Visibility enablers: registration with the world's enabler grid.
#include "engine/physics/visibility_enabler_2d.h"

#include "engine/core/scene_tree.h"
#include "engine/physics/physics_world.h"

namespace rk {

// The destructor unlinks as well as exitTree, so an enabler freed while still linked is taken off
// the world's list.
VisibilityEnabler2D::~VisibilityEnabler2D() {
    if (world_) world_->unlinkEnabler(this);
}

void VisibilityEnabler2D::setRect(const Rect2& rect) {
    // The box is stored before the refresh because the world gets just this pointer to work from.
    rect_ = rect;
    if (world_) world_->refreshEnabler(this);
}

void VisibilityEnabler2D::enterTree() {
    // Nothing in this class assigns world_; PhysicsWorld, a friend, has to fill it in. While it is
    // set, entering again links nothing.
    if (!world_ && tree()) tree()->service<PhysicsWorld>().linkEnabler(this);
}

void VisibilityEnabler2D::exitTree() {
    if (world_) world_->unlinkEnabler(this);
}

void VisibilityEnabler2D::onTransformChanged() {
    if (world_) world_->refreshEnabler(this);
}

void VisibilityEnabler2D::followTransform() {
    if (world_) world_->refreshEnabler(this);
}

}  // namespace rk
