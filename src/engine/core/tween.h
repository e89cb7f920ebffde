// Tween: a node that runs many timed interpolations of setters, and timed callbacks, on the frame clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace rk {

class CanvasItem;
class Node2D;

enum class Transition : std::uint8_t { Linear, Sine, Quad, Cubic, Expo, Bounce, Back, Elastic };
enum class Ease : std::uint8_t { In, Out, InOut, OutIn };

// Eased progress for `t` in [0, 1]: 0 at 0 and 1 at 1; back and elastic overshoot in between.
double ease(Transition transition, Ease ease, double t);

// Each interpolation belongs to an owner object and is named by (owner, property): once the owner is destroyed
// nothing is set or called for it. The tween's own pause state (that of its node) decides whether it advances,
// so a tween under a node that processes while paused keeps running.
class Tween : public Node, private FrameTicker {
public:
    explicit Tween(std::string_view name = {});

    // Sets `from` .. `to` through `setter` over `duration` seconds once `delay` seconds have passed. The start
    // value is given; pass the current one to go on from where the property is.
    void interpolate(const Object* owner, std::string_view property, std::function<void(double)> setter,
                     double from, double to, double duration, Transition transition = Transition::Linear,
                     Ease easing = Ease::InOut, double delay = 0.0);
    void interpolate(const Object* owner, std::string_view property, std::function<void(Vec2)> setter, Vec2 from,
                     Vec2 to, double duration, Transition transition = Transition::Linear,
                     Ease easing = Ease::InOut, double delay = 0.0);
    void interpolate(const Object* owner, std::string_view property, std::function<void(Color)> setter,
                     Color from, Color to, double duration, Transition transition = Transition::Linear,
                     Ease easing = Ease::InOut, double delay = 0.0);
    // Calls `fn` `at` seconds after it was added (once the tween runs); arguments travel in its captures.
    void interpolateCallback(const Object* owner, double at, std::string_view name, std::function<void()> fn);

    // Helpers for common node properties; the node is the owner and the key is the property's name.
    void interpolatePosition(Node2D* node, Vec2 from, Vec2 to, double duration,
                             Transition transition = Transition::Linear, Ease easing = Ease::InOut,
                             double delay = 0.0);
    void interpolatePositionY(Node2D* node, double from, double to, double duration,
                              Transition transition = Transition::Linear, Ease easing = Ease::InOut,
                              double delay = 0.0);
    void interpolateRotationDegrees(Node2D* node, double from, double to, double duration,
                                    Transition transition = Transition::Linear, Ease easing = Ease::InOut,
                                    double delay = 0.0);
    void interpolateScale(Node2D* node, Vec2 from, Vec2 to, double duration,
                          Transition transition = Transition::Linear, Ease easing = Ease::InOut,
                          double delay = 0.0);
    void interpolateModulate(CanvasItem* node, Color from, Color to, double duration,
                             Transition transition = Transition::Linear, Ease easing = Ease::InOut,
                             double delay = 0.0);
    void interpolateAlpha(CanvasItem* node, double from, double to, double duration,
                          Transition transition = Transition::Linear, Ease easing = Ease::InOut,
                          double delay = 0.0);

    // Runs the interpolations; those added while it runs begin at once. Started during a frame, it advances
    // from the next frame on. Starting a running tween changes nothing.
    bool start();
    // Stops the interpolations and callbacks named (owner, property) where they stand, without completion.
    bool stop(const Object* owner, std::string_view property);
    // Stops everything where it stands, without completion signals; the tween is then empty and inactive.
    bool stopAll();
    // Stopped and cleared: the same as stopAll.
    bool removeAll();
    // Started and something left to run.
    bool isActive() const;
    // Playback speed; 1 is normal, negative values count as 0.
    void setSpeedScale(double scale);
    double speedScale() const { return speed_; }

    // After the last running interpolation or callback completed; a handler may add more and start again.
    Signal<> tweenAllCompleted;
    // Each interpolation or callback that completed, by its key.
    Signal<const Object*, const std::string&> tweenCompleted;

protected:
    void enterTree() override;
    std::string_view nameHint() const override { return "Tween"; }

private:
    struct Item {
        const Object* owner = nullptr;
        std::weak_ptr<const void> token;
        bool hasOwner = false;
        bool isCallback = false;
        bool done = false;
        Transition transition = Transition::Linear;
        Ease easing = Ease::InOut;
        std::string property;
        std::function<void(double)> apply;  // eased progress to value
        std::function<void()> call;
        double duration = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        std::uint64_t since = 0;
    };

    Item& add(const Object* owner, std::string_view property);
    // An interpolation that hands the eased progress (0 to 1, overshooting with back and elastic) to `apply`.
    void addEased(const Object* owner, std::string_view property, std::function<void(double)> apply,
                  double duration, Transition transition, Ease easing, double delay);
    void tick(double dt) override;
    void compact();

    std::deque<Item> items_;  // a deque: setters and callbacks may add items while one runs
    double speed_ = 1.0;
    std::uint64_t startedFrame_ = 0;
    bool active_ = false;
    bool ticking_ = false;
    bool dirty_ = false;
};

}  // namespace rk
