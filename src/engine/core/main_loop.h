// Fixed-step loop driver: turns measured real time into whole 1/60 s steps of the tree, then draws once.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"

namespace rk {

class MainLoop {
public:
    static constexpr double kStep = 1.0 / 60.0;
    // Catch-up cap: after a stall the game slows down instead of running a burst of steps.
    static constexpr int kMaxStepsPerFrame = 5;

    explicit MainLoop(SceneTree& tree, double step = kStep, int maxStepsPerFrame = kMaxStepsPerFrame);

    // Called once per rendered frame in which at least one step ran.
    void setDrawCallback(std::function<void()> draw) { draw_ = std::move(draw); }
    // How run() waits when no step is due; the default sleeps the thread.
    void setIdle(std::function<void(double seconds)> wait) { idle_ = std::move(wait); }

    // Adds `realSeconds` of measured time and runs the steps now due, at most the cap (time beyond it is
    // dropped), then draws. Returns the number of steps run.
    int advance(double realSeconds);
    // Reads `clock` and advances until the tree asks to quit; returns the tree's exit code.
    int run(const Clock& clock);

    double step() const { return step_; }
    // Measured time not yet turned into a step (below one step after advance()).
    double pendingTime() const { return pending_; }
    std::uint64_t stepsRun() const { return stepsRun_; }
    // Steps skipped by the catch-up cap.
    std::uint64_t stepsDropped() const { return stepsDropped_; }

private:
    SceneTree& tree_;
    double step_;
    int maxSteps_;
    double pending_ = 0.0;
    std::uint64_t stepsRun_ = 0;
    std::uint64_t stepsDropped_ = 0;
    std::function<void()> draw_;
    std::function<void(double)> idle_;
};

}  // namespace rk
