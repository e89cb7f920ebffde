// Camera views per world, smoothing and limits, and the offset shake.
#include "engine/render/camera_2d.h"

#include "engine/core/scene_tree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/tween.h"
#include "engine/render/display.h"
#include "engine/render/viewport_container.h"

namespace rk {
namespace {

// Holds the current camera of the root world.
class RootCameraService final : public TreeService {
public:
    explicit RootCameraService(SceneTree&) {}
    NodeRef<Camera2D> current;
};

NodeRef<Camera2D>* currentSlot(const Camera2D& cam) {
    // Outside a tree a camera has no slot, so makeCurrent() then merely records the wish and
    // enterTree() carries it out.
    if (!cam.tree()) return nullptr;
    if (ViewportContainer* vc = worldContainerOf(&cam)) return &vc->currentCameraSlot();
    return &cam.tree()->service<RootCameraService>().current;
}

}  // namespace

ViewportContainer* worldContainerOf(const Node* node) {
    // The search starts at the parent, so a container belongs to the world around it, not to its
    // own.
    for (const Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
        if (n->isViewportContainer()) return static_cast<ViewportContainer*>(const_cast<Node*>(n));
    }
    return nullptr;
}

Camera2D* rootWorldCamera(SceneTree& tree) {
    auto* s = tree.findService<RootCameraService>();
    return s ? s->current.get() : nullptr;
}

Camera2D::~Camera2D() = default;

void Camera2D::makeCurrent() {
    wantCurrent_ = true;
    if (NodeRef<Camera2D>* slot = currentSlot(*this)) {
        // A camera taking over the view jumps to its target instead of gliding from an old
        // smoothed position. One that is already current keeps its smoothing.
        if (slot->get() != this) primed_ = false;
        *slot = this;
        forceUpdateScroll();
    }
}

void Camera2D::clearCurrent() {
    wantCurrent_ = false;
    // The slot is emptied only when it holds this camera, so clearing one camera never drops
    // another's view.
    if (NodeRef<Camera2D>* slot = currentSlot(*this); slot && slot->get() == this) slot->reset();
}

bool Camera2D::isCurrent() const {
    NodeRef<Camera2D>* slot = currentSlot(*this);
    return slot && slot->get() == this;
}

void Camera2D::enterTree() {
    // Set before makeCurrent(), which updates the view at once and needs the container's size for
    // the limits.
    world_ = worldContainerOf(this);
    tree()->addTicker(this, this);
    if (wantCurrent_) makeCurrent();
}

void Camera2D::exitTree() {
    // Leaving the tree gives up the view; a camera made current again on return takes it back.
    if (NodeRef<Camera2D>* slot = currentSlot(*this); slot && slot->get() == this) slot->reset();
    primed_ = false;
    world_ = nullptr;
}

void Camera2D::setLimits(int left, int top, int right, int bottom) {
    limitLeft_ = left;
    limitTop_ = top;
    limitRight_ = right;
    limitBottom_ = bottom;
}

Vec2 Camera2D::viewSize() const {
    // Inside the tree the container found on entering is used; outside it the parents are walked
    // on each call.
    if (ViewportContainer* vc = tree() ? world_ : worldContainerOf(this)) return vc->size();
    return kDesignSize;
}

Rect2 Camera2D::viewRect() const {
    const Vec2 size = viewSize();
    return {viewCenter_ - size * 0.5, size};
}

Vec2 Camera2D::clampToLimits(Vec2 c) const {
    const Vec2 half = viewSize() * 0.5;
    // Right and bottom win when the limits are narrower than the view, as the last clamp applied.
    if (c.x - half.x < limitLeft_) c.x = limitLeft_ + half.x;
    // With limits 0 to 1000 and a view 400 wide the centre stays within 200 to 800. With limits 0
    // to 300, a centre of 150 first becomes 200 and then 100, so the view spans -100 to 300.
    if (c.x + half.x > limitRight_) c.x = limitRight_ - half.x;
    if (c.y - half.y < limitTop_) c.y = limitTop_ + half.y;
    if (c.y + half.y > limitBottom_) c.y = limitBottom_ - half.y;
    return c;
}

void Camera2D::resetSmoothing() {
    smoothed_ = globalPosition();
    primed_ = true;
}

void Camera2D::forceUpdateScroll() { update(0.0); }

void Camera2D::update(double dt) {
    const Vec2 target = globalPosition();
    if (!primed_ || !smoothing_) {
        smoothed_ = target;
        primed_ = true;
    } else if (dt > 0.0) {
        // At speed 5 and dt 0.02 the camera covers a tenth of the remaining distance. The cap at 1
        // keeps a long frame from overshooting the target. A dt of 0 leaves the smoothed position
        // where it is.
        const double c = std::min(1.0, smoothingSpeed_ * dt);
        smoothed_ += (target - smoothed_) * c;
    }
    // The offset is added after smoothing, so a shake is not damped, and before the clamp, so it
    // cannot push the view past the limits. smoothed_ itself stays unclamped.
    viewCenter_ = clampToLimits(smoothed_ + offset_);
}

void Camera2D::tick(double dt) { update(dt); }

// --- shake ---

CameraShake::~CameraShake() = default;

void CameraShake::enterTree() { tree()->addTicker(this, this); }

void CameraShake::exitTree() {}

Camera2D* CameraShake::camera() const {
    if (Camera2D* c = camera_.get()) return c;
    return dynamic_cast<Camera2D*>(parent());
}

void CameraShake::start(double duration, double frequency, double amplitude, int priority) {
    // An equal priority replaces the running shake.
    if (active_ && priority < priority_) return;
    if (duration <= 0.0 || frequency <= 0.0) return;
    Camera2D* cam = camera();
    active_ = true;
    ending_ = false;
    priority_ = priority;
    remaining_ = duration;
    period_ = 1.0 / frequency;
    amplitude_ = amplitude;
    // The first segment starts at the camera's present offset, so a shake that replaces another
    // does not jump.
    to_ = cam ? cam->offset() : Vec2{};
    nextSegment(false);
}

void CameraShake::stop() {
    // The offset is cleared only during a shake; stopping an idle one leaves an offset set
    // elsewhere alone.
    if (Camera2D* cam = camera(); cam && active_) cam->setOffset({});
    active_ = false;
    ending_ = false;
    priority_ = 0;
}

void CameraShake::nextSegment(bool last) {
    // Each segment starts where the previous one was heading, which keeps the path continuous.
    from_ = to_;
    RandomSource& r = random_ ? *random_ : randomOf(*this);
    to_ = last ? Vec2{} : Vec2{randReal(r, -amplitude_, amplitude_), randReal(r, -amplitude_, amplitude_)};
    segmentTime_ = 0.0;
    ending_ = last;
}

void CameraShake::tick(double dt) {
    if (!active_) return;
    Camera2D* cam = camera();
    remaining_ -= dt;
    segmentTime_ += dt;
    // Time runs out only at segment ends. With duration 0.25 and frequency 10, the end at 0.3 s is
    // the first with nothing remaining, so a last segment returns to zero and the shake finishes
    // at 0.4 s. The loop lets a long frame pass several segments.
    while (segmentTime_ >= period_) {
        segmentTime_ -= period_;
        if (ending_) {
            if (cam) cam->setOffset({});
            active_ = false;
            priority_ = 0;
            return;
        }
        nextSegment(remaining_ <= 0.0);
    }
    const double e = ease(Transition::Sine, Ease::InOut, segmentTime_ / period_);
    if (cam) cam->setOffset(from_ + (to_ - from_) * e);
}

}  // namespace rk
