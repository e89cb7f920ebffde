// Countdown and interpolation stand-ins.
#include "game/level/level_widgets.h"

#include <algorithm>

namespace game {

void LevelTimer::start(double t) {
    if (t > 0) waitTime = t;
    left_ = waitTime;
}

void LevelTimer::process(double dt) {
    if (left_ < 0) return;
    left_ -= dt;
    // A small tolerance keeps sums of 1/60 steps from missing their mark by a rounding error.
    if (left_ > 1e-9) return;
    const double over = -left_;
    left_ = oneShot ? -1 : std::max(waitTime - over, 0.0);
    timeout.emit();
}

void LevelTween::interpolate(Setter set, double from, double to, double duration) {
    tracks_.push_back({std::move(set), from, to, duration, 0.0});
}

void LevelTween::process(double dt) {
    if (!running_) return;
    bool done = true;
    for (auto& t : tracks_) {
        t.elapsed = std::min(t.elapsed + dt, t.duration);
        const double k = t.duration > 0 ? t.elapsed / t.duration : 1.0;
        t.set(t.from + (t.to - t.from) * k);
        if (t.elapsed < t.duration) done = false;
    }
    if (done) {
        running_ = false;
        tracks_.clear();
        tweenAllCompleted.emit();
    }
}

}  // namespace game
