// TextLook: the font settings shared by the controls that draw text (colour, pixel size, Sans or Sans Mono).
#pragma once

#include "engine/core/math.h"
#include "engine/render/canvas.h"

namespace rk {

class TextLook {
public:
    const Color& fontColor() const { return fontColor_; }
    void setFontColor(const Color& c) { fontColor_ = c; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int px) {
        if (px == fontSize_) return;
        fontSize_ = px;
        onLookChanged();
    }
    // DejaVu Sans Mono instead of DejaVu Sans, for text laid out in columns or boxes sized per character.
    bool mono() const { return mono_; }
    void setMono(bool on) {
        if (on == mono_) return;
        mono_ = on;
        onLookChanged();
    }
    FontFace face() const { return mono_ ? FontFace::Mono : FontFace::Sans; }
    TextStyle textStyle(TextAlign align = TextAlign::Left) const {
        TextStyle s;
        s.face = face();
        s.size = fontSize_;
        s.color = fontColor_;
        s.align = align;
        return s;
    }

protected:
    TextLook() = default;
    ~TextLook() = default;
    // The size or face changed: measured text is stale.
    virtual void onLookChanged() {}

private:
    Color fontColor_ = Color::white();
    int fontSize_ = 16;
    bool mono_ = false;
};

}  // namespace rk
