// Timers and node-less delays on the fixed step: timing, repeats, restarts and frees from handlers, pausing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"

namespace rk {
namespace {

// Steps a SceneTree by hand, a sixtieth of a second per frame, and checks the frame numbers in
// which timeouts and delays arrive. The Timer tests share a fixture that hangs a stopped timer in
// the tree with a handler noting the frame count, then runs frames and compares the notes with the
// wait time multiplied by 60. The After tests build their own tree and do the same with one-off
// callbacks. The tree owns the timers, so a raw Timer pointer is good until its node is freed.
constexpr double kDt = 1.0 / 60;

struct Fixture : ::testing::Test {
    SceneTree tree;
    std::vector<std::uint64_t> fired;  // frame numbers of the timeouts

    Timer* addTimer(double wait, bool oneShot, Node* parent = nullptr) {
        auto* t = (parent ? parent : tree.root())->emplaceChild<Timer>("T");
        t->setWaitTime(wait);
        t->setOneShot(oneShot);
        // Connected before any handler a test adds, so the frame is already noted when a later
        // handler looks at fired or frees the timer.
        t->timeout.connect(t, "record", [this] { fired.push_back(tree.frameCount()); });
        return t;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) tree.frame(kDt);
    }
};

using TimerTest = Fixture;

TEST_F(TimerTest, OneShotFiresOnceAfterItsWaitTime) {
    Timer* t = addTimer(1.0, true);
    EXPECT_TRUE(t->isStopped());
    t->start();
    EXPECT_DOUBLE_EQ(t->timeLeft(), 1.0);
    // 15 frames are 0.25 s, which leaves 0.75; the check allows a tolerance because repeated
    // subtraction of 1/60 rounds.
    run(15);
    EXPECT_NEAR(t->timeLeft(), 0.75, 1e-9);
    // Goes on to frame 135, past frame 120, where a timer that wrongly repeated would fire again.
    run(120);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{60}));
    EXPECT_TRUE(t->isStopped());
    EXPECT_EQ(t->timeLeft(), 0.0);
}

TEST_F(TimerTest, StartWithAPositiveTimeSetsTheWaitTimeAndOtherwiseReusesIt) {
    Timer* t = addTimer(1.0, true);
    t->start(0.5);
    EXPECT_DOUBLE_EQ(t->waitTime(), 0.5);
    run(30);
    t->start(0);  // a route "WAIT" without a number
    EXPECT_DOUBLE_EQ(t->waitTime(), 0.5);
    run(30);
    // A negative time counts like zero: the wait time of 0.5 is used again, so starts at frames 0,
    // 30 and 60 end at 30, 60 and 90.
    t->start(-3);
    run(30);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{30, 60, 90}));
}

TEST_F(TimerTest, RepeatingTimerKeepsItsOvershootAndFiresAtMostOncePerFrame) {
    // 0.04 s is 2.4 frames: keeping the overshoot gives 25 timeouts per second, dropping it would give 20.
    Timer* t = addTimer(0.04, false);
    t->start();
    run(60);
    // 60 / 2.4 is 25, and the ideal times 2.4, 4.8 and 7.2 round up to frames 3, 5 and 8.
    EXPECT_EQ(fired.size(), 25u);
    EXPECT_EQ(fired[0], 3u);
    EXPECT_EQ(fired[1], 5u);
    EXPECT_EQ(fired[2], 8u);
    // A period shorter than a frame fires once per frame.
    fired.clear();
    t->start(0.001);
    run(10);
    EXPECT_EQ(fired.size(), 10u);
    EXPECT_FALSE(t->isStopped());
}

TEST_F(TimerTest, RepeatsWithThePeriodOfItsLastStart) {
    Timer* t = addTimer(0.5, false);
    t->start();
    run(10);
    t->setWaitTime(0.25);  // affects the next start only
    run(50);
    // The change came in frame 10, yet the second period is still 30 frames; the start at frame 60
    // then takes up 0.25 s and gives 75 and 90.
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{30, 60}));
    t->start();
    run(30);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{30, 60, 75, 90}));
}

TEST_F(TimerTest, OneShotCanBeChangedWhileRunning) {
    Timer* t = addTimer(0.5, false);
    t->start();
    run(40);
    // Set at frame 40, after the first timeout, so the running period still ends at 60 and the one
    // due at 90 does not come.
    t->setOneShot(true);
    run(60);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{30, 60}));
    EXPECT_TRUE(t->isStopped());
}

