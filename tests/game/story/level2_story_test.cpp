// Level 2 played from its real files: the campus map, the jail, the old-town trap and the statue square fire
// once each, the precinct police join the militia on the level timer, and the level ends only with both goals.
#include <gtest/gtest.h>

#include "game/loader/level_check.h"
#include "game/story/story_texts.h"
#include "level_run.h"

namespace game {
namespace {

using testing::FakeCar;
using testing::LevelRun;
using testing::LoadedUnit;
using testing::StoryFixture;

std::size_t countUnits(const LevelRun& r, bool (*pick)(const LoadedUnit&)) {
    std::size_t n = 0;
    for (const RegistryEntry& e : r.level->registry.entries()) {
        auto* u = dynamic_cast<LoadedUnit*>(rk::instanceFromId(e.id));
        n += u && pick(*u);
    }
    return n;
}

bool precinctCop(const LoadedUnit& u) { return u.c.storyStatus == "2"; }

TEST(LevelTwoFiles, PassTheValidator) {
    const LevelCheck check = checkLevel(std::filesystem::path(RK_TEST_DIR) / ".." / "data" / "levels", 2);
    std::string problems;
    for (const std::string& p : check.problems) problems += p + "\n";
    EXPECT_TRUE(check.ok()) << problems;
    // The files the story loads first, then the rest of the level's files.
    EXPECT_EQ(check.files, (std::vector<std::string>{"level2.xml", "level2stage2.xml", "level2pbriot.xml",
                                                      "level2zombietown.xml", "level2net.xml", "level2map.json"}));
}

TEST(LevelTwoStory, ZonesFireOnceAndTheLevelEndsWithBothGoals) {
    LevelRun r(2);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(1100, 5880));

    // The set-up of the level scene found the statue and placed the wreck.
    auto* statue = dynamic_cast<rk::Node2D*>(r.level->orvantis.get());
    ASSERT_NE(statue, nullptr) << "the banner with id 1119 is the statue";
    EXPECT_EQ(statue->position(), rk::Vec2(5985, 760));
    bool wreck = false;
    for (std::size_t i = 0; i < r.level->portal()->childCount(); ++i) {
        auto* car = dynamic_cast<FakeCar*>(r.level->portal()->child(i));
        wreck |= car && car->name().starts_with("Car_-") && car->position() == rk::Vec2(3920, 7480);
    }
    EXPECT_TRUE(wreck);
    EXPECT_EQ(countUnits(r, precinctCop), 6u);
    LoadedUnit* gate = r.find([](LoadedUnit& u) { return u.c.enemyType == 100 && u.c.bannerType == 101; });
    ASSERT_NE(gate, nullptr) << "the jail gate, whose fall is the other way to the second goal";
    constexpr ZoneRect kJail{-ZoneRect::kOpen, 1980, -ZoneRect::kOpen, 1720};
    EXPECT_TRUE(kJail.contains(gate->position()));
    LoadedUnit* boss = r.find([](LoadedUnit& u) { return u.c.enemyType == 9; });
    ASSERT_NE(boss, nullptr) << "the rally's boss";
    EXPECT_EQ(boss->position(), rk::Vec2(4100, 3300));

    r.run(2.05);
    EXPECT_EQ(r.chat(), story_text::level2Intro);

    // The jail in the north-west: a chat and its cut-scene.
    r.player->setPosition({1500, 1400});
    r.run(0.1);
    EXPECT_EQ(r.story->storySlot(7), 1);
    EXPECT_EQ(r.chat(), story_text::level2Jail);
    EXPECT_EQ(r.story->lastCutScene, "jail");
    EXPECT_TRUE(r.f.tree.isPaused());
    r.run(2.6);
    EXPECT_FALSE(r.f.tree.isPaused());

    // The old town is a trap: the undead come in once, however often the player walks in.
    const std::size_t before = r.level->registry.size();
    r.player->setPosition({2500, 4200});
    r.run(0.1);
    EXPECT_EQ(r.story->storySlot(1), 1);
    EXPECT_EQ(r.chat(), story_text::level2ZombieTown);
    const std::size_t trap = r.level->registry.size();
    EXPECT_EQ(trap - before, 11u);
    EXPECT_EQ(countUnits(r, [](const LoadedUnit& u) { return u.c.isZombie == 1; }), 11u);
    r.player->setPosition({2500, 4700});
    r.run(0.1);
    r.player->setPosition({2600, 4250});
    r.run(0.5);
    EXPECT_EQ(r.level->registry.size(), trap);

