// Level 7, the laser-tag arena, from its real files: the minute waves along one coloured route, and the team
// portals' comrades on a capture-the-flag host.
#include <set>

#include "arena_fixture.h"

namespace game {
namespace {

using testing::ArenaRun;
using testing::CapitolUnit;

// The tests build an ArenaRun, step it through game time and then read the unit registry, the
// portals and the recorded network events. Wave units are picked out by the level-id range below,
// portal comrades by their whichPortal index. Successive run calls add up within a test, so each
// expected count depends on the seconds already played.
constexpr std::int64_t kWaveIdsFrom = 71001, kWaveIdsTo = 73999;

const std::set<std::string> kColours{"PINK1",   "PINK2",   "YELLOW1", "YELLOW2",
                                     "PURPLE1", "PURPLE2", "GREEN1",  "GREEN2"};

TEST(LevelSevenFiles, PassTheValidatorAndDefineEveryRouteTheWavesAndGuardsTake) {
    EXPECT_EQ(testing::validatorProblems(7), "");
    ArenaRun r(7);
    for (const std::string& name : kColours) EXPECT_NE(r.level->paths.byName(name), nullptr) << name;
    // The digit matters: portal guards take the route named "GUARD" plus their team number.
    for (const char* name : {"GUARD1", "GUARD2", "GUARD3", "GUARD4", "POST"}) {
        EXPECT_NE(r.level->paths.byName(name), nullptr) << name;
    }
}

TEST(LevelSevenWaves, EveryMinuteOneWaveFileRunsOneColouredRouteAndLaterWavesStackOnTheFirst) {
    ArenaRun r(7);
    // Stops half a second short of the minute; the next step reaches 60.5 s and the last 120.5 s,
    // so exactly one and then two waves are due.
    r.run(59.5);
    EXPECT_TRUE(r.fromIds(kWaveIdsFrom, kWaveIdsTo).empty());
    r.run(1);
    std::vector<CapitolUnit*> wave = r.fromIds(kWaveIdsFrom, kWaveIdsTo);
    ASSERT_EQ(wave.size(), 8u);
    const std::string route = wave.front()->c.pathIndex;
    EXPECT_TRUE(kColours.count(route)) << route;
    for (CapitolUnit* u : wave) EXPECT_EQ(u->c.pathIndex, route) << "one route for the whole wave";
    r.run(60);
    EXPECT_EQ(r.fromIds(kWaveIdsFrom, kWaveIdsTo).size(), 16u) << "the same ids are placed again";
}

TEST(LevelSevenWaves, AHostSendsWavesOnlyWithPlayerRecordsAndAnnouncesThem) {
    {
        ArenaRun r(7, kHost, 2);
        r.run(61);
        EXPECT_TRUE(r.fromIds(kWaveIdsFrom, kWaveIdsTo).empty()) << "no player record, no wave";
    }
    ArenaRun r(7, kHost, 2, {{2000, 2000}});
    r.run(61);
    // The host thins the crowd as it loads, and the portals' guards fight the wave as soon as it lands: what
    // counts is that every enemy made was announced.
    std::size_t announced = 0;
    // Only a positive "t" counts, so a "ce" with a negative type, or without one, adds nothing.
    for (const auto& e : r.s.net.eventsOf("ce")) announced += e.value("t", 0) > 0;
    EXPECT_GE(announced, 1u);
    EXPECT_LE(announced, 8u);
    EXPECT_LE(r.fromIds(kWaveIdsFrom, kWaveIdsTo).size(), announced);
}

TEST(LevelSevenWaves, AClientLoadsNothing) {
    ArenaRun r(7, kClient, 2);
    // Called directly instead of waiting out the minute, so an empty result cannot come from a
    // timer that has not fired yet.
    r.story->doLaserTagSpawn();
    r.run(0.1);
    EXPECT_TRUE(r.fromIds(kWaveIdsFrom, kWaveIdsTo).empty());
}

// The host player's announcements of portal comrades (the only "ce" that carries "h").
std::vector<nlohmann::ordered_json> portalEvents(const ArenaRun& r) {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& e : r.s.f.net.events) {
        // Tests that "h" is present, not that it is non-zero: capture the flag sends 0 there.
        if (e.value("a", "") == "ce" && e.contains("h")) out.push_back(e);
    }
    return out;
}

// The comrades waiting at portal `k`.
std::vector<Enemy*> atPortal(const ArenaRun& r, std::size_t k) {
    std::vector<Enemy*> out;
    for (Enemy* e : r.comrades()) {
        if (e->whichPortal == static_cast<int>(k)) out.push_back(e);
    }
    return out;
}

TEST(ArenaPortals, InCaptureTheFlagTeamPortalsSendGuardsOfTheirTeamAndHoldFiveAtMost) {
    ArenaRun r(7, kHost, 2, {{2000, 2000}});
    ASSERT_EQ(r.level->portals.size(), 4u);
    r.run(5.1);
    for (std::size_t k = 0; k < 4; ++k) {
        const std::vector<Enemy*> at = atPortal(r, k);
        ASSERT_EQ(at.size(), 1u) << "one comrade per portal per tick";
        const int team = r.level->portals[k].team;
        EXPECT_EQ(at[0]->team, team);
        EXPECT_TRUE(at[0]->enemyNPCActivated) << "guards are active at once";
        EXPECT_EQ(at[0]->pathIndexOld, "GUARD" + std::to_string(team));
        // The bound is the corner of a square reaching 60 either way on both axes, about 84.85,
        // plus a margin for rounding.
        EXPECT_LE(at[0]->position().distanceTo(r.level->portals[k].position), 60 * std::sqrt(2.0) + 1e-9);
    }
    const auto ce = portalEvents(r);
    ASSERT_EQ(ce.size(), 4u);
    EXPECT_EQ(ce.front().value("h", -1), 0);
    EXPECT_GE(ce.front().value("s", -1), 1);

    // This brings the clock to 35.1 s: seven 5-second ticks, of which five fill the slots and two
    // must add nobody.
    r.run(30);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(atPortal(r, k).size(), 5u) << "five slots, then none";
    // A recruit frees its slot, and the next tick fills it.
    Enemy* recruit = atPortal(r, 0).front();
    r.level->portals.release(recruit->instanceId());
    // Releasing the slot and clearing the index are separate steps; with the old index kept,
    // atPortal would still count the recruit and find six.
    recruit->whichPortal = -1;
    r.run(5);
    EXPECT_EQ(atPortal(r, 0).size(), 5u);
    EXPECT_EQ(atPortal(r, 1).size(), 5u);
}

TEST(ArenaPortals, InDeathmatchPortalComradesWaitToBeRecruited) {
    ArenaRun r(1, kHost, 1, {{2000, 2000}});
    ASSERT_FALSE(r.level->portals.empty());
    r.run(5.1);
    const std::vector<Enemy*> waiting = atPortal(r, 0);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_FALSE(waiting[0]->enemyNPCActivated);
    EXPECT_EQ(waiting[0]->pathIndexOld, "POST");
    EXPECT_NE(waiting[0]->triangle_updownstatus, -1) << "its recruit triangle shows";
    const auto ce = portalEvents(r);
    ASSERT_FALSE(ce.empty());
    EXPECT_EQ(ce.front().value("h", -1), 1);
    // The fallback is 0 because -1 is the expected value; falling back to -1 would let an event
    // without "s" pass.
    EXPECT_EQ(ce.front().value("s", 0), -1);
}

}  // namespace
}  // namespace game
