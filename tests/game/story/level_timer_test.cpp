// The level timer's story work, stepped frame by frame: level 1's nurse periods, level 3's stages, level 6's
// chasers, level 17's waves and level 2's police.
#include <gtest/gtest.h>

#include <algorithm>

#include "story_fixture.h"

namespace game {
namespace {

using testing::FakeUnit;
using testing::StoryFixture;

// What the enemy script does on a hit on a nurse: the first starts the 10 s periods, every one marks the period.
void hitNurse(StoryFixture& s) {
    // Slot 2 marks that the periods already run. Without this check a later hit would restart the
    // 10 s timer and move the end of the current period, instead of only marking it.
    if (s.story->storySlot(2) == 0) {
        s.story->setStorySlot(2, 1);
        s.story->startLevelTimer(10);
    }
    s.story->setStorySlot(4, 1);
}

TEST(LevelOneTimer, CompletesAtTheEndOfTheFirstPeriodWithoutAnAttackOnTheNurses) {
    StoryFixture s;
    s.open(1);
    hitNurse(s);
    // The periods end at 10, 20 and 30 s, and the extra 0.05 s puts the check just past the tick.
    // The tick at 10 s finds slot 4 set and clears it. The hit at about 18.95 s marks the second
    // period, so the tick at 20 s does not complete the level, and the one at 30 s does.
    s.run(10.05, false);
    EXPECT_EQ(s.story->storySlot(4), 0);
    EXPECT_EQ(s.level->levelCompleted, 0);
    s.run(8.9, false);
    hitNurse(s);  // 9 s into the second period
    s.run(1.1, false);
    EXPECT_EQ(s.level->levelCompleted, 0) << "the hit postpones the end by a whole period";
    s.run(9.8, false);
    EXPECT_EQ(s.level->levelCompleted, 0);
    s.run(0.2, false);
    EXPECT_EQ(s.level->levelCompleted, 1);
}

std::vector<std::string> stagesLoaded(const std::vector<std::string>& files) {
    std::vector<std::string> out;
    for (const std::string& f : files) {
        // The prefix is 11 characters long, so index 11 holds the stage digit: "level3stage5.xml"
        // gives "5".
        if (f.starts_with("level3stage")) out.push_back(f.substr(11, 1));
    }
    return out;
}

TEST(LevelThreeTimer, BringsTheFirstThreeStagesInARandomOrderThenTheFifthAndSixth) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        StoryFixture s;
        s.open(3);
        s.random.seed(seed);
        s.story->enterLevel();
        s.run(15.05, false);
        EXPECT_EQ(stagesLoaded(s.f.loader.files).size(), 1u);
        s.run(60, false);
        std::vector<std::string> first = stagesLoaded(s.f.loader.files);
        ASSERT_EQ(first.size(), 3u) << seed;
        // Only the copy is sorted, to show that 2, 3 and 4 came once each in whatever order.
        // `first` keeps the load order, which the later check needs.
        std::vector<std::string> sorted = first;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"2", "3", "4"})) << seed;
        s.run(30, false);
        s.run(20, false);
        EXPECT_EQ(stagesLoaded(s.f.loader.files), (std::vector<std::string>{first[0], first[1], first[2], "5", "6"}));
        s.run(60, false);
        EXPECT_EQ(stagesLoaded(s.f.loader.files).size(), 5u) << "nothing after the sixth";
    }
}

TEST(LevelThreeTimer, ADedicatedServerWaitsThirtySecondsAtATimeForItsFirstPlayer) {
    StoryFixture s;
    s.f.net.headless = 1;
    s.open(3, 1);
    s.story->enterLevel();
    // With no player the ticks at 15, 45 and 75 s load nothing. The record added after that is
    // seen at the next tick, at 105 s, which brings a single stage.
    s.run(15.05 + 60, false);
    EXPECT_TRUE(stagesLoaded(s.f.loader.files).empty());
    s.net.records = {{0, 0}};
    s.run(30, false);
    EXPECT_EQ(stagesLoaded(s.f.loader.files).size(), 1u);
}

TEST(LevelSixTimer, SendsChasersAlongTheirRouteUntilTwoHundredHaveCome) {
    StoryFixture s;
    s.open(6, 1);
    s.story->startLevelTimer(0.3);
    s.run(40, false);
    const auto chasers = s.under<FakeUnit>("Enemy_");
    // The range leaves room for a last batch that passes the limit of 200 by a few. Slot 12 and
    // the "ce" events must agree with whatever number was reached.
    EXPECT_GT(chasers.size(), 200u);
    EXPECT_LE(chasers.size(), 204u);
    EXPECT_EQ(s.story->storySlot(12), static_cast<int>(chasers.size()));
    EXPECT_EQ(s.net.eventsOf("ce").size(), chasers.size());
    for (FakeUnit* c : chasers) {
        EXPECT_TRUE(c->type >= 1 && c->type <= 3);
        EXPECT_EQ(c->mode, 4);
        EXPECT_EQ(c->oldMode, 4);
        EXPECT_EQ(c->pathName, "CHASE");
        EXPECT_EQ(c->regardless, 1);
        EXPECT_GE(c->speed, 250);
        EXPECT_LE(c->speed, 350);
        EXPECT_LE(std::abs(c->position().x - 940), 40);
        EXPECT_LE(std::abs(c->position().y - 8550), 40);
    }
    // The boss room ends them.
    s.story->setStorySlot(12, 210);
    s.run(2, false);
    EXPECT_EQ(s.under<FakeUnit>("Enemy_").size(), chasers.size());
}

TEST(LevelSeventeenTimer, LoadsAWaveEveryMinuteAndTheFourthStageWithTheThird) {
    StoryFixture s;
    s.open(17);
    s.story->enterLevel();
    // Dropping what opening and entering loaded leaves only the files of the ticks at 60, 120 and
    // 180 s. The third tick loads stage 4 before stage 5.
    s.f.loader.files.clear();
    s.run(180.1, false);
    EXPECT_EQ(s.f.loader.files, (std::vector<std::string>{"level17stage5.xml", "level17stage5.xml",
                                                          "level17stage4.xml", "level17stage5.xml"}));

    StoryFixture host;
    host.open(17, 1);
    host.story->enterLevel();
    host.f.loader.files.clear();
    host.run(180.1, false);
    EXPECT_TRUE(host.f.loader.files.empty());
    EXPECT_EQ(host.story->storySlot(31), 0);
}

TEST(LevelTwoTimer, SendsThePoliceOfTheSecondStoryAlongTheirRoutesOnce) {
    StoryFixture s;
    s.open(2);
    FakeUnit& joining = s.unit(4, {100, 100}, true);
    joining.story = "2";
    FakeUnit& other = s.unit(5, {100, 100}, true);
    // Has the story status but is not made as a police unit, while `other` is police without the
    // status. Both stay in mode 1, so a unit needs both to be sent.
    FakeUnit& militia = s.unit(7, {100, 100});
    militia.story = "2";
    s.story->startLevelTimer(25);
    s.run(25.05, false);
    EXPECT_EQ(joining.mode, 4);
    EXPECT_EQ(other.mode, 1);
    EXPECT_EQ(militia.mode, 1);
    EXPECT_TRUE(s.story->LevelTimer().isStopped());
    EXPECT_EQ(s.f.shell.sounds, (std::vector<std::string>{"text"}));
}

}  // namespace
}  // namespace game
