// Level 18 from its real files: the capitol's wings with level 18's files and slot, the rush and the press, the
// comrades the level timer pours in, the final door, the move into the final fight and the throne scene.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/level_widgets.h"
#include "game/story/final_scenes.h"
#include "game/story/story_texts.h"
#include "door_walk.h"
#include "level20_fixture.h"
#include "level45_fixture.h"

namespace game {
namespace {

using testing::CapitolRun;
using testing::CapitolUnit;

// Plays level 18 through its wings, comrade waves and final room by moving the player or the
// host's records, calling the spawner or the final scenes directly, and reading story slots and
// units back. Slot 11 counts the wave ticks and becomes -1 once they are used up, slot 16 marks
// the final fight, and slot 14 stops the waves outside it. Tests that count other things stop the
// level timer first, so that arriving comrades don't disturb them. Hostiles are counted by side,
// west of 4110 or east of 5880, and those between belong to neither count.
int hostilesWhere(const CapitolRun& r, bool west) {
    int n = 0;
    for (CapitolUnit* u : r.units()) {
        n += u->c.enemyType > 0 && (west ? u->position().x < 4110 : u->position().x > 5880);
    }
    return n;
}

// The comrades that came in at run time (negative map ids, friendly types).
std::vector<CapitolUnit*> arrivals(const CapitolRun& r) {
    std::vector<CapitolUnit*> out;
    for (CapitolUnit* u : r.units()) {
        if (u->c.objMapID < 0 && (u->c.enemyType == -1 || u->c.enemyType == -2) && u->name().starts_with("NPC_")) {
            out.push_back(u);
        }
    }
    return out;
}

TEST(LevelEighteenFiles, PassTheValidator) {
    // The level, its five stage files and its map.
    testing::expectShippedLevelValid(18, 7);
}

TEST(LevelEighteenStory, OfflineTheWingsUseTheirOwnSlotAndFiles) {
    CapitolRun r(18);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(5000, 3000));
    EXPECT_EQ(r.player->policeStatus, 4);
    r.player->LevelTimer->stop();  // no comrades pouring in
    // A baseline, since the check after loading is for 16 more than were there at the start. The
    // east check below uses no baseline: its whole count must be 16.
    const int westAtStart = hostilesWhere(r, true);

    r.moveTo({3000, 1600});
    EXPECT_EQ(r.story->storySlot(26), 1);
    EXPECT_EQ(r.story->storySlot(3), 0) << "offline level 18 keeps the left wing in slot 26";
    EXPECT_EQ(hostilesWhere(r, true), westAtStart + 16);

    r.moveTo({7000, 1600});
    // Filling one wing clears the other's slot, which is what lets the left file load again on the
    // way back.
    EXPECT_EQ(r.story->storySlot(26), 0);
    EXPECT_EQ(r.story->storySlot(4), 1);
    EXPECT_EQ(hostilesWhere(r, false), 16);
    const std::size_t withBoth = r.level->registry.size();

