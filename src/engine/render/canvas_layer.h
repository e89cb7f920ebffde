// CanvasLayer: a screen-space canvas above (or, with a negative layer, below) its world, in design pixels.
#pragma once

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace rk {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string_view name = {}) : Node(name) { addKind(kKindCanvasLayer); }

    // Layers draw in increasing order; the world and the unlayered controls are layer 0, layers 1 and up over them.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }
    double rotation() const { return rotation_; }
    void setRotation(double radians) { rotation_ = radians; }
    Vec2 scale() const { return scale_; }
    void setScale(Vec2 s) { scale_ = s; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }

    Transform2D layerTransform() const { return Transform2D::make(offset_, rotation_, scale_); }

protected:
    std::string_view nameHint() const override { return "CanvasLayer"; }

private:
    int layer_ = 1;
    Vec2 offset_{};
    double rotation_ = 0.0;
    Vec2 scale_{1, 1};
    bool visible_ = true;
};

}  // namespace rk
