// MenuButton: a caption button that shows a frame while it has the keyboard focus.
#pragma once

#include "engine/ui/button.h"

namespace game {

class MenuButton : public rk::Button {
public:
    MenuButton(std::string_view name, std::string_view caption, rk::Rect2 rect, int fontSize = 24);
    void draw(rk::Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "MenuButton"; }
};

// Keyboard steering of the focus among the visible buttons under `panel`: the arrows and WASD move to the nearest
// button that way, Enter, Space and the accept key press the focused one. One call per frame.
void steerFocus(rk::Node& panel);
// Gives the focus to the first visible button under `panel`.
void focusFirstButton(rk::Node& panel);

}  // namespace game
