// Label layout: the text is measured once per change, so size queries in a frame cost nothing.
#include "engine/ui/label.h"

#include <algorithm>

#include "engine/render/text.h"

namespace rk {

// Shows text that may be wrapped to the set width, with two caches that depend on each other.
// shownText() rewraps when the text, width, font size or face differs from what it last used, and
// then voids the measured extent that minimumSize() keeps.
Label::Label(std::string_view name) : Control(name) { setMouseFilter(MouseFilter::Ignore); }

void Label::setText(std::string_view t) {
    if (t == text_) return;
    text_ = t;
    measured_ = false;
}

int Label::lineCount() const {
    const std::string& t = shownText();
    return 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n'));
}

const std::string& Label::shownText() const {
    if (!autowrap_) return text_;
    // The given width is used because size() calls minimumSize(), which calls back here and would
    // never end.
    const double width = givenSize().x;
    if (wrappedSource_ != text_ || wrappedWidth_ != width || wrappedSize_ != fontSize() || wrappedFace_ != face()) {
        wrapped_ = wrapText(text_, face(), fontSize(), width);
        wrappedSource_ = text_;
        wrappedWidth_ = width;
        wrappedSize_ = fontSize();
        wrappedFace_ = face();
        measured_ = false;
    }
    return wrapped_;
}

Vec2 Label::minimumSize() const {
    // Must come before the `measured_` test, since a fresh wrap clears that flag.
    const std::string& shown = shownText();
    if (!measured_) {
        textSize_ = measureText(shown, face(), fontSize());
        measured_ = true;
    }
    const Vec2 custom = customMinimumSize();
    return {std::max(textSize_.x, custom.x), std::max(textSize_.y, custom.y)};
}

void Label::draw(Canvas& canvas) {
    canvas.drawText(shownText(), {0, 0}, textStyle(align_), size().x);
}

}  // namespace rk
