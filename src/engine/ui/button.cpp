// Button faces: a framed box with a centred caption, or the button's picture.
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/ui/panel.h"

namespace rk {

// Sizes and draws the two button faces. Button measures its caption once and keeps the extent
// until the text or look changes; size() reaches that cache through the virtual minimumSize(), and
// draw() uses it to centre the caption. TextureButton keeps no cache and picks its picture at each
// draw.
void Button::setText(std::string_view t) {
    if (t == text_) return;
    text_ = t;
    measured_ = false;
}

Vec2 Button::minimumSize() const {
    if (!measured_) {
        textSize_ = measureText(text_, face(), fontSize());
        measured_ = true;
    }
    const Vec2 custom = customMinimumSize();
    // Padding counts on both sides: a 50x19 caption needs at least 66x35.
    return {std::max(custom.x, textSize_.x + 2 * kPadding), std::max(custom.y, textSize_.y + 2 * kPadding)};
}

void Button::draw(Canvas& canvas) {
    const Vec2 s = size();
    if (!flat_) {
        canvas.drawRect({{0, 0}, s}, Color::rgba8(52, 56, 68, 235));
        canvas.drawRectOutline({{0, 0}, s}, Color::rgba8(150, 154, 170), 1.0);
    }
    if (text_.empty()) return;
    if (!measured_) minimumSize();
    TextStyle style = textStyle(TextAlign::Center);
    if (disabled()) style.color = style.color * Color(0.5, 0.5, 0.5, 1.0);
    // Rounding down keeps the top on a whole pixel: height 40 with a 19-high caption gives 10.5,
    // so 10.
    canvas.drawText(text_, {0, std::floor((s.y - textSize_.y) * 0.5)}, style, s.x);
}

Vec2 TextureButton::minimumSize() const { return pictureMinimumSize(customMinimumSize(), normal_, expand_); }

void TextureButton::draw(Canvas& canvas) {
    const TextureRef& t = disabled() && disabledTexture_ ? disabledTexture_ : normal_;
    if (!t) return;
    canvas.drawTextureRect(*t, {{0, 0}, expand_ ? size() : t->size()});
}

}  // namespace rk
