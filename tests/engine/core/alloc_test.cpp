// Steady frames allocate nothing: process, timers firing, tweens, signals, pausing and lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "support/alloc_counter.h"

namespace rk {
namespace {

// Builds a scene of 200 moving units, each with a sprite, a running timer and a running tween,
// lets it settle, then counts allocations over 120 frames. Halfway through, the tree is paused and
// only the menu branch keeps processing. Names, references and nodes are all made before counting
// starts, so whatever is counted comes from the frames and the lookups.
constexpr double kDt = 1.0 / 60;

struct Walker : Node2D {
    using Node2D::Node2D;
    double sum = 0;
    void process(double dt) override {
        setPosition(position() + Vec2{dt, 0});
        // The node has just moved, so these inherited values are read after a change and not from
        // an untouched state. Keeping the sum gives the reads a use.
        sum += globalPosition().x + inheritedModulate().a + effectiveZ();
    }
};

TEST(Allocation, SteadyFramesAllocateNothing) {
    SceneTree tree;
    Node* portal = tree.root()->emplaceChild<Node2D>("GamePortal");
    int timeouts = 0;
    std::vector<std::string> names;
    std::vector<NodeRef<Walker>> refs;
    for (int u = 0; u < 200; ++u) {
        names.push_back("Enemy_" + std::to_string(u));
        auto* unit = portal->emplaceChild<Walker>(names.back());
        refs.emplace_back(unit);
        unit->emplaceChild<Node2D>("Sprite");
        auto* ai = unit->emplaceChild<Timer>("AITimer");
        ai->timeout.connect(unit, "_on_AITimer_timeout", [&timeouts] { ++timeouts; });
        // Periods run from 0.05 s to 0.249 s, which spreads the timeouts over many different
        // frames.
        ai->start(0.05 + 0.001 * u);
        auto* tween = unit->emplaceChild<Tween>("Tween");
        // The tween lasts a million seconds, so it is still running when the test ends and its
        // finish is not part of the measurement.
        tween->interpolateModulate(unit, Color{1, 1, 1, 1}, Color{2, 2, 2, 1}, 1e6, Transition::Sine, Ease::InOut);
        tween->start();
    }
    auto* menu = tree.root()->emplaceChild<Node>("Menu");
    // Keeps the cursor under the menu processing after the pause, so the paused frames still do
    // some work.
    menu->setPauseMode(PauseMode::Process);
    menu->emplaceChild<Walker>("Cursor");
    for (int i = 0; i < 10; ++i) tree.frame(kDt);  // warm-up: containers reach their sizes

    test::AllocCounter allocations;
    for (int i = 0; i < 120; ++i) {
        tree.frame(kDt);
        // Frame 60 has already run, so 61 counted frames run unpaused and 59 paused.
        if (i == 60) tree.setPaused(true);
        Node* found = portal->findChild(names[static_cast<std::size_t>(i) % names.size()]);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(refs[static_cast<std::size_t>(i)].valid());
    }
    EXPECT_EQ(allocations.stop(), 0);
    // Guards against an empty success: the timers really fired. The warm-up frames count here too.
    EXPECT_GT(timeouts, 200);
}

}  // namespace
}  // namespace rk
