// Plain drawn controls: Panel (a framed box), ColorRect (a filled rectangle), TextureRect (a picture).
#pragma once

#include "engine/assets/texture.h"
#include "engine/ui/control.h"

namespace rk {

struct PanelStyle {
    Color background = Color::rgba8(32, 34, 42, 230);
    Color border = Color::rgba8(120, 124, 140);
    double borderWidth = 1.0;  // 0: no frame
};

class Panel : public Control {
public:
    using Control::Control;

    const PanelStyle& style() const { return style_; }
    void setStyle(const PanelStyle& s) { style_ = s; }

    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "Panel"; }

private:
    PanelStyle style_;
};

class ColorRect : public Control {
public:
    using Control::Control;

    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }

    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "ColorRect"; }

private:
    Color color_ = Color::white();
};

class TextureRect : public Control {
public:
    enum class Stretch : std::uint8_t {
        Scale,         // stretched over the rectangle
        Keep,          // natural size at the top-left
        KeepCentered,  // natural size, centred
    };

    explicit TextureRect(std::string_view name = {});

    const TextureRef& texture() const { return texture_; }
    void setTexture(TextureRef t) { texture_ = std::move(t); }
    Stretch stretch() const { return stretch_; }
    void setStretch(Stretch s) { stretch_ = s; }
    // Without expand the control is at least as large as its picture.
    bool expand() const { return expand_; }
    void setExpand(bool e) { expand_ = e; }
    bool flipH() const { return flipH_; }
    void setFlipH(bool f) { flipH_ = f; }
    bool flipV() const { return flipV_; }
    void setFlipV(bool f) { flipV_ = f; }

    Vec2 minimumSize() const override;
    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "TextureRect"; }

private:
    TextureRef texture_;
    Stretch stretch_ = Stretch::Scale;
    bool expand_ = false;
    bool flipH_ = false;
    bool flipV_ = false;
};

// At least `custom`, and at least the picture's size unless the picture is stretched to the control.
Vec2 pictureMinimumSize(Vec2 custom, const TextureRef& texture, bool expand);

// The rectangle a picture of `textureSize` covers inside `box` under `stretch` (local pixels).
Rect2 stretchedRect(TextureRect::Stretch stretch, Vec2 textureSize, Vec2 box);

}  // namespace rk
