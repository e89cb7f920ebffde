// InputEvent: one keyboard, text, pointer, touch or gamepad event as listeners and controls receive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace rk {

enum class InputEventType : std::uint8_t {
    Key,          // key: SDL keycode; pressed; echo for auto-repeat
    Text,         // text: typed UTF-8 (local keyboard or input method)
    MouseButton,  // button; pressed; position
    MouseMotion,  // position; relative
    Touch,        // index: finger; pressed; position
    Drag,         // index: finger; position; relative
    PadButton,    // index: pad; button: standard number; pressed
    PadAxis,      // index: pad; axis 0-3; axisValue in [-1, 1]
};

// Mouse buttons as SDL numbers them.
inline constexpr int kMouseLeft = 1;
inline constexpr int kMouseMiddle = 2;
inline constexpr int kMouseRight = 3;

// Gamepad buttons in the standard layout; triggers count as pressed past kTriggerThreshold.
enum PadButton : int {
    kPadBottom = 0,
    kPadRight = 1,
    kPadLeft = 2,
    kPadTop = 3,
    kPadLeftShoulder = 4,
    kPadRightShoulder = 5,
    kPadLeftTrigger = 6,
    kPadRightTrigger = 7,
    kPadLeftStick = 8,
    kPadRightStick = 9,
    kPadSelect = 10,
    kPadStart = 11,
    kPadDpadUp = 12,
    kPadDpadDown = 13,
    kPadDpadLeft = 14,
    kPadDpadRight = 15,
    kPadButtonCount = 16,
};

enum PadAxis : int {
    kPadLeftX = 0,
    kPadLeftY = 1,
    kPadRightX = 2,
    kPadRightY = 3,
    kPadAxisCount = 4,
};

inline constexpr double kTriggerThreshold = 0.5;

struct InputEvent {
    // SDL's own text event holds at most 31 bytes; longer injected text arrives as several events.
    static constexpr std::size_t kTextCapacity = 32;

    InputEventType type = InputEventType::Key;
    bool pressed = false;
    bool echo = false;
    std::int32_t key = 0;
    std::int32_t button = 0;
    std::int32_t index = 0;
    std::int32_t axis = 0;
    double axisValue = 0.0;
    Vec2 position;        // design pixels
    Vec2 windowPosition;  // real window pixels
    Vec2 relative;        // design pixels moved since this pointer's previous event
    std::uint8_t textLength = 0;
    char text[kTextCapacity] = {};

    std::string_view textView() const { return {text, textLength}; }

    bool isPointer() const {
        return type == InputEventType::MouseButton || type == InputEventType::MouseMotion ||
               type == InputEventType::Touch || type == InputEventType::Drag;
    }
    bool isTouchPress() const { return type == InputEventType::Touch && pressed; }
    // A touch press or a left mouse press.
    bool isPointerPress() const {
        return isTouchPress() || (type == InputEventType::MouseButton && pressed && button == kMouseLeft);
    }
};

// Keys that type a character: while a text field has focus, actions bound to them read as not pressed.
bool isPrintableKey(std::int32_t keycode);

}  // namespace rk
