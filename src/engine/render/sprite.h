// Sprite: a picture at the node's transform, with an offset kept apart from the position, centring, mirroring
// and an optional region of the texture.
#pragma once

#include <string_view>

#include "engine/assets/texture.h"
#include "engine/core/node2d.h"

namespace rk {

class Sprite : public Node2D {
public:
    using Node2D::Node2D;

    const TextureRef& texture() const { return texture_; }
    void setTexture(TextureRef t) { texture_ = std::move(t); }
    // Looks the picture up by its game name.
    void setTexture(std::string_view name);

    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }
    bool centered() const { return centered_; }
    void setCentered(bool c) { centered_ = c; }
    bool flipH() const { return flipH_; }
    void setFlipH(bool f) { flipH_ = f; }
    bool flipV() const { return flipV_; }
    void setFlipV(bool f) { flipV_ = f; }

    bool regionEnabled() const { return regionEnabled_; }
    void setRegionEnabled(bool on) { regionEnabled_ = on; }
    // In texture pixels.
    const Rect2& regionRect() const { return region_; }
    void setRegionRect(const Rect2& r) { region_ = r; }

    // The drawn picture's size before scaling: the region when enabled, else the texture.
    Vec2 pictureSize() const;
    // Scales the node so that the picture covers `pixels` (nine-piece boxes, meters).
    void setDisplaySize(Vec2 pixels);
    // The local rectangle the picture covers (before the node's transform).
    Rect2 rect() const;

    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "Sprite"; }

private:
    TextureRef texture_;
    Vec2 offset_{};
    bool centered_ = true;
    bool flipH_ = false;
    bool flipV_ = false;
    bool regionEnabled_ = false;
    Rect2 region_{};
};

// The rectangle of a picture of `size` drawn with `offset`, centred or from its top-left.
inline Rect2 pictureRect(Vec2 size, Vec2 offset, bool centered) {
    Vec2 p = offset;
    if (centered) p -= size * 0.5;
    return {p, size};
}

}  // namespace rk
