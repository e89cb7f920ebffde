// Drawing of the plain controls, in the control's own space (0, 0)-(size).
#include "engine/ui/panel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace rk {

// Draws a framed box, a filled rectangle and a picture from the settings each control stores, in
// local coordinates and with nothing cached. The picture's sizing sits in two free functions: one
// gives the minimum size, the other the rectangle that draw() fills.
void Panel::draw(Canvas& canvas) {
    const Rect2 r{{0, 0}, size()};
    canvas.drawRect(r, style_.background);
    if (style_.borderWidth > 0.0) canvas.drawRectOutline(r, style_.border, style_.borderWidth);
}

void ColorRect::draw(Canvas& canvas) { canvas.drawRect({{0, 0}, size()}, color_); }

// Pass lets the controls underneath receive the pointer event too; routing ends only at Stop.
TextureRect::TextureRect(std::string_view name) : Control(name) { setMouseFilter(MouseFilter::Pass); }

Vec2 pictureMinimumSize(Vec2 custom, const TextureRef& texture, bool expand) {
    if (expand || !texture) return custom;
    // Each axis is decided alone: custom 40x40 with a 64x32 picture gives 64x40.
    return {std::max(custom.x, texture->size().x), std::max(custom.y, texture->size().y)};
}

Vec2 TextureRect::minimumSize() const { return pictureMinimumSize(customMinimumSize(), texture_, expand_); }

Rect2 stretchedRect(TextureRect::Stretch stretch, Vec2 textureSize, Vec2 box) {
    switch (stretch) {
        case TextureRect::Stretch::Scale: return {{0, 0}, box};
        case TextureRect::Stretch::Keep: return {{0, 0}, textureSize};
        case TextureRect::Stretch::KeepCentered:
            // A picture larger than the box gets a negative offset: width 15 in 10 starts at -3.
            return {{std::floor((box.x - textureSize.x) * 0.5), std::floor((box.y - textureSize.y) * 0.5)},
                    textureSize};
    }
    return {{0, 0}, box};
}

void TextureRect::draw(Canvas& canvas) {
    if (!texture_) return;
    canvas.drawTextureRect(*texture_, stretchedRect(stretch_, texture_->size(), size()), Color::white(), flipH_,
                           flipV_);
}

}  // namespace rk