TEST_F(TimerTest, ItsOwnHandlerMayRestartIt) {
    Timer* t = addTimer(0.5, true);
    t->timeout.connect(t, "restart", [t] {
        // start(1.0) also changes the wait time, so this condition holds for the first timeout
        // only and the timer does not restart forever.
        if (t->waitTime() == 0.5) t->start(1.0);
    });
    t->start();
    run(200);
    // Restarted in frame 30, it counts from frame 31: one second later is frame 90.
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{30, 90}));
}

TEST_F(TimerTest, ItsOwnHandlerMayFreeIt) {
    Timer* t = addTimer(0.1, false);
    NodeRef<Timer> ref(t);
    t->timeout.connect(t, "free", [t] { t->queueFree(); });
    t->start();
    run(30);
    EXPECT_FALSE(ref);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{6}));
}

TEST_F(TimerTest, AHandlerMayDestroyItOutrightMidTick) {
    Timer* t = addTimer(0.1, false);
    std::unique_ptr<Node> dropped;
    // Deletes the timer while its own timeout is still being emitted: removeChild hands over
    // ownership and reset destroys it at once, where queueFree would wait for the end of the
    // frame.
    t->timeout.connect(tree.root(), "drop", [&, t] { tree.root()->removeChild(t).reset(); });
    // Another timer ticking after it in the same frame is unaffected.
    auto* other = tree.root()->emplaceChild<Timer>("Other");
    int otherFired = 0;
    other->timeout.connect(other, "count", [&] { ++otherFired; });
    other->start(0.1);
    t->start();
    run(12);
    EXPECT_EQ(tree.root()->findChild("T"), nullptr);
    // 0.1 s is 6 frames, so 12 frames give timeouts at 6 and 12.
    EXPECT_EQ(otherFired, 2);
    EXPECT_EQ(tree.tickerCount(), 1u);
}

TEST_F(TimerTest, OnlyRunningTimersAreTicked) {
    // Stopped and finished timers leave the run list, so a level full of idle timers costs nothing per frame.
    Timer* once = addTimer(0.1, true);
    Timer* idle = addTimer(0.1, false);
    (void)idle;
    EXPECT_EQ(tree.tickerCount(), 0u);
    once->start();
    EXPECT_EQ(tree.tickerCount(), 1u);
    run(10);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{6}));
    EXPECT_EQ(tree.tickerCount(), 0u) << "a one-shot that fired is idle";
    // Restarted from outside, and restarted from its own handler, it ticks again.
    once->timeout.connect(once, "again", [&] {
        // The recording handler ran first, so the size includes the current timeout: 2 at frame 16
        // restarts the timer, 3 at frame 22 lets it rest.
        if (fired.size() < 3) once->start();
    });
    once->start();
    run(30);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{6, 16, 22}));
    once->start();
    once->stop();
    EXPECT_EQ(tree.tickerCount(), 0u);
}

TEST_F(TimerTest, SeveralHandlersRunInOrderAndMoreCanBeAddedAtRunTime) {
    Timer* t = addTimer(0.5, false);
    std::vector<int> order;
    t->timeout.connect(t, "a", [&] { order.push_back(1); });
    t->timeout.connect(t, "b", [&] {
        order.push_back(2);
        t->timeout.connect(t, "c", [&] { order.push_back(3); });
    });
    t->start();
    run(60);
    // A handler connected during a timeout waits for the next one: the first gives 1, 2 and the
    // second gives 1, 2, 3.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2, 3}));
}

TEST_F(TimerTest, AutostartStartsOnEnteringTheTree) {
    auto timer = std::make_unique<Timer>("Auto");
    timer->setAutostart(true);
    timer->setWaitTime(0.25);
    Timer* t = timer.get();
    t->timeout.connect(t, "record", [this] { fired.push_back(tree.frameCount()); });
    run(5);
    tree.root()->addChild(std::move(timer));
    EXPECT_FALSE(t->isStopped());
    run(20);
    // It entered after 5 frames and 0.25 s is 15 more, so the time spent outside the tree does not
    // count.
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{20}));
}

struct Starter : Node {
    Timer* timer = nullptr;
    void process(double) override {
        if (timer && timer->isStopped()) timer->start(0.5);
        timer = nullptr;
    }
};

TEST_F(TimerTest, ATimerStartedDuringAFrameCountsFromTheNextFrame) {
    auto* starter = tree.root()->emplaceChild<Starter>();
    Timer* t = addTimer(1.0, true);
    starter->timer = t;
    run(1);  // started in frame 1
    EXPECT_DOUBLE_EQ(t->timeLeft(), 0.5);
    run(40);
    // Frame 1 takes nothing off the 0.5 s, so the 30 counted frames are 2 to 31.
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{31}));
}

