// Level 8 from its real files: the district chat zones, the march's spawn stages, and the liberal march that
// the level timer sends up the LIBERAL route (its kinds, its places, its cap and the host's announcements).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "game/story/open_map_texts.h"
#include "level8_open_map_run.h"

namespace game {
namespace {

using testing::MapUnit;
using testing::OpenMapRun;
namespace text = story_text;

TEST(LevelEightFiles, PassTheValidatorAndCountTheNineRiotTrucks) {
    EXPECT_EQ(testing::levelProblems(8), "");
    OpenMapRun r(8);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(2100, 7800));
    EXPECT_EQ(r.level->allRT.size(), 9u);
    EXPECT_TRUE(r.level->paths.find("LIBERAL").has_value());
}

TEST(LevelEightZones, TheRiotLineShowsTheHordesLineAndSetsBothSlots) {
    OpenMapRun r(8);
    // A frame in the zone is not enough: these zones wait for the 0.4-s clock.
    r.player->setPosition({4700, 4650});
    r.run(1.0 / 60);
    EXPECT_EQ(r.slot(31), 0);
    r.run(0.5);
    EXPECT_EQ(r.slot(31), 1);
    EXPECT_EQ(r.slot(5), 1);
    EXPECT_EQ(r.chat(), text::level8Hordes);
    // Slot 6's band touches the same corner of the map only outside the riot line.
    EXPECT_EQ(r.slot(6), 0);
}

TEST(LevelEightZones, TheMarchStageOnlyMovesNorthAndInOrder) {
    OpenMapRun r(8);
    r.moveTo({3000, 1950});  // the northern band first: nothing
    EXPECT_EQ(r.slot(13), 0);
    r.moveTo({3037, 3600});
    EXPECT_EQ(r.slot(13), 1);
    r.moveTo({1800, 1950});  // inside the offline band's west end
    EXPECT_EQ(r.slot(13), 2);
    r.moveTo({3037, 3600});
    EXPECT_EQ(r.slot(13), 2);
}

TEST(LevelEightZones, TheHostTestsEveryRecordWithItsOwnRectangles) {
    OpenMapRun r(8, 1);
    r.s.net.records = {{100, 100}, {5300, 5200}, {5300, 5200}};
    r.run(0.5);
    // The poll-watcher zone by the offline rectangle (the host's own had its bounds swapped), announced once.
    EXPECT_EQ(r.slot(4), 1);
    int echoes = 0;
    for (const auto& e : r.s.net.eventsOf("ch")) echoes += e.value("s", "") == text::level8PollWatchers;
    EXPECT_EQ(echoes, 1);

    // The host's northern band starts further east.
    r.story->setStorySlot(13, 1);
    r.s.net.records = {{100, 100}, {1800, 1950}};
    r.run(0.5);
    EXPECT_EQ(r.slot(13), 1);
    r.s.net.records = {{100, 100}, {2700, 1950}};
    r.run(0.5);
    EXPECT_EQ(r.slot(13), 2);
}

// One marcher of a scripted tick: its draw r (0 to 9) and the kind it must turn into.
struct Marcher {
    int r;
    int type;
    bool sign = false;
};

// The reals a tick of `spawnLiberals` draws, in order: the count, then per marcher its kind, the next period,
// the gate at the southern start (the first), the jitter, its skin or sign when it has one, its registry marker.
std::vector<double> tickDraws(const std::vector<Marcher>& plan, bool south = true) {
    std::vector<double> d{(static_cast<double>(plan.size()) - 1) / 5};
    for (const Marcher& m : plan) {
        d.insert(d.end(), {m.r / 10.0 + 0.05, 0.5});
        if (south) d.push_back(0.1);
        d.insert(d.end(), {0.5, 0.5});
        if (m.type == -1 || m.sign) d.push_back(0.99);
        d.push_back(0.5);
    }
    return d;
}

TEST(LevelEightMarch, APatrolTakesTheRestOfItsTickButOnlyAmongTheFirstThree) {
    struct Case {
        const char* what;
        std::vector<Marcher> plan;
    };
    const std::vector<Case> cases = {
        {"patrol first", {{1, -5}, {0, -5}, {5, -5}, {2, -5}}},
        {"patrol third", {{0, -4}, {3, -4, true}, {1, -5}, {5, -5}}},
        {"r 1 as the fourth", {{0, -4}, {9, -4}, {6, -4}, {1, -4}, {5, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenMapRun r(8);
        rk::ScriptedRandom script(tickDraws(c.plan));
        r.story->level().setRandom(&script);
        r.story->spawnLiberals();
        const std::vector<MapUnit*> marchers = r.spawned();
        ASSERT_EQ(marchers.size(), c.plan.size());
        for (std::size_t i = 0; i < marchers.size(); ++i) {
            EXPECT_EQ(marchers[i]->c.enemyType, c.plan[i].type) << i;
            EXPECT_EQ(marchers[i]->c.holdingSign != 0, c.plan[i].sign) << i;
        }
        EXPECT_EQ(r.slot(11), 1);
    }
}

TEST(LevelEightMarch, EachKindIsSetUpForTheRouteAtTheStageOfTheMarch) {
    OpenMapRun r(8);
    rk::ScriptedRandom script(tickDraws({{5, -1}, {2, -4, true}, {1, -5}}, false));
    r.story->level().setRandom(&script);
    r.story->setStorySlot(13, 1);
    r.story->spawnLiberals();
    const std::vector<MapUnit*> m = r.spawned();
    ASSERT_EQ(m.size(), 3u);
    for (std::size_t i = 0; i < m.size(); ++i) {
        MapUnit* u = m[i];
        EXPECT_EQ(u->c.pathIndex, "LIBERAL");
        EXPECT_EQ(u->position(), rk::Vec2(2541, 3600));
        EXPECT_EQ(u->name(), "NPC_" + std::to_string(u->instanceId()));
        const RegistryEntry* e = r.level->registry.find(u->instanceId());
        ASSERT_NE(e, nullptr);
        EXPECT_LE(e->mapId, -1);
        EXPECT_GE(e->mapId, -10000);
    }
    // The comrade: slower, marked, skinned, activated and shown.
    EXPECT_EQ(m[0]->c.movementMode, 3);
    EXPECT_EQ(m[0]->oldMode, 3);
    EXPECT_EQ(m[0]->c.var7.x, -5);
    EXPECT_EQ(m[0]->speed, 85);
    EXPECT_EQ(m[0]->c.clientSkin, 3);
    EXPECT_TRUE(m[0]->c.triangleShown);
    EXPECT_TRUE(m[0]->c.enemyNPCActivated);
    // The sign is the liberal's own child, of the kind drawn (-70 at the top of the draw).
    EXPECT_EQ(m[1]->c.movementMode, 4);
    auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(m[1]->c.holdingSign));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->parent(), m[1]);
    EXPECT_EQ(sign->signType, "-70");
    // The patrol joins the police list.
    EXPECT_TRUE(r.level->objPoliceID.contains(m[2]->instanceId()));
    EXPECT_FALSE(r.level->objPoliceID.contains(m[1]->instanceId()));
}

TEST(LevelEightMarch, TheHostAnnouncesEachMarcherAndWaitsForCompany) {
    OpenMapRun r(8, 1);
    r.s.net.records = {{2100, 7800}};
    r.story->spawnLiberals();
    EXPECT_TRUE(r.spawned().empty());
    EXPECT_EQ(r.slot(11), 0);
    const double retry = r.story->LevelTimer().waitTime();
    EXPECT_GE(retry, 1);
    EXPECT_LE(retry, 2.5);

    r.s.net.records.push_back({2200, 7800});
    rk::ScriptedRandom script(tickDraws({{5, -1}, {2, -4, true}, {0, -4}}));
    r.story->level().setRandom(&script);
    r.story->spawnLiberals();
    const auto ce = r.s.net.eventsOf("ce");
    ASSERT_EQ(ce.size(), 3u);
    const std::vector<MapUnit*> m = r.spawned();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ce[i].value("i", std::uint64_t{0}), m[i]->instanceId());
        EXPECT_EQ(ce[i].value("s", -1), 0);
        EXPECT_EQ(ce[i].value("x", 0), std::lround(m[i]->position().x));
    }
    EXPECT_EQ(ce[0].value("t", 0), -1);
    EXPECT_EQ(ce[0].value("k", 0), 3);
    EXPECT_FALSE(ce[1].contains("k"));
    EXPECT_EQ(ce[1].value("sk", 0), -70);
    EXPECT_FALSE(ce[2].contains("k"));
    EXPECT_FALSE(ce[2].contains("sk"));
}

