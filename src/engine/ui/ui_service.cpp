// Input routing to controls. Targets are held by instance id, so a handler may free any control mid-dispatch.
#include "engine/ui/ui_service.h"

#include <algorithm>

#include "engine/input/input_service.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/control.h"

namespace rk {

namespace {

std::vector<Control*>& registry() {
    static std::vector<Control*> r;
    return r;
}

}  // namespace

std::span<Control* const> UiService::allControls() { return registry(); }

void UiService::registerControl(Control* control) {
    auto& r = registry();
    control->slot_ = r.size();
    r.push_back(control);
}

void UiService::unregisterControl(Control* control) {
    auto& r = registry();
    const std::size_t slot = control->slot_;
    if (slot >= r.size() || r[slot] != control) return;
    r[slot] = r.back();
    r[slot]->slot_ = slot;
    r.pop_back();
}

UiService::UiService(SceneTree& tree) : tree_(tree) {
    hits_.reserve(16);
    targets_.reserve(16);
    chains_.reserve(256);
    InputService::of(tree).inputEvent.connect(this, [this](const InputEvent& e) { onInput(e); });
}

UiService::~UiService() {
    if (focus_.id() != 0) {
        if (InputService* in = InputService::find(tree_)) in->setTextFocus(false);
    }
}

Control* UiService::focusOwner() const { return focus_.get(); }

void UiService::setFocus(Control* control) {
    Control* old = focus_.get();
    if (control && (control->tree() != &tree_ || control->focusMode() == FocusMode::None)) return;
    if (control == old && (control || focus_.id() == 0)) return;
    focus_ = control;
    if (InputService* in = InputService::find(tree_)) in->setTextFocus(control && control->wantsTextInput());
    const std::uint64_t newId = control ? control->instanceId() : 0;
    if (old) {
        old->onFocusChanged(false);
        old->focusExited.emit();
    }
    // The old owner's handlers may have freed the new one.
    if (newId != 0) {
        if (auto* c = dynamic_cast<Control*>(instanceFromId(newId)); c && focus_.get() == c) {
            c->onFocusChanged(true);
            c->focusEntered.emit();
        }
    }
}

void UiService::validateFocus() {
    if (focus_.id() == 0) return;
    Control* f = focus_.get();
    if (!f || f->tree() != &tree_ || !f->isVisibleInTree()) setFocus(nullptr);
}

void UiService::endOfFrame() { validateFocus(); }

void UiService::collectHits(Vec2 p) {
    hits_.clear();
    chains_.clear();
    // Handlers may move controls between two events, so each query starts a fresh memo.
    const std::uint64_t stamp = Control::freshStamp();
    Transform2D t;
    for (Control* c : registry()) {
        if (c->tree() != &tree_ || c->mouseFilter() == MouseFilter::Ignore || c->isQueuedForDeletion()) continue;
        if (!c->screenState(stamp, t) || !c->containsPoint(t, p) || !c->canProcess()) continue;
        const auto begin = static_cast<std::uint32_t>(chains_.size());
        for (const Node* n = c; n; n = n->parent()) chains_.push_back(n);
        std::reverse(chains_.begin() + begin, chains_.end());
        hits_.push_back({c->instanceId(), c, begin, static_cast<std::uint32_t>(chains_.size())});
    }
    if (hits_.size() < 2) return;
    // Topmost first: the renderer's order reversed.
    std::sort(hits_.begin(), hits_.end(), [this](const Hit& x, const Hit& y) { return drawnAfter(x, y); });
}

namespace {

// Whether the node ending chain `a` comes after the one ending `b` in tree order (chains run from the root).
bool laterInTree(std::span<const Node* const> a, std::span<const Node* const> b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (a[k] != b[k]) return a[k]->indexInParent() > b[k]->indexInParent();
    }
    return a.size() > b.size();  // a descendant comes after its ancestor
}

// Index in `chain` of the nearest canvas layer above position `at` and from `from` on, or -1.
int layerAbove(std::span<const Node* const> chain, std::size_t from, std::size_t at) {
    for (std::size_t k = at; k-- > from;) {
        if (chain[k]->isCanvasLayer()) return static_cast<int>(k);
    }
    return -1;
}

}  // namespace