    // Back west with nobody fallen: the left file loads again and creates nothing new.
    r.moveTo({3000, 1600});
    EXPECT_EQ(r.story->storySlot(26), 1);
    EXPECT_EQ(hostilesWhere(r, true), westAtStart + 16);
    // Slot 26 shows that the load ran again, and the unchanged registry size shows that units
    // still alive were not created twice.
    EXPECT_EQ(r.level->registry.size(), withBoth);
}

TEST(LevelEighteenStory, TheInnerChamberStartsNoFloodAndTheRushAndPressLoadOnce) {
    CapitolRun r(18);
    ASSERT_NE(r.player, nullptr);
    r.player->LevelTimer->stop();  // no comrades pouring in
    r.moveTo({5880, 1500});
    EXPECT_EQ(r.level->insideCapitolDoor.get(), nullptr);
    EXPECT_EQ(r.story->storySlot(11), 0);

    r.moveTo({2800, 500});
    EXPECT_EQ(r.story->storySlot(2), 1);
    EXPECT_EQ(r.chat(), story_text::level5Rush);
    int zombies = 0;
    // isZombie is summed as a number, so this counts the zombies among the units.
    for (CapitolUnit* u : r.units()) zombies += u->c.isZombie;
    EXPECT_EQ(zombies, 10);

    r.moveTo({4600, 1100});
    EXPECT_EQ(r.story->storySlot(0), 1);
    EXPECT_EQ(r.chat(), story_text::level5Press);
    const std::size_t withPress = r.level->registry.size();
    // Walks through both places a second time; a repeated load would make the registry grow.
    r.moveTo({2800, 500});
    r.moveTo({4600, 1100});
    EXPECT_EQ(r.level->registry.size(), withPress);
}

TEST(LevelEighteenStory, TheHostWithEveryoneInTheHouseWingFillsTheSenateWing) {
    CapitolRun r(18, 1);
    auto& records = r.s.net.records;
    // Both records lie east of 5880, so slot 4 must be set, while slot 3, the left wing's, stays
    // 0.
    records = {{7000, 1600}, {7200, 1700}};
    r.run(0.5);
    EXPECT_EQ(r.story->storySlot(4), 1);
    EXPECT_EQ(r.story->storySlot(3), 0);
    EXPECT_GT(hostilesWhere(r, true), 0);
    EXPECT_FALSE(r.s.net.eventsOf("ce").empty()) << "the host announces what it loads";
}

TEST(LevelEighteenWaves, ComradesComeThroughThePortalsAlongTheirTwoRoutes) {
    CapitolRun r(18);
    ASSERT_NE(r.player, nullptr);
    // The extra half second keeps the check away from a tick's edge, so exactly 20 ticks have been
    // counted. The bounds below then allow one to six comrades a tick on average.
    r.run(20.5);
    const std::vector<CapitolUnit*> came = arrivals(r);
    EXPECT_EQ(r.story->storySlot(11), 20) << "one tick a second";
    EXPECT_GE(came.size(), 20u);
    for (CapitolUnit* u : came) EXPECT_EQ(u->name(), "NPC_" + std::to_string(u->instanceId())) << "its own id";
    EXPECT_LE(came.size(), 120u);

    std::set<std::string> routes;
    bool shield = false, comrade = false;
    for (CapitolUnit* u : came) {
        routes.insert(u->c.pathIndex);
        // Starts huge, so a level without portals fails the check. The distance is the larger of
        // the two axis offsets, which means each comrade must stand within a square reaching 60 px
        // from some portal's centre.
        double nearest = 1e9;
        for (const Portal& p : r.level->portals) {
            const rk::Vec2 d = u->position() - p.position;
            nearest = std::min(nearest, std::max(std::abs(d.x), std::abs(d.y)));
        }
        EXPECT_LE(nearest, 60.0) << u->name();
        if (u->c.enemyType == -1) {
            comrade = true;
            EXPECT_EQ(u->c.movementMode, 3);
            EXPECT_EQ(u->c.var7.x, -5) << "a spawned marching comrade";
        } else {
            shield = true;
            EXPECT_EQ(u->c.movementMode, 4);
        }
    }
    EXPECT_TRUE(shield && comrade);
    // Comparing whole sets demands that both routes occur and that no third one does.
    EXPECT_EQ(routes, (std::set<std::string>{"UPPER RIGHT", "ALL AROUND"}));
}

TEST(LevelEighteenWaves, TheWavesEndAfterTheirCapOrTheDarkBossAndResumeOnlyInTheFinalFight) {
    CapitolRun r(18);
    ASSERT_NE(r.player, nullptr);
    rk::Timer& timer = *r.player->LevelTimer;

    // The 180th tick still spawns, then the count closes and the timer stops.
    r.story->setStorySlot(11, 179);
    std::size_t before = arrivals(r).size();
    r.story->spawnAntifa18();
    EXPECT_EQ(r.story->storySlot(11), -1);
    EXPECT_GT(arrivals(r).size(), before);
    EXPECT_TRUE(timer.isStopped());
    before = arrivals(r).size();
    r.story->spawnAntifa18();
    EXPECT_EQ(arrivals(r).size(), before);

    // During the final fight the cap no longer holds: about six ticks in ten bring comrades to the final room.
    std::set<const CapitolUnit*> earlier;
    for (CapitolUnit* u : arrivals(r)) earlier.insert(u);
    // The counter is still -1 from the cap, so whatever spawns from here on does so because of
    // slot 16 alone.
    r.story->setStorySlot(16, 1);
    int spawningTicks = 0;
    for (int t = 0; t < 200; ++t) {
        const std::size_t n = arrivals(r).size();
        r.story->spawnAntifa18();
        // Counts ticks that brought anyone, not the comrades themselves. At six in ten, 200 ticks
        // give about 120, and the limits leave 25 either way for chance.
        spawningTicks += arrivals(r).size() > n;
    }
    EXPECT_GT(spawningTicks, 95);
    EXPECT_LT(spawningTicks, 145);
    for (CapitolUnit* u : arrivals(r)) {
        // Comrades from before the final fight came in elsewhere and would fail the position
        // check.
        if (earlier.count(u)) continue;
        EXPECT_LE(std::abs(u->position().x - 1333), 100.0);
        EXPECT_LE(std::abs(u->position().y - 1624), 100.0);
    }

    // Slot 14 stops them outside the final fight.
    r.story->setStorySlot(16, 0);
    // Reopens the counter and restarts the timer, so that slot 14 is the only thing left that can
    // stop the waves. The count must stay at 5, neither advanced nor closed.
    r.story->setStorySlot(11, 5);
    r.story->setStorySlot(14, 1);
    timer.start(1);
    r.story->spawnAntifa18();
    EXPECT_TRUE(timer.isStopped());
    EXPECT_EQ(r.story->storySlot(11), 5);
}

TEST(LevelEighteenWaves, TheHostWaitsForASecondPlayerAndAnnouncesEverySkin) {
    CapitolRun r(18, 1);
    r.s.net.records = {{5000, 3000}};
    r.story->spawnAntifa18();
    EXPECT_EQ(r.story->storySlot(11), 0) << "alone, the host spawns nothing";
    EXPECT_TRUE(arrivals(r).empty());
    // The timer isn't stopped for lack of players but set to a new wait, so the waves can begin
    // once somebody joins.
    const double retry = r.player->LevelTimer->waitTime();
    EXPECT_GE(retry, 1);
    EXPECT_LE(retry, 3) << "it looks again within one to three seconds";

    r.s.net.records.push_back({5100, 3000});
    for (int t = 0; t < 30; ++t) r.story->spawnAntifa18();
    const auto created = r.s.net.eventsOf("ce");
    std::size_t friendly = 0, signs = 0;
    for (const auto& e : created) {
        // An event without a type reads as 0 and is skipped with the hostile ones.
        const int t = e.value("t", 0);
        if (t != -1 && t != -2) continue;
        ++friendly;
        ASSERT_TRUE(e.contains("k") && e.contains("hu")) << e.dump();
        const int hu = e["hu"].get<int>(), k = e["k"].get<int>();
        EXPECT_GE(k, 0);
        EXPECT_LE(k, 3);
        // A non-zero "hu" is allowed only for type -2, and then only 1 or 2.
        EXPECT_TRUE(hu == 0 || (hu >= 1 && hu <= 2 && t == -2));
        if (e.contains("sk")) {
            EXPECT_EQ(t, -1);
            EXPECT_GE(e["sk"].get<int>(), -74);
            EXPECT_LE(e["sk"].get<int>(), -70);
            // The host's own comrade carries the sign the clients are told of.
            auto* unit = dynamic_cast<CapitolUnit*>(rk::instanceFromId(e["i"].get<std::uint64_t>()));
            ASSERT_TRUE(unit) << e.dump();
            auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(unit->c.holdingSign));
            ASSERT_TRUE(sign) << "a comrade told of as \"sk\" holds a real sign";
            EXPECT_EQ(sign->parent(), unit);
            EXPECT_EQ(sign->signType, std::to_string(e["sk"].get<int>()));
            ++signs;
        }
    }
    // Without this, a run that gave out no signs would pass the checks above without testing them.
    EXPECT_GT(signs, 0u);
    // One creation event for each comrade on the host: none goes unannounced and none is announced
    // twice.
    EXPECT_EQ(friendly, arrivals(r).size());
    EXPECT_EQ(r.story->storySlot(11), 30);
}

