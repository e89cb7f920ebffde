// The decisions of the press-to-continue watchers.
#include "game/shell/press_logic.h"

namespace game {

// Decides frame by frame when a waiting screen is dismissed: a press carried over from the
// previous screen is ignored until the buttons are let go, and done_ stops either class after it
// has fired.
std::optional<int> ClickLogic::step(bool spaceJustPressed, bool parentIsMobile, const PadSnapshot& pad) {
    if (done_) return std::nullopt;
    if (spaceJustPressed) {
        done_ = true;
        return 0;
    }
    if (parentIsMobile || !pad.connected) return std::nullopt;
    for (int b = 0; b < 15; ++b) {
        // Buttons are tried from 0 upwards, so with 1 and 2 both held the answer is 1.
        if ((pad.held & (1u << b)) && !isCurrentlyPushing) {
            done_ = true;
            return b;
        }
    }
    if (!pad.anyHeld()) isCurrentlyPushing = false;
    return std::nullopt;
}

void WaitLogic::enter(bool mobile, const PadSnapshot& pad) {
    isMobile = mobile;
    if (!isMobile && pad.connected && pad.anyHeld()) alreadyPressed = true;
}

bool WaitLogic::step(const PadSnapshot& pad) {
    if (done_ || isMobile || !pad.connected) return false;
    const bool held = pad.anyHeld();
    // Cleared before the test below, so the next press counts.
    if (alreadyPressed && !held) alreadyPressed = false;
    if (held && !alreadyPressed) {
        done_ = true;
        return true;
    }
    return false;
}

}  // namespace game
