// Text-to-number conversion, rounding conventions and vector angles in degrees.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace rk {

// Reads leading blanks, an optional sign and the leading digits; any fraction or trailing text is cut off.
// No digits gives 0 ("12abc" 12, "abc12" 0, "" 0, "3.9" 3, "-2.5" -2). Out-of-range values saturate.
std::int64_t toInt(std::string_view text);
// Likewise with an optional fraction and exponent ("12.5abc" 12.5, ".5" 0.5, "abc" 0). Overflow saturates at
// the largest finite value.
double toReal(std::string_view text);
// Strict: an optional sign and one or more digits, nothing else (no blanks, no fraction).
bool isWholeNumber(std::string_view text);

// Nearest whole number, halves away from zero (2.5 gives 3, -2.5 gives -3).
inline double roundHalfAway(double x) { return std::round(x); }
// Drops the fraction (2.7 gives 2, -2.7 gives -2).
inline double cutTowardZero(double x) { return std::trunc(x); }
// The whole number a value is sent as (positions and angles on the wire): cut toward zero; NaN gives 0 and values
// beyond the 64-bit range stop at its ends.
inline std::int64_t wholeTowardZero(double x) {
    if (!(x == x)) return 0;
    if (x >= 9.2e18) return INT64_MAX;
    if (x <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(std::trunc(x));
}

// Angle of `v` in degrees, atan2(y, x), from -180 to 180; y points down, so positive angles turn clockwise.
inline double angleDegrees(Vec2 v) { return radToDeg(std::atan2(v.y, v.x)); }
// Unit vector at `degrees` (0 right, 90 down).
inline Vec2 fromAngleDegrees(double degrees) { return Vec2::fromAngle(degToRad(degrees)); }
// `v` turned by `degrees` (clockwise on screen for positive values).
inline Vec2 rotatedDegrees(Vec2 v, double degrees) { return v.rotated(degToRad(degrees)); }

}  // namespace rk