bool UiService::drawnAfter(const Hit& x, const Hit& y) const {
    // The renderer draws a viewport's canvases in its place within its parent's canvas; within one viewport it
    // draws canvases by layer number (a layer's canvas over the unlayered controls of its number, layers of one
    // number in tree order), and a canvas's items by z, then in tree order.
    const std::span<const Node* const> a(chains_.data() + x.chainBegin, x.chainEnd - x.chainBegin);
    const std::span<const Node* const> b(chains_.data() + y.chainBegin, y.chainEnd - y.chainBegin);
    // The deepest viewport that holds both.
    const std::size_t shared = std::min(a.size(), b.size()) - 1;
    std::size_t from = 0;
    for (std::size_t k = 0; k < shared && a[k] == b[k]; ++k) {
        if (a[k]->isViewportContainer()) from = k + 1;
    }
    // What stands for each in that viewport: the outermost viewport below it on the way, else the control.
    const auto standIn = [from](std::span<const Node* const> c) {
        for (std::size_t k = from; k + 1 < c.size(); ++k) {
            if (c[k]->isViewportContainer()) return k;
        }
        return c.size() - 1;
    };
    const std::size_t ra = standIn(a), rb = standIn(b);
    if (a[ra] == b[rb]) return ra + 1 < a.size();  // one holds the other, and its world draws after it
    const int la = layerAbove(a, from, ra), lb = layerAbove(b, from, rb);
    const Node* layerA = la < 0 ? nullptr : a[static_cast<std::size_t>(la)];
    const Node* layerB = lb < 0 ? nullptr : b[static_cast<std::size_t>(lb)];
    if (layerA != layerB) {
        const int numA = layerA ? static_cast<const CanvasLayer*>(layerA)->layer() : 0;
        const int numB = layerB ? static_cast<const CanvasLayer*>(layerB)->layer() : 0;
        if (numA != numB) return numA > numB;
        if (!layerA || !layerB) return layerA != nullptr;
        return laterInTree(a.first(static_cast<std::size_t>(la) + 1), b.first(static_cast<std::size_t>(lb) + 1));
    }
    const int za = static_cast<const CanvasItem*>(a[ra])->effectiveZ();
    const int zb = static_cast<const CanvasItem*>(b[rb])->effectiveZ();
    if (za != zb) return za > zb;
    return laterInTree(a.first(ra + 1), b.first(rb + 1));
}

Control* UiService::controlAt(Vec2 designPoint) {
    collectHits(designPoint);
    return hits_.empty() ? nullptr : const_cast<Control*>(hits_.front().control);
}

void UiService::onInput(const InputEvent& event) {
    if (event.isPointer()) routePointer(event);
    else if (event.type == InputEventType::Key || event.type == InputEventType::Text) routeFocused(event);
}

void UiService::routePointer(const InputEvent& event) {
    collectHits(event.position);
    targets_.clear();
    for (const Hit& h : hits_) {
        targets_.push_back(h.id);
        if (h.control->mouseFilter() == MouseFilter::Stop) break;
    }
    const InputService* in = InputService::find(tree_);
    const bool mouseIsTouch = in && in->mouseEmulatesTouch();
    const bool isPress = event.isTouchPress() || (!mouseIsTouch && event.isPointerPress());
    const auto live = [](std::uint64_t id) { return dynamic_cast<Control*>(instanceFromId(id)); };
    for (std::uint64_t id : targets_) {
        Control* c = live(id);
        if (!c) continue;
        if (event.isPointerPress() && c->focusMode() != FocusMode::None) setFocus(c);
        if (!(c = live(id))) continue;
        c->onGuiInput(event);
        if (!(c = live(id))) continue;
        c->guiInput.emit(event);
        if (!isPress || !(c = live(id))) continue;
        if (c->acceptsPress()) c->pressed.emit(&event);
    }
}

void UiService::routeFocused(const InputEvent& event) {
    validateFocus();
    Control* f = focus_.get();
    if (!f || !f->canProcess()) return;
    const std::uint64_t id = f->instanceId();
    f->onGuiInput(event);
    if (auto* c = dynamic_cast<Control*>(instanceFromId(id))) c->guiInput.emit(event);
}

}  // namespace rk
