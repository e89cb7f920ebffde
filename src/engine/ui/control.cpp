// Control geometry and focus; controls register themselves so the UI service can find them without a tree walk.
#include "engine/ui/control.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/viewport_container.h"
#include "engine/ui/ui_service.h"

namespace rk {

Control::Control(std::string_view name) : CanvasItem(name) { UiService::registerControl(this); }

Control::~Control() { UiService::unregisterControl(this); }

Vec2 Control::size() const {
    const Vec2 m = minimumSize();
    return {std::max(size_.x, m.x), std::max(size_.y, m.y)};
}

std::uint64_t Control::freshStamp() {
    static std::uint64_t stamp = 0;
    return ++stamp;
}

Transform2D Control::globalTransform() const {
    Transform2D t;
    screenState(freshStamp(), t);
    return t;
}

namespace {

enum KindFlags : std::uint8_t {
    kItem = 1,      // CanvasItem
    kControl = 2,   // Control
    kNode2D = 4,    // Node2D
    kScreen = 8,    // another ScreenSpaceItem (a viewport container)
    kLayer = 16,    // CanvasLayer
    kViewport = 32, // ViewportContainer
};

// What a node is, cached by its dynamic type: walks up the tree then cost a type lookup per step instead of a
// chain of failing dynamic casts. A scene holds few distinct types, so a short list with the last hit first wins.
std::uint8_t kindOf(const Node* n) {
    static std::vector<std::pair<const std::type_info*, std::uint8_t>> kinds;
    static std::size_t last = 0;
    const std::type_info* type = &typeid(*n);
    if (last < kinds.size() && kinds[last].first == type) return kinds[last].second;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i].first == type) {
            last = i;
            return kinds[i].second;
        }
    }
    std::uint8_t k = 0;
    if (dynamic_cast<const CanvasLayer*>(n)) k |= kLayer;
    if (dynamic_cast<const CanvasItem*>(n)) k |= kItem;
    if (dynamic_cast<const Control*>(n)) k |= kControl;
    else if (dynamic_cast<const Node2D*>(n)) k |= kNode2D;
    else if (dynamic_cast<const ScreenSpaceItem*>(n)) k |= kScreen;
    if (dynamic_cast<const ViewportContainer*>(n)) k |= kViewport;
    kinds.emplace_back(type, k);
    last = kinds.size() - 1;
    return k;
}

}  // namespace

bool Control::screenState(std::uint64_t stamp, Transform2D& out) const {
    if (stateStamp_ != stamp) {
        stateStamp_ = stamp;
        Transform2D t = localTransform();
        bool shown = visible();
        // Past a canvas layer the items in between do not place the control; the enclosing viewport does.
        bool toViewport = false;
        for (const Node* n = parent(); n; n = n->parent()) {
            const std::uint8_t kind = kindOf(n);
            if (kind & kLayer) {
                auto* layer = static_cast<const CanvasLayer*>(n);
                shown = shown && layer->visible();
                if (!toViewport) t = layer->layerTransform() * t;
                toViewport = true;
                continue;
            }
            if (!(kind & kItem)) continue;
            auto* ci = static_cast<const CanvasItem*>(n);
            if (toViewport) {
                shown = shown && ci->visible();
                if (kind & kViewport) {
                    t = dynamic_cast<const ViewportContainer*>(ci)->screenTransform() * t;
                    toViewport = false;
                }
                continue;
            }
            if (kind & kControl) {
                // The nearest control above holds the rest of the way, memoised.
                Transform2D above;
                shown = static_cast<const Control*>(ci)->screenState(stamp, above) && shown;
                t = above * t;
                break;
            }
            shown = shown && ci->visible();
            if (kind & kNode2D) t = static_cast<const Node2D*>(ci)->transform() * t;
            else if (kind & kScreen) t = dynamic_cast<const ScreenSpaceItem*>(ci)->screenTransform() * t;
        }
        stateTransform_ = t;
        stateVisible_ = shown;
    }
    out = stateTransform_;
    return stateVisible_;
}

void Control::canvasRank(int& layer, bool& layered) const {
    for (const Node* n = parent(); n; n = n->parent()) {
        if (kindOf(n) & kLayer) {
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
