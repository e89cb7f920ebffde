// TextureProgress drawing.
#include "engine/render/texture_progress.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace rk {

// Turns the value into a share of its range and shows that share of the fill, cut rather than
// squeezed, between the under and over textures.
double TextureProgress::ratio() const {
    if (!(max_ > min_)) return 0.0;
    const double r = (value_ - min_) / (max_ - min_);
    // NaN is caught first because clamp would pass it through.
    return std::isnan(r) ? 0.0 : std::clamp(r, 0.0, 1.0);
}

void TextureProgress::draw(Canvas& canvas) {
    if (under_) canvas.drawTexture(*under_, {});
    if (progress_) {
        // Whole columns only: 64 pixels at 0.3 give 19.2, drawn as 19.
        const double w = std::round(progress_->width() * ratio());
        if (w > 0) {
            const double h = progress_->height();
            canvas.drawTextureRegion(*progress_, Rect2(0, 0, w, h), Rect2(0, 0, w, h));
        }
    }
    if (over_) canvas.drawTexture(*over_, {});
}

}  // namespace rk
