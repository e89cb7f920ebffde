// Tweens on the fixed step: curves, delays, timed callbacks, speed, control, restarts, owners freed mid-way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"

namespace rk {
namespace {

// Runs tweens on a scene tree stepped by 1/60 s and checks values, signals and callbacks at exact
// frame numbers. A parameterised table samples the ease curves alone; the remaining tests share a
// fixture whose tree holds one tween and one owner node. Work is queued on the tween, start() sets
// it going, and each tree frame advances it and calls the setters that write back into the test.
// One second is 60 frames, so expected values follow from duration, delay and speed: halfway
// through a one-second run is frame 30.
constexpr double kDt = 1.0 / 60;

struct EaseRow {
    Transition transition;
    Ease easing;
    double t;
    double expected;
};

class EaseCurves : public ::testing::TestWithParam<EaseRow> {};

// The tolerance absorbs the seven-digit rounding of the sine and back rows, yet is tight enough to
// catch an expo curve that starts at 2^-10 instead of exactly 0.
TEST_P(EaseCurves, MatchTheirFormulaAtSamplePoints) {
    const EaseRow r = GetParam();
    EXPECT_NEAR(ease(r.transition, r.easing, r.t), r.expected, 1e-6);
}

// The combined easings rescale the halves. Quad InOut at 0.25 is half of In at 0.5, so 0.125;
// OutIn at 0.25 is half of Out at 0.5, so 0.375, and at 0.75 it is 0.5 plus half of In at 0.5, so
// 0.625. Bounce In mirrors Out: 1 - 0.765625 = 0.234375. Back and Elastic may leave [0, 1] on the
// way, so only the progress is clamped, not the result.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseCurves,
    ::testing::Values(
        EaseRow{Transition::Linear, Ease::In, 0.25, 0.25}, EaseRow{Transition::Linear, Ease::InOut, 0.7, 0.7},
        EaseRow{Transition::Quad, Ease::In, 0.5, 0.25}, EaseRow{Transition::Quad, Ease::Out, 0.5, 0.75},
        EaseRow{Transition::Quad, Ease::InOut, 0.25, 0.125}, EaseRow{Transition::Quad, Ease::InOut, 0.75, 0.875},
        EaseRow{Transition::Quad, Ease::OutIn, 0.25, 0.375}, EaseRow{Transition::Quad, Ease::OutIn, 0.75, 0.625},
        EaseRow{Transition::Cubic, Ease::In, 0.5, 0.125}, EaseRow{Transition::Cubic, Ease::Out, 0.5, 0.875},
        EaseRow{Transition::Sine, Ease::In, 0.5, 0.2928932}, EaseRow{Transition::Sine, Ease::Out, 0.5, 0.7071068},
        EaseRow{Transition::Sine, Ease::InOut, 0.25, 0.1464466}, EaseRow{Transition::Sine, Ease::InOut, 0.5, 0.5},
        EaseRow{Transition::Expo, Ease::Out, 0.1, 0.5}, EaseRow{Transition::Expo, Ease::In, 0.9, 0.5},
        EaseRow{Transition::Expo, Ease::In, 0.0, 0.0}, EaseRow{Transition::Expo, Ease::Out, 1.0, 1.0},
        EaseRow{Transition::Bounce, Ease::Out, 0.2, 0.3025}, EaseRow{Transition::Bounce, Ease::Out, 0.5, 0.765625},
        EaseRow{Transition::Bounce, Ease::Out, 1.0, 1.0}, EaseRow{Transition::Bounce, Ease::In, 0.5, 0.234375},
        EaseRow{Transition::Back, Ease::In, 0.5, -0.0876975}, EaseRow{Transition::Back, Ease::Out, 0.5, 1.0876975},
        EaseRow{Transition::Elastic, Ease::Out, 0.5, 1.015625}, EaseRow{Transition::Elastic, Ease::In, 1.0, 1.0},
        // Outside [0, 1] the progress is clamped.
        EaseRow{Transition::Quad, Ease::In, -1.0, 0.0}, EaseRow{Transition::Back, Ease::Out, 2.0, 1.0}));

struct TweenFixture : ::testing::Test {
    // Declared first because the two pointers below are initialised from its root; the tree owns
    // both nodes, so they dangle once a test frees them.
    SceneTree tree;
    Tween* tween = tree.root()->emplaceChild<Tween>("Tween");
    Node* owner = tree.root()->emplaceChild<Node>("Owner");
    // No fixture tween starts from -1, so reading it back proves that the setter has not run yet.
    double value = -1;
    std::vector<std::string> log;

