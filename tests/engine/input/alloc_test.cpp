// Steady frames of input allocate nothing: keys, mouse, touches and pads applied, dispatched and read as actions.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "support/alloc_counter.h"

namespace rk {
namespace {

TEST(InputAllocation, SteadyFramesOfInputAllocateNothing) {
    SceneTree tree;
    InputService& input = tree.service<InputService>();
    Object listener;
    long events = 0;
    input.inputEvent.connect(&listener, [&events](const InputEvent&) { ++events; });
    input.injectPadAdded("P1 Joystick left side k");
    const char* actions[] = {"spacebar", "enter", "ui_accept", "shoot_up", "ui_left", "toggle_fullscreen"};
    int held = 0;
    const auto frame = [&](int i) {
        const bool down = i % 2 == 0;
        input.injectKey(SDLK_SPACE, down);
        input.injectKey(SDLK_r, !down);
        input.injectMouseMotion({100.0 + i, 200.0});
        input.injectMouseMotion({110.0 + i, 210.0});  // coalesced with the one before
        input.injectMouseButton(kMouseLeft, down, {110.0 + i, 210.0});
        input.injectTouch(7, down, {300, 300});
        input.injectTouchMotion(7, {305.0 + i, 300});
        input.injectPadButton(0, kPadBottom, down);
        input.injectPadAxis(0, kPadLeftX, down ? 0.8 : -0.3);
        tree.frame(1.0 / 60);
        for (const char* a : actions) held += input.isActionPressed(a) + input.isActionJustPressed(a);
    };
    for (int i = 0; i < 10; ++i) frame(i);  // warm-up: queues and lists reach their sizes

    test::AllocCounter allocations;
    const long before = events;
    for (int i = 0; i < 120; ++i) frame(i);
    EXPECT_EQ(allocations.stop(), 0);
    EXPECT_GT(events - before, 120 * 6);
    EXPECT_GT(held, 0);
}

}  // namespace
}  // namespace rk
