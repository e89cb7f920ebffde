// Story state: player 1's 48 slots, bounded, fresh with every level scene, and the join text "st".
#include <gtest/gtest.h>

#include "story_fixture.h"

namespace game {
namespace {

using testing::StoryFixture;

// Checks the story slots first by direct reads and writes, then across a reopened level, and last
// through the text a joining client receives. A write outside 0 to 47 is dropped and a read there
// gives 0. The text tests rely on position: the n-th piece belongs to slot n, and a piece that
// can't be read leaves its slot as it was.
TEST(StorySlots, AreReadAndWrittenOnPlayerOneAndBoundedToZeroToFortySeven) {
    StoryFixture s;
    s.open(6, 0, true);
    s.story->setStorySlot(0, 3);
    s.story->setStorySlot(47, -8);
    EXPECT_EQ(s.p1().storySlot(0), 3);
    EXPECT_EQ(s.p1().storySlot(47), -8);
    EXPECT_EQ(s.p2().storySlot(0), 0) << "player 2's array is never used";

    for (int k : {-1, 48, 1000}) {
        s.story->setStorySlot(k, 9);
        EXPECT_EQ(s.story->storySlot(k), 0) << k;
    }
    // The slots between the two written ones must still be 0, which shows that the refused writes
    // did not land elsewhere.
    for (int k = 1; k < 47; ++k) EXPECT_EQ(s.story->storySlot(k), 0) << k;
}

TEST(StorySlots, StartAtZeroWithEveryLevelScene) {
    StoryFixture s;
    s.open(6);
    s.story->setStorySlot(13, 1);
    s.level->queueFree();
    // queueFree() takes effect during a frame, so one is stepped to remove the old level before
    // the next opens.
    s.f.tree.frame(1.0 / 60);
    s.open(6);
    EXPECT_EQ(s.story->storySlot(13), 0);
}

TEST(StoryText, CarriesEverySlotToAJoiningClient) {
    StoryFixture host;
    host.open(6, 1);
    host.story->setStorySlot(13, 1);
    host.story->setStorySlot(12, 210);
    host.story->setStorySlot(5, -3);
    const std::string st = host.story->storyText();
    // 48 values need 47 separators, so empty slots are written as well and there is no trailing
    // comma.
    EXPECT_EQ(std::count(st.begin(), st.end(), ','), 47);
    EXPECT_TRUE(st.starts_with("0,0,0,0,0,-3,0,"));

    StoryFixture client;
    client.open(6, 2);
    client.story->applyStoryText(st);
    for (int k = 0; k < kStorySlots; ++k) EXPECT_EQ(client.story->storySlot(k), host.story->storySlot(k)) << k;
}

TEST(StoryText, SetsOnlyTheSlotsItNamesWell) {
    struct Case {
        const char* name;
        const char* st;
        std::vector<std::pair<int, int>> expected;  // slot, value
    } cases[] = {
        {"fewer pieces", "4,5", {{0, 4}, {1, 5}, {2, 7}}},
        {"malformed pieces keep their slots", "1,x,2.5,,+3, 4", {{0, 1}, {1, 7}, {2, 7}, {3, 7}, {4, 3}, {5, 7}}},
        {"huge numbers saturate", "99999999999", {{0, 2147483647}}},
        {"empty text", "", {{0, 7}}},
    };
    for (const Case& c : cases) {
        StoryFixture s;
        s.open(6, 2);
        // Filling with 7 tells a slot that was left alone from one that was set to 0. In
        // "1,x,2.5,,+3, 4" slot 4 becomes 3, but " 4" with its leading space leaves slot 5 at 7.
        for (int k = 0; k < kStorySlots; ++k) s.story->setStorySlot(k, 7);
        s.story->applyStoryText(c.st);
        for (auto [slot, value] : c.expected) EXPECT_EQ(s.story->storySlot(slot), value) << c.name << " slot " << slot;
    }
}

TEST(StoryText, IgnoresPiecesBeyondTheFortyEighthSlot) {
    StoryFixture s;
    s.open(6, 2);
    std::string st;
    // Values start at 1, so slot 47 must hold 48. Pieces 49 to 60 and the empty one after the last
    // comma have no slot.
    for (int k = 0; k < 60; ++k) st += std::to_string(k + 1) + ",";
    s.story->applyStoryText(st);
    EXPECT_EQ(s.story->storySlot(47), 48);
    EXPECT_EQ(s.story->storySlot(0), 1);
}

}  // namespace
}  // namespace game
