// Buttons: pressable controls that ignore presses while disabled; Button draws a caption, TextureButton a picture.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/texture.h"
#include "engine/ui/control.h"
#include "engine/ui/text_look.h"

namespace rk {

class BaseButton : public Control {
public:
    using Control::Control;

    bool disabled() const { return disabled_; }
    void setDisabled(bool d) { disabled_ = d; }

    bool acceptsPress() const override { return !disabled_; }

private:
    bool disabled_ = false;
};

class Button : public BaseButton, public TextLook {
public:
    using BaseButton::BaseButton;

    const std::string& text() const { return text_; }
    void setText(std::string_view t);
    // A flat button draws its caption only.
    bool flat() const { return flat_; }
    void setFlat(bool f) { flat_ = f; }

    // The caption with a margin around it.
    Vec2 minimumSize() const override;
    void draw(Canvas& canvas) override;

    static constexpr double kPadding = 8.0;

protected:
    std::string_view nameHint() const override { return "Button"; }
    void onLookChanged() override { measured_ = false; }

private:
    std::string text_;
    bool flat_ = false;
    mutable Vec2 textSize_{};
    mutable bool measured_ = false;
};

class TextureButton : public BaseButton {
public:
    using BaseButton::BaseButton;

    const TextureRef& textureNormal() const { return normal_; }
    void setTextureNormal(TextureRef t) { normal_ = std::move(t); }
    // Shown while disabled when set.
    const TextureRef& textureDisabled() const { return disabledTexture_; }
    void setTextureDisabled(TextureRef t) { disabledTexture_ = std::move(t); }
    // Stretch the picture over the rectangle; otherwise the control is at least the picture's size.
    bool expand() const { return expand_; }
    void setExpand(bool e) { expand_ = e; }

    Vec2 minimumSize() const override;
    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "TextureButton"; }

private:
    TextureRef normal_;
    TextureRef disabledTexture_;
    bool expand_ = false;
};

}  // namespace rk
