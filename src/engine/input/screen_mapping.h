// Window pixels to design pixels and back, for a window of a given size (the design screen letterboxed into it).
#pragma once

#include "engine/core/math.h"

namespace rk {

Vec2 designFromWindow(Vec2 windowPoint, Vec2 windowSize);
Vec2 windowFromDesign(Vec2 designPoint, Vec2 windowSize);

}  // namespace rk
