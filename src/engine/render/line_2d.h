// Line2D: a polyline of points in the node's space, with a width and a colour.
#pragma once

#include <span>
#include <vector>

#include "engine/core/node2d.h"

namespace rk {

class Line2D : public Node2D {
public:
    using Node2D::Node2D;

    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::span<const Vec2> points) { points_.assign(points.begin(), points.end()); }
    void clearPoints() { points_.clear(); }
    // Appends, or inserts before `index` when it is in range.
    void addPoint(Vec2 p, int index = -1);
    // Out-of-range indices change nothing.
    void setPointPosition(int index, Vec2 p);
    void removePoint(int index);
    int pointCount() const { return static_cast<int>(points_.size()); }
    Vec2 pointPosition(int index) const;

    double width() const { return width_; }
    void setWidth(double w) { width_ = w; }
    const Color& defaultColor() const { return color_; }
    void setDefaultColor(const Color& c) { color_ = c; }

    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "Line2D"; }

private:
    std::vector<Vec2> points_;
    double width_ = 10.0;
    Color color_{0.4, 0.5, 1.0, 1.0};
};

}  // namespace rk