TEST(LevelEighteenFinal, TheFinalDoorClearsTheCapitolAndBringsInBothBosses) {
    CapitolRun r(18);
    ASSERT_NE(r.player, nullptr);
    r.player->LevelTimer->stop();
    r.moveTo({2150, 1700});
    auto frame = [&r] { r.s.f.tree.frame(1.0 / 60); };
    testing::walkIntoDoor(*r.level, *r.player, {1352, 1600}, frame);
    // The fade is already running at the touch, while the player's new position is checked only
    // after a further second.
    EXPECT_TRUE(r.player->tweenbackground->isActive());
    r.run(1);
    EXPECT_EQ(r.player->position(), rk::Vec2(1352, 1600));
    EXPECT_EQ(r.story->storySlot(16), 1);
    EXPECT_EQ(r.story->storySlot(7), 1);
    for (CapitolUnit* u : r.units()) {
        if (u->c.enemyType > 0) {
            EXPECT_LT(u->position().x, 2000) << "only the final room's guard is left";
        }
    }
    EXPECT_TRUE(testing::hasType(*r.level, 50) && testing::hasType(*r.level, 61)) << "the main boss and the Dark boss";
    EXPECT_EQ(r.s.scenes.calls, std::vector<std::string>{"wake"});
}

TEST(LevelEighteenFinal, BeginFinal18MovesThePlayersIntoTheFinalRoom) {
    {
        CapitolRun r(18);
        ASSERT_NE(r.player, nullptr);
        // The node may be missing, so its checks are conditional. It is shown first because
        // otherwise a cover that was hidden all along would pass.
        auto* black = dynamic_cast<rk::CanvasItem*>(r.level->getNodeOrNull("blackbackground"));
        if (black) black->show();
        FinalScenes(*r.story).beginFinal18();
        const rk::Vec2 d = r.player->position() - FinalScenes::kFinal18;
        EXPECT_LE(std::max(std::abs(d.x), std::abs(d.y)), 60.0);
        const rk::Vec2 back = r.player->connectionRespawnPosition - FinalScenes::kFinal18;
        EXPECT_LE(std::max(std::abs(back.x), std::abs(back.y)), 40.0);
        if (black) {
            EXPECT_FALSE(black->visible());
        }
    }
    CapitolRun two(18, 0, true);
    FinalScenes(*two.story).beginFinal18();
    // Two players are set 40 px apart, 20 to each side of 1352, the x at which the final door sets
    // down a single one.
    EXPECT_EQ(two.story->player(1)->body().position(), rk::Vec2(1332, 1600));
    EXPECT_EQ(two.story->player(2)->body().position(), rk::Vec2(1372, 1600));
}

