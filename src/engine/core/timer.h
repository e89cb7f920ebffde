// Timer: a node that counts down on the frame clock and emits `timeout`; and node-less one-shot delays.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace rk {

// Counts down in the frame's ticker phase while its node runs in the pause state. A timer started during a frame
// counts from the next frame on, fires at most once per frame, and a repeating one keeps the time it overshot.
class Timer : public Node, private FrameTicker {
public:
    explicit Timer(std::string_view name = {});

    double waitTime() const { return waitTime_; }
    // Used by the next start(); a running cycle keeps the period of its start.
    void setWaitTime(double seconds) { waitTime_ = seconds; }
    bool oneShot() const { return oneShot_; }
    // May change while running: a repeating timer made one-shot stops after its next timeout, and the reverse.
    void setOneShot(bool on) { oneShot_ = on; }
    bool autostart() const { return autostart_; }
    // Starts the timer when it first enters the tree.
    void setAutostart(bool on) { autostart_ = on; }

    // Starts or restarts. A positive `seconds` also becomes the wait time; otherwise the current one is used.
    void start(double seconds = 0.0);
    void stop();
    bool isStopped() const { return !running_; }
    // Seconds until the next timeout; 0 when stopped.
    double timeLeft() const;

    Signal<> timeout;

protected:
    void enterTree() override;
    void ready() override;
    std::string_view nameHint() const override { return "Timer"; }

private:
    void tick(double dt) override;

    double waitTime_ = 1.0;
    double period_ = 1.0;
    double left_ = 0.0;
    std::uint64_t startedFrame_ = 0;
    bool oneShot_ = false;
    bool autostart_ = false;
    bool running_ = false;
};

// Runs `fn` once, `seconds` after the current frame, unless `owner` is destroyed first. The delay counts down only
// while `owner` runs in the pause state (an owner that is not a node, or none, pauses with the root).
void after(SceneTree& tree, double seconds, const Object* owner, std::function<void()> fn);
// The same on the tree of `node`; dropped with a console line when the node is outside a tree.
void after(Node& node, double seconds, const Object* owner, std::function<void()> fn);

}  // namespace rk
