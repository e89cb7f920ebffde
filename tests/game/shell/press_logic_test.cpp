// The press-to-continue watchers: held buttons, the space action and the one-call rule.
#include <gtest/gtest.h>

#include "game/shell/press_logic.h"

namespace game {
namespace {

// Steps ClickLogic and WaitLogic by hand with pad snapshots, in which bit n of the mask means that
// button n is held. ClickLogic answers with a button number and WaitLogic with yes or no, each at
// most once here. Both can be made to ignore a button until it is released.
PadSnapshot pad(std::uint32_t held) { return PadSnapshot{true, held}; }
constexpr PadSnapshot kNoPad{};

TEST(Click, HeldButtonFiresAtOnceUnlessStillPushing) {
    ClickLogic fresh;
    EXPECT_EQ(fresh.step(false, false, pad(1u << 3)), 3);
    EXPECT_FALSE(fresh.step(true, false, pad(0)));  // one call in its life

    ClickLogic bubble;
    bubble.isCurrentlyPushing = true;
    // While the push flag is set a held button gives nothing; the empty snapshot on the next step
    // clears the flag, and only then does button 5 count.
    EXPECT_FALSE(bubble.step(false, false, pad(1u << 0)));
    EXPECT_FALSE(bubble.step(false, false, pad(0)));
    EXPECT_FALSE(bubble.isCurrentlyPushing);
    EXPECT_EQ(bubble.step(false, false, pad(1u << 5)), 5);
}

TEST(Click, SpaceWinsOverPadsAndMobileIgnoresPads) {
    ClickLogic both;
    both.isCurrentlyPushing = true;
    // The 0 is a real answer, not an empty one, and it comes although the push flag is still set.
    EXPECT_EQ(both.step(true, false, pad(1u << 2)), 0);

    ClickLogic mobile;
    EXPECT_FALSE(mobile.step(false, true, pad(1u << 1)));
    EXPECT_FALSE(mobile.step(false, false, kNoPad));
    EXPECT_EQ(mobile.step(true, true, kNoPad), 0);

    ClickLogic high;  // button 15 is not read
    EXPECT_FALSE(high.step(false, false, pad(1u << 15)));
}

TEST(Wait, AButtonDownAtTheStartMustBeLetGoFirst) {
    WaitLogic w;
    w.enter(false, pad(1u << 0));
    EXPECT_TRUE(w.alreadyPressed);
    EXPECT_FALSE(w.step(pad(1u << 0)));
    EXPECT_FALSE(w.step(pad(0)));
    EXPECT_TRUE(w.step(pad(1u << 4)));
    EXPECT_FALSE(w.step(pad(1u << 4)));

    WaitLogic onMobile;
    // Mobile is told only to enter(), so its effect has to last into the later steps.
    onMobile.enter(true, pad(0));
    EXPECT_FALSE(onMobile.step(pad(1u << 1)));

    WaitLogic noPad;
    noPad.enter(false, kNoPad);
    // With no pad at the start there is nothing to let go of, so the first press counts.
    EXPECT_FALSE(noPad.step(kNoPad));
    EXPECT_TRUE(noPad.step(pad(1u << 14)));
}

}  // namespace
}  // namespace game
