// Fixed-step loop driver fed with synthetic time.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"

namespace rk {
namespace {

// Feeds the loop driver made-up time and counts the steps that reach a node in the tree. Some
// tests pass frame times straight to advance, which returns how many steps ran; another lets run
// read a hand-driven clock until the tree quits. Unused time is kept for the next call, except
// what lies beyond the cap on steps per frame. The last test checks which clock a tree hands to
// its nodes.
struct Counter : Node {
    int frames = 0;
    double lastDt = 0;
    void process(double dt) override {
        ++frames;
        lastDt = dt;
    }
};

TEST(MainLoop, TurnsMeasuredTimeIntoWholeStepsAndDrawsOncePerFrame) {
    SceneTree tree;
    auto* c = tree.root()->emplaceChild<Counter>();
    MainLoop loop(tree);
    int draws = 0;
    loop.setDrawCallback([&] { ++draws; });
    EXPECT_EQ(loop.advance(1.0 / 60), 1);
    EXPECT_DOUBLE_EQ(c->lastDt, 1.0 / 60);
    EXPECT_EQ(loop.advance(0.010), 0) << "not a whole step yet";
    // The call that ran no step drew nothing, so the count is still 1.
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(loop.advance(0.010), 1) << "the remainder carries over";
    EXPECT_NEAR(loop.pendingTime(), 0.020 - 1.0 / 60, 1e-12);
    // 0.0033 s was left over; with 2.5 / 60 that makes 0.045 s, or 2.7 steps, so 2 run and 0.7 of
    // a step remains. Both steps share one draw.
    EXPECT_EQ(loop.advance(2.5 / 60), 2);
    EXPECT_EQ(draws, 3);
    // Measured in whole microseconds, 60 Hz still gives one step per frame on average.
    for (int i = 0; i < 600; ++i) loop.advance(16667e-6);
    // 4 steps so far. 600 frames of 16667 microseconds are 600.012 steps, and the 0.7 left over
    // makes 600.712, so 600 more run.
    EXPECT_EQ(c->frames, 604);
    EXPECT_EQ(loop.stepsRun(), 604u);
    EXPECT_EQ(loop.advance(-1), 0);
}

TEST(MainLoop, CatchUpIsCappedAndTheExcessDropped) {
    SceneTree tree;
    auto* c = tree.root()->emplaceChild<Counter>();
    MainLoop loop(tree);
    EXPECT_EQ(loop.advance(1.0), MainLoop::kMaxStepsPerFrame);
    // One second is 60 steps; 5 run and the other 55 are dropped, so a long stall does not cause a
    // chain of late frames.
    EXPECT_EQ(loop.stepsDropped(), 55u);
    EXPECT_LT(loop.pendingTime(), loop.step());
    EXPECT_EQ(loop.advance(0.0), 0) << "no burst afterwards";
    EXPECT_EQ(c->frames, 5);
}

TEST(MainLoop, RunReadsTheClockUntilTheTreeQuits) {
    SceneTree tree;
    auto* c = tree.root()->emplaceChild<Counter>();
    ManualClock clock;
    MainLoop loop(tree);
    int draws = 0;
    loop.setDrawCallback([&] {
        // The argument to quit comes back as the result of run.
        if (++draws == 30) tree.quit(4);
    });
    double waited = 0;
    // Waiting moves the synthetic clock by the time asked for, so each wait ends at a step.
    loop.setIdle([&](double s) {
        waited += s;
        // The cast cuts the fraction off, so one extra microsecond makes the clock pass the time
        // asked for; otherwise a very short wait could leave it standing still.
        clock.advanceUsec(static_cast<std::uint64_t>(s * 1e6) + 1);
    });
    EXPECT_EQ(loop.run(clock), 4);
    EXPECT_EQ(c->frames, 30);
    EXPECT_NEAR(waited, 30.0 / 60, 0.01);
}

TEST(Clock, EachTreeReadsItsOwnClock) {
    // Starts at 5000 microseconds, read below as 5 ms. It is declared before the trees, so it
    // outlives the one that points to it.
    ManualClock manual(5000, 1700000000);
    SceneTree a, b;
    Node* inA = a.root()->addChild(std::make_unique<Node>("n"));
    a.setClock(&manual);
    EXPECT_EQ(clockOf(*inA).ticksMsec(), 5u);
    EXPECT_EQ(clockOf(*inA).unixTime(), 1700000000);
    manual.advanceMsec(250);
    EXPECT_EQ(a.clock().ticksMsec(), 255u);
    EXPECT_EQ(&b.clock(), &systemClock()) << "another tree keeps the system clock";
    // A null clock puts the tree back on the system clock.
    a.setClock(nullptr);
    const std::uint64_t t = a.clock().ticksUsec();
    EXPECT_GE(a.clock().ticksUsec(), t) << "the system clock is monotonic";
    EXPECT_GT(a.clock().unixTime(), 1600000000);
}

}  // namespace
}  // namespace rk
