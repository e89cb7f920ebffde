// Label: plain text with '\n' breaks, aligned left, centred or right within the control; never parses markup.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/canvas.h"
#include "engine/ui/control.h"

namespace rk {

class Label : public Control {
public:
    explicit Label(std::string_view name = {});

    const std::string& text() const { return text_; }
    void setText(std::string_view t);
    TextAlign align() const { return align_; }
    void setAlign(TextAlign a) { align_ = a; }
    const Color& fontColor() const { return fontColor_; }
    void setFontColor(const Color& c) { fontColor_ = c; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int px);
    // DejaVu Sans Mono instead of DejaVu Sans, for text laid out in columns.
    bool mono() const { return mono_; }
    void setMono(bool on);
    FontFace face() const { return mono_ ? FontFace::Mono : FontFace::Sans; }

    int lineCount() const;
    // The text's extent: widest line by lines x line height (at least the custom minimum).
    Vec2 minimumSize() const override;

    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "Label"; }

private:
    std::string text_;
    TextAlign align_ = TextAlign::Left;
    Color fontColor_ = Color::white();
    int fontSize_ = 16;
    bool mono_ = false;
    mutable Vec2 textSize_{};
    mutable bool measured_ = false;
};

}  // namespace rk
