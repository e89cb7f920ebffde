// NinePatchRect: a texture cut by four margins into nine pieces and stretched over a pixel size, corners kept.
#pragma once

#include "engine/assets/texture.h"
#include "engine/core/node2d.h"

namespace rk {

class NinePatchRect : public Node2D {
public:
    using Node2D::Node2D;

    const TextureRef& texture() const { return texture_; }
    void setTexture(TextureRef t) { texture_ = std::move(t); }
    // The box's size in local pixels, from the node's origin.
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    // Margins in texture pixels: left, top, right, bottom.
    void setPatchMargins(int left, int top, int right, int bottom);
    int patchMarginLeft() const { return left_; }
    int patchMarginTop() const { return top_; }
    int patchMarginRight() const { return right_; }
    int patchMarginBottom() const { return bottom_; }
    bool drawCenter() const { return drawCenter_; }
    void setDrawCenter(bool on) { drawCenter_ = on; }

    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "NinePatchRect"; }

private:
    TextureRef texture_;
    Vec2 size_{};
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool drawCenter_ = true;
};

}  // namespace rk