    // The statue square in the north-east.
    r.player->setPosition({6000, 1100});
    r.run(0.1);
    EXPECT_EQ(r.story->storySlot(0), 1);
    EXPECT_EQ(r.chat(), story_text::level2Statue);
    EXPECT_EQ(r.story->lastCutScene, "orvantis");
    r.run(2.3);
    EXPECT_FALSE(r.f.tree.isPaused());

    // The militia boss's quote starts the level timer: 25 s later the precinct police march on the plaza.
    r.story->startLevelTimer(25);
    r.run(25.1);
    EXPECT_EQ(r.chat(), story_text::level2PoliceJoin);
    EXPECT_EQ(countUnits(r, [](const LoadedUnit& u) { return precinctCop(u) && u.c.movementMode == 4; }), 6u);
    EXPECT_TRUE(r.story->LevelTimer().isStopped());

    // The statue falls (slot 5): one goal is not enough, the narrator points to the rally.
    r.story->setStorySlot(5, 1);
    r.level->completeLevel();
    EXPECT_EQ(r.level->levelCompleted, 0);
    EXPECT_NE(r.chat().find("main plaza"), std::string::npos) << r.chat();

    // The rally's boss is beaten (slot 6): the level ends, with the long banner of this level.
    r.story->setStorySlot(6, 1);
    r.level->completeLevel();
    EXPECT_EQ(r.level->levelCompleted, 1);
    auto* paper = dynamic_cast<rk::CanvasItem*>(r.level->getNodeOrNull("complete/newspaper"));
    ASSERT_NE(paper, nullptr);
    r.run(8.1);
    EXPECT_FALSE(paper->visible());
    r.run(7.1);
    EXPECT_TRUE(paper->visible());
}

TEST(LevelTwoStory, TheRopeAndRiotStagesLoadIntoTheLevelOnce) {
    LevelRun r(2);
    for (auto [stage, units] : {std::pair{"level2stage2.xml", 8u}, std::pair{"level2pbriot.xml", 9u}}) {
        const std::size_t before = r.level->registry.size();
        r.level->loadXML(stage);
        EXPECT_EQ(r.level->registry.size() - before, units) << stage;
    }
    const std::size_t both = r.level->registry.size();
    r.level->loadXML("level2stage2.xml");
    EXPECT_EQ(r.level->registry.size(), both) << "the ids of a stage already loaded are skipped";
}

TEST(LevelTwoStory, TheRallyFirstPointsToTheStatue) {
    LevelRun r(2);
    r.story->setStorySlot(6, 1);
    r.level->completeLevel();
    EXPECT_EQ(r.level->levelCompleted, 0);
    EXPECT_NE(r.chat().find("Orvantis statue"), std::string::npos) << r.chat();
}

TEST(LevelTwoStory, ARopeTakenFirstKeepsTheJailCutSceneAway) {
    LevelRun r(2);
    r.run(0.1);
    r.story->setStorySlot(7, 1);  // what the first comrade on a rope does
    r.player->setPosition({1500, 1400});
    r.run(0.5);
    EXPECT_NE(r.story->lastCutScene, "jail");
    EXPECT_NE(r.chat(), story_text::level2Jail);
}

TEST(LevelTwoStory, TheHostTestsEveryRowForOneRecordBeforeTheNext) {
    StoryFixture s;
    s.open(2, 1);
    s.net.records = {{6000, 1100}, {1500, 1400}, {2500, 4200}};
    s.run(0.5);
    std::vector<std::string> chats;
    for (const auto& e : s.net.eventsOf("ch")) chats.push_back(e.value("s", ""));
    EXPECT_EQ(chats, (std::vector<std::string>{std::string(story_text::level2Statue), std::string(story_text::level2Jail),
                                               std::string(story_text::level2ZombieTown)}));
    EXPECT_EQ(s.f.loader.files, (std::vector<std::string>{"level2.xml", "level2zombietown.xml +announce"}));
}

}  // namespace
}  // namespace game
