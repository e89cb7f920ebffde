// TextureProgress: a bar that shows value / max of its fill texture from the left, over an optional under
// texture and under an optional over texture. Textures can be swapped at run time (green, orange, red).
#pragma once

#include "engine/assets/texture.h"
#include "engine/core/node2d.h"

namespace rk {

class TextureProgress : public Node2D {
public:
    using Node2D::Node2D;

    double value() const { return value_; }
    void setValue(double v) { value_ = v; }
    double minValue() const { return min_; }
    void setMinValue(double v) { min_ = v; }
    double maxValue() const { return max_; }
    void setMaxValue(double v) { max_ = v; }
    // The shown share, in [0, 1].
    double ratio() const;

    const TextureRef& progressTexture() const { return progress_; }
    void setProgressTexture(TextureRef t) { progress_ = std::move(t); }
    const TextureRef& underTexture() const { return under_; }
    void setUnderTexture(TextureRef t) { under_ = std::move(t); }
    const TextureRef& overTexture() const { return over_; }
    void setOverTexture(TextureRef t) { over_ = std::move(t); }

    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "TextureProgress"; }

private:
    double value_ = 0.0;
    double min_ = 0.0;
    double max_ = 100.0;
    TextureRef progress_, under_, over_;
};

}  // namespace rk
