// Level 15 from its real files: the fire wall that follows the player, the road built ahead from the chunks,
// the cat attack, the militia vehicles from the left and the bike bombers (with level 11's host rule).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "engine/core/timer.h"
#include "game/loader/level_check.h"
#include "game/world/vehicle_prop.h"
#include "level6_fixture.h"

namespace game::testing {
namespace {

// Drives a loaded level 15 by stepping the clock, moving the player and calling the spawners
// directly, then reads the outcome from the units, the registry and the player's numbered story
// slots. The first two tests exercise the bare chunk rules, and the road tests check the same sums
// on placed scenes. Slot 20 lists the chunks placed so far, slot 21 the vehicles' instance ids,
// and slot 11 counts the bombers' ticks. Distance triggers are probed from both sides, a few px
// short and then a few px past. Several tests script or seed the random source so that their draws
// repeat.
TEST(HighwayRules, ChunkShiftLinesTheStreetsUp) {
    struct Case {
        int number;
        double exitStreetY, offsetY, nextExit;
    };
    // The cases chain: chunk 6 starts from the 1200 that chunk 4 leaves, and chunk 2 from the -240
    // that chunk 1 leaves. The offset is the old exit street minus the chunk's own entry street,
    // so chunk 2, entered at 2600 and left at 2480, gets -240 - 2600 = -2840 and exits at -2840 +
    // 2480 = -360.
    for (const Case& c : {Case{4, 1040, -1400, 1200}, Case{1, 1040, -1560, -240}, Case{6, 1200, -560, 2440},
                          Case{2, -240, -2840, -360}}) {
        const ChunkShift s = chunkShift(c.number, c.exitStreetY);
        EXPECT_EQ(s.offsetY, c.offsetY) << c.number;
        EXPECT_EQ(s.exitStreetY, c.nextExit) << c.number;
    }
}

TEST(HighwayRules, TheNextChunkIsNeverTheCurrentOne) {
    rk::SeededRandom random(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Cycles the current chunk through 1 to 6, so the exclusion is tried for each of them.
        const int current = 1 + i % 6;
        const int next = drawNextChunk(current, random);
        EXPECT_NE(next, current);
        EXPECT_GE(next, 1);
        EXPECT_LE(next, 6);
        seen.insert(next);
    }
    // Guards against a draw that avoids repeats by never handing out some chunk at all.
    EXPECT_EQ(seen.size(), 6u);
}

TEST(HighwayWall, ReachesAStandingPlayerAndIsPulledUpBehindARunningOne) {
    FireRun r(15);
    rk::ScriptedRandom noTrucks({0.9});  // no militia vehicle runs the standing player over
    r.story->level().setRandom(&noTrucks);
    r.run(0.1);
    ASSERT_EQ(r.player->fires.size(), 172u);
    const double x = r.player->position().x;
    const double fireX = r.player->fireX;
    ASSERT_LT(fireX, x);
    // The wall covers 40 px a second here, so this is the time it needs to touch the player. The
    // checks fall 0.3 s before that moment, about 12 px short, and 0.2 s after it, about 8 px
    // past.
    const double reach = (x - fireX) / 40;  // difficulty 2
    r.run(reach - 0.3);
    EXPECT_LT(r.player->fireX, x);
    r.run(0.5);
    EXPECT_GE(r.player->fireX, x);

    r.moveTo({5000, 1040}, 0.5);
    // The wall may trail by 2400 px at most. The tolerance of 25 leaves room for the 20 px it can
    // advance by itself in half a second.
    EXPECT_NEAR(r.player->fireX, 5000 - 2400, 25);
}

TEST(HighwayRoad, ChunksJoinAheadOfThePlayerAndCarryTheirObjects) {
    FireRun r(15);
    r.run(0.1);
    const std::size_t startUnits = r.units().size();
    ASSERT_GT(startUnits, 0u);
    // The road first ends at 6800 and grows once the player is within 500 px of that end, so 6290
    // must change nothing and 6310 must place a chunk.
    r.moveTo({6290, 1040}, 0.5);
    EXPECT_EQ(r.player->maxMapMax, 6800);
    EXPECT_TRUE(r.player->storyCompleted[20].list.empty());

    r.moveTo({6310, 1040}, 0.5);
    ASSERT_EQ(r.player->storyCompleted[20].list.size(), 1u);
    const int first = static_cast<int>(r.player->storyCompleted[20].list[0]);
    EXPECT_EQ(r.level->maxCurrent, first);
    const HighwayChunk& c = highwayChunk(first);
    EXPECT_EQ(r.player->maxMapMax, 6800 + c.width);
    // The same shift as in the rules test, with 1040 as the start chunk's exit street. Slot 14
    // keeps the new exit street in level coordinates, slot 15 in the chunk's own.
    EXPECT_EQ(r.player->maxOffsetY, 1040 - c.entryY);
    EXPECT_EQ(r.slot(14), static_cast<int>(1040 - c.entryY + c.exitY));
    EXPECT_EQ(r.slot(15), static_cast<int>(c.exitY));
    auto* scene = dynamic_cast<rk::Node2D*>(r.level->maxHandle[static_cast<std::size_t>(first)].get());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->position(), (rk::Vec2{6800, 1040 - c.entryY}));

