// Level 17 from its real files: the comrades' waves on the level timer (every minute, the big push with the
// third), none on a host, and the capitol's doors, which end the level and lead into level 18.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/loader/loaded_objects.h"
#include "game/story/story_texts.h"
#include "door_walk.h"
#include "level10_fixture.h"

namespace game {
namespace {

using testing::CapitolUnit;
using testing::WaveRun;

constexpr LevelId kStageFiveIds[] = {170049, 170060};  // the level ids of level17stage5.xml

int comrades(const WaveRun& r) {
    return r.count([](const CapitolUnit& u) { return u.c.enemyType == -1 || u.c.enemyType == -2; });
}

TEST(LevelSeventeenFiles, PassTheValidator) {
    std::vector<std::string> files;
    EXPECT_EQ(testing::levelProblems(17, &files), "");
    EXPECT_EQ(files, (std::vector<std::string>{"level17.xml", "level17stage4.xml", "level17stage5.xml",
                                               "level17map.json"}));
}

TEST(LevelSeventeenWaves, OfflineAMinuteApartWithTheBigPushOnTheThird) {
    WaveRun r(17);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(3600, 4700));
    r.loads.take();
    r.run(2.05);
    EXPECT_EQ(r.chat(), story_text::level17Intro);
    const int before = comrades(r);

    const std::vector<std::vector<std::string>> kTicks{
        {"level17stage5.xml"},
        {"level17stage5.xml"},
        {"level17stage4.xml", "level17stage5.xml"},
        {"level17stage5.xml"},
    };
    double now = 2.05;
    int fallen = 0;
    for (std::size_t i = 0; i < kTicks.size(); ++i) {
        SCOPED_TRACE(i);
        const double tick = 60.0 * static_cast<double>(i + 1);
        r.run(tick - 0.1 - now);
        EXPECT_TRUE(r.loads.take().empty());
        const int waiting = comrades(r);
        r.run(0.15);
        now = tick + 0.05;
        EXPECT_EQ(r.loads.take(), kTicks[i]);
        EXPECT_EQ(r.story->storySlot(31), static_cast<int>(i + 1));
        if (i == 0) {
            EXPECT_EQ(comrades(r), before + 8) << "stage 5's comrades";
        } else if (i == 2) {
            EXPECT_EQ(r.chat(), story_text::level17Stage4);
            EXPECT_EQ(comrades(r), waiting + 10 + fallen) << "the push, and stage 5 refills who fell";
        } else {
            EXPECT_EQ(comrades(r), waiting + fallen) << "stage 5 brings back only those who fell";
        }
        // Three of stage 5's comrades go down before the next wave: the level forgets them, so the file refills them.
        fallen = 0;
        r.level->registry.removeIf([&](const RegistryEntry& e) {
            auto* u = dynamic_cast<CapitolUnit*>(rk::instanceFromId(e.id));
            if (!u || u->c.enemyType >= 0 || e.mapId < kStageFiveIds[0] || e.mapId > kStageFiveIds[1] || fallen == 3) return false;
            u->queueFree();
            return ++fallen > 0;
        });
    }
}

TEST(LevelSeventeenWaves, OnAHostTheTimerTicksAndNothingLoads) {
    WaveRun r(17, 1, {{3600, 4700}, {3650, 4700}});
    r.loads.take();
    r.run(130);
    EXPECT_TRUE(r.loads.take().empty());
    EXPECT_EQ(r.story->storySlot(31), 0);
}

TEST(LevelSeventeenDoors, TheCapitolsDoorsAreLevelExitsIntoLevelEighteen) {
    WaveRun r(17);
    std::vector<rk::Vec2> destinations;
    for (Door* door : r.s.under<Door>("Door_")) destinations.push_back(door->destination);
    EXPECT_EQ(destinations, (std::vector<rk::Vec2>{{3360, 4464}, {5000, 5200}, {7770, 3696}}));
    // Walking into one ends the level at the touch.
    ASSERT_NE(r.player, nullptr);
    testing::walkIntoDoor(*r.level, *r.player, *r.s.under<Door>("Door_").at(1), [&r] { r.s.f.tree.frame(1.0 / 60); });
    EXPECT_EQ(r.level->levelCompleted, 1);
}

}  // namespace
}  // namespace game
