// The decisions of the press-to-continue watchers `Click` and `wait`, apart from the input devices.
#pragma once

#include <cstdint>
#include <optional>

namespace game {

// What the watchers read of gamepad 0: whether any pad is connected and which of buttons 0 to 14 are held.
struct PadSnapshot {
    bool connected = false;
    std::uint32_t held = 0;  // bit b: button b
    bool anyHeld() const { return (held & 0x7fffu) != 0; }
};

class ClickLogic {
public:
    // Set by the creator when the press that opened the waiting screen may still be held.
    bool isCurrentlyPushing = false;

    // One frame. Returns the argument of the parent's clickedButton when the watcher fires: 0 for the space
    // action, else the first held gamepad button. Fires at most once.
    std::optional<int> step(bool spaceJustPressed, bool parentIsMobile, const PadSnapshot& pad);
    bool done() const { return done_; }

private:
    bool done_ = false;
};

class WaitLogic {
public:
    bool isMobile = false;
    bool alreadyPressed = false;

    // On entering the tree: a button already held must be let go before it counts.
    void enter(bool mobile, const PadSnapshot& pad);
    // One frame; true when the parent's waitPressed is to be called (at most once).
    bool step(const PadSnapshot& pad);
    bool done() const { return done_; }

private:
    bool done_ = false;
};

}  // namespace game
