// Level 1 played as a story from start to scoreboard: the real level files and map, the real player running the
// trigger pass every frame, and the characters the files place, steered by direct calls.
#include <gtest/gtest.h>

#include "game/story/story_texts.h"
#include "level_run.h"

namespace game {
namespace {

using testing::FakeCar;
using testing::LevelRun;
using testing::LoadedUnit;

struct LevelOneRun : LevelRun {
    LevelOneRun() : LevelRun(1) {}
};

TEST(LevelOneStory, PlaysFromTheHospitalCutSceneToTheScoreboard) {
    LevelOneRun r;
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(1390, 3350));
    EXPECT_EQ(r.story->storySlot(1), 6) << "six nurses to protect";

    // The narrator opens the level and the camera shows the hospital.
    r.run(2.05);
    EXPECT_EQ(r.chat(), story_text::level1Intro);
    EXPECT_EQ(r.story->lastCutScene, "hospital");
    EXPECT_TRUE(r.f.tree.isPaused());
    r.run(2.7);
    EXPECT_FALSE(r.f.tree.isPaused());

    // Down in the south-east lot the police are harassing a comrade.
    r.player->setPosition({6400, 6300});
    r.run(0.1);
    EXPECT_EQ(r.story->storySlot(5), 1);
    EXPECT_EQ(r.chat(), story_text::level1HarassComrade);
    r.run(2.3);
    EXPECT_FALSE(r.f.tree.isPaused());

    // Freeing the story bystander alarms the police: the heat rises and the police stage comes in.
    LoadedUnit* bystander = r.find([](LoadedUnit& u) { return u.c.storyStatus == "1"; });
    ASSERT_NE(bystander, nullptr);
    const std::size_t before = r.level->registry.size();
    const std::size_t policeBefore = r.level->objPoliceID.size();
    r.story->levelOneAlarm(bystander->position());
    EXPECT_EQ(r.story->storySlot(11), 1);
    EXPECT_EQ(r.player->policeStatus, 1);
    EXPECT_GT(r.level->registry.size(), before);
    EXPECT_GT(r.level->objPoliceID.size(), policeBefore);
    LoadedUnit* alerted = r.find([](LoadedUnit& u) { return u.target == "Player"; });
    ASSERT_NE(alerted, nullptr) << "a cop of the lot turns on the player";
    EXPECT_EQ(alerted->c.localPoliceStatus, 1);

    // At the vaccination site the player meets a nurse: the rally turns on the hospital and vans drive in.
    r.player->setPosition({5600, 1500});
    r.run(0.1);
    EXPECT_EQ(r.story->storySlot(5), 1);
    r.story->startNurseStory();
    r.run(0.1);
    EXPECT_EQ(r.story->storySlot(0), 1);
    EXPECT_EQ(r.chat(), story_text::level1Beat0);
    std::size_t vans = 0;
    for (std::size_t i = 0; i < r.level->portal()->childCount(); ++i) {
        if (dynamic_cast<FakeCar*>(r.level->portal()->child(i))) ++vans;
    }
    EXPECT_EQ(vans, 6u);
    LoadedUnit* rallying = r.find([](LoadedUnit& u) { return u.c.enemyType > 0 && u.c.movementMode == 3; });
    EXPECT_NE(rallying, nullptr) << "the rally walks its routes to the hospital";

    // The rally attacks the nurses (what the enemy script does on its hits), and the nurses hold out.
    r.story->setStorySlot(2, 1);
    r.story->setStorySlot(4, 1);
    r.story->chatBox("They're attacking the\nnurses! We gotta\nstop them...");
    r.story->startLevelTimer(10);
    r.run(10.1);
    EXPECT_EQ(r.level->levelCompleted, 0) << "attacked in that period";
    r.run(10);
    EXPECT_EQ(r.level->levelCompleted, 1) << "a quiet period ends the level";

    // The completion banner, the newspaper, then the scoreboard's tally.
    r.run(8.1);
    auto* paper = dynamic_cast<rk::CanvasItem*>(r.level->getNodeOrNull("complete/newspaper"));
    ASSERT_NE(paper, nullptr);
    EXPECT_TRUE(paper->visible());
    r.level->clickedButton(0);
    r.run(5);
    auto* scores = dynamic_cast<rk::CanvasItem*>(r.level->getNodeOrNull("HighScores"));
    ASSERT_NE(scores, nullptr);
    EXPECT_TRUE(scores->visible());
    EXPECT_TRUE(r.f.shell.levels[2]) << "the tally unlocked level 2";
    EXPECT_GE(r.f.shell.saves, 1);
}

TEST(LevelOneStory, ThePoliceTimerStartsWithThePlayerAndSendsPoliceWhileThereIsHeat) {
    LevelOneRun r;
    r.run(4.8);
    r.story->raisePoliceStatus();
    r.run(kPolicePeriod + 0.1);
    std::size_t cars = 0;
    for (std::size_t i = 0; i < r.level->portal()->childCount(); ++i) {
        cars += r.level->portal()->child(i)->name().starts_with("Car_") &&
                dynamic_cast<FakeCar*>(r.level->portal()->child(i)) != nullptr;
    }
    EXPECT_EQ(cars, 1u) << "a police van from the level's van spawn points";
    EXPECT_TRUE(r.story->PigTimer().isStopped() == false);
    EXPECT_EQ(&r.story->PigTimer(), r.player->timer("PigTimer")) << "the story uses the player's own timer";
}

TEST(LevelOneStory, ThePlayersOwnCrimeAlertsThePoliceNearIt) {
    LevelOneRun r;
    r.run(4.8);
    ASSERT_FALSE(r.level->objPoliceID.empty());
    auto* cop = dynamic_cast<LoadedUnit*>(rk::instanceFromId(r.level->objPoliceID[0]));
    ASSERT_NE(cop, nullptr);
    cop->c.movementMode = 0;
    r.player->illegal(cop->position() + rk::Vec2{100, 0});
    EXPECT_EQ(cop->target, "Player");
    EXPECT_EQ(cop->c.localPoliceStatus, 1);
    EXPECT_EQ(cop->aiTicks, 1);
}

}  // namespace
}  // namespace game