TEST(LevelEightMarch, TheMarchEndsAfterTwoHundredTicksOrWhenTheDarkBossComes) {
    OpenMapRun r(8);
    r.story->setStorySlot(11, 199);
    r.story->spawnLiberals();
    EXPECT_EQ(r.slot(11), -1);
    const std::size_t last = r.spawned().size();
    EXPECT_GT(last, 0u);
    // The last tick restarted the timer for its marchers; the next one stops it for good.
    EXPECT_FALSE(r.story->LevelTimer().isStopped());
    r.story->spawnLiberals();
    EXPECT_TRUE(r.story->LevelTimer().isStopped());
    EXPECT_EQ(r.spawned().size(), last);

    OpenMapRun boss(8);
    boss.story->setStorySlot(14, 1);
    boss.run(5);
    EXPECT_TRUE(boss.spawned().empty());
    EXPECT_TRUE(boss.story->LevelTimer().isStopped());
}

TEST(LevelEightMarch, TheLevelTimerMarchesFromTheSouthThenFromWhereTheMarchHasGot) {
    OpenMapRun r(8);
    r.run(2.4);
    EXPECT_TRUE(r.spawned().empty());
    r.run(6);
    const std::vector<MapUnit*> south = r.spawned();
    ASSERT_FALSE(south.empty());
    for (MapUnit* u : south) {
        EXPECT_NEAR(u->position().y, 7636, 10);
        const double x = u->position().x;
        EXPECT_TRUE(std::abs(x - 1696) <= 20 || std::abs(x - 2051) <= 20 || std::abs(x - 2460) <= 20) << x;
    }
    r.moveTo({3037, 3600});
    const std::size_t before = r.spawned().size();
    r.run(6);
    const std::vector<MapUnit*> all = r.spawned();
    ASSERT_GT(all.size(), before);
    for (std::size_t i = before; i < all.size(); ++i) EXPECT_NEAR(all[i]->position().y, 3600, 10);
}

}  // namespace
}  // namespace game
