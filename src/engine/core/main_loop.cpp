// Fixed-step accumulation with capped catch-up.
#include "engine/core/main_loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace rk {
namespace {
// Measured time arrives in whole microseconds; a step counts as due within this of its length.
constexpr double kDueEpsilon = 1e-7;
}  // namespace

// A step that is zero, negative or NaN falls back to kStep, since advance() divides by it, and the
// cap is at least one so that time can progress.
MainLoop::MainLoop(SceneTree& tree, double step, int maxStepsPerFrame)
    : tree_(tree), step_(step > 0.0 ? step : kStep), maxSteps_(std::max(maxStepsPerFrame, 1)) {}

int MainLoop::advance(double realSeconds) {
    // Negative, NaN and infinite measurements are ignored; one of them added to pending_ would
    // spoil the later frames.
    if (realSeconds > 0.0 && std::isfinite(realSeconds)) pending_ += realSeconds;
    int steps = 0;
    while (pending_ + kDueEpsilon >= step_ && steps < maxSteps_ && !tree_.quitRequested()) {
        // The epsilon can let a step run slightly early, so the remainder is held at zero.
        pending_ = std::max(pending_ - step_, 0.0);
        tree_.frame(step_);
        ++steps;
    }
    // Whole steps still due are discarded and the fraction is kept. With 1/60 s steps and a cap of
    // 5, 0.2 s is 12 steps: 5 run and 7 are dropped. After a quit request they are discarded
    // uncounted.
    if (pending_ + kDueEpsilon >= step_) {
        const auto behind = static_cast<std::uint64_t>((pending_ + kDueEpsilon) / step_);
        if (!tree_.quitRequested()) stepsDropped_ += behind;
        pending_ = std::max(pending_ - static_cast<double>(behind) * step_, 0.0);
    }
    stepsRun_ += static_cast<std::uint64_t>(steps);
    if (steps > 0 && draw_) draw_();
    return steps;
}

int MainLoop::run(const Clock& clock) {
    std::uint64_t last = clock.ticksUsec();
    while (!tree_.quitRequested()) {
        const std::uint64_t now = clock.ticksUsec();
        // A clock that stands still or runs backwards counts as no time, which also avoids
        // unsigned wraparound.
        const double elapsed = now > last ? static_cast<double>(now - last) * 1e-6 : 0.0;
        last = now;
        advance(elapsed);
        if (tree_.quitRequested()) break;
        const double wait = step_ - pending_;
        if (wait <= 0.0) continue;
        if (idle_) {
            idle_(wait);
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    return tree_.exitCode();
}

}  // namespace rk
