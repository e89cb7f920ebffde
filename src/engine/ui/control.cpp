// Control geometry and focus; controls register themselves so the UI service can find them without a tree walk.
#include "engine/ui/control.h"

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_service.h"

namespace rk {

// Gives controls their effective size, screen placement, hit test and focus handling. Each control
// is registered with UiService from construction to destruction, whether or not it is in a tree.
// Screen placement comes from the shared screen-transform helpers, and both globalRect and the hit
// test apply it to size(). Focus is owned by the tree's UiService, so a control asks there instead
// of keeping a flag.
Control::Control(std::string_view name) : ScreenSpaceItem(name) { UiService::registerControl(this); }

Control::~Control() { UiService::unregisterControl(this); }

Vec2 Control::size() const {
    const Vec2 m = minimumSize();
    return {std::max(size_.x, m.x), std::max(size_.y, m.y)};
}

std::uint64_t Control::freshStamp() { return freshPlacementStamp(); }

Transform2D Control::globalTransform() const { return screenTransformOf(this); }

bool Control::screenState(std::uint64_t stamp, Transform2D& out) const { return screenPlacementOf(this, stamp, out); }

void Control::canvasRank(int& layer, bool& layered) const {
    // Starts at the parent and stops at the first canvas layer, so the nearest one wins.
    for (const Node* n = parent(); n; n = n->parent()) {
        if (n->isCanvasLayer()) {
            layer = static_cast<const CanvasLayer*>(n)->layer();
            layered = true;
            return;
        }
    }
    layer = 0;
    layered = false;
}

Rect2 Control::globalRect() const {
    const Transform2D t = globalTransform();
    const Vec2 s = size();
    // Growing over all four corners gives the enclosing upright box even when the transform turns
    // or mirrors the control.
    Rect2 r{t.xform({0, 0}), {}};
    r = r.expandedTo(t.xform({s.x, 0}));
    r = r.expandedTo(t.xform({0, s.y}));
    return r.expandedTo(t.xform(s));
}

bool Control::hasPoint(Vec2 designPoint) const { return containsPoint(globalTransform(), designPoint); }

bool Control::containsPoint(const Transform2D& t, Vec2 designPoint) const {
    const double det = t.determinant();
    if (det == 0.0) return false;
    // The inverse applied by hand: xformInv would build the whole inverse transform first.
    const Vec2 d = designPoint - t.origin;
    // With scale 2 the determinant is 4, and an offset of (10, 6) gives (20 / 4, 12 / 4) = (5, 3)
    // in local pixels.
    const Vec2 p{(t.y.y * d.x - t.y.x * d.y) / det, (t.x.x * d.y - t.x.y * d.x) / det};
    const Vec2 s = size();
    // The right and bottom edges are excluded, so two controls sharing an edge do not both claim
    // it.
    return p.x >= 0 && p.y >= 0 && p.x < s.x && p.y < s.y;
}

bool Control::hasFocus() const {
    if (!tree()) return false;
    const UiService* ui = tree()->findService<UiService>();
    return ui && ui->focusOwner() == this;
}

void Control::grabFocus() {
    if (!tree() || focusMode_ == FocusMode::None) return;
    UiService::of(*tree()).setFocus(this);
}

void Control::releaseFocus() {
    // A true hasFocus() proves that the tree and the service exist, so neither needs a check here.
    if (hasFocus()) tree()->findService<UiService>()->setFocus(nullptr);
}

void Control::press() {
    if (acceptsPress()) pressed.emit(nullptr);
}

void Control::enterTree() { UiService::of(*tree()); }

void Control::exitTree() { releaseFocus(); }

}  // namespace rk
