// Small builders for the lobby's and the score panels' controls, and the spinner's turn.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/math.h"

namespace rk {
class AnimatedSprite;
class Button;
class Control;
class Label;
class LineEdit;
class Node;
class Panel;
class Tween;
}  // namespace rk

namespace game::widgets {

// Controls placed on a rectangle of their parent; labels take no presses.
rk::Control* group(rk::Node* parent, std::string_view name, const rk::Rect2& r);
rk::Panel* backdrop(rk::Node* parent, const rk::Rect2& r);
rk::Label* label(rk::Node* parent, std::string_view name, std::string_view text, const rk::Rect2& r, int size,
                 bool mono = false);
rk::Button* button(rk::Node* parent, std::string_view name, std::string_view caption, const rk::Rect2& r,
                   int size = 22);
// A one-line field with a length cap; a secret one shows its text masked.
rk::LineEdit* field(rk::Node* parent, std::string_view name, const rk::Rect2& r, std::size_t cap,
                    bool secret = false);
rk::AnimatedSprite* spinner(rk::Node* parent, std::string_view name, rk::Vec2 at, std::string_view animation);

// One turn of the spinner: 0 to -10000 degrees over 30 s, linear; stopping stands it upright.
void startTurning(rk::Tween& tween, rk::AnimatedSprite& icon);
void stopTurning(rk::Tween& tween, rk::AnimatedSprite& icon);

}  // namespace game::widgets
