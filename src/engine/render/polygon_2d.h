// Polygon2D: a filled polygon in the node's space, tinted by its colour; points can move every frame.
#pragma once

#include <span>
#include <vector>

#include "engine/core/node2d.h"

namespace rk {

class Polygon2D : public Node2D {
public:
    using Node2D::Node2D;

    const std::vector<Vec2>& polygon() const { return points_; }
    void setPolygon(std::span<const Vec2> points) { points_.assign(points.begin(), points.end()); }
    // Out-of-range indices change nothing.
    void setPoint(int index, Vec2 p) {
        if (index >= 0 && index < static_cast<int>(points_.size())) points_[static_cast<std::size_t>(index)] = p;
    }
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o) { offset_ = o; }

    void draw(Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "Polygon2D"; }

private:
    std::vector<Vec2> points_;
    std::vector<Vec2> shifted_;
    Color color_{};
    Vec2 offset_{};
};

}  // namespace rk
