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

Rect2 Control::globalRect() const {
    const Transform2D t = globalTransform();
    const Vec2 s = size();
    Rect2 r{t.xform({0, 0}), {}};
    r = r.expandedTo(t.xform({s.x, 0}));
    r = r.expandedTo(t.xform({0, s.y}));
    return r.expandedTo(t.xform(s));
}

bool Control::hasPoint(Vec2 designPoint) const {
    const Transform2D t = globalTransform();
    if (t.determinant() == 0.0) return false;
    const Vec2 p = t.xformInv(designPoint);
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