    void tweenValue(double from, double to, double duration, Transition tr = Transition::Linear,
                    Ease e = Ease::InOut, double delay = 0) {
        tween->interpolate(owner, "value", [this](double v) { value = v; }, from, to, duration, tr, e, delay);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) tree.frame(kDt);
    }
};

TEST_F(TweenFixture, AppliesTheCurveOverTheDurationAndEndsExactly) {
    tweenValue(0, 100, 1.0, Transition::Quad, Ease::Out);
    // Connected before the per-item handler, yet expected second in the log: the item's completion
    // is reported before the whole tween's. The three idle frames before start() count too, hence
    // 63.
    tween->tweenAllCompleted.connect(owner, "done", [&] { log.push_back("all " + std::to_string(tree.frameCount())); });
    tween->tweenCompleted.connect(owner, "one", [&](const Object* o, const std::string& key) {
        log.push_back(key + (o == owner ? " of owner" : ""));
    });
    EXPECT_FALSE(tween->isActive()) << "nothing runs before start";
    run(3);
    EXPECT_EQ(value, -1);
    tween->start();
    EXPECT_TRUE(tween->isActive());
    run(30);
    EXPECT_NEAR(value, 75, 1e-9);
    run(29);
    EXPECT_LT(value, 100);
    // The 60th step must land on 100 exactly, not within a tolerance, and the tween goes idle in
    // that same frame.
    run(1);
    EXPECT_EQ(value, 100);
    EXPECT_FALSE(tween->isActive());
    EXPECT_EQ(log, (std::vector<std::string>{"value of owner", "all 63"}));
}

TEST_F(TweenFixture, ManyTargetsAtOnceWithVectorsAndColours) {
    auto* sprite = tree.root()->emplaceChild<Node2D>("Sprite");
    tween->interpolatePosition(sprite, {0, 0}, {60, -30}, 1.0);
    tween->interpolateModulate(sprite, Color{1, 1, 1, 1}, Color{10, 10, 10, 1}, 0.5);
    tween->interpolateRotationDegrees(sprite, 45, 90, 1.0, Transition::Bounce, Ease::Out);
    tween->interpolateScale(sprite, {2, 2}, {3, 3}, 1.0, Transition::Quad, Ease::Out);
    tween->start();
    run(30);
    EXPECT_NEAR(sprite->position().x, 30, 1e-9);
    EXPECT_NEAR(sprite->position().y, -15, 1e-9);
    EXPECT_EQ(sprite->modulate(), (Color{10, 10, 10, 1}));
    // Bounce Out at half time is 0.765625, applied to the span of 45 degrees and added to the
    // start angle.
    EXPECT_NEAR(sprite->rotationDegrees(), 45 + 45 * 0.765625, 1e-9);
    EXPECT_NEAR(sprite->scale().x, 2.75, 1e-9);
    tween->interpolateAlpha(sprite, 1, 0, 0.5);
    tween->interpolatePositionY(sprite, 0, -10, 0.5);  // begins at once in the running tween
    run(15);
    EXPECT_NEAR(sprite->modulate().a, 0.5, 1e-9);
    EXPECT_EQ(sprite->modulate().r, 10);
    // The vector move is still due to run until frame 60 and would put y at -22.5 here, so the
    // newer y-only interpolation has to win.
    EXPECT_NEAR(sprite->position().y, -5, 1e-9);
    run(30);
    EXPECT_EQ(sprite->rotationDegrees(), 90);
    EXPECT_FALSE(tween->isActive());
}

TEST_F(TweenFixture, ADelayHoldsTheInterpolationBack) {
    // A hop: up over the first half, down over the second.
    tweenValue(0, -10, 0.5, Transition::Quad, Ease::Out);
    // A separate key lets this second half sit beside the first while both write the same
    // variable. It starts at frame 30; at frame 45 its progress is 0.5, Quad In gives 0.25, and
    // -10 + 10 * 0.25 = -7.5.
    tween->interpolate(owner, "fall", std::function<void(double)>([this](double v) { value = v; }), -10, 0, 0.5,
                       Transition::Quad, Ease::In, 0.5);
    tween->start();
    run(30);
    EXPECT_EQ(value, -10);
    run(15);
    EXPECT_NEAR(value, -7.5, 1e-9);
    run(15);
    EXPECT_EQ(value, 0);
}

