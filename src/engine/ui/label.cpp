// Label layout: the text is measured once per change, so size queries in a frame cost nothing.
#include "engine/ui/label.h"

#include <algorithm>

namespace rk {

Label::Label(std::string_view name) : Control(name) { setMouseFilter(MouseFilter::Ignore); }

void Label::setText(std::string_view t) {
    if (t == text_) return;
    text_ = t;
    measured_ = false;
}

int Label::lineCount() const { return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n')); }

Vec2 Label::minimumSize() const {
    if (!measured_) {
        textSize_ = measureText(text_, face(), fontSize());
        measured_ = true;
    }
    const Vec2 custom = customMinimumSize();
    return {std::max(textSize_.x, custom.x), std::max(textSize_.y, custom.y)};
}

void Label::draw(Canvas& canvas) {
    canvas.drawText(text_, {0, 0}, textStyle(align_), size().x);
}

}  // namespace rk
