// Stand-ins for the screen elements, timers and tweens of the level scene's panels, until the engine's controls,
// sprites, timers and tweens are in place: each keeps the state the scene sets so that it can be shown and tested.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/signal.h"

namespace game {

// An input event handed to a control's press handler: only a touch press (at a point in the control) acts.
struct PressEvent {
    bool touchPressed = true;
    rk::Vec2 position;
};

// A panel, label, picture, animated sprite or progress bar: the properties the level scene sets on them.
class Widget : public rk::Node2D {
public:
    explicit Widget(std::string_view name = {}) : rk::Node2D(name) {}

    // Labels and rich text.
    std::string text;
    // Animated sprites.
    std::string animation;
    bool playing = false;
    void play(std::string_view anim = {}) {
        if (!anim.empty()) animation = anim;
        playing = true;
    }
    void stop() { playing = false; }
    // Progress bars and still pictures.
    double value = 0;
    double maxValue = 100;
    std::string texture;

    // A touch press on the control (the scene connects its `_on_X_pressed` handlers here).
    rk::Signal<> pressed;

protected:
    std::string_view nameHint() const override { return "Widget"; }
};

// A one-shot or repeating countdown with a `timeout` signal, following its node's pause mode.
class LevelTimer : public rk::Node {
public:
    explicit LevelTimer(std::string_view name = {}, double waitTime = 1.0, bool oneShot = true)
        : rk::Node(name), waitTime(waitTime), oneShot(oneShot) {}

    double waitTime;
    bool oneShot;

    // Starts with `t` seconds when above 0, else with waitTime.
    void start(double t = 0);
    void stop() { left_ = -1; }
    bool isStopped() const { return left_ < 0; }
    double timeLeft() const { return left_ < 0 ? 0 : left_; }

    rk::Signal<> timeout;

    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Timer"; }

private:
    double left_ = -1;
};

// Linear interpolations of plain values over time, with a completion signal.
class LevelTween : public rk::Node {
public:
    using Setter = std::function<void(double)>;
    explicit LevelTween(std::string_view name = {}) : rk::Node(name) {}

    void interpolate(Setter set, double from, double to, double duration);
    void start() { running_ = !tracks_.empty(); }
    void stopAll() { running_ = false; tracks_.clear(); }
    bool isActive() const { return running_; }

    rk::Signal<> tweenAllCompleted;

    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Tween"; }

private:
    struct Track {
        Setter set;
        double from, to, duration, elapsed;
    };
    std::vector<Track> tracks_;
    bool running_ = false;
};

}  // namespace game
