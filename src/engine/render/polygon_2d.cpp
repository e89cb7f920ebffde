// Polygon2D drawing.
#include "engine/render/polygon_2d.h"

#include "engine/render/canvas.h"

namespace rk {

// Hands the points straight to the canvas, or with an offset a moved copy in shifted_, a buffer
// reused between draws.
void Polygon2D::draw(Canvas& canvas) {
    if (offset_ == Vec2{}) {
        canvas.drawPolygon(points_, color_);
        return;
    }
    shifted_.resize(points_.size());
    for (std::size_t i = 0; i < points_.size(); ++i) shifted_[i] = points_[i] + offset_;
    canvas.drawPolygon(shifted_, color_);
}

}  // namespace rk
