// The design screen (1334 x 750) letterboxed into the window: the mapping between window and design pixels.
#pragma once

#include "engine/core/math.h"

namespace rk {

inline constexpr int kDesignWidth = 1334;
inline constexpr int kDesignHeight = 750;
inline constexpr Vec2 kDesignSize{kDesignWidth, kDesignHeight};

// Where the design screen lands in a window: a uniform scale and the top-left corner of the picture, as SDL's
// logical size places it (bars on the long side, integer viewport, centred).
struct Letterbox {
    double scale = 1.0;
    Vec2 offset;        // window pixels
    Vec2 viewportSize;  // window pixels covered by the design screen
};

Letterbox letterboxFor(Vec2 windowSize);
Vec2 designFromWindow(Vec2 windowPoint, Vec2 windowSize);
Vec2 windowFromDesign(Vec2 designPoint, Vec2 windowSize);

}  // namespace rk
