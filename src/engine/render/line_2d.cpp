// Line2D point editing and drawing.
#include "engine/render/line_2d.h"

#include "engine/render/canvas.h"

namespace rk {

// Guards point edits and reads with one range check, so a bad index appends when adding and is
// ignored when moving or removing, then draws the list as one polyline.
void Line2D::addPoint(Vec2 p, int index) {
    if (index >= 0 && index < pointCount()) points_.insert(points_.begin() + index, p);
    else points_.push_back(p);
}

void Line2D::setPointPosition(int index, Vec2 p) {
    if (index >= 0 && index < pointCount()) points_[static_cast<std::size_t>(index)] = p;
}

void Line2D::removePoint(int index) {
    if (index >= 0 && index < pointCount()) points_.erase(points_.begin() + index);
}

// A bad index reads as a default Vec2, so check pointCount() to tell it from a stored point.
Vec2 Line2D::pointPosition(int index) const {
    return index >= 0 && index < pointCount() ? points_[static_cast<std::size_t>(index)] : Vec2{};
}

void Line2D::draw(Canvas& canvas) { canvas.drawPolyline(points_, color_, width_); }

}  // namespace rk
