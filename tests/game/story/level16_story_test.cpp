// Level 16 from its real files: the twelve statues of the network, and the pyramid and the sun temple that fill
// as the players reach them, offline at once and on a host for every joined player.
#include <gtest/gtest.h>

#include "level20_fixture.h"
#include "level45_fixture.h"

namespace game {
namespace {

using testing::CapitolRun;
using testing::idsOf;
using testing::StageWatch;
using testing::stageFiles;

TEST(LevelSixteenFiles, PassTheValidator) {
    // The level, its two stage files and its map.
    testing::expectShippedLevelValid(16, 4);
}

TEST(LevelSixteenZones, ThePyramidAndTheSunLoadOnceInTheFirstPassInside) {
    CapitolRun r(16);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->forceLaser, 1);
    StageWatch watch(*r.level, stageFiles({"level16pyramid.xml", "level16sun.xml"}));
    struct Case {
        rk::Vec2 at;
        int slot;
        std::string file;
    };
    for (const Case& c : {Case{{4700, 9050}, 11, "level16pyramid.xml"}, Case{{4700, 7800}, 12, "level16sun.xml"}}) {
        r.moveTo(c.at, 1.0 / 60);
        EXPECT_EQ(r.story->storySlot(c.slot), 1) << c.file;
        EXPECT_EQ(watch.look(), std::set<std::string>{c.file});
        r.moveTo(c.at + rk::Vec2{20, 20}, 1);
        EXPECT_TRUE(watch.look().empty()) << c.file;
    }
}

TEST(LevelSixteenZones, TheHostTestsBothRowsForEveryRecordAndOtherLevelsHaveNeither) {
    CapitolRun r(16, 1);
    StageWatch watch(*r.level, stageFiles({"level16pyramid.xml", "level16sun.xml"}));
    r.s.net.records = {{4700, 9050}, {4700, 7800}};
    r.run(0.5);
    EXPECT_EQ(watch.look(), (std::set<std::string>{"level16pyramid.xml", "level16sun.xml"}));
    EXPECT_FALSE(r.s.net.eventsOf("ce").empty());

    CapitolRun other(20);
    ASSERT_NE(other.player, nullptr);
    other.player->LevelTimer->stop();
    other.moveTo({4700, 9050}, 0.5);
    other.moveTo({4700, 7800}, 0.5);
    EXPECT_EQ(other.story->storySlot(11), 0);
    EXPECT_EQ(other.story->storySlot(12), 0);
}

TEST(LevelSixteenStatues, TwelveStatuesOfTheNetworkStand) {
    CapitolRun r(16);
    const std::set<std::int64_t> ids = idsOf("level16.xml");
    int statues = 0;
    for (const RegistryEntry& e : r.level->registry.entries()) {
        auto* fields = dynamic_cast<LoadedCharacter*>(rk::instanceFromId(e.id));
        statues += fields && ids.count(e.mapId) && fields->characterFields().bannerType == 133;
    }
    EXPECT_EQ(statues, 12);
}

}  // namespace
}  // namespace game
