// Level start: files read by level and role, carried counters, start placement by mode, first fog reveal.
#include <gtest/gtest.h>

#include "level_fakes.h"

namespace game {
namespace {

using testing::LevelFixture;

// Checks what a level has done by the time open() returns: files read, players placed, counters
// restored, scenery and interface set up. The tests share one shape: fill in a LevelFixture's
// fakes, open a level, then read the players, the registry, the scene or the recorded calls,
// without stepping a frame. Settings made after open() would come too late for the start. File
// loading is table-driven, with a FilesCase giving the level, network role and mode and the exact
// list of files expected; the other tests each build their own fixtures, so no state passes
// between them.
struct FilesCase {
    const char* name;
    int level, role, mode;
    std::vector<std::string> files;
};

// Carries only the parameter; the LevelFixture is built in the test body, so the role and mode can
// be set before the level opens.
class LevelFiles : public ::testing::TestWithParam<FilesCase> {};

// Compares whole vectors, so a missing file, an extra one, a changed order or a lost " +announce"
// each fail the row.
TEST_P(LevelFiles, AreReadInOrderForTheRole) {
    const FilesCase& c = GetParam();
    LevelFixture f;
    f.net.role = c.role;
    f.net.mode = c.mode;
    f.open(c.level);
    EXPECT_EQ(f.loader.files, c.files);
}

// Rows come in contrasts that differ in role, mode or level: level 4 adds its stage file offline
// but not as a host, and level 1 in capture the flag reads level1net.xml first as a host but not
// as a client. Level 11 has no such flag file, and 21 must load nothing at all. The last argument
// names each test after its row, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Level, LevelFiles,
    ::testing::Values(
        FilesCase{"Plain", 11, 0, 0, {"level11.xml"}},
        FilesCase{"Level4OfflineAddsStageOne", 4, 0, 0, {"level4.xml", "level4stage1.xml"}},
        FilesCase{"Level4HostNoStage", 4, 1, 0, {"level4.xml"}},
        FilesCase{"Level5HostAnnouncesQzone", 5, 1, 0, {"level5.xml", "level5qzone.xml +announce"}},
        FilesCase{"Level5ClientOnlyItsFile", 5, 2, 0, {"level5.xml"}},
        FilesCase{"Level19HostBosses", 19, 1, 0, {"level19.xml", "level19bosses.xml"}},
        FilesCase{"CaptureTheFlagHost", 1, 1, 2, {"level1net.xml", "level1.xml"}},
        FilesCase{"CaptureTheFlagClientReadsNoFlagFile", 1, 2, 2, {"level1.xml"}},
        FilesCase{"CaptureTheFlagUnlistedLevel", 11, 1, 2, {"level11.xml"}},
        FilesCase{"DeathmatchHostNoFlagFile", 1, 1, 1, {"level1.xml"}},
        FilesCase{"OutOfRangeLoadsNothing", 21, 0, 0, {}}),
    [](const ::testing::TestParamInfo<FilesCase>& info) { return std::string(info.param.name); });

// Both rounds offer the same carried values, so the marker alone decides the outcome. The values
// differ from the defaults checked in the first branch (health 42 against 100, weapon 6 against
// 1), so a counter copied without the marker would show.
TEST(LevelStart, CarriedCountersComeBackOnlyWithTheMarker) {
    for (int marker : {kNoCarryOver, 10}) {
        LevelFixture f;
        f.shell.carried.weaponEquipped = 6;
        f.shell.carried.health = 42;
        f.shell.carried.ammoBricks = 7;
        f.shell.carried.statsCash = 99;
        f.shell.carried.statsStreak = 4;
        // The password value travels with the counters: the level takes it from the shell only
        // when the marker is set.
        f.shell.cheat = 1;
        MainGame* level = f.open(5, marker);
        LevelPlayer* p = level->player1();
        if (marker == kNoCarryOver) {
            EXPECT_EQ(p->weaponEquipped, 1);
            EXPECT_EQ(p->health, 100);
            EXPECT_EQ(p->ammoBricks, 0);
            EXPECT_EQ(level->enteredPasswordReal, 0);
            EXPECT_TRUE(p->maskGun()->visible());
        } else {
            // The carried state must show on the player as well as in its counters: maskGun goes
            // and the shield appears.
            EXPECT_EQ(p->weaponEquipped, 6);
            EXPECT_EQ(p->health, 42);
            EXPECT_EQ(p->ammoBricks, 7);
            EXPECT_EQ(p->statsCash, 99);
            EXPECT_EQ(p->statsStreak, 4);
            EXPECT_EQ(level->enteredPasswordReal, 1);
            EXPECT_FALSE(p->maskGun()->visible());
            EXPECT_TRUE(p->shield()->visible());
        }
    }
}

// The two sets hold different amounts, 3 and 8, so giving both players one set or swapping them
// fails. The second player has no camera node, and HUD1 takes the place of HUD.
TEST(LevelStart, TwoPlayersGetTheirOwnCarriedCopies) {
    LevelFixture f;
    f.shell.twoPlayer = 2;
    f.shell.carried.ammoSoups = 3;
    f.shell.carried2.ammoSoups = 8;
    MainGame* level = f.open(5, 10);
    // An ASSERT, because the lines below dereference player 2.
    ASSERT_NE(level->player2(), nullptr);
    EXPECT_EQ(level->player1()->ammoSoups, 3);
    EXPECT_EQ(level->player2()->ammoSoups, 8);
    EXPECT_EQ(level->player2()->name(), "Player2");
    EXPECT_EQ(level->player2()->cameraPosition(), nullptr);
    EXPECT_FALSE(testing::shown(level, "HUD"));
    EXPECT_TRUE(testing::shown(level, "HUD1"));
}

// Covers three cases: no start point, a start point alone, and a start point overridden by a
// carried destination. The first shows that a destination has no effect unless the level also has
// a start point.
TEST(LevelStart, CooperativePlacementUsesTheStartPointOrTheDestination) {
    {
        LevelFixture f;  // no start point in the level file: nothing moves, no snap
        MainGame* level = f.open(5, 10, {500, 600});
        EXPECT_EQ(level->player1()->position(), (rk::Vec2{}));
        EXPECT_EQ(level->player1()->cameraSnaps(), 0u);
    }
    {
        LevelFixture f;
        f.loader.start = rk::Vec2{100, 200};
        MainGame* level = f.open(3);
        EXPECT_EQ(level->player1()->position(), (rk::Vec2{100, 200}));
        EXPECT_EQ(level->player1()->cameraSnaps(), 1u);
    }
    {
        LevelFixture f;
        f.shell.twoPlayer = 2;
        f.loader.start = rk::Vec2{100, 200};
        // The loader first puts the players at x 100 and 130. The destination then replaces that,
        // with the pair spread 30 px to either side of it: 500 - 30 = 470 and 500 + 30 = 530.
        MainGame* level = f.open(18, 10, {500, 600});
        EXPECT_EQ(level->player1()->position(), (rk::Vec2{470, 600}));
        EXPECT_EQ(level->player2()->position(), (rk::Vec2{530, 600}));
    }
}

// The start point and the destination lie far apart, so the test can tell which one each placement
// used: comrades gather at the first, the player goes to the second.
TEST(LevelStart, CarriedDestinationLeavesLevel5ComradesAroundTheStartPoint) {
    LevelFixture f;
    f.loader.start = rk::Vec2{1000, 1000};
    MainGame* level = f.open(5, 10, {5000, 5000});
    ASSERT_EQ(level->registry.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        // The registry's lists run in parallel: entry k of objIndexID and of mapIds belong to the
        // same comrade. The stored id has to lead back to a live node.
        auto* npc = dynamic_cast<rk::Node2D*>(rk::instanceFromId(level->registry.objIndexID[k]));
        ASSERT_NE(npc, nullptr);
        // Measures the distance and not the point, because the angle around the start point is
        // drawn; the tolerance absorbs rounding.
        EXPECT_NEAR(npc->position().distanceTo({1000, 1000}), 30.0, 1e-9);
        EXPECT_EQ(npc->name(), "NPC_" + std::to_string(npc->instanceId()));
        EXPECT_FALSE(level->registry.objMapID().contains(level->registry.mapIds[k]));
    }
    EXPECT_EQ(level->enemyCounter, 4);
    EXPECT_EQ(level->player1()->position(), (rk::Vec2{5000, 5000}));
    EXPECT_EQ(level->player1()->policeStatus, 4);
}

TEST(LevelStart, OneComradeInFourCarriesAShield) {
    LevelFixture f;
    // The type draws are the 1st, 3rd, 5th and 7th values: 0.6, 0.1, 0.9 and 0.55 become 2.4, 0.4,
    // 3.6 and 2.2, cut to 2, 0, 3 and 2. Only a 2 gives the shielded type -2; the 0 and the 3 give
    // -1. An extra draw per comrade would shift the sequence and break the expected types.
    f.loader.start = rk::Vec2{0, 0};
    // Per comrade: the type draw over [0, 4] (cut), then the angle.
    f.random = rk::ScriptedRandom({0.6, 0.1, 0.1, 0.5, 0.9, 0.5, 0.55, 0.5});
    MainGame* level = f.open(5);
    ASSERT_EQ(level->registry.size(), 4u);
    EXPECT_EQ(level->registry.objEnemyType[0], -2);
    EXPECT_EQ(level->registry.objEnemyType[1], -1);
    EXPECT_EQ(level->registry.objEnemyType[2], -1);
    EXPECT_EQ(level->registry.objEnemyType[3], -2);
}

// A start point is set, as in the offline tests that get four comrades, so the empty registry
// comes from the client role.
TEST(LevelStart, ClientsNeverPlaceLevel5Comrades) {
    LevelFixture f;
    f.net.role = 2;
    f.loader.start = rk::Vec2{0, 0};
    MainGame* level = f.open(5);
    EXPECT_TRUE(level->registry.empty());
}

TEST(LevelStart, OnlineModesPlaceAtNetworkStartPointsOnLayer19) {
    {
        LevelFixture f;
        f.net.role = 1;
        f.net.mode = 1;
        f.net.starts = {{1, {10, 10}}, {2, {20, 20}}, {3, {30, 30}}, {4, {40, 40}}};
        // 1 + 0.6 * 3 = 2.8, rounded to 3; cutting it would pick point 2 and land on (20, 20).
        f.random = rk::ScriptedRandom({0.6});  // 2.8 over [1, 4]: start point 3
        f.open(11);
        EXPECT_EQ(f.level->player1()->position(), (rk::Vec2{30, 30}));
        EXPECT_TRUE(f.level->player1()->collisionLayerBit(19));
        EXPECT_EQ(f.level->player1()->cameraSnaps(), 0u);
        // The timer has to be the first thing asked of the network node, before any other recorded
        // call.
        EXPECT_EQ(f.net.calls.front(), "GameTimer 1.000000");
    }
}

// The fixture's default draw of 0 would pick point 1 at (11, 11), so reaching (33, 33) shows that
// the team, not a draw, chooses the point.
TEST(LevelStart, CaptureTheFlagPlacesAtTheTeamsStartPoint) {
    LevelFixture f;
    f.net.role = 2;
    f.net.mode = 2;
    f.net.starts = {{1, {11, 11}}, {3, {33, 33}}};
    // Replaces the fixture's player scene so that the player already has its team when the level
    // places it.
    f.library.add("player", [] {
        auto p = std::make_unique<testing::StandInPlayer>();
        p->team = 3;
        return p;
    });
    MainGame* level = f.open(11);
    EXPECT_EQ(level->player1()->position(), (rk::Vec2{33, 33}));
    EXPECT_TRUE(level->player1()->collisionLayerBit(19));
    EXPECT_EQ(testing::at<rk::Node2D>(level, "HUD/laserstatus")->scale(), (rk::Vec2{100, 2}));
    EXPECT_TRUE(testing::shown(level, "HUD/laserstatus"));
}

// Away from the edges the block would be 6 x 4 = 24 cells; next to the corner only 8 remain, which
// also shows that cells outside the grid are dropped and not wrapped round.
TEST(LevelStart, FirstFogRevealIsASixByFourBlockInsideTheGrid) {
    LevelFixture f;
    f.loader.start = rk::Vec2{160, 0};  // cell (1, 0)
    MainGame* level = f.open(3);
    const auto& m = level->player1()->matrix;
    int revealed = 0;
    for (const auto& column : m) {
        // Cells hold 0 or 1, so the sum counts the revealed ones. The matrix is indexed by column,
        // then row.
        for (auto cell : column) revealed += cell;
    }
    // Columns -2..3 of which 0..3 lie on the grid; rows -2..1 of which 0..1 do.
    EXPECT_EQ(revealed, 4 * 2);
    // The far corner of the block, and below it the first column past its right edge.
    EXPECT_EQ(m[3][1], 1);
    EXPECT_EQ(m[4][0], 0);
}

// Uses level 3 with a start point, as the fog test above does, so the untouched matrix is due to
// the headless flag. The listing may come anywhere among the network calls.
TEST(LevelStart, HeadlessServerSkipsTheFogButListsAndCreatesTheFeed) {
    LevelFixture f;
    f.net.role = 1;
    f.net.headless = 1;
    f.loader.start = rk::Vec2{160, 160};
    MainGame* level = f.open(3);
    for (const auto& column : level->player1()->matrix) {
        for (auto cell : column) EXPECT_EQ(cell, 0);
    }
    EXPECT_NE(std::find(f.net.calls.begin(), f.net.calls.end(), "listing"), f.net.calls.end());
    EXPECT_TRUE(level->feed.valid());
    // The fixture's clock supplies this value, so the start time must be read from the linked
    // clock.
    EXPECT_EQ(level->startTime, 1700000000.0);
}

TEST(LevelStart, OfflineMovesStatusIconsAndHidesChat) {
    LevelFixture f;
    MainGame* level = f.open(3);
    // 1076 + 176 - 77 = 1175.
    EXPECT_EQ(testing::at<rk::Node2D>(level, "HUD/status-map")->position().x, 1076 + 4 * 44 - 77);
    EXPECT_FALSE(testing::shown(level, "HUD/text-chat"));
    EXPECT_FALSE(testing::shown(level, "UI/JoystickLeft"));  // desktop
    auto* grab = level->portal()->findChildAs<rk::Node2D>("Rope1Target");
    EXPECT_EQ(grab->position(), (rk::Vec2{-100, 100}));
}

// Level 2 gets its own rope positions, where level 3 in the test above leaves Rope1Target at
// (-100, 100).
TEST(LevelStart, Level2PlacesTheWreckAndTheRopeGrabPoints) {
    LevelFixture f;
    MainGame* level = f.open(2);
    EXPECT_EQ(level->portal()->findChildAs<rk::Node2D>("Rope3Target")->position(), (rk::Vec2{6147, 893}));
    EXPECT_TRUE(testing::shown(level, "GamePortal/Portal/Rope1"));
    bool wreck = false;
    for (std::size_t i = 0; i < level->portal()->childCount(); ++i) {
        // With a start position of 0, rfind can match only at the front, so this tests for a
        // prefix. One matching child is enough.
        wreck |= level->portal()->child(i)->name().rfind("Car_-", 0) == 0;
    }
    EXPECT_TRUE(wreck);
}

TEST(LevelStart, Level15BuildsItsSevenChunksAndStorySlots) {
    LevelFixture f;
    MainGame* level = f.open(15);
    // Slot 1 is dereferenced below, so an empty handle has to end the test here.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(level->maxHandle[static_cast<std::size_t>(i)].valid());
    auto* chunk1 = dynamic_cast<rk::Node2D*>(level->maxHandle[1].get());
    EXPECT_EQ(chunk1->position().y, -10000);
    const auto& story = level->player1()->storyCompleted;
    // A story slot holds either a list or a single value, told apart by isList: slot 21 starts as
    // 25 entries of -1, slot 14 as the number 1040.
    EXPECT_EQ(story[21].list, std::vector<double>(25, -1.0));
    EXPECT_EQ(story[14].value, 1040);
    EXPECT_TRUE(story[20].isList);
    EXPECT_EQ(testing::animationOf(level, "MapMenu/map"), "none");
}

}  // namespace
}  // namespace game
