// Sprite drawing and sizing.
#include "engine/render/sprite.h"

#include "engine/render/canvas.h"

namespace rk {

// Draws the texture, or its enabled region, into the same rectangle that rect() reports, and sizes
// the node by scaling that picture. Without a texture nothing is drawn.
void Sprite::setTexture(std::string_view name) { texture_ = loadTexture(name); }

Vec2 Sprite::pictureSize() const {
    if (regionEnabled_) return region_.size;
    return texture_ ? texture_->size() : Vec2{};
}

void Sprite::setDisplaySize(Vec2 pixels) {
    const Vec2 s = pictureSize();
    if (s.x <= 0.0 || s.y <= 0.0) return;
    // A 32x16 picture asked to cover 64x64 gets scale (2, 4); an empty one left above, before
    // dividing by zero.
    setScale({pixels.x / s.x, pixels.y / s.y});
}

Rect2 Sprite::rect() const { return pictureRect(pictureSize(), offset_, centered_); }

void Sprite::draw(Canvas& canvas) {
    if (!texture_) return;
    if (regionEnabled_) {
        canvas.drawTextureRegion(*texture_, rect(), region_, Color::white(), flipH_, flipV_);
    } else {
        canvas.drawTextureRect(*texture_, rect(), Color::white(), flipH_, flipV_);
    }
}

}  // namespace rk
