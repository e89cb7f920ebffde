// Steady frames of UI dispatch allocate nothing: pointer events routed among many controls, presses, focus.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/viewport_container.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_service.h"
#include "support/alloc_counter.h"

namespace rk {
namespace {

// Builds 40 panels of five overlapping buttons under a HUD layer, then plays mouse and touch
// presses at a moving point and counts allocations. Frames 0 to 59 run first as a warm-up; the
// counted run starts again at 0 and goes on to 119, so its second half reaches points the warm-up
// did not.
TEST(UiAllocation, SteadyFramesOfPointerDispatchAllocateNothing) {
    SceneTree tree;
    InputService& input = tree.service<InputService>();
    Object owner;
    int presses = 0, seen = 0;
    auto* game = tree.root()->emplaceChild<ViewportContainer>("MainGame");
    game->setMouseFilter(MouseFilter::Pass);
    auto* hud = game->emplaceChild<CanvasLayer>("HUD");
    for (int i = 0; i < 40; ++i) {
        auto* panel = hud->emplaceChild<Control>("panel" + std::to_string(i));
        panel->setRect({static_cast<double>(i % 10) * 130, static_cast<double>(i / 10) * 150, 120, 140});
        panel->setMouseFilter(MouseFilter::Pass);
        panel->guiInput.connect(&owner, [&seen](const InputEvent&) { ++seen; });
        for (int j = 0; j < 5; ++j) {
            auto* b = panel->emplaceChild<Button>("b" + std::to_string(j));
            b->setRect({static_cast<double>(j) * 20, static_cast<double>(j) * 20, 60, 40});
            b->setFocusMode(FocusMode::Click);
            b->pressed.connect(&owner, [&presses](const InputEvent*) { ++presses; });
        }
    }
    const auto frame = [&](int i) {
        // Frame 0 points at (15, 15) and frame 1 at (52, 68). The strides share no factor with the
        // ranges, so no two of the 120 counted frames use the same point.
        const Vec2 at{15.0 + (i * 37) % 1300, 15.0 + (i * 53) % 600};
        input.injectMouseMotion(at);
        input.injectMouseButton(kMouseLeft, true, at);
        input.injectMouseButton(kMouseLeft, false, at);
        input.injectTouch(3, true, at + Vec2{5, 5});
        input.injectTouch(3, false, at + Vec2{5, 5});
        tree.frame(1.0 / 60);
    };
    for (int i = 0; i < 60; ++i) frame(i);  // warm-up

    test::AllocCounter allocations;
    const int pressesBefore = presses, seenBefore = seen;
    for (int i = 0; i < 120; ++i) frame(i);
    EXPECT_EQ(allocations.stop(), 0);
    // Guards against an empty pass: a scene that received no events could also allocate nothing.
    EXPECT_GT(presses - pressesBefore, 60);
    EXPECT_GT(seen - seenBefore, 240);
    // The buttons take focus on a click, so an owner here shows that focus was exercised too.
    EXPECT_NE(UiService::of(tree).focusOwner(), nullptr);
}

}  // namespace
}  // namespace rk
