// The story slideshows run their full length, keep the epilogue's text through its slides, and skip by touch or
// pad under the held-button and phone rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/ui/label.h"
#include "game/level/main_game.h"
#include "game/shell/real_main.h"
#include "game/shell/slideshow.h"
#include "game/shell/start_screen.h"

namespace game {
namespace {

// Times the story shows in fixed frames and checks what ends them and what follows. ShellRig runs
// them under the full root, for the ways into the title and into level six. ShowRig puts a single
// show on a bare tree, where its length, text and pad handling can be tested without a root to
// start or replace it. A show that ends is freed by the tree, so the tests watch it through a
// NodeRef or the root's own handle rather than a plain pointer.
constexpr double kFrame = 1.0 / 60;

struct ShellRig {
    rk::SceneTree tree;
    REALMain* root = nullptr;
    ShellRig() {
        ShellSetup s;
        s.args = {"rackavale"};
        s.platformName = "X11";
        s.keepWindowed = true;
        s.seed = 7;
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    }
    void step(double seconds) {
        // The 1e-9 keeps rounding in the sum from adding a frame, so one kFrame means one frame.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) tree.frame(kFrame);
    }
    // Frames until the intro shows, then its running time in seconds until it hands back.
    double introLength() {
        // Waits at most 600 frames, which is 10 s of game time. A show that does not come gives
        // -1, which fails the length check instead of hanging the test.
        for (int i = 0; i < 600 && !root->theSlideshow; ++i) tree.frame(kFrame);
        if (!root->theSlideshow) return -1;
        int frames = 0;
        while (root->theSlideshow && frames < 200 * 60) tree.frame(kFrame), ++frames;
        // The count stops at 12000 frames, or 200 s, so a show that does not end also fails on its
        // length.
        return frames * kFrame;
    }
};

TEST(Slideshow, TheIntroRunsItsSevenSlidesThenShowsTheTitle) {
    ShellRig s;
    // The 0.1 s tolerance is six frames.
    EXPECT_NEAR(s.introLength(), Slideshow::kIntroSeconds, 0.1);
    EXPECT_TRUE(s.root->startScreen().firstmenu->visible());
}

TEST(Slideshow, TheLeadInStartsLevelSixAtTheChosenDifficultyOnce) {
    for (const bool skip : {false, true}) {
        ShellRig s;
        for (int i = 0; i < 600 && !s.root->theSlideshow; ++i) s.tree.frame(kFrame);
        ASSERT_TRUE(s.root->theSlideshow);
        // Ends the intro by hand, so that the title is up before level six is chosen.
        s.root->theSlideshow->loadlevel();
        s.step(0.1);
        s.root->callLevel(6);
        s.root->callHard();
        ASSERT_TRUE(s.root->theSlideshow);
        // A plain pointer is enough for both endings: the second loadlevel() comes before the next
        // frame, and the show is not freed until then.
        Slideshow* show = s.root->theSlideshow.get();
        EXPECT_EQ(show->level, 2);
        EXPECT_EQ(show->slide, 17);
        if (skip) {
            s.step(1.0);
            show->loadlevel();
            show->loadlevel();  // a second ending in the same frame does nothing
        } else {
            // Checks both sides of the end: 0.1 s before it there is no level, and 0.1 s after it
            // the launch has begun. The 0.3 s below then covers the launch delay.
            s.step(Slideshow::kLeadInSeconds - 0.1);
            EXPECT_FALSE(s.root->newGame) << "still showing";
            s.step(0.2);
        }
        s.step(0.3);
        ASSERT_TRUE(s.root->newGame) << "skip " << skip;
        EXPECT_EQ(s.root->newGame->whatLevel, 6);
        EXPECT_EQ(s.root->newGame->difficultyRating, 3);
        EXPECT_FALSE(s.root->theSlideshow) << "the show does not come again for that launch";
    }
}

struct ShowRig {
    rk::SceneTree tree;
    Slideshow* show = nullptr;
    explicit ShowRig(int level, bool pushing = false, bool mobile = false) {
        auto made = std::make_unique<Slideshow>();
        // The show must be chosen before the node enters the tree, because entering is when it
        // acts on the number; an unknown one ends right there.
        made->setSlideshow(level, pushing);
        show = made.get();
        tree.root()->addChild(std::move(made));
        show->isMobile = mobile;
    }
    void step(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) tree.frame(kFrame);
    }
    rk::InputService& input() { return rk::InputService::of(tree); }
};

TEST(Slideshow, TheEpilogueKeepsItsTextThroughSlideSixteenAndRunsItsLength) {
    ShowRig r(5, true);
    ASSERT_EQ(r.show->slide, 10);
    const std::string text = r.show->text()->text();
    EXPECT_FALSE(text.empty());
    // Slides 10 to 15 are six of 12 s each, 72 s in all. This stops at 71.5 s, still on slide 15,
    // and the next step reaches 72.5 s, on slide 16.
    r.step(12 * 6 - 0.5);
    EXPECT_EQ(r.show->slide, 15);
    EXPECT_GT(r.show->textnode()->position().y, -1850) << "still scrolling";
    r.step(1.0);
    EXPECT_EQ(r.show->slide, 16);
    EXPECT_NEAR(r.show->textnode()->position().y, -1850, 1e-6) << "the scroll ends 72 s after slide 10 began";
    EXPECT_EQ(r.show->text()->text(), text);
    rk::NodeRef<Slideshow> ref(r.show);
    // Stops 0.2 s before the end, with the 72.5 s already run taken off. The last step of 0.3 s
    // then goes 0.1 s beyond it.
    r.step(Slideshow::kEpilogueSeconds - 72.5 - 0.2);
    ASSERT_TRUE(ref);
    EXPECT_EQ(r.show->text()->text(), text);
    r.step(0.3);
    EXPECT_FALSE(ref);
}

TEST(Slideshow, PadSkipsFollowTheHeldButtonAndPhoneRules) {
    // pushingAtStart tells the show that a button was already down when it began. Such a button
    // must come up before a press counts.
    struct Case {
        const char* what;
        bool pushingAtStart;
        bool mobile;
        std::vector<std::vector<int>> framesOfButtons;  // buttons held in each frame
        bool ends;
    };
    const std::vector<Case> cases = {
        {"a press skips at once", false, false, {{}, {3}}, true},
        {"held from before, no release", true, false, {{0}, {0}, {0}}, false},
        {"held, released, pressed again", true, false, {{0}, {}, {14}}, true},
        {"two buttons in one frame end it once", false, false, {{1, 2}}, true},
        {"button 15 is not read", false, false, {{15}}, false},
        {"never on a phone", false, true, {{0}, {}, {5}}, false},
    };
    for (const Case& c : cases) {
        ShowRig r(1, c.pushingAtStart, c.mobile);
        r.input().injectPadAdded("Test pad");
        const int pad = 0;  // the first injected pad
        rk::NodeRef<Slideshow> ref(r.show);
        std::vector<int> held;
        for (const auto& buttons : c.framesOfButtons) {
            // Lifts the last frame's buttons before pressing this frame's. A button in both lists
            // goes up and down between two frames, and the cases expect that to count as still
            // held.
            for (int b : held) r.input().injectPadButton(pad, b, false);
            for (int b : buttons) r.input().injectPadButton(pad, b, true);
            held = buttons;
            r.step(kFrame);
        }
        // One more frame gives a show that ended on the last buttons time to be freed.
        r.step(kFrame);
        EXPECT_EQ(!ref, c.ends) << c.what;
    }
}

TEST(Slideshow, AnUnknownShowEndsAsItEnters) {
    for (const int level : {0, 3, 4, 6}) {
        ShowRig r(level);
        // Ended already, before any frame has run; the next frame frees the node.
        EXPECT_TRUE(r.show->ended()) << level;
        rk::NodeRef<Slideshow> ref(r.show);
        r.step(kFrame);
        EXPECT_FALSE(ref);
    }
}

}  // namespace
}  // namespace game
