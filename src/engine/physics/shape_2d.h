// Collision shape values: circle, rectangle, capsule and convex polygon, in the shape node's local space.
#pragma once

#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace rk {

struct CircleShape {
    double radius = 10.0;
};

// Centred on the origin; `extents` are the half width and half height.
struct RectangleShape {
    Vec2 extents{10.0, 10.0};
};

// Upright (along local y), centred; `height` is the whole length from cap to cap.
struct CapsuleShape {
    double radius = 10.0;
    double height = 40.0;
};

// Any points; the shape is their convex hull (at most geom::kMaxPolygonPoints corners).
struct ConvexPolygonShape {
    std::vector<Vec2> points;
};

using Shape2D = std::variant<CircleShape, RectangleShape, CapsuleShape, ConvexPolygonShape>;

}  // namespace rk
