// Button: a pressable control with a caption; a disabled button ignores presses.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/control.h"

namespace rk {

class Button : public Control {
public:
    using Control::Control;

    const std::string& text() const { return text_; }
    void setText(std::string_view t) { text_ = t; }
    bool disabled() const { return disabled_; }
    void setDisabled(bool d) { disabled_ = d; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int px) { fontSize_ = px; }
    const Color& fontColor() const { return fontColor_; }
    void setFontColor(const Color& c) { fontColor_ = c; }
    // A flat button draws its caption only.
    bool flat() const { return flat_; }
    void setFlat(bool f) { flat_ = f; }

    bool acceptsPress() const override { return !disabled_; }

protected:
    std::string_view nameHint() const override { return "Button"; }

private:
    std::string text_;
    bool disabled_ = false;
    bool flat_ = false;
    int fontSize_ = 16;
    Color fontColor_ = Color::white();
};

}  // namespace rk