TEST(LevelEighteenFinal, WakingTheDarkBossHurlsOneDeskAndNeedsALiveBoss) {
    CapitolRun r(18);
    ASSERT_NE(r.player, nullptr);
    const std::size_t desks = r.level->objSenate.size();
    ASSERT_EQ(desks, 6u);
    // Two ids that must do nothing: -1 names no object, and the player's id resolves to a live
    // object that is no Enemy. All six desks have to remain after both calls.
    r.level->corvath = -1;
    FinalScenes(*r.story).wakeFinalBoss();
    r.level->corvath = static_cast<std::int64_t>(r.player->instanceId());  // not an enemy
    FinalScenes(*r.story).wakeFinalBoss();
    EXPECT_EQ(r.level->objSenate.size(), desks);

    std::unique_ptr<Enemy> made = makeEnemy("EnemyDarkcorvath");
    ASSERT_NE(made, nullptr);
    made->setPosition({1300, 800});
    // The portal takes ownership and hands back a plain pointer. The boss has to be in the tree
    // with its id stored in corvath before the next call, which then uses up one desk.
    Enemy* boss = r.level->portal()->addChild(std::move(made));
    r.level->corvath = static_cast<std::int64_t>(boss->instanceId());
    FinalScenes(*r.story).wakeFinalBoss();
    EXPECT_EQ(r.level->objSenate.size(), desks - 1);
}

}  // namespace
}  // namespace game
