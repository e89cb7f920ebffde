// Timer countdown and the node-less delays.
#include "engine/core/timer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace rk {
Timer::Timer(std::string_view name) : Node(name) { setTickerIdle(true); }

void Timer::enterTree() {
    SceneTree* t = tree();
    // Coming from another tree, the start stamp must not lie in this tree's future.
    startedFrame_ = std::min(startedFrame_, t->frameCount());
    t->addTicker(this, this);
}

void Timer::ready() {
    if (autostart_) start();
}

void Timer::start(double seconds) {
    if (seconds > 0.0) waitTime_ = seconds;
    period_ = std::max(waitTime_, 0.0);
    left_ = period_;
    running_ = true;
    startedFrame_ = tree() ? tree()->frameCount() : 0;
    setTickerIdle(false);
}

void Timer::stop() {
    running_ = false;
    left_ = 0.0;
    setTickerIdle(true);
}

double Timer::timeLeft() const { return running_ ? std::max(left_, 0.0) : 0.0; }

void Timer::tick(double dt) {
    if (!running_ || tree()->frameCount() <= startedFrame_) return;
    left_ -= dt;
    if (left_ > kTimeEpsilon) return;
    if (oneShot_) {
        running_ = false;
        left_ = 0.0;
        setTickerIdle(true);
    } else {
        left_ += period_;
        // Overshooting by more than a period drops the excess: one timeout per frame at most.
        if (left_ <= kTimeEpsilon) left_ = period_;
    }
    // Last: a handler may restart, stop or free this timer.
    timeout.emit();
}

void after(SceneTree& tree, double seconds, const Object* owner, std::function<void()> fn) {
    tree.addDelay(seconds, owner, std::move(fn));
}

void after(Node& node, double seconds, const Object* owner, std::function<void()> fn) {
    if (!node.tree()) {
        logLine("after: " + node.name() + " is outside the tree; delay dropped");
        return;
    }
    node.tree()->addDelay(seconds, owner, std::move(fn));
}

}  // namespace rk