TEST_F(TweenFixture, CallbacksRunAtTheirTimesWithTheirArguments) {
    tweenValue(0, 100, 2.0);
    const int p = 5;
    auto at = [&](const std::string& what) { log.push_back(what + " " + std::to_string(tree.frameCount())); };
    // Queued in reverse order of time to show that the delay decides, not the order of the calls:
    // 0.4 s is frame 24 and 1.3 s is frame 78.
    tween->interpolateCallback(owner, 1.3, "endMegaphone", [&] { at("end"); });
    tween->interpolateCallback(owner, 0.4, "riottruckReturnShield", [&, p] { at("shield " + std::to_string(p)); });
    tween->start();
    run(130);
    EXPECT_EQ(log, (std::vector<std::string>{"shield 5 24", "end 78"}));
}

TEST_F(TweenFixture, SpeedScaleShortensTheTimeline) {
    tweenValue(0, 1, 1.0);
    tween->interpolateCallback(owner, 0.5, "half", [&] { log.push_back(std::to_string(tree.frameCount())); });
    // Each frame now covers 3/60 s, so the callback at 0.5 s falls on frame 10 and the one-second
    // run ends on frame 20.
    tween->setSpeedScale(3);
    tween->start();
    run(10);
    EXPECT_NEAR(value, 0.5, 1e-9);
    run(10);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"10"}));
    EXPECT_FALSE(tween->isActive());
}

TEST_F(TweenFixture, ACompletionHandlerMayRestartItsOwnTween) {
    // The pulse: each completion tweens back the other way.
    int cycles = 0;
    tween->tweenAllCompleted.connect(owner, "swapHeart", [&] {
        // The third completion queues nothing, which lets the tween go idle.
        if (++cycles == 3) return;
        // Comparing with 3 exactly is sound only because a finished run leaves its precise end
        // value. The legs go 2 to 3, 3 to 2, 2 to 3, and each must take a full 60 frames even
        // though it was started inside a completion signal.
        tweenValue(value, value == 3 ? 2 : 3, 1.0, Transition::Quad, Ease::Out);
        tween->start();
    });
    tweenValue(2, 3, 1.0, Transition::Quad, Ease::Out);
    tween->start();
    run(60);
    EXPECT_EQ(cycles, 1);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(tween->isActive());
    run(60);
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(value, 2);
    run(60);
    EXPECT_EQ(cycles, 3);
    EXPECT_FALSE(tween->isActive());
}

TEST_F(TweenFixture, ATimedCallbackMayStartTheNextMove) {
    auto* marker = tree.root()->emplaceChild<Node2D>("Marker");
    int moves = 0;
    std::function<void()> bob = [&] {
        ++moves;
        tween->interpolatePositionY(marker, 0, moves % 2 ? -10 : 0, 0.75, Transition::Expo, Ease::Out);
        // Passes itself on as the next callback, while the callback before it is still being run
        // by the same tween. With 45 frames per move, calls come at frames 0, 45, 90, 135 and 180,
        // which makes five.
        tween->interpolateCallback(owner, 0.75, "triangle_tween", bob);
        tween->start();
    };
    bob();
    run(45 * 4);
    EXPECT_EQ(moves, 5);
    EXPECT_TRUE(tween->isActive());
}

TEST_F(TweenFixture, StopOneTargetStopAllAndRemoveAll) {
    double other = 0;
    tweenValue(0, 100, 1.0);
    tween->interpolate(owner, "other", [&](double v) { other = v; }, 0, 10, 1.0);
    tween->tweenAllCompleted.connect(owner, "done", [&] { log.push_back("done"); });
    tween->start();
    run(30);
    EXPECT_TRUE(tween->stop(owner, "value"));
    // The first call already removed the match, so a repeat finds nothing and says so.
    EXPECT_FALSE(tween->stop(owner, "value"));
    run(30);
    EXPECT_NEAR(value, 50, 1e-9) << "stopped where it stood";
    EXPECT_EQ(other, 10);
    // Stopping one item does not hold back the overall completion, which comes once the other item
    // finishes.
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));

    tweenValue(0, 100, 1.0);
    tween->start();
    run(15);
    tween->stopAll();
    EXPECT_FALSE(tween->isActive());
    run(30);
    EXPECT_NEAR(value, 25, 1e-9);
    // New work after stopAll runs alone, from its own start.
    tweenValue(200, 300, 0.5);
    tween->start();
    run(30);
    EXPECT_EQ(value, 300);
    // One entry from the first part and one from the run to 300; the run halted by stopAll() adds
    // none.
    EXPECT_EQ(log.size(), 2u) << "stopped work never reports completion";

    tweenValue(0, 1, 1.0);
    tween->start();
    run(1);
    tween->removeAll();
    run(60);
    // One step had brought the value to about 0.017, and the 60 frames after removeAll() would
    // otherwise have taken it to 1.
    EXPECT_LT(value, 0.1);
    EXPECT_FALSE(tween->isActive());
}