TEST_F(TimerTest, FollowsThePauseStateOfItsNode) {
    auto* menu = tree.root()->emplaceChild<Node>("Menu");
    Timer* stops = addTimer(0.5, true);
    Timer* runs = addTimer(0.5, true, menu);
    std::uint64_t runsFiredAt = 0;
    runs->timeout.connect(runs, "menu", [&] { runsFiredAt = tree.frameCount(); });
    stops->start();
    runs->start();
    run(10);
    tree.setPaused(true);
    menu->setPauseMode(PauseMode::Process);  // changed at run time, honoured at once by its timer
    run(30);
    EXPECT_EQ(runsFiredAt, 30u);
    EXPECT_NEAR(stops->timeLeft(), 0.5 - 10 * kDt, 1e-9);
    tree.setPaused(false);
    run(30);
    // The paused timer had used 10 of its 30 frames; the pause ends after frame 40, so the other
    // 20 end at 60. The menu's timer also writes to fired, hence the look at the last entry.
    EXPECT_EQ(fired.back(), 60u);
}

TEST_F(TimerTest, ReparentingKeepsTheCountdown) {
    Timer* t = addTimer(0.5, true);
    auto* other = tree.root()->emplaceChild<Node>("Other");
    t->start();
    run(10);
    t->reparent(other);
    run(50);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], 30u);
}

struct Mover : Node {
    Node* what = nullptr;
    Node* to = nullptr;
    std::uint64_t atFrame = 0;
    void process(double) override {
        if (what && tree()->frameCount() == atFrame) what->reparent(to);
    }
};

TEST_F(TimerTest, ReparentingDuringAFrameLosesNoTick) {
    auto* mover = tree.root()->emplaceChild<Mover>();
    auto* unit = tree.root()->emplaceChild<Node>("Unit");
    Timer* t = addTimer(0.5, true, unit);
    mover->what = t;
    mover->to = tree.root();
    // Frame 10 lies inside the countdown: a tick lost in the move would shift the timeout to 31, a
    // doubled one to 29.
    mover->atFrame = 10;
    t->start();
    run(40);
    EXPECT_EQ(t->parent(), tree.root());
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{30}));
}

struct Owner : Node {};

TEST(After, RunsOnceAfterTheDelay) {
    SceneTree tree;
    auto* owner = tree.root()->emplaceChild<Owner>();
    std::vector<std::uint64_t> at;
    after(*owner, 0.15, owner, [&] { at.push_back(tree.frameCount()); });
    after(tree, 0, nullptr, [&] { at.push_back(tree.frameCount()); });
    for (int i = 0; i < 20; ++i) tree.frame(kDt);
    // The zero delay runs in the first frame although it was asked for second; 0.15 s is 9 frames.
    EXPECT_EQ(at, (std::vector<std::uint64_t>{1, 9}));
    EXPECT_EQ(tree.pendingDelays(), 0u);
}

TEST(After, DiesWithItsOwner) {
    SceneTree tree;
    auto* owner = tree.root()->emplaceChild<Owner>();
    bool ran = false;
    after(tree, 0.1, owner, [&] { ran = true; });
    tree.frame(kDt);
    owner->queueFree();
    for (int i = 0; i < 20; ++i) tree.frame(kDt);
    EXPECT_FALSE(ran);
    // The entry itself must go too, not just stay silent.
    EXPECT_EQ(tree.pendingDelays(), 0u);
}

TEST(After, FollowsTheOwnersPauseState) {
    SceneTree tree;
    auto* stops = tree.root()->emplaceChild<Owner>();
    auto* runs = tree.root()->emplaceChild<Owner>();
    runs->setPauseMode(PauseMode::Process);
    // An owner that is no node has no pause mode of its own, so its delay waits while the tree is
    // paused.
    Object plain;
    std::vector<std::string> log;
    after(tree, 0.1, stops, [&] { log.push_back("stops"); });
    after(tree, 0.1, runs, [&] { log.push_back("runs"); });
    after(tree, 0.1, &plain, [&] { log.push_back("plain"); });
    tree.setPaused(true);
    for (int i = 0; i < 20; ++i) tree.frame(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"runs"}));
    tree.setPaused(false);
    for (int i = 0; i < 20; ++i) tree.frame(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"runs", "stops", "plain"}));
}

TEST(After, AHandlerMayScheduleAnother) {
    SceneTree tree;
    std::vector<std::uint64_t> at;
    // Captures itself by reference, so it has to live until the last delay has run.
    std::function<void()> again = [&] {
        at.push_back(tree.frameCount());
        if (at.size() < 3) after(tree, 0.05, nullptr, again);
    };
    after(tree, 0.05, nullptr, again);
    for (int i = 0; i < 20; ++i) tree.frame(kDt);
    EXPECT_EQ(at, (std::vector<std::uint64_t>{3, 6, 9}));
}

}  // namespace
}  // namespace rk
