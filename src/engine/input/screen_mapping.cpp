// Pointer mapping through the display's letterbox, so pointers and pictures agree to the pixel.
#include "engine/input/screen_mapping.h"

#include "engine/render/display.h"

namespace rk {

namespace {

Letterbox letterboxFor(Vec2 windowSize) {
    return computeLetterbox(static_cast<int>(windowSize.x), static_cast<int>(windowSize.y));
}

}  // namespace

Vec2 designFromWindow(Vec2 windowPoint, Vec2 windowSize) {
    const Letterbox box = letterboxFor(windowSize);
    return (windowPoint - box.viewport.position) / box.scale;
}

Vec2 windowFromDesign(Vec2 designPoint, Vec2 windowSize) {
    const Letterbox box = letterboxFor(windowSize);
    return designPoint * box.scale + box.viewport.position;
}

}  // namespace rk
