// Level 11 from its real files: the chat zones on the way east and the hold-out at the voting centre, which
// completes the level 30 s after a last arrival without a death in between.
#include <gtest/gtest.h>

#include "game/player/player_health.h"
#include "game/story/open_map_texts.h"
#include "level8_open_map_run.h"

namespace game {
namespace {

using testing::OpenMapRun;
namespace text = story_text;

constexpr rk::Vec2 kVotingCentre{16600, 3300};

TEST(LevelElevenFiles, PassTheValidator) {
    EXPECT_EQ(testing::levelProblems(11), "");
    OpenMapRun r(11);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(600, 2600));
}

TEST(LevelElevenZones, EveryDistrictSpeaksOnceIncludingTheTwoPlacedHere) {
    struct Case {
        rk::Vec2 at;
        int slot;
        std::string_view line;
    };
    // Slots 28 and 26 had no place of their own: the city of pipes and the overlords' campus give them one.
    const Case cases[] = {
        {{5700, 1700}, 25, text::level11Strike},
        {{3500, 3200}, 26, text::level11Overlords},
        {{8400, 1300}, 27, text::level11Estates},
        {{12900, 1500}, 28, text::level11Pipes},
    };
    OpenMapRun r(11);
    r.run(3);  // past the intro text
    for (const Case& c : cases) {
        r.moveTo(c.at);
        EXPECT_EQ(r.slot(c.slot), 1) << c.slot;
        EXPECT_EQ(r.chat(), c.line) << c.slot;
    }
    r.moveTo(cases[0].at);
    EXPECT_EQ(r.chat(), cases[3].line) << "a district speaks once";
}

TEST(LevelElevenHoldOut, TheLevelEndsThirtySecondsAfterTheArrival) {
    OpenMapRun r(11);
    r.moveTo(kVotingCentre);
    // Three rows fire in one pass; the convoy line is the one that stays.
    EXPECT_EQ(r.slot(31), 1);
    EXPECT_EQ(r.slot(30), 1);
    EXPECT_EQ(r.slot(29), 1);
    EXPECT_EQ(r.chat(), text::level11Convoy);
    ASSERT_NE(r.story->holdOutTimer(), nullptr);
    EXPECT_EQ(r.story->holdOutTimer(), r.player->storyHandles[2].get());
    // Walking away changes nothing: the players only had to get there.
    r.moveTo({15000, 2600}, 29);
    EXPECT_EQ(r.level->levelCompleted, 0);
    r.run(1);
    EXPECT_EQ(r.level->levelCompleted, 1);
}

TEST(LevelElevenHoldOut, ADeathCancelsTheEnd) {
    OpenMapRun r(11);
    r.moveTo(kVotingCentre);
    r.run(20);
    r.player->life().updateHealth(*r.player, -1000, 0);
    r.run(0.1);
    EXPECT_EQ(r.slot(31), 0);
    EXPECT_EQ(r.story->holdOutTimer(), nullptr);
    r.run(15);
    EXPECT_EQ(r.level->levelCompleted, 0);
}

TEST(LevelElevenHoldOut, TheNextArrivalStartsAFullThirtySeconds) {
    OpenMapRun r(11);
    r.run(3);  // past the intro text
    r.moveTo(kVotingCentre);
    r.run(20);
    // What a death does to the hold-out (the player's health routine): the slot back to 0, the timer freed.
    r.player->storySlot(31).setValue(0);
    r.player->storyHandles[2].get()->queueFree();
    r.moveTo({15000, 2600});
    r.moveTo(kVotingCentre);
    EXPECT_EQ(r.chat(), text::level11VotingCentre) << "the bridge and convoy lines stay said";
    r.run(29);
    EXPECT_EQ(r.level->levelCompleted, 0);
    r.run(1);
    EXPECT_EQ(r.level->levelCompleted, 1);
}

TEST(LevelElevenHoldOut, OnTheHostADeathThatOnlySetsTheSlotBackStillEndsNothing) {
    // The host's death handling sets slot 31 back without freeing the timer: the expiry checks the slot.
    OpenMapRun r(11, 1);
    r.s.net.records = {{600, 2600}, kVotingCentre};
    r.run(0.5);
    ASSERT_EQ(r.slot(31), 1);
    r.run(10);
    r.story->setStorySlot(31, 0);
    r.s.net.records = {{600, 2600}, {15000, 2600}};
    r.run(25);
    EXPECT_EQ(r.level->levelCompleted, 0);

    // A second arrival while an old timer still waits replaces it: the end is 30 s after this arrival.
    r.s.net.records = {{600, 2600}, kVotingCentre};
    r.run(0.5);
    r.run(10);
    r.story->setStorySlot(31, 0);
    r.run(0.5);
    r.run(29);
    EXPECT_EQ(r.level->levelCompleted, 0);
    r.run(1);
    EXPECT_EQ(r.level->levelCompleted, 1);
}

}  // namespace
}  // namespace game
