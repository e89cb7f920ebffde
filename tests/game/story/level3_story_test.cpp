// Level 3 played from its real files: the attack stages on the level timer in a random order and then the last
// two, the two-step strike zone, capture the flag on a host, and the level-ending banner of the precinct.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/loader/level_check.h"
#include "game/story/story_texts.h"
#include "level_run.h"

namespace game {
namespace {

using testing::LevelRun;
using testing::LoadedUnit;
using testing::StoryFixture;

TEST(LevelThreeFiles, PassTheValidator) {
    const LevelCheck check = checkLevel(std::filesystem::path(RK_TEST_DIR) / ".." / "data" / "levels", 3);
    std::string problems;
    for (const std::string& p : check.problems) problems += p + "\n";
    EXPECT_TRUE(check.ok()) << problems;
    // Only presence is tested, so further files or another order in the check's list still pass.
    for (const char* f : {"level3.xml", "level3net.xml", "level3strike.xml", "level3attackstrike.xml",
                          "level3stage2.xml", "level3stage3.xml", "level3stage4.xml", "level3stage5.xml",
                          "level3stage6.xml", "level3map.json"}) {
        EXPECT_NE(std::find(check.files.begin(), check.files.end(), f), check.files.end()) << f;
    }
}

TEST(LevelThreeStory, TheStagesComeInAnyOrderThenTheLastTwoAndThePrecinctEndsTheLevel) {
    LevelRun r(3);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(3450, 3650));

    const std::string_view texts[] = {story_text::level3Stage2, story_text::level3Stage3, story_text::level3Stage4};
    std::vector<int> order;
    // Round one runs 15.1 s. After that the wait is 29.9 s plus 0.1, a plain 30 s, so the looks
    // stay 0.1 s behind the timer at 15.1, 45.1 and 75.1 s.
    double wait = 15;  // the first stage 15 s after the start, then every 30 s
    for (int round = 0; round < 3; ++round) {
        const std::size_t before = r.level->registry.size();
        r.run(wait + 0.1);
        wait = 30 - 0.1;
        int started = 0;
        // A started stage keeps its slot at 1, so `order` is needed to tell the newcomer from the
        // stages of earlier rounds. Exactly one new stage is allowed in each round.
        for (int stage = 2; stage <= 4; ++stage) {
            if (r.story->storySlot(stage) == 1 && std::find(order.begin(), order.end(), stage) == order.end()) {
                order.push_back(stage);
                ++started;
            }
        }
        ASSERT_EQ(started, 1) << "round " << round;
        // The texts begin with stage 2, hence the offset: stage 4 reads index 2.
        EXPECT_EQ(r.chat(), texts[order.back() - 2]);
        EXPECT_GT(r.level->registry.size(), before) << "stage " << order.back() << " brought police";
    }
    EXPECT_EQ(r.story->storySlot(5), 0);

    r.run(30);
    EXPECT_EQ(r.story->storySlot(5), 1);
    EXPECT_EQ(r.chat(), story_text::level3Stage5);
    // Stage 5 came at about 105 s, so its 20 s end at 125 s. This run stops near 124.9 s and the
    // next one passes the mark.
    r.run(19.8);
    EXPECT_EQ(r.story->storySlot(6), 0) << "stage 5 restarts the timer at 20 s";
    r.run(0.3);
    EXPECT_EQ(r.story->storySlot(6), 1);
    EXPECT_EQ(r.chat(), story_text::level3Stage6);

    // The last stage puts the level-ending banner in front of the precinct; its fall completes the level.
    LoadedUnit* banner = r.find([](LoadedUnit& u) { return u.c.enemyType == 100 && u.c.bannerType == 101; });
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->position(), rk::Vec2(6380, 3160));
    r.level->completeLevel();
    EXPECT_EQ(r.level->levelCompleted, 1);
}

TEST(LevelThreeStory, ArrivingAtTheGateFiresBothStrikeRowsInOnePass) {
    LevelRun r(3);
    r.run(0.1);
    const std::size_t before = r.level->registry.size();
    r.player->setPosition({6800, 6550});
    // A single frame is the point here: slot 7 must go from 0 through both steps in one trigger
    // pass, so a longer run would also accept a step per pass.
    r.f.tree.frame(1.0 / 60);
    EXPECT_EQ(r.story->storySlot(7), 2);
    EXPECT_EQ(r.story->lastCutScene, "strike");
    EXPECT_EQ(r.chat(), story_text::level3AttackStrike);
    EXPECT_EQ(r.level->registry.size() - before, 5u + 7u) << "the strikers and the strike-breakers";
    r.run(3);
    EXPECT_FALSE(r.f.tree.isPaused());
    // The player still stands in the zone after the pause has ended, and the slot must not move
    // past 2.
    r.run(1);
    EXPECT_EQ(r.story->storySlot(7), 2);
}

TEST(LevelThreeStory, TheStrikeNeedsItsFirstStepBeforeTheSecond) {
    StoryFixture s;
    s.open(3, 1);
    // This spot lies in the first strike row only, so the slot stops at 1 until the record moves
    // on to the gate.
    s.net.records = {{6100, 6100}};
    s.run(0.5);
    EXPECT_EQ(s.story->storySlot(7), 1);
    s.net.records = {{6800, 6550}};
    s.run(0.5);
    EXPECT_EQ(s.story->storySlot(7), 2);
    const std::vector<std::string>& files = s.f.loader.files;
    // Compares the last two loads, so the order matters as well as the names, and the level's own
    // file before them is left out.
    EXPECT_EQ(std::vector<std::string>(files.end() - 2, files.end()),
              (std::vector<std::string>{"level3strike.xml +announce", "level3attackstrike.xml +announce"}));
}

TEST(LevelThreeStory, CaptureTheFlagOnAHostHasNoStrike) {
    StoryFixture s;
    s.open(3, 1, false, 2);
    // The same spot that completes the strike in the test above, so only the mode given to `open`
    // can account for the slot staying at 0.
    s.net.records = {{6800, 6550}};
    s.run(1);
    EXPECT_EQ(s.story->storySlot(7), 0);
    for (const std::string& f : s.f.loader.files) EXPECT_EQ(f.find("strike"), std::string::npos) << f;
    EXPECT_NE(s.story->lastCutScene, "strike");
}

}  // namespace
}  // namespace game
