// The press-to-continue watchers.
#include "game/shell/press_watchers.h"

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "game/shell/platform.h"

namespace game {

// Feeds the decision classes one reading of the input per frame and hands their verdict to the
// parent. Each watcher's process asks its logic, calls the parent if it implements the matching
// interface, and then frees its own node. The public flags are copies of the logic's state,
// refreshed after each step.
PadSnapshot padSnapshot(const rk::InputService& input) {
    PadSnapshot s;
    s.connected = input.padCount() > 0;
    for (int b = 0; b < 15; ++b) {
        if (input.isPadButtonPressed(0, b)) s.held |= 1u << b;
    }
    return s;
}

void Click::ready() {
    setPauseMode(rk::PauseMode::Process);
    // The creator must set the flag before ready; later changes are overwritten by the logic's
    // copy.
    logic_.isCurrentlyPushing = isCurrentlyPushing;
}

void Click::process(double) {
    if (logic_.done()) return;
    auto* target = dynamic_cast<ClickParent*>(parent());
    const rk::InputService& input = rk::InputService::of(*tree());
    const bool mobile = target ? target->isMobileScreen() : false;
    std::optional<int> fired = logic_.step(input.isActionJustPressed("spacebar"), mobile, padSnapshot(input));
    isCurrentlyPushing = logic_.isCurrentlyPushing;
    if (!fired) return;
    if (target) target->clickedButton(*fired);
    // The watcher goes even when the parent offers no ClickParent interface.
    queueFree();
}

void wait::ready() {
    // Both public flags are filled from the logic here, so values a creator sets earlier are lost.
    logic_.enter(!isDesktopPlatform(platformName()), padSnapshot(rk::InputService::of(*tree())));
    isMobile = logic_.isMobile;
    alreadyPressed = logic_.alreadyPressed;
}

void wait::process(double) {
    if (logic_.done()) return;
    const bool fire = logic_.step(padSnapshot(rk::InputService::of(*tree())));
    alreadyPressed = logic_.alreadyPressed;
    if (!fire) return;
    if (auto* target = dynamic_cast<WaitParent*>(parent())) target->waitPressed();
    queueFree();
}

}  // namespace game
