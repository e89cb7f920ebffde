// Letterbox mapping, computed the way SDL's logical size computes its viewport so both agree to the pixel.
#include "engine/input/screen_mapping.h"

#include <cmath>

namespace rk {

namespace {

constexpr int kWidth = 1334;
constexpr int kHeight = 750;

struct Box {
    double scale = 1.0;
    Vec2 offset;
};

Box letterbox(Vec2 windowSize) {
    const int w = static_cast<int>(windowSize.x);
    const int h = static_cast<int>(windowSize.y);
    Box box;
    if (w <= 0 || h <= 0) return box;
    const double want = static_cast<double>(kWidth) / kHeight;
    const double real = static_cast<double>(w) / h;
    if (std::fabs(want - real) < 0.0001) {
        box.scale = static_cast<double>(w) / kWidth;
    } else if (want > real) {
        // Wider than the window: bars above and below.
        box.scale = static_cast<double>(w) / kWidth;
        const int vh = static_cast<int>(std::floor(kHeight * box.scale));
        box.offset = {0.0, static_cast<double>((h - vh) / 2)};
    } else {
        box.scale = static_cast<double>(h) / kHeight;
        const int vw = static_cast<int>(std::floor(kWidth * box.scale));
        box.offset = {static_cast<double>((w - vw) / 2), 0.0};
    }
    return box;
}

}  // namespace

Vec2 designFromWindow(Vec2 windowPoint, Vec2 windowSize) {
    const Box box = letterbox(windowSize);
    return (windowPoint - box.offset) / box.scale;
}

Vec2 windowFromDesign(Vec2 designPoint, Vec2 windowSize) {
    const Box box = letterbox(windowSize);
    return designPoint * box.scale + box.offset;
}

}  // namespace rk