TEST_F(TweenFixture, AFreedOwnerStopsItsInterpolationsAndCallbacks) {
    auto* sprite = tree.root()->emplaceChild<Node2D>("Sprite");
    NodeRef<Node2D> ref(sprite);
    tween->interpolatePosition(sprite, {0, 0}, {100, 0}, 1.0);
    tween->interpolateCallback(sprite, 0.75, "doneSwoop", [&] { log.push_back("swoop"); });
    tweenValue(0, 1, 1.0);  // another owner keeps going
    tween->tweenAllCompleted.connect(owner, "done", [&] { log.push_back("done"); });
    tween->start();
    run(30);
    // Freed at frame 30, before the swoop callback is due at frame 45. The tween must drop both
    // items of this owner and still report completion when the other owner's run ends at frame 60.
    sprite->queueFree();
    run(60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}

TEST_F(TweenFixture, FreedWithItsParentMidTween) {
    auto* boss = tree.root()->emplaceChild<Node2D>("Boss");
    auto* own = boss->emplaceChild<Tween>("Tween");
    double seen = 0;
    own->interpolate(boss, "v", std::function<void(double)>([&](double v) { seen = v; }), 0, 1, 1.0);
    own->start();
    run(30);
    boss->queueFree();
    run(1);
    // Sampled after the frame that carries out the queued free, so a last update within that frame
    // is allowed but none later.
    const double last = seen;
    run(60);
    EXPECT_EQ(seen, last);
    EXPECT_EQ(tree.tickerCount(), 0u) << "the freed tween left; the fixture's own is idle";
}

TEST_F(TweenFixture, ASetterMayFreeTheTweenOutright) {
    tween->interpolate(owner, "v", std::function<void(double)>([&](double v) {
                           value = v;
                           // Destroys the tween from inside its own update, around frame 30, with
                           // a second item still queued on it. The tween may not touch its own
                           // members after this setter returns.
                           if (v >= 0.5) tree.root()->removeChild(tween).reset();
                       }),
                       0, 1, 1.0);
    tweenValue(0, 1, 1.0);
    tween->start();
    run(60);
    // Looked up by name because the fixture's pointer no longer refers to a live node.
    EXPECT_EQ(tree.root()->findChild("Tween"), nullptr);
}

TEST_F(TweenFixture, KeepsRunningUnderANodeThatProcessesWhilePaused) {
    auto* tower = tree.root()->emplaceChild<Node>("Tower");
    tower->setPauseMode(PauseMode::Process);
    auto* towerTween = tower->emplaceChild<Tween>();
    double towerValue = 0;
    towerTween->interpolate(tower, "v", std::function<void(double)>([&](double v) { towerValue = v; }), 0, 1, 0.5);
    towerTween->start();
    tweenValue(0, 1, 0.5);
    tween->start();
    tree.setPaused(true);
    run(30);
    EXPECT_EQ(towerValue, 1);
    // The fixture's tween hangs under the root and stands still during the pause. It then needs
    // its full 30 frames, so paused time is not caught up.
    EXPECT_EQ(value, -1);
    tree.setPaused(false);
    run(30);
    EXPECT_EQ(value, 1);
}

TEST_F(TweenFixture, StartedDuringAFrameItAdvancesFromTheNext) {
    struct Starter : Node {
        std::function<void()> fn;
        void process(double) override {
            if (fn) fn();
            // Makes the start happen once; otherwise each later frame would queue and start the
            // work again.
            fn = nullptr;
        }
    };
    auto* s = tree.root()->emplaceChild<Starter>();
    s->fn = [&] {
        tweenValue(0, 1, 0.5);
        tween->start();
    };
    run(1);
    EXPECT_EQ(value, -1);
    run(15);
    // 15 of 30 frames give 0.5; had the starting frame counted, this would read 16/30, about
    // 0.533.
    EXPECT_NEAR(value, 0.5, 1e-9);
}

}  // namespace
}  // namespace rk
