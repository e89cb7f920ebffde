// Player input: one controller per player fills a snapshot of its devices once per frame (keyboard actions,
// mouse, one gamepad); the player's frame reads only the snapshot. Devices or a script for tests.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/input/action_map.h"

namespace rk {
class InputService;
}

namespace game {

// The named actions the player reads.
enum class Act : std::uint8_t {
    Chat,          // "t"
    LeaveVehicle,  // "r"
    Enter,         // "enter"
    Spacebar,      // "spacebar"
    Accept,        // "ui_accept"
    AcceptP2,      // "ui_accept_p2"
    ShootUp,       // "shoot_up"
    ShootDown,     // "shoot_down"
    ShootLeft,     // "shoot_left"
    ShootRight,    // "shoot_right"
    Up,            // "ui_up"
    Down,          // "ui_down"
    Left,          // "ui_left"
    Right,         // "ui_right"
    Count,
};

inline constexpr int kActCount = static_cast<int>(Act::Count);
// The action names in the order of `Act`.
extern const std::array<const char*, kActCount> kActNames;

struct ControllerState {
    std::uint32_t held = 0;     // bit per Act: held this frame
    std::uint32_t pressed = 0;  // bit per Act: went down this frame

    bool mouseLeft = false;
    rk::Vec2 mouse;  // real window pixels

    // Gamepads: whether any is connected, and the one this player reads.
    bool anyPad = false;
    bool padConnected = false;
    std::array<double, 4> axes{};
    std::uint32_t buttons = 0;  // bit per standard button number

    bool isHeld(Act a) const { return (held >> static_cast<int>(a)) & 1u; }
    bool isPressed(Act a) const { return (pressed >> static_cast<int>(a)) & 1u; }
    bool button(int b) const { return b >= 0 && b < 32 && ((buttons >> b) & 1u); }
    double axis(int a) const { return a >= 0 && a < 4 ? axes[static_cast<std::size_t>(a)] : 0.0; }
};

class PlayerController {
public:
    virtual ~PlayerController() = default;
    // Fills `out` for this frame. `whichGamepad` is the player's pad index (-1 none), fixed at the level's set-up.
    virtual void poll(int whichGamepad, ControllerState& out) = 0;
};

// Keyboard actions, the mouse and a gamepad from the tree's input service.
class DeviceController final : public PlayerController {
public:
    explicit DeviceController(rk::InputService& input);
    void poll(int whichGamepad, ControllerState& out) override;

private:
    rk::InputService& input_;
    std::array<rk::ActionId, kActCount> ids_{};
};

// Input a test sets frame by frame: held actions and buttons stay until released, presses last one poll.
class ScriptedController final : public PlayerController {
public:
    void poll(int whichGamepad, ControllerState& out) override;

    void hold(Act a, bool on = true);
    void press(Act a);  // down for one poll (and held for it)
    void setMouse(bool left, rk::Vec2 windowPos);
    void setPad(bool connected);
    void setAxis(int axis, double value);
    void setButton(int button, bool down);
    void releaseAll();

    // The pad index the last poll asked for.
    int lastPadAsked() const { return lastPad_; }

private:
    ControllerState state_;
    std::uint32_t pressOnce_ = 0;
    int lastPad_ = 0;
};

}  // namespace game