    // The start chunk's hostiles are gone; the new chunk's first one stands on the joined street.
    bool found = false;
    for (ChaseUnit* u : r.units()) {
        EXPECT_FALSE(u->c.objMapID > 15000 && u->c.objMapID < 15100) << "left behind: " << u->c.objMapID;
        // Each chunk's objects have a block of 100 ids: chunk 2 starts at 15201, while 15001 to
        // 15099 belong to the start chunk.
        if (u->c.objMapID == 15001 + 100 * first) {
            found = true;
            EXPECT_EQ(u->position(), (rk::Vec2{6800 + 800, 1040 - 60}));
        }
    }
    EXPECT_TRUE(found);

    // The next one comes 500 px before the new end.
    const double end = r.player->maxMapMax;
    r.moveTo({end - 510, r.player->position().y}, 0.5);
    EXPECT_EQ(r.player->storyCompleted[20].list.size(), 1u);
    r.moveTo({end - 490, r.player->position().y}, 0.5);
    ASSERT_EQ(r.player->storyCompleted[20].list.size(), 2u);
    EXPECT_NE(static_cast<int>(r.player->storyCompleted[20].list[1]), first);
    EXPECT_EQ(r.player->maxMapMaxY, r.player->maxOffsetY);
}

TEST(HighwayRoad, TheChunkUnderThePlayerIsNeverMovedAhead) {
    FireRun r(15);
    rk::ScriptedRandom two({0.2});  // every draw asks for chunk 2, so every other placement must take another
    r.story->level().setRandom(&two);
    r.run(0.1);
    for (int placement = 1; placement <= 9; ++placement) {
        const int under = r.level->maxCurrent;
        // Held as a node reference rather than a raw pointer, so that the check after the move can
        // tell whether the scene was freed. Nine placements over six chunks force at least one
        // chunk to be used again, which is when a scene still underfoot could be moved.
        const rk::NodeRef<rk::Node2D> node =
            dynamic_cast<rk::Node2D*>(r.level->maxHandle[static_cast<std::size_t>(under)].get());
        ASSERT_TRUE(node) << "placement " << placement;
        const rk::Vec2 before = node->position();
        r.moveTo({r.player->maxMapMax - 490, r.player->position().y}, 0.5);
        ASSERT_EQ(r.player->storyCompleted[20].list.size(), static_cast<std::size_t>(placement));
        EXPECT_NE(r.level->maxCurrent, under) << "placement " << placement;
        ASSERT_TRUE(node);
        EXPECT_EQ(node->position(), before) << "placement " << placement;
    }
}

TEST(HighwayRoad, TheCatAttackComesOncePerPlacementFiveThousandSixHundredIntoChunkTwo) {
    FireRun r(15);
    rk::ScriptedRandom two({0.2});  // every draw: chunk 2, no truck
    r.story->level().setRandom(&two);
    r.run(0.1);
    r.moveTo({6310, 1040}, 0.5);
    ASSERT_EQ(r.level->maxCurrent, 2);
    auto cats = [&] {
        int n = 0;
        for (ChaseUnit* u : r.units()) n += u->c.objMapID > 15290 && u->c.objMapID < 15300;
        return n;
    };
    // The height is chunk 2's exit street on this road: 1040 - 2600 + 2480 = 920. The trigger lies
    // at 6800 + 5600 = 12400, between this stop and the next.
    r.moveTo({6800 + 5590, 1040 - 2600 + 2480}, 0.5);
    EXPECT_EQ(cats(), 0);
    r.moveTo({6800 + 5610, 1040 - 2600 + 2480}, 0.5);
    EXPECT_EQ(r.slot(22), 1);
    EXPECT_EQ(cats(), 6);
    // Written in the chunk's coordinates: the first of them 6400 px into it, on its street.
    bool first = false;
    for (ChaseUnit* u : r.units()) {
        if (u->c.objMapID == 15291) first = u->position() == rk::Vec2{6800 + 6400, 1040 - 2600 + 2480 - 80};
    }
    EXPECT_TRUE(first);
    // The player stays past the trigger for another second; with slot 22 already set, no second
    // pack may appear.
    r.run(1);
    EXPECT_EQ(cats(), 6);
}

TEST(HighwayTrucks, MilitiaPickupBringsItsRidersAndFiveSlotsAreRecycled) {
    FireRun r(15);
    r.run(0.1);
    rk::ScriptedRandom pickup({0.9});  // the militia pickup (kind 6)
    r.story->level().setRandom(&pickup);
    auto militia = [&] {
        std::vector<Car*> out;
        for (Car* c : r.under<Car>("Car_")) {
            if (c->isMover == "militia") out.push_back(c);
        }
        return out;
    };
    r.story->spawnTruckLeft();
    r.run(1.0 / 60);
    auto cars = militia();
    ASSERT_EQ(cars.size(), 1u);
    Car* car = cars.front();
    EXPECT_EQ(car->carType, 6);
    EXPECT_EQ(car->isMover, "militia");
    EXPECT_EQ(car->flip_h, "right");
    ASSERT_EQ(car->riders.size(), 2u);
    // Riders are kept as instance ids, and each rider's isAttached holds the car's id in return.
    // Both directions have to agree.
    for (std::uint64_t id : car->riders) {
        auto* rider = dynamic_cast<ChaseUnit*>(rk::instanceFromId(id));
        ASSERT_NE(rider, nullptr);
        EXPECT_EQ(rider->c.movementMode, 6);
        EXPECT_EQ(rider->c.isAttached, static_cast<std::int64_t>(car->instanceId()));
        EXPECT_EQ(rider->name(), "Enemy_" + std::to_string(id));
    }
    for (const RegistryEntry& e : r.level->registry.entries()) {
        if (e.id == car->riders[0] || e.id == car->riders[1]) {
            EXPECT_EQ(e.enemyType, 7);
        }
    }
    EXPECT_EQ(static_cast<std::uint64_t>(r.player->storyCompleted[21].list[0]), car->instanceId());

    // With the first pickup this makes six vehicles for five slots. Indices 0 to 4 hold ids, and
    // index 5 must keep its -1.
    for (int i = 0; i < 5; ++i) r.story->spawnTruckLeft();
    r.run(1.0 / 60);
    const std::vector<double> full = r.player->storyCompleted[21].list;
    // All five on screen: the sixth drives with no slot.
    EXPECT_EQ(militia().size(), 6u);
    for (int k = 0; k < 5; ++k) EXPECT_GT(full[static_cast<std::size_t>(k)], 0);
    EXPECT_EQ(full[5], -1);

    auto* far = dynamic_cast<Car*>(rk::instanceFromId(static_cast<std::uint64_t>(full[2])));
    ASSERT_NE(far, nullptr);
    // Pushed far to the left, the vehicle in slot 2 becomes the one to recycle. The next spawn
    // queues it for deletion and reuses its slot, while its neighbour in slot 1 keeps its id. No
    // frame runs in between, so the old car can still be inspected.
    far->setPosition(far->position() + rk::Vec2{-5000, 0});
    r.story->spawnTruckLeft();
    EXPECT_TRUE(far->isQueuedForDeletion());
    EXPECT_NE(r.player->storyCompleted[21].list[2], full[2]);
    EXPECT_EQ(r.player->storyCompleted[21].list[1], full[1]);
}

TEST(BikeBombers, ComeBehindThePlayerUntilFourHundredTicks) {
    FireRun r(15);
    r.run(0.1);
    const rk::Vec2 at = r.player->position();
    r.setSlot(11, 10);
    // Remembers who was there already, so that the checks below apply only to units from this one
    // tick.
    const std::set<InstanceId> before = r.unitIds();
    r.story->spawnBikeBomberZombies();
    EXPECT_EQ(r.slot(11), 11);
    int spawned = 0;
    for (ChaseUnit* u : r.units()) {
        if (before.count(u->instanceId())) continue;
        ++spawned;
        EXPECT_LE(std::abs(u->position().x - (at.x - 400)), 40);
        EXPECT_LE(std::abs(u->position().y - at.y), 40);
        EXPECT_EQ(u->c.movementMode, 1);
        EXPECT_EQ(u->oldMode, 1);
        EXPECT_EQ(u->c.processRegardless, 1);
        EXPECT_TRUE(u->c.enemyType >= 1 && u->c.enemyType <= 3);
    }
    EXPECT_GE(spawned, 1);
    EXPECT_LE(spawned, 3);
    EXPECT_FALSE(r.player->LevelTimer->isStopped());

    // The 400th tick still spawns, then the timer stops for good.
    r.setSlot(11, 399);
    const std::size_t last = r.units().size();
    r.story->spawnBikeBomberZombies();
    EXPECT_EQ(r.slot(11), -1);
    EXPECT_TRUE(r.player->LevelTimer->isStopped());
    EXPECT_GT(r.units().size(), last);
    const std::size_t after = r.units().size();
    // With the counter at -1, a direct call must neither spawn nor restart the timer.
    r.story->spawnBikeBomberZombies();
    EXPECT_EQ(r.units().size(), after);
    EXPECT_TRUE(r.player->LevelTimer->isStopped());
}

TEST(BikeBombers, HostSkipsAPlayerWithAnotherCloseBehind) {
    StoryFixture s;
    s.open(11, 1);
    // The player at 1500 has the other one 500 px behind and is passed over, so the bombers have
    // to appear around 1000 - 400 = 600. Twenty calls give a wrong choice many chances to show.
    s.net.records = {{1000, 1000}, {1500, 1000}};
    for (int i = 0; i < 20; ++i) s.story->spawnBikeBomberZombies();
    const auto ce = s.net.eventsOf("ce");
    ASSERT_FALSE(ce.empty());
    for (const auto& e : ce) {
        EXPECT_LE(std::abs(e["x"].get<double>() - 600), 41);
        EXPECT_EQ(e["zo"], 1);
    }
    for (FakeUnit* u : s.under<FakeUnit>("Enemy_")) {
        EXPECT_EQ(u->pathName, "VELK");
        EXPECT_EQ(u->mode, 4);
        EXPECT_EQ(u->oldMode, 4);
    }

    // A record without a usable position is never the one they come behind.
    s.net.events.clear();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only the second record can be chosen, which puts the bombers around 3000 - 400 = 2600.
    s.net.records = {{nan, 1000}, {3000, 500}};
    for (int i = 0; i < 20; ++i) s.story->spawnBikeBomberZombies();
    ASSERT_FALSE(s.net.eventsOf("ce").empty());
    for (const auto& e : s.net.eventsOf("ce")) EXPECT_LE(std::abs(e["x"].get<double>() - 2600), 41);
}


TEST(HighwayFiles, EachChunkIsCheckedAgainstItsOwnMap) {
    const auto folder = std::filesystem::temp_directory_path() / ("rk_chunks_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const char* text) { std::ofstream(folder / name) << text; };
    write("level15map.json", R"({"name":"a","size":[1000,1000],"ground":"x","areas":[],"solids":[],"decor":[]})");
    // Both level files put their object at (150, 150), which lies inside this building, while the
    // first map has none. Checking both files against one map would therefore give either no
    // complaint or one about level15.xml too.
    write("level15bmap.json", R"({"name":"b","size":[1000,1000],"ground":"x","areas":[],
        "solids":[{"kind":"building","rect":[100,100,200,200]}],"decor":[]})");
    write("level15.xml", "<level>\n  <object type=\"STARTPOSITION\" x=\"150\" y=\"150\"/>\n</level>\n");
    write("level15b.xml",
          "<level>\n  <object type=\"ENEMY_COP\" id=\"15101\" x=\"150\" y=\"150\" movementmode=\"1\"/>\n</level>\n");
    const LevelCheck check = checkLevel(folder, 15);
    // The problems are already held in check, so the folder can go before any expectation is
    // tested.
    std::filesystem::remove_all(folder);
    int inside = 0;
    for (const std::string& p : check.problems) {
        EXPECT_EQ(p.find("level15.xml"), std::string::npos) << p;
        inside += p.find("level15b.xml") != std::string::npos && p.find("inside a building") != std::string::npos;
    }
    EXPECT_EQ(inside, 1);
}

}  // namespace
}  // namespace game::testing
