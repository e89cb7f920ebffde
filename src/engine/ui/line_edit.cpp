// LineEdit editing: typed text at the caret, backspace and delete by character, caret keys.
#include "engine/ui/line_edit.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/input/utf8.h"
#include "engine/render/text.h"

namespace rk {

// Keeps one line of UTF-8 text and a caret, edits them from key and text events, and draws the
// part that fits. The public calls count characters while caret_ is a byte offset, so utf8Offset
// and utf8Length convert between the two. Text, mask and font changes go through changed(), which
// raises revision_; caret moves do not. draw() compares revision, caret and width with those of
// the last layout() and lays out again only when one differs.
LineEdit::LineEdit(std::string_view name) : Control(name) {
    setFocusMode(FocusMode::All);
}

void LineEdit::setText(std::string_view text) {
    text_ = utf8StripControls(text);
    text_.resize(utf8Offset(text_, maxLength_));
    caret_ = text_.size();
    changed();
}

void LineEdit::setMaxLength(std::size_t characters) {
    maxLength_ = std::clamp<std::size_t>(characters, 1, kLargestMaxLength);
    if (utf8Length(text_) > maxLength_) {
        text_.resize(utf8Offset(text_, maxLength_));
        // The kept prefix is unchanged, so a caret inside it stays on its boundary and one past
        // the cut moves to the new end.
        caret_ = std::min(caret_, text_.size());
        changed();
    }
}

void LineEdit::setSecretCharacter(std::string_view c) {
    const std::string clean = utf8StripControls(c);
    // When nothing is left after stripping, the mask already in use stays.
    if (!clean.empty()) secretCharacter_ = clean.substr(0, utf8Offset(clean, 1));
    changed();
}

std::string LineEdit::displayText() const {
    if (!secret_) return text_;
    std::string masked;
    const std::size_t n = utf8Length(text_);
    masked.reserve(n * secretCharacter_.size());
    for (std::size_t i = 0; i < n; ++i) masked += secretCharacter_;
    return masked;
}

std::size_t LineEdit::caretPosition() const { return utf8Length(std::string_view(text_).substr(0, caret_)); }

void LineEdit::setCaretPosition(std::size_t characters) { caret_ = utf8Offset(text_, characters); }

// Takes as much of the typed text as the cap allows and drops the rest. With a cap of 24 and 22
// characters present, typing five inserts the first two.
void LineEdit::insert(std::string_view typed) {
    const std::size_t have = utf8Length(text_);
    if (have >= maxLength_) return;
    const std::string clean = utf8StripControls(typed);
    // A byte count, found from the number of characters still free, so the cut cannot split a
    // character.
    const std::size_t take = utf8Offset(clean, maxLength_ - have);
    text_.insert(caret_, clean, 0, take);
    caret_ += take;
    changed();
}

void LineEdit::onGuiInput(const InputEvent& event) {
    if (!hasFocus()) return;
    if (event.type == InputEventType::Text) {
        insert(event.textView());
        return;
    }
    if (event.type != InputEventType::Key || !event.pressed) return;
    switch (event.key) {
        case SDLK_BACKSPACE:
            if (caret_ > 0) {
                // Removes all bytes of the character before the caret: in "aé" with the caret at
                // byte 3, from is 1 and two bytes go.
                const std::size_t from = utf8PreviousBoundary(text_, caret_);
                text_.erase(from, caret_ - from);
                caret_ = from;
                changed();
            }
            break;
        case SDLK_DELETE:
            if (caret_ < text_.size()) {
                // A sequence length of 0 still removes one byte, so Delete has an effect on bytes
                // that form no valid character.
                const std::size_t len = std::max<std::size_t>(utf8SequenceLength(text_, caret_), 1);
                text_.erase(caret_, len);
                changed();
            }
            break;
        case SDLK_LEFT: caret_ = utf8PreviousBoundary(text_, caret_); break;
        case SDLK_RIGHT:
            if (caret_ < text_.size()) caret_ += std::max<std::size_t>(utf8SequenceLength(text_, caret_), 1);
            break;
        case SDLK_HOME: caret_ = 0; break;
        case SDLK_END: caret_ = text_.size(); break;
        default: break;
    }
}

void LineEdit::onFocusChanged(bool focused) {
    if (!tree()) return;
    InputService& in = InputService::of(*tree());
    if (focused) in.showVirtualKeyboard();
    else in.hideVirtualKeyboard();
}

Vec2 LineEdit::minimumSize() const {
    const Vec2 custom = customMinimumSize();
    return {std::max(custom.x, 2 * kPadding), std::max(custom.y, lineHeight(face(), fontSize()) + 2 * kPadding)};
}

void LineEdit::layout() const {
    const double inner = std::max(size().x - 2 * kPadding, 0.0);
    if (laidOutRevision_ != revision_) shown_ = displayText();
    const std::string_view shown(shown_);
    // Goes through the character count because the mask can differ in bytes from the text: after
    // "é" caret_ is 2, but the offset in "*" is 1.
    const std::size_t caret = utf8Offset(shown, caretPosition());
    const auto width = [&](std::size_t from, std::size_t to) {
        return measureLine(shown.substr(from, to - from), face(), fontSize());
    };
    const auto nextBoundary = [&](std::size_t at) {
        // Steps at least one byte, or the loops below could stand still.
        return at + std::max<std::size_t>(utf8SequenceLength(shown, at), 1);
    };
    // The shown text may have become shorter since the last layout, and substr throws when it
    // starts past the end.
    scroll_ = std::min(scroll_, shown.size());
    if (laidOutRevision_ != revision_) scroll_ = std::min(scroll_, caret);
    if (caret < scroll_) scroll_ = caret;
    // Scroll right until the caret is in view.
    while (scroll_ < caret && width(scroll_, caret) > inner) scroll_ = nextBoundary(scroll_);
    visibleEnd_ = shown.size();
    // When the rest does not fit, the end grows from the caret, as the part before it has already
    // been made to fit. With 10 px characters, inner 100 and the caret after 13 of 20, scrolling
    // skips three and the window ends at the caret.
    if (width(scroll_, visibleEnd_) > inner) {
        visibleEnd_ = caret;
        while (visibleEnd_ < shown.size() && width(scroll_, nextBoundary(visibleEnd_)) <= inner) {
            visibleEnd_ = nextBoundary(visibleEnd_);
        }
    }
    caretX_ = kPadding + width(scroll_, caret);
    laidOutRevision_ = revision_;
    laidOutCaret_ = caret_;
    laidOutWidth_ = size().x;
}

void LineEdit::draw(Canvas& canvas) {
    // Height is not compared because the vertical position is worked out below on each draw.
    if (laidOutRevision_ != revision_ || laidOutCaret_ != caret_ || laidOutWidth_ != size().x) layout();
    const Vec2 s = size();
    canvas.drawRect({{0, 0}, s}, Color::rgba8(18, 20, 26, 235));
    canvas.drawRectOutline({{0, 0}, s}, hasFocus() ? Color::rgba8(210, 214, 230) : Color::rgba8(110, 114, 130), 1.0);
    const double lh = lineHeight(face(), fontSize());
    const double top = std::floor((s.y - lh) * 0.5);
    canvas.drawText(std::string_view(shown_).substr(scroll_, visibleEnd_ - scroll_), {kPadding, top}, textStyle());
    if (hasFocus()) canvas.drawLine({caretX_, top + 1}, {caretX_, top + lh - 1}, fontColor(), 1.0);
}

}  // namespace rk
