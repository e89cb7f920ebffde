// ViewportContainer: a screen control whose subtree is a world of its own, drawn under that world's current
// camera and clipped to the control's rectangle; controls and canvas layers inside it draw over that world.
#pragma once

#include "engine/core/node_ref.h"
#include "engine/render/display.h"
#include "engine/ui/control.h"

namespace rk {

class Camera2D;

// A control like any other (rectangle, visibility, z, mouse filter, presses): position and scale place it in
// the parent's screen space, and its size, the design screen unless set, is the world view in world pixels.
class ViewportContainer : public Control {
public:
    explicit ViewportContainer(std::string_view name = {});

    // The camera whose view this world shows; null shows world (0, 0) at the top-left.
    Camera2D* currentCamera() const;
    // Camera use: where the current camera of this world is kept.
    NodeRef<Camera2D>& currentCameraSlot() { return camera_; }

protected:
    std::string_view nameHint() const override { return "ViewportContainer"; }

private:
    NodeRef<Camera2D> camera_;
};

}  // namespace rk
