// Input routing to controls. Targets are held by instance id, so a handler may free any control mid-dispatch.
#include "engine/ui/ui_service.h"

#include <algorithm>

#include "engine/input/input_service.h"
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
    chainA_.reserve(32);
    chainB_.reserve(32);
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
    // Handlers may move controls between two events, so each query starts a fresh memo.
    const std::uint64_t stamp = Control::freshStamp();
    Transform2D t;
    for (Control* c : registry()) {
        if (c->tree() != &tree_ || c->mouseFilter() == MouseFilter::Ignore || c->isQueuedForDeletion()) continue;
        if (!c->screenState(stamp, t) || !c->containsPoint(t, p) || !c->canProcess()) continue;
        Hit h{c->instanceId(), c, 0, false, c->effectiveZ()};
        c->canvasRank(h.layer, h.layered);
        hits_.push_back(h);
    }
    if (hits_.size() < 2) return;
    // Topmost first, in the renderer's order reversed: higher canvas layer (a layered canvas over the unlayered
    // controls of its number), then higher z, then later in tree order (children over parents).
    const auto drawnAfter = [this](const Node* a, const Node* b) {
        chainA_.clear();
        chainB_.clear();
        for (const Node* n = a; n; n = n->parent()) chainA_.push_back(n);
        for (const Node* n = b; n; n = n->parent()) chainB_.push_back(n);
        std::size_t i = chainA_.size(), j = chainB_.size();
        while (i > 0 && j > 0 && chainA_[i - 1] == chainB_[j - 1]) {
            --i;
            --j;
        }
        if (i == 0) return false;  // a is b or an ancestor of b
        if (j == 0) return true;   // b is an ancestor of a
        return chainA_[i - 1]->indexInParent() > chainB_[j - 1]->indexInParent();
    };
    std::sort(hits_.begin(), hits_.end(), [&](const Hit& x, const Hit& y) {
        if (x.layer != y.layer) return x.layer > y.layer;
        if (x.layered != y.layered) return x.layered;
        if (x.z != y.z) return x.z > y.z;
        return drawnAfter(x.control, y.control);
    });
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
