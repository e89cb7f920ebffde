// Level 6 from its real files: the zones, the golf scene, the tower collapse and its end, the fire wall and the
// rocket door, stepped frame by frame with the real player, props and fires.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy_links.h"
#include "game/loader/level_check.h"
#include "game/loader/level_map.h"
#include "game/net/network.h"
#include "game/world/boss_throwables.h"
#include "game/world/breakables.h"
#include "game/world/scenery.h"
#include "game/story/story_scenes.h"
#include "level45_fixture.h"
#include "level6_fixture.h"

namespace game::testing {
namespace {

// The shipped files are only read; a test that needs a damaged level works on a copy in the
// temporary directory.
const std::filesystem::path kLevels = std::filesystem::path(RK_TEST_DIR) / ".." / "data" / "levels";

TEST(LevelSixFiles, PassTheValidator) {
    for (int level : {6, 15}) {
        const LevelCheck check = checkLevel(kLevels, level);
        // `front()` is read only when the check failed, since a level that passes may have an
        // empty problem list.
        EXPECT_TRUE(check.ok()) << "level " << level << ": " << (check.ok() ? "" : check.problems.front());
    }
}

// The validator refuses a copy of a shipped level that lacks a door or route its story needs.
TEST(LevelSixFiles, ValidatorRefusesAMissingStoryDoorOrRoute) {
    namespace fs = std::filesystem;
    // Each line containing `dropLineWith` is left out of the copy, and `problem` is the text the
    // validator must then report.
    struct Case {
        int level;
        std::string dropLineWith, problem;
    };
    const std::vector<Case> cases{
        {6, "dx=\"1120\" dy=\"5100\"", "level6: no door to (1120, 5100)"},
        {6, "dx=\"1320\" dy=\"3520\"", "level6: no door to (1320, 3520)"},
        {6, "dx=\"1320\" dy=\"3050\"", "level6: no door to (1320, 3050)"},
        {11, "name=\"VELK\"", "level11: route VELK is missing"},
    };
    for (const Case& c : cases) {
        // The process id keeps test processes running side by side apart. Clearing the directory
        // first removes what an aborted case left behind, as a failed assertion returns before the
        // cleanup at the end.
        const fs::path dir = fs::temp_directory_path() / ("rk_levelcheck_story_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string prefix = "level" + std::to_string(c.level);
        for (const auto& entry : fs::directory_iterator(kLevels)) {
            const std::string name = entry.path().filename().string();
            // The digit check keeps a longer level number out: for prefix "level6" it takes
            // "level6.xml" but not a name starting with "level60". The cast is needed because
            // `isdigit` is undefined for negative values.
            if (name.starts_with(prefix) && !std::isdigit(static_cast<unsigned char>(name[prefix.size()]))) {
                fs::copy_file(entry.path(), dir / name);
            }
        }
        // The untouched copy must pass first, or the problem found below could come from the
        // copying and not from the dropped line.
        ASSERT_TRUE(checkLevel(dir, c.level).ok()) << c.problem;
        // Dropping the whole line keeps every other element on an odd node.
        std::ifstream in(dir / (prefix + ".xml"));
        std::string text, line;
        while (std::getline(in, line)) {
            if (line.find(c.dropLineWith) == std::string::npos) text += line + "\n";
        }
        // Closed before the same path is opened again for writing, which empties the file.
        in.close();
        // The temporary stream is flushed and closed at the end of this statement, so the
        // validator reads the complete file.
        std::ofstream(dir / (prefix + ".xml")) << text;
        const LevelCheck check = checkLevel(dir, c.level);
        std::string all;
        // One missing line may cause several problems, so the expected one is looked for among all
        // of them, in any order.
        for (const std::string& p : check.problems) all += p + "\n";
        EXPECT_NE(all.find(c.problem), std::string::npos) << c.problem << "\n" << all;
        fs::remove_all(dir);
    }
}

TEST(LevelSixFiles, OnlineSpawnPointsStandOnOpenGround) {
    LevelMap map;
    ASSERT_TRUE(loadLevelMap(6, map));
    Network net;
    // A copy, so the points added below don't change the network's own list.
    std::vector<rk::Vec2> points = net.fireStartPoints;
    // Late joiners and respawns after the boss room and the tower, and the teleport destinations.
    for (rk::Vec2 p : {rk::Vec2{970, 8500}, rk::Vec2{8000, 8250}, rk::Vec2{4376, 9520}, rk::Vec2{928, 8600},
                       rk::Vec2{7915, 8120}, rk::Vec2{940, 8550}}) {
        points.push_back(p);
    }
    for (rk::Vec2 p : points) {
        EXPECT_TRUE(p.x > 0 && p.y > 0 && p.x < map.size.x && p.y < map.size.y) << p.x << ", " << p.y;
        // Tests the four corners of a 120 px square around the point: for (970, 8500) these are x
        // 910 and 1030 with y 8440 and 8560. Something solid that lies between the corners isn't
        // noticed.
        for (double dx : {-60.0, 60.0}) {
            for (double dy : {-60.0, 60.0}) {
                EXPECT_EQ(map.solidAt(p + rk::Vec2{dx, dy}), nullptr) << p.x << ", " << p.y;
            }
        }
    }
}

// Offline the player's own position triggers the room; on the host the network records do, so
// there the records are set and the player isn't moved.
TEST(LevelSixZones, BossRoomRunsUntilItsSlotIsSetAndLoadsTheBossOnce) {
    {
        // Offline the boss room's scene starts with its cut-scene.
        FireRun r(6);
        r.moveTo({1100, 6300});
        EXPECT_EQ(r.slot(13), 1);
        EXPECT_EQ(r.slot(12), 210);
        EXPECT_EQ(r.story->lastCutScene, "zelvik");
    }
    {
        // The host: the boss comes at once and the clients are told once, however long the player stays.
        FireRun r(6, 1);
        r.net.records = {{1100, 6050}};
        r.run(1);
        EXPECT_EQ(r.slot(13), 1);
        EXPECT_EQ(r.units(50).size(), 1u);
        ASSERT_EQ(r.net.eventsOf("dl").size(), 1u);
        EXPECT_EQ(r.net.eventsOf("dl").front()["l"], 7);
        // The record still stands in the room for this second run, so a load that isn't latched
        // would show as a second boss or a second "dl".
        r.run(1);
        EXPECT_EQ(r.units(50).size(), 1u);
        EXPECT_EQ(r.net.eventsOf("dl").size(), 1u);
    }
}

TEST(LevelSixZones, PipelineChatAndPoliceComeTenSecondsAfterTheirZones) {
    {
        FireRun r(6);
        // `moveTo` itself runs 0.05 s, so the first check comes at 9.85 s and the second at 10.25
        // s, on either side of the ten seconds.
        r.moveTo({1300, 1900});
        r.run(9.8);
        EXPECT_EQ(r.chat().find("pipeline"), std::string::npos);
        r.run(0.4);
        EXPECT_NE(r.chat().find("pipeline"), std::string::npos);
    }
    {
        // The police zone first: the chat never comes, the squad does.
        FireRun r(6);
        // The level may already hold units of this type, so the squad is recognised by growth over
        // this count.
        const std::size_t cops = r.units(4).size();
        r.moveTo({900, 900});
        r.moveTo({1300, 1900});
        // Now 9.6 s have passed since the police zone was entered and 9.55 s since the pipeline
        // zone. The further second takes both past ten, so a chat that was still pending would
        // have appeared.
        r.run(9.5);
        EXPECT_EQ(r.units(4).size(), cops);
        r.run(1);
        EXPECT_GT(r.units(4).size(), cops);
        EXPECT_EQ(r.chat().find("pipeline"), std::string::npos);
        EXPECT_EQ(r.slot(7), 0);
    }
}

TEST(LevelSixGolf, InnerRectangleFirstStartsTheChaseAndTheSceneInOnePass) {
    FireRun r(6);
    ASSERT_FALSE(r.level->notables.empty());
    // A single step of 1/60 s must set slots 3, 4 and 10 together; a longer run would hide a scene
    // that needs a second pass.
    r.moveTo({6590, 1826}, 1.0 / 60);
    EXPECT_EQ(r.slot(3), 1);
    EXPECT_EQ(r.slot(4), 1);
    EXPECT_EQ(r.slot(10), 1);
    EXPECT_EQ(r.story->lastCutScene, "golf");
    EXPECT_NE(r.chat().find("golf course"), std::string::npos);

    // Both routes are looked up by name and must exist before they are dereferenced below.
    const auto golf = r.level->paths.find("SPACEGOLF");
    const auto veddick = r.level->paths.find("VEDDICK");
    ASSERT_TRUE(golf && veddick);
    int sent = 0;
    for (InstanceId id : r.level->notables) {
        auto* u = dynamic_cast<ChaseUnit*>(rk::instanceFromId(id));
        ASSERT_NE(u, nullptr);
        ASSERT_TRUE(u->routed);
        // Type 12 takes the VEDDICK route and every other notable SPACEGOLF.
        EXPECT_EQ(u->route, u->c.enemyType == 12 ? *veddick : *golf);
        EXPECT_EQ(u->c.movementMode, 3);
        EXPECT_EQ(u->oldMode, 3);
        EXPECT_EQ(u->speed, 200);
        // The nearest point of the route.
        const RoutePath& path = r.level->paths[u->route];
        // No point of the route may be nearer than the one chosen. Squared distances give the same
        // order, and equal ones are allowed because two points may tie.
        for (const RoutePoint& p : path.points) {
            EXPECT_GE(p.point.distanceSquaredTo(u->position()),
                      path.points[u->routeNext].point.distanceSquaredTo(u->position()));
        }
        ++sent;
    }
    EXPECT_GE(sent, 7);  // four cronies, two carts, the limousine

    // A second call leaves them alone.
    for (ChaseUnit* u : r.units()) u->routed = false;
    // The flags were just cleared by hand, so a unit marked as routed after this can only have
    // been sent by this call.
    r.story->continueGolfScene();
    for (ChaseUnit* u : r.units()) EXPECT_FALSE(u->routed);
}

TEST(LevelSixGolf, HostRunsTheRowsOnTheClockForTheRecords) {
    FireRun r(6, 1);
    // Only the second record is in the golf zone, which shows that one player there is enough. It
    // sets slot 4 but not slot 3, which needs a place further in.
    r.net.records = {{100, 100}, {6000, 1500}};
    r.run(0.5);
    EXPECT_EQ(r.slot(4), 1);
    EXPECT_EQ(r.slot(3), 0);
    EXPECT_EQ(r.story->lastCutScene, "golf");
    r.net.records = {{6500, 1800}};
    // Half a second and not a single frame, because the host checks its rows on a clock.
    r.run(0.5);
    EXPECT_EQ(r.slot(10), 1);
    ASSERT_FALSE(r.net.eventsOf("ch").empty());
    // The pipeline rows do not exist online.
    r.net.records = {{1300, 1900}, {900, 900}};
    // These are the two places that start the pipeline chat and the police offline, yet slots 7
    // and 8 must stay 0 here.
    r.run(0.5);
    EXPECT_EQ(r.slot(7), 0);
    EXPECT_EQ(r.slot(8), 0);
}

TEST(LevelSixFireWall, CreepsEastAndDragsOneGroupAtATime) {
    FireRun r(6);
    r.run(0.1);
    ASSERT_EQ(r.player->fires.size(), 172u);  // two pools offline
    // Taken after the first steps, so only the second run by `moveTo` counts: the wall creeps 20
    // px in it.
    const double start = r.player->fireX;
    r.moveTo({2100, 3200}, 1);
    EXPECT_NEAR(r.player->fireX - start, 20, 0.5);

    r.player->fireX = 1500;
    const int group = r.player->fireOn;
    r.story->doFires(*r.player);
    // Groups are taken in turn and wrap around: after group 3 comes group 0.
    const int moved = (group + 1) % 4;
    EXPECT_EQ(r.player->fireOn, moved);
    // A group owns five consecutive entries, of which the first four are placed. For group 2 these
    // are 10 to 13, and 14 is the parked one.
    for (int k = 5 * moved; k < 5 * moved + 4; ++k) {
        auto* fire = dynamic_cast<rk::Node2D*>(r.player->fires[static_cast<std::size_t>(k)].get());
        ASSERT_NE(fire, nullptr);
        // The fires gather around the wall's x but the player's y, so the wall follows the player
        // up and down.
        EXPECT_LE(std::abs(fire->position().x - 1500), 250);
        EXPECT_LE(std::abs(fire->position().y - 3200), 300);
    }
    // The fifth fire of a group stays parked.
    auto* parked = dynamic_cast<rk::Node2D*>(r.player->fires[static_cast<std::size_t>(5 * moved + 4)].get());
    EXPECT_EQ(parked->position(), (rk::Vec2{-500, -500}));

    // A place for the player, a place for the wall, and whether `doFires` should then move a
    // group.
    struct Case {
        rk::Vec2 at;
        double fireX;
        bool moves;
    };
    // At y 3200 a wall 1500 px behind the player moves nothing, while one 900 px behind does. In
    // the second and third cases it is only 100 px behind and still nothing moves, so distance
    // isn't the only condition.
    for (const Case& c : {Case{{3000, 3200}, 1500, false}, Case{{1000, 5000}, 900, false},
                          Case{{3000, 7000}, 2900, false}, Case{{2400, 3200}, 1500, true}}) {
        r.player->setPosition(c.at);
        r.player->fireX = c.fireX;
        const int before = r.player->fireOn;
        r.story->doFires(*r.player);
        // `fireOn` serves as the sign of a move: it steps by one modulo 4, so after a single call
        // it can't be back at its old value.
        EXPECT_EQ(r.player->fireOn != before, c.moves) << c.at.x << ", " << c.at.y;
    }
}

TEST(LevelSixTower, CollapseTeleportsPausesAndEndsAfterFiveSeconds) {
    FireRun r(6);
    r.run(0.1);
    // The collapse is expected to find slot 15 at 2 and bring it back to 0.
    r.setSlot(15, 2);
    auto* tower = dynamic_cast<Tower*>(r.level->vostrelTower.get());
    ASSERT_NE(tower, nullptr);
    // The door at the tower's foot.
    r.story->destinationEvents(*r.story->player(1), {7915, 8120});
    // No frame has run since the call, so all checks up to the pan cover what `destinationEvents`
    // does at once.
    EXPECT_EQ(r.slot(9), 1);
    EXPECT_EQ(r.slot(14), 1);
    EXPECT_EQ(r.slot(15), 0);
    EXPECT_TRUE(r.f.tree.isPaused());
    // The player lands near the destination and not exactly on it, hence the 60 px either way.
    EXPECT_LE(std::abs(r.player->position().x - 7915), 60);
    EXPECT_LE(std::abs(r.player->position().y - 8120), 60);
    EXPECT_GE(r.slot(1), 3);  // the clinic's nurses
    EXPECT_FALSE(tower->shaketimer()->isStopped());
    EXPECT_TRUE(tower->explosion()->visible());
    EXPECT_TRUE(tower->explosion()->isPlaying());
    EXPECT_TRUE(tower->ruin()->visible());
    auto* holder = r.player->cameraPosition();
    ASSERT_NE(holder, nullptr);
    r.run(1.5);
    // Halfway down the pan: 700 px below the top, relative to the player; the tower sinks while paused.
    EXPECT_NEAR(holder->position().y + r.player->position().y, 6644 + 700, 20);
    // The tower sinks 1400 px in 5 s, or 280 px each second, which makes 420 px after 1.5 s.
    EXPECT_NEAR(tower->body()->position().y, 1400 * 1.5 / 5, 20);

    // This reaches 4.9 s, just short of the end, and the next 0.2 s passes it at 5.1 s. Slot 5
    // marks the end of the scene.
    r.run(3.4);
    EXPECT_EQ(r.slot(5), 0);
    r.run(0.2);
    EXPECT_EQ(r.slot(5), 1);
    EXPECT_EQ(r.slot(14), 0);
    EXPECT_FALSE(r.f.tree.isPaused());
    EXPECT_TRUE(tower->shaketimer()->isStopped());
    EXPECT_FALSE(tower->explosion()->visible());
    EXPECT_TRUE(tower->ruin()->visible());
    EXPECT_NEAR(tower->body()->position().y, 1400, 1);

    // The street fires now: nothing west of 5500, the street below the tower east of it, one group kept.
    r.player->setPosition({5400, 8000});
    // Kept to show that, unlike the wall in the west, the street fires don't go through the groups
    // in turn.
    const int group = r.player->fireOn;
    auto* smoker = dynamic_cast<rk::Node2D*>(r.player->smokers.front().get());
    const rk::Vec2 smokeBefore = smoker->position();
    r.story->doFires(*r.player);
    // At x 5400 the player is still west of the limit, so the smoke stays exactly where it was.
    EXPECT_EQ(smoker->position(), smokeBefore);
    r.player->setPosition({6000, 8000});
    r.story->doFires(*r.player);
    EXPECT_EQ(r.player->fireOn, group);
    EXPECT_LE(std::abs(smoker->position().y - 6700), 50);
    EXPECT_LE(std::abs(smoker->position().x - 6000), 300);
}

TEST(LevelSixTower, PillarsFallWhileTheTowerShakesAndStopWithTheScene) {
    FireRun r(6);
    r.run(0.1);
    // Counts again on each call, because pillars are created and freed while the test runs.
    auto pillars = [&] { return r.under<Senate>("").size(); };
    r.player->setPosition({3000, 8000});
    r.story->insideCongressDoor();  // slots not set: nothing
    r.run(1.0 / 60);
    EXPECT_EQ(pillars(), 0u);

    // Slot 15 above 0 with slot 14 still 0 lets pillars fall; setting slot 14 below stops them
    // again.
    r.setSlot(15, 1);
    r.story->insideCongressDoor();
    r.run(1.0 / 60);
    const auto found = r.under<Senate>("");
    ASSERT_EQ(found.size(), 1u);
    const Senate* p = found.front();
    EXPECT_TRUE(p->isPillar());
    EXPECT_EQ(p->status, 2);
    // `direction.y` is the falling speed, 150 to 200 px per second.
    EXPECT_GE(p->direction.y, 150);
    EXPECT_LE(p->direction.y, 200);
    EXPECT_LE(std::abs(p->position().x - r.player->position().x), 300);
    EXPECT_GE(p->position().y, r.player->position().y - 500);
    // y grows downwards. A pillar starts 500 to 200 px above the player, and the frame just run
    // can add up to 200 / 60, about 3.3 px, to the lower limit.
    EXPECT_LE(p->position().y, r.player->position().y - 200 + 200.0 / 60);  // one frame of its fall
    // The level timer ticks keep dropping them.
    r.run(3);
    EXPECT_GT(pillars(), 2u);

    r.setSlot(14, 1);
    const std::size_t n = pillars();
    r.story->insideCongressDoor();
    r.run(1.0 / 60);
    // Not an exact match, because older pillars may disappear during the step; what matters is
    // that none is added.
    EXPECT_LE(pillars(), n);
}

// Here the call comes in through the level's enemy links and not from the story directly, and it
// must reach the same pillar code.
TEST(LevelSixTower, TheEnemiesLinkStartsTheCollapseOnLevelSixOnly) {
    {
        FireRun r(6);
        r.run(0.1);
        r.setSlot(15, 2);
        r.level->enemyLinks().insideCongressDoor(*r.player);
        r.run(1.0 / 60);
        EXPECT_EQ(r.under<Senate>("").size(), 1u);
        // Besides dropping the first pillar, the call must leave the timer running that drops the
        // next ones.
        EXPECT_FALSE(r.player->LevelTimer2->isStopped());
    }
    {
        // Elsewhere the default stays (and the story's own tick does not call back into the link).
        FireRun r(15);
        r.run(0.1);
        r.level->enemyLinks().insideCongressDoor(*r.player);
        r.story->insideCongressDoor();
        r.run(1.0 / 60);
        EXPECT_TRUE(r.under<Senate>("").empty());
    }
}

TEST(LevelSixTower, HostDropsPillarsOnlyOverRecordsInsideTheTower) {
    FireRun r(6, 1);
    r.run(0.1);
    r.setSlot(15, 2);
    // Comparisons with NaN are false, so a range test written as "not outside" would take such a
    // record for a player inside the tower.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    r.net.records = {{100, 100}, {3000, 3000}, {nan, nan}};
    // Several calls, so that a wrong choice among the records has more chances to show.
    for (int i = 0; i < 8; ++i) r.story->insideCongressDoor();
    EXPECT_TRUE(r.net.eventsOf("cs").empty());
    r.net.records = {{100, 100}, {3000, 8000}};
    for (int i = 0; i < 8; ++i) r.story->insideCongressDoor();
    const auto cs = r.net.eventsOf("cs");
    ASSERT_FALSE(cs.empty());
    for (const auto& e : cs) {
        EXPECT_EQ(e["s"], 2);
        EXPECT_TRUE(e["t"].get<std::string>().starts_with("pillar"));
        // Each pillar must belong to the second record, at (3000, 8000). No frame runs between the
        // calls and the check, so the start range of 7500 to 7800 needs no allowance for falling.
        EXPECT_LE(std::abs(e["x"].get<double>() - 3000), 300);
        EXPECT_GE(e["y"].get<double>(), 8000 - 500);
        EXPECT_LE(e["y"].get<double>(), 8000 - 200);
    }
}

TEST(LevelSixRocket, OpensOnceAfterTheTowerAndEndsTheFireWall) {
    FireRun r(6);
    r.run(0.1);
    r.player->setPosition({2500, 9800});
    // Slot 9 is still 0; the collapse sets it, and without it the rocket must change neither
    // slots, position nor fires.
    r.story->startRocketDoor();  // before the tower: nothing at all
    EXPECT_EQ(r.slot(6), 0);
    EXPECT_EQ(r.player->position(), (rk::Vec2{2500, 9800}));
    EXPECT_FALSE(r.player->fires.empty());

    r.setSlot(9, 1);
    // The node is fetched before the call because the list is empty afterwards. Its deletion flag
    // is then read before the next frame, while the node still exists.
    auto* fire = r.player->fires.front().get();
    ASSERT_NE(fire, nullptr);
    // Stunned just before the rocket: the stun still ends on time.
    r.player->gotHit("stun", {});
    ASSERT_EQ(r.player->isStunned, 1);
    r.story->startRocketDoor();
    EXPECT_EQ(r.slot(6), 1);
    EXPECT_EQ(r.slot(1), 1);
    // The landing place is the point (970, 8500) that the spawn point test checks for open ground,
    // with up to 60 px of spread.
    EXPECT_LE(std::abs(r.player->position().x - 970), 60);
    EXPECT_LE(std::abs(r.player->position().y - 8500), 60);
    EXPECT_TRUE(r.player->fires.empty());
    EXPECT_TRUE(r.player->smokers.empty());
    EXPECT_TRUE(fire->isQueuedForDeletion());
    r.run(0.1);
    // The units that were in the level are gone before the chasers arrive, so every unit found
    // later belongs to the chase.
    EXPECT_TRUE(r.units().empty());
    // The chasers 3 s later, along CHASE.
    r.run(3);
    // By now 3.1 s have run since the rocket. The stun has to end in that time although the player
    // was moved while stunned.
    EXPECT_EQ(r.player->isStunned, 0);
    const auto chasers = r.units();
    ASSERT_GE(chasers.size(), 3u);
    for (ChaseUnit* u : chasers) EXPECT_EQ(u->c.pathIndex, "CHASE");

    // A second use does nothing.
    r.player->setPosition({2500, 9800});
    r.story->startRocketDoor();
    // An exact match is enough to show that there was no second trip, as a landing would put the
    // player near x 970.
    EXPECT_EQ(r.player->position(), (rk::Vec2{2500, 9800}));
}

// Each player stands 20 px to one side of x 970, so they don't overlap.
TEST(LevelSixRocket, TwoPlayersLandSideBySide) {
    FireRun r(6, 0, true);
    r.run(0.1);
    r.setSlot(9, 1);
    r.story->startRocketDoor();
    EXPECT_EQ(r.level->player1()->position(), (rk::Vec2{950, 8500}));
    ASSERT_NE(r.level->player2(), nullptr);
    EXPECT_EQ(r.level->player2()->position(), (rk::Vec2{990, 8500}));
}

TEST(LevelSixRocket, OutsideCooperativePlayTheHostOnlySetsTheSlots) {
    // Role 1 with game mode 1: a host, but not in mode 0, which the other host tests use.
    FireRun r(6, 1, false, 1);
    r.run(0.1);
    r.setSlot(9, 1);
    r.player->setPosition({2500, 9800});
    r.story->startRocketDoor();
    // The slot is recorded, but the player stays put and no "dl" goes out to the clients.
    EXPECT_EQ(r.slot(6), 1);
    EXPECT_EQ(r.player->position(), (rk::Vec2{2500, 9800}));
    EXPECT_TRUE(r.net.eventsOf("dl").empty());
}


TEST(StorySequences, DiskTurnsEveryIntactScreenToThePirateChannel) {
    FireRun r(6);
    r.run(0.1);
    std::vector<Window*> screens;
    for (InstanceId id : r.level->tvList) {
        // Entries of the list that aren't a `Window` are passed over.
        if (auto* w = dynamic_cast<Window*>(rk::instanceFromId(id))) screens.push_back(w);
    }
    ASSERT_GE(screens.size(), 2u);
    Window* broken = nullptr;
    Window* vostrel = nullptr;
    for (Window* w : screens) {
        // One screen already showing VOSTREL is kept as the intact one, and the first showing
        // something else is shot to pieces, so the two can't be the same.
        if (w->picture()->animation() == "VOSTREL") vostrel = w;
        if (!broken && w->picture()->animation() != "VOSTREL") broken = w;
    }
    ASSERT_TRUE(broken && vostrel);
    // The limit of 20 shots lets a screen that never breaks fail the check below, where an open
    // loop would hang.
    for (int i = 0; i < 20 && broken->picture()->animation() != "TV_broken"; ++i) broken->gotShot();
    ASSERT_EQ(broken->picture()->animation(), "TV_broken");

    r.story->doDisk();
    // A broken screen must stay broken; only the intact one changes its picture, type, size and
    // speed.
    EXPECT_EQ(broken->picture()->animation(), "TV_broken");
    EXPECT_EQ(vostrel->picture()->animation(), "PIRATE");
    EXPECT_EQ(vostrel->windowType, "PIRATE");
    EXPECT_EQ(vostrel->scale(), (rk::Vec2{1.3, 1.3}));
    EXPECT_NEAR(vostrel->picture()->speedScale(), 0.2, 1e-9);
}

TEST(StorySequences, LateJoinersSeeThePirateChannelOnTheListedKindsOnly) {
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    // The first 14 names, VOSTREL to MARS, are the kinds to be replaced; PIRATE is among them and
    // simply stays. The last four must be left alone, and the lower-case "vostrel" shows that case
    // matters.
    for (const char* t : {"VOSTREL", "ROME", "LASERTAG", "2A", "BTB", "LEVEL3", "PEPE", "Q", "REDPILL", "VIRUS",
                          "CAPITOL", "PIRATE", "DYSTOPIA", "MARS", "TV", "RB", "3P", "vostrel"}) {
        records.push_back({{"j", "1"}, {"t", t}});
    }
    // Two odd records follow at indexes 18 and 19: one without "t" and one where it is a number.
    // Neither may throw or be changed.
    records.push_back({{"j", "1"}});
    records.push_back({{"j", "1"}, {"t", 7}});
    pirateWindowRecords(records);
    for (std::size_t k = 0; k < 14; ++k) EXPECT_EQ(records[k]["t"], "PIRATE") << k;
    EXPECT_EQ(records[14]["t"], "TV");
    EXPECT_EQ(records[15]["t"], "RB");
    EXPECT_EQ(records[16]["t"], "3P");
    EXPECT_EQ(records[17]["t"], "vostrel");
    // `contains` rather than a lookup, since the point is that the key isn't added.
    EXPECT_FALSE(records[18].contains("t"));
    EXPECT_EQ(records[19]["t"], 7);
}

TEST(StorySequences, HostTowerAnnouncesTheClinicAndTellsTheClients) {
    FireRun r(6, 1);
    r.run(0.1);
    r.setSlot(15, 2);
    r.story->destinationEvents(*r.story->player(1), {7915, 8120});
    // Offline the same call pauses the tree; a host has to keep it running for the other players.
    EXPECT_FALSE(r.f.tree.isPaused());
    const auto dl = r.net.eventsOf("dl");
    ASSERT_FALSE(dl.empty());
    EXPECT_EQ(dl.front()["l"], 4);
    int nurses = 0;
    // The default covers events without an "a" entry, which would otherwise make the lookup fail.
    // Both "cn" and "ce" count as a unit being announced.
    for (const auto& e : r.net.events) nurses += e.value("a", "") == "cn" || e.value("a", "") == "ce";
    EXPECT_GE(nurses, 3);
    EXPECT_EQ(r.slot(9), 1);
}


TEST(StorySequences, RoofRunsOnceAndTheFloodComesFromTheRoof) {
    CapitolRun r(5);
    r.story->startRoof();
    // Slot 12 is what sends the flood to the roof, and slot 11 is the flood's tick count, here
    // after its first step.
    EXPECT_EQ(r.story->storySlot(11), 1);
    EXPECT_EQ(r.story->storySlot(12), 1);
    EXPECT_EQ(r.copiesOf(50108), 1);
    r.run(2);
    // Two seconds leave time for further ticks, so at least two arrivals show that the flood keeps
    // coming without another call.
    EXPECT_GE(r.arrivalsNear({7374, 1432}, 40, 40), 2);
    // The door and the network may both ask: the second call does nothing.
    r.story->startRoof();
    r.run(1.0 / 60);
    // Still one copy after a frame has run, so nothing was added late by the second call either.
    EXPECT_EQ(r.copiesOf(50108), 1);
}

}  // namespace
}  // namespace game::testing
