// Stand-ins for the screen elements of the level scene's panels until the engine's labels, rich text, pictures and
// panels are in place: each keeps the state the scene sets so that it can be shown and tested.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace game
