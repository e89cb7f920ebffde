// Player input controllers: devices and scripts.
#include "game/player/player_controller.h"

#include "engine/input/input_event.h"
#include "engine/input/input_service.h"

namespace game {

// The position in this list is the bit number in the held and pressed masks, and
// ScriptedController shifts by the Act value to reach the same bits. The order must therefore
// match the Act enum.
const std::array<const char*, kActCount> kActNames = {
    "t",        "r",          "enter",      "spacebar",    "ui_accept", "ui_accept_p2", "shoot_up",
    "shoot_down", "shoot_left", "shoot_right", "ui_up",      "ui_down",   "ui_left",      "ui_right",
};

DeviceController::DeviceController(rk::InputService& input) : input_(input) {
    // Interned once: the per-frame reads are id lookups.
    for (int i = 0; i < kActCount; ++i) ids_[static_cast<std::size_t>(i)] = input_.actions().add(kActNames[i]);
}

void DeviceController::poll(int whichGamepad, ControllerState& out) {
    // Clearing first matters because the function may return early: without a pad, the axes and
    // buttons then read as zero and not as the last poll's values.
    out = ControllerState{};
    for (int i = 0; i < kActCount; ++i) {
        const rk::ActionId id = ids_[static_cast<std::size_t>(i)];
        if (input_.isActionPressed(id)) out.held |= 1u << i;
        if (input_.isActionJustPressed(id)) out.pressed |= 1u << i;
    }
    out.mouseLeft = input_.isMouseButtonPressed(rk::kMouseLeft);
    out.mouse = input_.mousePosition();

    // This reports a pad of any player, so it is set before the check on this player's own pad.
    out.anyPad = input_.padCount() > 0;
    const int pad = whichGamepad;
    // A negative index means no pad is assigned; keys and mouse are already filled in by now.
    if (pad < 0 || !input_.isPadConnected(pad)) return;
    out.padConnected = true;
    for (int a = 0; a < rk::kPadAxisCount; ++a) out.axes[static_cast<std::size_t>(a)] = input_.padAxis(pad, a);
    for (int b = 0; b < rk::kPadButtonCount; ++b) {
        if (input_.isPadButtonPressed(pad, b)) out.buttons |= 1u << b;
    }
}

// Hands out the scripted state as if it came from devices. A queued press shows as both pressed
// and held for a single poll, then is dropped.
void ScriptedController::poll(int whichGamepad, ControllerState& out) {
    lastPad_ = whichGamepad;
    out = state_;
    out.pressed = pressOnce_;
    out.held |= pressOnce_;
    // Only the copy is blanked, so scripted axes and buttons reappear when a later poll passes a
    // valid pad index.
    if (whichGamepad < 0 || !state_.padConnected) {
        out.padConnected = false;
        out.axes = {};
        out.buttons = 0;
    }
    pressOnce_ = 0;
}

// Changes the held bit alone; a script that needs the pressed edge must call press.
void ScriptedController::hold(Act a, bool on) {
    const std::uint32_t bit = 1u << static_cast<int>(a);
    state_.held = on ? (state_.held | bit) : (state_.held & ~bit);
}

// Presses queue as bits, so pressing the same action twice before a poll counts once.
void ScriptedController::press(Act a) { pressOnce_ |= 1u << static_cast<int>(a); }

void ScriptedController::setMouse(bool left, rk::Vec2 windowPos) {
    state_.mouseLeft = left;
    state_.mouse = windowPos;
}

void ScriptedController::setPad(bool connected) {
    state_.anyPad = connected;
    state_.padConnected = connected;
    // Unplugging wipes the stick and button state, so a pad connected again starts at rest.
    if (!connected) {
        state_.axes = {};
        state_.buttons = 0;
    }
}

void ScriptedController::setAxis(int axis, double value) {
    // An axis outside 0 to 3 is ignored, so it cannot write past the array.
    if (axis >= 0 && axis < 4) state_.axes[static_cast<std::size_t>(axis)] = value;
}

void ScriptedController::setButton(int button, bool down) {
    // The mask has 32 bits, and shifting by 32 or more, or by a negative number, is undefined in
    // C++.
    if (button < 0 || button >= 32) return;
    const std::uint32_t bit = 1u << button;
    state_.buttons = down ? (state_.buttons | bit) : (state_.buttons & ~bit);
}

// Resets keys, mouse and any queued press but keeps the pad plugged in, so releasing everything
// does not look like a disconnect.
void ScriptedController::releaseAll() {
    const bool pad = state_.padConnected;
    state_ = ControllerState{};
    state_.anyPad = state_.padConnected = pad;
    pressOnce_ = 0;
}

}  // namespace game
