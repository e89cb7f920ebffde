// Letterbox mapping, computed the way SDL's logical size computes its viewport so both agree to the pixel.
#include "engine/input/screen_mapping.h"

#include <cmath>

namespace rk {

Letterbox letterboxFor(Vec2 windowSize) {
    const int w = static_cast<int>(windowSize.x);
    const int h = static_cast<int>(windowSize.y);
    Letterbox box;
    if (w <= 0 || h <= 0) {
        box.viewportSize = kDesignSize;
        return box;
    }
    const double want = static_cast<double>(kDesignWidth) / kDesignHeight;
    const double real = static_cast<double>(w) / h;
    if (std::fabs(want - real) < 0.0001) {
        box.scale = static_cast<double>(w) / kDesignWidth;
        box.viewportSize = {static_cast<double>(w), static_cast<double>(h)};
    } else if (want > real) {
        // Wider than the window: bars above and below.
        box.scale = static_cast<double>(w) / kDesignWidth;
        const int vh = static_cast<int>(std::floor(kDesignHeight * box.scale));
        box.offset = {0.0, static_cast<double>((h - vh) / 2)};
        box.viewportSize = {static_cast<double>(w), static_cast<double>(vh)};
    } else {
        box.scale = static_cast<double>(h) / kDesignHeight;
        const int vw = static_cast<int>(std::floor(kDesignWidth * box.scale));
        box.offset = {static_cast<double>((w - vw) / 2), 0.0};
        box.viewportSize = {static_cast<double>(vw), static_cast<double>(h)};
    }
    return box;
}

Vec2 designFromWindow(Vec2 windowPoint, Vec2 windowSize) {
    const Letterbox box = letterboxFor(windowSize);
    return (windowPoint - box.offset) / box.scale;
}

Vec2 windowFromDesign(Vec2 designPoint, Vec2 windowSize) {
    const Letterbox box = letterboxFor(windowSize);
    return designPoint * box.scale + box.offset;
}

}  // namespace rk
