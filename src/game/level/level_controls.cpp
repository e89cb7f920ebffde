// Drawing of the level's own control kinds.
#include "game/level/level_controls.h"

#include <cmath>

#include "engine/assets/texture.h"
#include "engine/render/canvas.h"

namespace game {
namespace {

// Draws a button from back to front, as a picture or a flat framed face, then cell dividers, then
// the caption, and draws cursors as a plain outline. The constructor loads the picture, and each
// draw decides between the picture and the flat face.
const rk::Color kFace = rk::Color::rgba8(40, 44, 58, 220);
const rk::Color kFrame = rk::Color::rgba8(170, 176, 200);

}  // namespace

CaptionButton::CaptionButton(std::string_view name, std::string_view caption, const rk::Rect2& rect, int fontSize,
                             std::string_view picture)
    : rk::TextureButton(name), caption_(caption) {
    setRect(rect);
    setExpand(true);
    setFontSize(fontSize);
    if (!picture.empty()) setTextureNormal(rk::loadTexture(picture));
}

void CaptionButton::draw(rk::Canvas& canvas) {
    const rk::Vec2 s = size();
    const rk::Rect2 box{{0, 0}, s};
    const rk::TextureRef& picture = textureNormal();
    if (!faceless_) {
        if (picture && !picture->isPlaceholder()) {
            canvas.drawTextureRect(*picture, box);
        } else {
            canvas.drawRect(box, kFace);
            canvas.drawRectOutline(box, kFrame, 2.0);
        }
        // Starts at 1 so that just the inner edges get a line: 4 cells on a button 200 wide give
        // lines at 50, 100 and 150.
        for (int i = 1; i < cells_; ++i) {
            const double x = std::round(s.x * i / cells_);
            canvas.drawLine({x, 4}, {x, s.y - 4}, kFrame * rk::Color(1, 1, 1, 0.5), 1.0);
        }
    }
    if (caption_.empty()) return;
    rk::TextStyle style = textStyle(rk::TextAlign::Center);
    if (disabled()) style.color = style.color * rk::Color(0.5, 0.5, 0.5, 1.0);
    const double h = canvas.measureText(caption_, face(), fontSize()).y;
    // Floored to a whole pixel: a caption 30 high on a button 81 high starts at 25.
    canvas.drawText(caption_, {0, std::floor((s.y - h) * 0.5)}, style, s.x);
}

void CursorBox::draw(rk::Canvas& canvas) {
    // Starting at minus half the size keeps the node's origin in the middle.
    canvas.drawRectOutline({size_ * -0.5, size_}, color_, width_);
}

}  // namespace game
