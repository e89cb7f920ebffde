// Control geometry and focus; controls register themselves so the UI service can find them without a tree walk.
#include "engine/ui/control.h"

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/ui/ui_service.h"

namespace rk {

Control::Control(std::string_view name) : CanvasItem(name) { UiService::registerControl(this); }

Control::~Control() { UiService::unregisterControl(this); }

Vec2 Control::size() const {
    const Vec2 m = minimumSize();
    return {std::max(size_.x, m.x), std::max(size_.y, m.y)};
}

Transform2D Control::globalTransform() const {
    Transform2D t = localTransform();
    for (const Node* n = parent(); n; n = n->parent()) {
        if (auto* c = dynamic_cast<const Control*>(n)) t = c->localTransform() * t;
        else if (auto* n2 = dynamic_cast<const Node2D*>(n)) t = n2->transform() * t;
    }
    return t;
}

bool Control::screenState(std::uint64_t stamp, Transform2D& out) const {
    if (stateStamp_ != stamp) {
        stateStamp_ = stamp;
        Transform2D t = localTransform();
        bool shown = visible();
        // Up to the nearest control ancestor, whose own memoised state covers the rest of the way.
        for (const Node* n = parent(); n && shown; n = n->parent()) {
            if (auto* c = dynamic_cast<const Control*>(n)) {
                Transform2D above;
                shown = c->screenState(stamp, above);
                t = above * t;
                break;
            }
            auto* ci = dynamic_cast<const CanvasItem*>(n);
            if (!ci) continue;
            shown = ci->visible();
            if (auto* n2 = dynamic_cast<const Node2D*>(ci)) t = n2->transform() * t;
        }
        stateTransform_ = t;
        stateVisible_ = shown;
    }
    out = stateTransform_;
    return stateVisible_;
}

Rect2 Control::globalRect() const {
    const Transform2D t = globalTransform();
    const Vec2 s = size();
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
    const Vec2 p{(t.y.y * d.x - t.y.x * d.y) / det, (t.x.x * d.y - t.x.y * d.x) / det};
    const Vec2 s = size();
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
    if (hasFocus()) tree()->findService<UiService>()->setFocus(nullptr);
}

void Control::press() {
    if (acceptsPress()) pressed.emit(nullptr);
}

void Control::enterTree() { UiService::of(*tree()); }

void Control::exitTree() { releaseFocus(); }

}  // namespace rk
