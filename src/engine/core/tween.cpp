// Tween stepping and the easing curves.
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node2d.h"

namespace rk {
namespace {

// Four parabolas of one steepness, joined where each reaches 1. The first peaks at t = 1/2.75,
// where 7.5625 * t * t = 1; the next has half-width 0.5/2.75, so its edges are 0.25 + 0.75 = 1.
// Changing one offset alone opens a jump at a join.
double bounceOut(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The "in" form of each curve; the other eases are built from it.
double easeIn(Transition tr, double t) {
    switch (tr) {
        case Transition::Linear: return t;
        case Transition::Sine: return 1.0 - std::cos(t * kPi / 2.0);
        case Transition::Quad: return t * t;
        case Transition::Cubic: return t * t * t;
        // The formula gives 2^-10, about 0.001, at t = 0, so the start is pinned to 0.
        case Transition::Expo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case Transition::Bounce: return 1.0 - bounceOut(1.0 - t);
        case Transition::Back: {
            constexpr double s = 1.70158;
            // Negative until t reaches s / (s + 1), about 0.63, so the value first backs away from
            // its start by up to about a tenth of the range.
            return t * t * ((s + 1.0) * t - s);
        }
        case Transition::Elastic: {
            // The formula is slightly off 0 at t = 0, so both ends are returned exactly.
            if (t <= 0.0) return 0.0;
            if (t >= 1.0) return 1.0;
            constexpr double p = 0.3;
            constexpr double s = p / 4.0;
            return -(std::pow(2.0, 10.0 * (t - 1.0)) * std::sin((t - 1.0 - s) * 2.0 * kPi / p));
        }
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

// Exact at both ends: k = 0 gives `a`, k = 1 gives `b`.
double mix(double a, double b, double k) { return a * (1.0 - k) + b * k; }
Vec2 mix(Vec2 a, Vec2 b, double k) { return {mix(a.x, b.x, k), mix(a.y, b.y, k)}; }
Color mix(const Color& a, const Color& b, double k) {
    return {mix(a.r, b.r, k), mix(a.g, b.g, k), mix(a.b, b.b, k), mix(a.a, b.a, k)};
}

// Eased progress to a value between `from` and `to`, handed to `setter`.
template <class V>
std::function<void(double)> mixing(std::function<void(V)> setter, V from, V to) {
    // V picks the mix() overload. k is not clamped here, so Back and Elastic can hand the setter
    // values outside from..to.
    return [setter = std::move(setter), from, to](double k) { setter(mix(from, to, k)); };
}

}  // namespace

double ease(Transition transition, Ease easing, double t) {
    // Keeps the curves within 0..1, the range their formulas and the mirrored forms below assume.
    t = std::clamp(t, 0.0, 1.0);
    switch (easing) {
        case Ease::In: return easeIn(transition, t);
        // The in curve turned end for end: Quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
        case Ease::Out: return 1.0 - easeIn(transition, 1.0 - t);
        case Ease::InOut:
            // Each half runs a full curve at double speed and half height: Quad gives 0.125 at
            // 0.25 and 0.875 at 0.75, meeting at 0.5.
            return t < 0.5 ? easeIn(transition, 2.0 * t) / 2.0 : 1.0 - easeIn(transition, 2.0 - 2.0 * t) / 2.0;
        case Ease::OutIn:
            return t < 0.5 ? (1.0 - easeIn(transition, 1.0 - 2.0 * t)) / 2.0
                           : 0.5 + easeIn(transition, 2.0 * t - 1.0) / 2.0;
    }
    return t;
}

// Rests until start(), so a tween that was never started costs nothing per frame.
Tween::Tween(std::string_view name) : Node(name) { setTickerIdle(true); }

void Tween::enterTree() {
    SceneTree* t = tree();
    // Frame counts belong to a tree. Without the clamp, a stamp of 500 carried into a tree at
    // frame 10 would hold the tween still for 490 frames; the items' own stamps need the same.
    startedFrame_ = std::min(startedFrame_, t->frameCount());
    for (Item& it : items_) it.since = std::min(it.since, t->frameCount());
    t->addTicker(this, this);
}

// Shared by eased and callback items. The token lets tick() notice a destroyed owner without
// touching the pointer, and the stamp makes an item added during frame N advance from N + 1 on.
Tween::Item& Tween::add(const Object* owner, std::string_view property) {
    Item& it = items_.emplace_back();
    it.owner = owner;
    if (owner) {
        it.token = owner->lifeToken();
        it.hasOwner = true;
    }
    it.property = property;
    it.since = tree() ? tree()->frameCount() : 0;
    return it;
}

void Tween::addEased(const Object* owner, std::string_view property, std::function<void(double)> apply,
                     double duration, Transition transition, Ease easing, double delay) {
    Item& it = add(owner, property);
    it.apply = std::move(apply);
    // A zero duration is allowed: the item finishes on its first tick past the delay, with k = 1.
    it.duration = std::max(duration, 0.0);
    it.delay = std::max(delay, 0.0);
    it.transition = transition;
    it.easing = easing;
}

void Tween::interpolate(const Object* owner, std::string_view property, std::function<void(double)> setter,
                        double from, double to, double duration, Transition transition, Ease easing,
                        double delay) {
    if (setter) addEased(owner, property, mixing(std::move(setter), from, to), duration, transition, easing, delay);
}

void Tween::interpolate(const Object* owner, std::string_view property, std::function<void(Vec2)> setter,
                        Vec2 from, Vec2 to, double duration, Transition transition, Ease easing, double delay) {
    if (setter) addEased(owner, property, mixing(std::move(setter), from, to), duration, transition, easing, delay);
}

void Tween::interpolate(const Object* owner, std::string_view property, std::function<void(Color)> setter,
                        Color from, Color to, double duration, Transition transition, Ease easing,
                        double delay) {
    if (setter) addEased(owner, property, mixing(std::move(setter), from, to), duration, transition, easing, delay);
}

void Tween::interpolateCallback(const Object* owner, double at, std::string_view name, std::function<void()> fn) {
    if (!fn) return;
    Item& it = add(owner, name);
    // A callback is an item whose delay is its firing time and whose name sits in the property
    // field, so stop(owner, name) cancels it too.
    it.isCallback = true;
    it.call = std::move(fn);
    it.delay = std::max(at, 0.0);
}

void Tween::interpolatePosition(Node2D* node, Vec2 from, Vec2 to, double duration, Transition transition,
                                Ease easing, double delay) {
    if (!node) return;
    // The node is also the owner, so tick() drops the item once the node's token expires and the
    // captured pointer is not used after that.
    interpolate(node, "position", [node](Vec2 v) { node->setPosition(v); }, from, to, duration, transition, easing,
                delay);
}

void Tween::interpolatePositionY(Node2D* node, double from, double to, double duration, Transition transition,
                                 Ease easing, double delay) {
    if (!node) return;
    // Reads x at every step, so other code may move the node sideways meanwhile. The key differs
    // from "position", so stopping one leaves the other running.
    interpolate(node, "position:y", [node](double y) { node->setPosition({node->position().x, y}); }, from, to,
                duration, transition, easing, delay);
}

void Tween::interpolateRotationDegrees(Node2D* node, double from, double to, double duration, Transition transition,
                                       Ease easing, double delay) {
    if (!node) return;
    interpolate(node, "rotation_degrees", [node](double d) { node->setRotationDegrees(d); }, from, to, duration,
                transition, easing, delay);
}

void Tween::interpolateScale(Node2D* node, Vec2 from, Vec2 to, double duration, Transition transition, Ease easing,
                             double delay) {
    if (!node) return;
    interpolate(node, "scale", [node](Vec2 s) { node->setScale(s); }, from, to, duration, transition, easing, delay);
}

void Tween::interpolateModulate(CanvasItem* node, Color from, Color to, double duration, Transition transition,
                                Ease easing, double delay) {
    if (!node) return;
    interpolate(node, "modulate", [node](Color c) { node->setModulate(c); }, from, to, duration, transition, easing,
                delay);
}

void Tween::interpolateAlpha(CanvasItem* node, double from, double to, double duration, Transition transition,
                             Ease easing, double delay) {
    if (!node) return;
    interpolate(
        node, "modulate:a",
        [node](double a) {
            // The current colour is read anew each step, so changes to its other channels survive
            // the fade.
            Color c = node->modulate();
            c.a = a;
            node->setModulate(c);
        },
        from, to, duration, transition, easing, delay);
}

bool Tween::start() {
    // A repeated start changes nothing and keeps the first stamp. Started without items, the tween
    // stays active and runs those added later.
    if (active_) return true;
    active_ = true;
    startedFrame_ = tree() ? tree()->frameCount() : 0;
    setTickerIdle(false);
    return true;
}

bool Tween::stop(const Object* owner, std::string_view property) {
    bool any = false;
    for (Item& it : items_) {
        // Ended items emit no tweenCompleted. Several items may share an owner and property, and
        // all of them end here.
        if (!it.done && it.owner == owner && it.property == property) {
            it.done = true;
            any = true;
        }
    }
    if (any) compact();
    return any;
}

bool Tween::stopAll() {
    for (Item& it : items_) it.done = true;
    // Also ends the loop of a tick() in progress, when called from a setter or handler.
    active_ = false;
    setTickerIdle(true);
    compact();
    return true;
}

bool Tween::removeAll() { return stopAll(); }

bool Tween::isActive() const {
    if (!active_) return false;
    for (const Item& it : items_) {
        // Items of destroyed owners linger until tick() meets them, so they are not counted as
        // work.
        if (!it.done && (!it.hasOwner || !it.token.expired())) return true;
    }
    return false;
}

void Tween::setSpeedScale(double scale) { speed_ = std::max(scale, 0.0); }

void Tween::compact() {
    // tick() walks items_ by index, and erasing would shift the items under it; it compacts after
    // its loop instead.
    if (ticking_) {
        dirty_ = true;
        return;
    }
    std::erase_if(items_, [](const Item& it) { return it.done; });
    dirty_ = false;
}

void Tween::tick(double dt) {
    const std::uint64_t frame = tree()->frameCount();
    if (!active_ || frame <= startedFrame_) return;
    // The scale applies to delays and callback times as well as durations; at 0 elapsed time
    // stands still.
    const double step = dt * speed_;
    // Setters and callbacks may free this tween outright; the token tells.
    const std::weak_ptr<const void> self = lifeToken();
    bool completed = false;
    ticking_ = true;
    // Fixed before the loop, so items added by setters and handlers wait for the next frame.
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n && active_; ++i) {
        Item& it = items_[i];
        if (it.done || frame <= it.since) continue;
        if (it.hasOwner && it.token.expired()) {
            it.done = true;
            dirty_ = true;
            continue;
        }
        it.elapsed += step;
        const double local = it.elapsed - it.delay;
        if (it.isCallback) {
            if (local < -kTimeEpsilon) continue;
            // Marked done and emptied into locals before the call, since fn may stop items or free
            // the tween along with this one.
            it.done = true;
            dirty_ = true;
            completed = true;
            const Object* owner = it.owner;
            std::string key = std::move(it.property);
            std::function<void()> fn = std::move(it.call);
            fn();
            if (self.expired()) return;
            tweenCompleted.emit(owner, key);
            if (self.expired()) return;
            continue;
        }
        if (local < 0.0) continue;  // still in its delay
        const bool finished = local + kTimeEpsilon >= it.duration;
        // With delay 0.25 and duration 0.5, elapsed 0.5 gives local 0.25 and progress 0.5. The
        // last step uses exactly 1, so the setter receives `to` itself, and a zero duration is
        // never divided by.
        const double k = finished ? 1.0 : ease(it.transition, it.easing, local / it.duration);
        if (finished) {
            it.done = true;
            dirty_ = true;
            completed = true;
        }
        // Held outside the item while it runs, in case the setter frees this tween.
        std::function<void(double)> apply = std::move(it.apply);
        apply(k);
        if (self.expired()) return;
        // The slot also survives a stop from the setter, because compact() erases nothing while
        // ticking_ is set.
        Item& same = items_[i];  // a deque keeps it in place while the setter adds items
        if (!finished) {
            same.apply = std::move(apply);
            continue;
        }
        tweenCompleted.emit(same.owner, same.property);
        if (self.expired()) return;
    }
    // Must be cleared first, or compact() would only postpone itself again.
    ticking_ = false;
    if (dirty_) compact();
    // Needs an item that finished in this tick, so stopping items or losing owners does not
    // announce completion by itself. isActive() is asked after the handlers ran, as they may have
    // queued more items.
    if (completed && active_ && !isActive()) {
        // Cleared before the signal, so a handler that adds items and calls start() really starts
        // a new run. The emit stays last because a handler may free the tween.
        active_ = false;
        setTickerIdle(true);
        tweenAllCompleted.emit();
    }
}

}  // namespace rk
