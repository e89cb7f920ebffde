// Label: plain text with '\n' breaks, aligned left, centred or right within the control; never parses markup.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/canvas.h"
#include "engine/ui/control.h"
#include "engine/ui/text_look.h"

namespace rk {

class Label : public Control, public TextLook {
public:
    explicit Label(std::string_view name = {});

    const std::string& text() const { return text_; }
    void setText(std::string_view t);
    TextAlign align() const { return align_; }
    void setAlign(TextAlign a) { align_ = a; }
    int lineCount() const;
    // Wrapped at word boundaries to the control's width (the text itself keeps its own breaks only).
    bool autowrap() const { return autowrap_; }
    void setAutowrap(bool on) {
        autowrap_ = on;
        measured_ = false;
    }
    // The lines as drawn: the text, wrapped when autowrap is on.
    const std::string& shownText() const;
    // The text's extent: widest line by lines x line height (at least the custom minimum).
    Vec2 minimumSize() const override;

    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "Label"; }
    void onLookChanged() override { measured_ = false; }

private:
    std::string text_;
    TextAlign align_ = TextAlign::Left;
    mutable Vec2 textSize_{};
    mutable bool measured_ = false;
    bool autowrap_ = false;
    mutable std::string wrapped_;
    // What `wrapped_` was made from.
    mutable std::string wrappedSource_;
    mutable double wrappedWidth_ = -1;
    mutable int wrappedSize_ = 0;
    mutable FontFace wrappedFace_ = FontFace::Sans;
};

}  // namespace rk
