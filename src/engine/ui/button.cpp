// Button faces: a framed box with a centred caption, or the button's picture.
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace rk {

void Button::setText(std::string_view t) {
    if (t == text_) return;
    text_ = t;
    measured_ = false;
}

void Button::setFontSize(int px) {
    if (px == fontSize_) return;
    fontSize_ = px;
    measured_ = false;
}

Vec2 Button::minimumSize() const {
    if (!measured_) {
        textSize_ = measureText(text_, FontFace::Sans, fontSize_);
        measured_ = true;
    }
    const Vec2 custom = customMinimumSize();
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
    TextStyle style;
    style.size = fontSize_;
    style.color = disabled() ? fontColor_ * Color(0.5, 0.5, 0.5, 1.0) : fontColor_;
    style.align = TextAlign::Center;
    canvas.drawText(text_, {0, std::floor((s.y - textSize_.y) * 0.5)}, style, s.x);
}

Vec2 TextureButton::minimumSize() const {
    const Vec2 custom = customMinimumSize();
    if (expand_ || !normal_) return custom;
    return {std::max(custom.x, normal_->size().x), std::max(custom.y, normal_->size().y)};
}

void TextureButton::draw(Canvas& canvas) {
    const TextureRef& t = disabled() && disabledTexture_ ? disabledTexture_ : normal_;
    if (!t) return;
    canvas.drawTextureRect(*t, {{0, 0}, expand_ ? size() : t->size()});
}

}  // namespace rk
