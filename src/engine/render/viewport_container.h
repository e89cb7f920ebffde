// ViewportContainer: a screen-space rectangle whose subtree is a world of its own, drawn under that world's
// current camera and clipped to the rectangle; controls and canvas layers inside it draw over that world.
#pragma once

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/render/canvas.h"
#include "engine/render/display.h"

namespace rk {

class Camera2D;

class ViewportContainer : public ScreenSpaceItem {
public:
    explicit ViewportContainer(std::string_view name = {}) : ScreenSpaceItem(name) { addKind(kKindViewportContainer); }

    // Position and scale in the parent's screen space (design pixels); size is the world view in world pixels.
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    Vec2 scale() const { return scale_; }
    void setScale(Vec2 s) { scale_ = s; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }

    Transform2D screenTransform() const override { return Transform2D::make(position_, 0.0, scale_); }

    // The camera whose view this world shows; null shows world (0, 0) at the top-left.
    Camera2D* currentCamera() const;
    // Camera use: where the current camera of this world is kept.
    NodeRef<Camera2D>& currentCameraSlot() { return camera_; }

protected:
    std::string_view nameHint() const override { return "ViewportContainer"; }

private:
    Vec2 position_{};
    Vec2 scale_{1, 1};
    Vec2 size_ = kDesignSize;
    NodeRef<Camera2D> camera_;
};

}  // namespace rk
