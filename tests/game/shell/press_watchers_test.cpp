// Click and wait as nodes on a paused tree, fed by injected pads and keys.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "game/shell/press_watchers.h"

namespace game {
namespace {

// Runs the Click and wait nodes under a recording parent and checks which calls reach it. Each Rig
// builds a tree with one pad, pauses it, and then advances only through frames(). Injected input
// needs a following frame before a test relies on it, so presses and releases are separated by
// frames() calls.
constexpr double kFrame = 1.0 / 60;

// Stands in for both kinds of parent; the vector keeps order and count, so a repeated or extra
// call fails the comparison.
struct Screen : rk::Node, ClickParent, WaitParent {
    std::vector<int> clicks;
    int waits = 0;
    bool mobile = false;
    void clickedButton(int button) override { clicks.push_back(button); }
    bool isMobileScreen() const override { return mobile; }
    void waitPressed() override { ++waits; }
};

struct Rig {
    rk::SceneTree tree;
    // Declared after tree because this initializer and the next one use it, and members are built
    // in declaration order.
    Screen* screen = tree.root()->emplaceChild<Screen>();
    rk::InputService& input = rk::InputService::of(tree);
    Rig() {
        input.injectPadAdded("Test pad");
        tree.frame(kFrame);
        tree.setPaused(true);  // the waiting screens pause an offline game
    }
    void pad(int button, bool down) { input.injectPadButton(0, button, down); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) tree.frame(kFrame);
    }
};

TEST(ClickNode, HeldButtonWaitsForARelease) {
    Rig r;
    r.pad(0, true);
    r.frames();
    auto c = std::make_unique<Click>();
    // Set before addChild so that the node already has the flag when it enters the tree;
    // emplaceChild would leave no moment for that.
    c->isCurrentlyPushing = true;
    r.screen->addChild(std::move(c));
    r.frames(3);
    EXPECT_TRUE(r.screen->clicks.empty());
    r.pad(0, false);
    // The release needs a frame of its own before button 3 goes down, so that the node can see a
    // moment with nothing held.
    r.frames();
    r.pad(3, true);
    // More frames than one press needs, with the button still held, so a second call would show
    // up.
    r.frames(3);
    EXPECT_EQ(r.screen->clicks, std::vector<int>{3});
    EXPECT_EQ(r.screen->childCount(), 0u);  // freed after its one call
}

TEST(ClickNode, FiresAtOnceOnAHeldButtonAndSpaceGivesZero) {
    Rig r;
    r.pad(5, true);
    r.frames();
    r.screen->emplaceChild<Click>();
    r.frames();
    EXPECT_EQ(r.screen->clicks, std::vector<int>{5});

    Rig both;
    auto c = std::make_unique<Click>();
    c->isCurrentlyPushing = true;
    both.screen->addChild(std::move(c));
    both.frames();
    // Pad button 2 and space go in before the same frame; the single 0 shows that space wins and
    // the pad adds no call of its own.
    both.pad(2, true);
    both.input.injectKey(SDLK_SPACE, true);
    both.frames(3);
    EXPECT_EQ(both.screen->clicks, std::vector<int>{0});
}

TEST(ClickNode, MobileParentTakesOnlyTheSpaceAction) {
    Rig r;
    r.screen->mobile = true;
    r.screen->emplaceChild<Click>();
    r.pad(1, true);
    r.frames(3);
    EXPECT_TRUE(r.screen->clicks.empty());
}

TEST(WaitNode, RunsWhenItsParentLetsItAndNeedsAFreshPress) {
    Rig r;
    // Unlike the Click tests, this one must let the parent process during the pause for wait to
    // run.
    r.screen->setPauseMode(rk::PauseMode::Process);
    r.pad(4, true);
    r.frames();
    r.screen->emplaceChild<wait>();
    // Button 4 was down before the node existed, so these frames count nothing; the same button
    // counts once it has been released and pressed again.
    r.frames(3);
    EXPECT_EQ(r.screen->waits, 0);
    r.pad(4, false);
    r.frames();
    r.pad(4, true);
    r.frames(3);
    EXPECT_EQ(r.screen->waits, 1);
}

}  // namespace
}  // namespace game
