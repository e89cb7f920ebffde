// VisibilityEnabler2D: stops its parent's processing while its box lies outside every view box of the world.
#pragma once

#include <cstdint>

#include "engine/core/node2d.h"
#include "engine/physics/collision_object_2d.h"

namespace rk {

class PhysicsWorld;

// The view boxes are the game's (the screens around every player, local or remote), set on the PhysicsWorld
// each frame. The state is worked out after the nodes processed, so a change shows from the next frame; a new
// enabler first decides in the frame it entered. Removing or freeing the enabler lets its parent process again.
class VisibilityEnabler2D : public Node2D, public TransformFollower {
public:
    explicit VisibilityEnabler2D(std::string_view name = {}) : Node2D(name) {}
    ~VisibilityEnabler2D() override;

    // In local space.
    const Rect2& rect() const { return rect_; }
    void setRect(const Rect2& rect);

    // True while the box meets a view box (false until the first decision).
    bool isOnScreen() const { return state_ == State::On; }

    void enterTree() override;
    void exitTree() override;

protected:
    std::string_view nameHint() const override { return "VisibilityEnabler2D"; }
    void onTransformChanged() override;
    void followTransform() override;

private:
    friend class PhysicsWorld;
    enum class State : std::uint8_t { Undecided, On, Off };

    Rect2 rect_{-10, -10, 20, 20};
    PhysicsWorld* world_ = nullptr;
    std::int32_t slot_ = -1;
    State state_ = State::Undecided;
};

}  // namespace rk
