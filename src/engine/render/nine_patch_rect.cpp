// Nine-piece drawing: corners at texture size, edges stretched along one axis, centre along both.
#include "engine/render/nine_patch_rect.h"

#include <algorithm>

#include "engine/render/canvas.h"

namespace rk {

// Draws a texture as a 3 x 3 grid, pairing four cut positions per axis in the texture with four in
// the box. Margins are kept at zero or above here and limited again on each draw, so they can be
// set before the texture or size.
void NinePatchRect::setPatchMargins(int left, int top, int right, int bottom) {
    left_ = std::max(0, left);
    top_ = std::max(0, top);
    right_ = std::max(0, right);
    bottom_ = std::max(0, bottom);
}

void NinePatchRect::draw(Canvas& canvas) {
    if (!texture_ || size_.x <= 0.0 || size_.y <= 0.0) return;
    const double tw = texture_->width(), th = texture_->height();
    // Margins never exceed the texture or the box.
    const double l = std::min<double>(left_, tw), r = std::min<double>(right_, tw - l);
    const double t = std::min<double>(top_, th), b = std::min<double>(bottom_, th - t);
    const double sx[4] = {0, l, tw - r, tw}, sy[4] = {0, t, th - b, th};
    // Each corner gets at most half the box. With margins of 16 and a box 20 wide, both become 10
    // and the middle column has no width.
    const double dl = std::min(l, size_.x * 0.5), dr = std::min(r, size_.x * 0.5);
    const double dt = std::min(t, size_.y * 0.5), db = std::min(b, size_.y * 0.5);
    const double dx[4] = {0, dl, size_.x - dr, size_.x}, dy[4] = {0, dt, size_.y - db, size_.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !drawCenter_) continue;
            const Rect2 src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const Rect2 dst(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            // A zero margin or a squeezed middle leaves empty pieces, which are dropped here.
            if (src.size.x <= 0 || src.size.y <= 0 || dst.size.x <= 0 || dst.size.y <= 0) continue;
            canvas.drawTextureRegion(*texture_, dst, src);
        }
    }
}

}  // namespace rk
