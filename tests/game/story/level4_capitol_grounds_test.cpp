// Level 4 from its real files: the stages climbed offline and on a host, the march on the capitol, the zombie
// town, the wave timer, and the exit door that carries the counters into level 5 under the real shell.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "game/enemies/enemy.h"
#include "game/game.h"
#include "game/level/level_player.h"
#include "game/loader/level_check.h"
#include "game/shell/real_main.h"
#include "game/shell/silent_voices.h"
#include "game/story/story_texts.h"
#include "../shell/shell_test_util.h"
#include "door_walk.h"
#include "level45_fixture.h"

namespace game {
namespace {

using testing::CapitolRun;
using testing::CapitolUnit;

const std::filesystem::path kShipped = std::filesystem::path(RK_TEST_DIR) / ".." / "data" / "levels";

TEST(LevelFourFiles, PassTheValidator) {
    for (int level : {4, 5}) {
        const LevelCheck check = checkLevel(kShipped, level);
        std::string problems;
        for (const std::string& p : check.problems) problems += p + "\n";
        EXPECT_TRUE(check.ok()) << problems;
        // A lower bound, since one number serves both levels.
        EXPECT_GE(check.files.size(), 9u) << "the level, its stage files and its map";
    }
}

// North is towards smaller y, so the climb runs from y 10250 down to 600. `units("n")` picks
// characters by their stage mark and leaves out those queued for deletion, so a stage counts as
// emptied as soon as its characters are marked to go.
TEST(LevelFourStages, OfflineTheClimbLoadsEachStageAndEmptiesTheFarSideOfTheOneLeft) {
    CapitolRun r(4);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(2430, 10250));
    EXPECT_EQ(r.player->policeStatus, 4);
    EXPECT_EQ(r.player->stageWhich, 1);
    // The full strength of stage 1, kept to show later that a reload restores exactly this number.
    const std::size_t stageOne = r.units("1").size();
    ASSERT_GT(stageOne, 15u);
    EXPECT_TRUE(r.units("2").empty());

    // One rioter has followed the player up to the border; it stays when stage 1 empties.
    CapitolUnit* follower = r.units("1").front();
    const std::int64_t followerId = follower->c.objMapID;
    // At y 7800 the rioter is already north of the border at 7900. The emptying goes by position,
    // not by stage mark alone, so this one survives while the rest of stage 1 goes.
    follower->setPosition({2500, 7800});
    r.moveTo({2430, 7700});
    EXPECT_EQ(r.player->stageWhich, 2);
    EXPECT_EQ(r.player->stageBorderNext, 6300);
    EXPECT_EQ(r.player->stageBorderPrevious, 7900);
    EXPECT_FALSE(r.units("2").empty());
    ASSERT_EQ(r.units("1").size(), 1u);
    EXPECT_EQ(r.units("1").front(), follower);

    // Back south: stage 1 comes back fresh, the follower once.
    r.moveTo({2430, 7950});
    EXPECT_EQ(r.player->stageWhich, 1);
    EXPECT_EQ(r.units("1").size(), stageOne);
    EXPECT_EQ(r.copiesOf(followerId), 1);

    // The climb to the top; stage 4 is never left northwards.
    r.moveTo({2430, 7700});
    r.moveTo({2430, 6200});
    EXPECT_EQ(r.player->stageWhich, 3);
    r.moveTo({2430, 4700});
    EXPECT_EQ(r.player->stageWhich, 4);
    EXPECT_FALSE(r.units("4").empty());
    r.moveTo({2430, 600});
    EXPECT_EQ(r.player->stageWhich, 4);
    // The way back south still works from the top stage, although going further north changed
    // nothing.
    r.moveTo({2430, 5100});
    EXPECT_EQ(r.player->stageWhich, 3);
}

TEST(LevelFourStory, TheMarchTheZombieTownAndTheWavesEachStartOnce) {
    CapitolRun r(4);
    ASSERT_NE(r.player, nullptr);
    // East of 3630 the march starts even at the bottom of the map.
    r.moveTo({3700, 10300});
    EXPECT_EQ(r.story->storySlot(0), 1);
    EXPECT_EQ(r.chat(), story_text::level4March);
    int marching = 0, copsMarching = 0;
    for (CapitolUnit* u : r.units("1")) {
        // Both signs are required: the movement mode alone would not show that a march route was
        // assigned. The excluded types are counted apart, so that one of them on a route fails the
        // test even when enough others march.
        const bool onMarch = u->c.movementMode == 4 && u->pathName.starts_with("MARCH");
        marching += onMarch;
        const int t = u->c.enemyType;
        copsMarching += onMarch && (t == 4 || t == 5 || t == 6 || t == -2);
    }
    EXPECT_GT(marching, 10);
    EXPECT_EQ(copsMarching, 0) << "police and shield comrades are sent nowhere";
    // Any unit on this route will do; the loop keeps the last one.
    CapitolUnit* marcher = nullptr;
    for (CapitolUnit* u : r.units("1")) {
        if (u->pathName == "MARCHW") marcher = u;
    }
    ASSERT_NE(marcher, nullptr);
    const auto route = r.level->paths.find("MARCHW");
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(marcher->pathIndex, *route);
    EXPECT_LE(marcher->pathNext, 1u) << "it joins at the point nearest to it, at the rally";

    // The zombie town in the old quarter, once.
    const std::size_t before = r.level->registry.size();
    r.moveTo({1500, 6500});
    const std::size_t withZombies = r.level->registry.size();
    EXPECT_EQ(r.story->storySlot(1), 1);
    EXPECT_GE(withZombies, before + 10);
    int zombies = 0;
    for (CapitolUnit* u : r.units()) zombies += u->c.isZombie;
    EXPECT_GE(zombies, 10);

    // Near the capitol the wave timer starts; every 30 s the fifth stage pours in again.
    r.moveTo({2430, 3100});
    EXPECT_EQ(r.story->storySlot(2), 1);
    // Entering the zone only starts the timer; the first wave is due 30 s later.
    EXPECT_TRUE(r.units("5").empty());
    r.run(30.1);
    const std::size_t wave = r.units("5").size();
    EXPECT_GE(wave, 9u);
    // The looks are at about 30.1 s and 60.1 s, one wave apart. A wave whose ids were skipped as
    // already loaded would leave the count at `wave` and not double it.
    r.run(30);
    EXPECT_EQ(r.units("5").size(), 2 * wave) << "the wave file overwrites, so each wave comes in full";
}

TEST(LevelFourStages, TheHostLoadsEachOccupiedStageAndClearsTheHostilesOfAnEmptiedOne) {
    CapitolRun r(4, 1);
    // A reference into the fake net, so assigning to a record moves that player for the host's
    // next pass.
    auto& records = r.s.net.records;
    records = {{2430, 10250}};
    r.run(0.5);
    EXPECT_FALSE(r.units("1").empty()) << "the host's first pass loads stage 1";

    // The hysteresis of the borders.
    records[0] = {2430, 7600};
    r.run(0.5);
    EXPECT_EQ(r.story->recordStage(0), 1);
    records[0] = {2430, 7560};
    r.run(0.5);
    EXPECT_EQ(r.story->recordStage(0), 2);
    EXPECT_TRUE(r.units("1").empty()) << "stage 1 is empty now, so its hostiles go";
    // Only the size of this list is used later, to be matched with the removal events. Its
    // pointers must not be followed once stage 2 has been cleared.
    const auto stageTwo = r.units("2");
    ASSERT_FALSE(stageTwo.empty());
    records[0] = {2430, 7850};
    r.run(0.5);
    EXPECT_EQ(r.story->recordStage(0), 2);

    // Two players in different stages keep both loaded.
    records.push_back({2430, 10000});
    r.run(0.5);
    EXPECT_FALSE(r.units("1").empty());
    EXPECT_FALSE(r.units("2").empty());

    // Both in stage 1: every hostile of stage 2 is removed and announced; its comrade stays.
    auto kettled = [&r] {
        int n = 0;
        for (CapitolUnit* u : r.units()) n += u->c.talkText == "THEY KETTLED US";
        return n;
    };
    ASSERT_EQ(kettled(), 1);
    // Cleared just before the step, so the "dp" events counted below are one for each hostile of
    // stage 2 and none from the earlier clearing of stage 1.
    r.s.net.events.clear();
    records[0] = {2430, 7910};
    r.run(0.5);
    EXPECT_EQ(r.story->recordStage(0), 1);
    EXPECT_TRUE(r.units("2").empty());
    EXPECT_EQ(r.s.net.eventsOf("dp").size(), stageTwo.size());
    EXPECT_EQ(kettled(), 1);
}

TEST(LevelFourStory, WithTwoPlayersEitherOneFiresAZoneOnceAndMovesTheSharedStage) {
    CapitolRun r(4, 0, true);
    auto* two = dynamic_cast<Player*>(r.level->player2());
    ASSERT_NE(two, nullptr);
    r.player->setPosition({2430, 10250});
    // Player 1 stays at the bottom of the map, so only player 2 can have caused the change read
    // from player 1.
    two->setPosition({2430, 7700});
    r.run(0.1);
    EXPECT_EQ(r.player->stageWhich, 2) << "player 2's crossing moves player 1's stage";
    two->setPosition({1500, 6500});
    r.run(0.1);
    EXPECT_EQ(r.story->storySlot(1), 1);
    const std::size_t withZombies = r.level->registry.size();
    // Player 1 now enters the zone that player 2 has already set off. Both are south of the next
    // border at 6300, so no stage load disturbs the comparison of registry sizes.
    r.player->setPosition({1510, 6510});
    r.run(0.5);
    EXPECT_EQ(r.level->registry.size(), withZombies) << "the zombie town loads once";
}

TEST(LevelFourStory, OnTheHostARecordWithoutItsFirstReportStartsNoMarch) {
    CapitolRun r(4, 1);
    // Each of these records has one coordinate still at 0 and must be passed over. The third has
    // both set and lies east of 3630, so it starts the march.
    r.s.net.records = {{0, 9000}, {3000, 0}};
    r.run(0.5);
    EXPECT_EQ(r.story->storySlot(0), 0);
    r.s.net.records.push_back({3700, 10300});
    r.run(0.5);
    EXPECT_EQ(r.story->storySlot(0), 1);
    EXPECT_EQ(r.chat(), story_text::level4March);
    // Half a second of passes with the player still in the zone gives one chat event, so it is not
    // sent again on each pass.
    ASSERT_EQ(r.s.net.eventsOf("ch").size(), 1u) << "the host tells the clients";
    EXPECT_EQ(r.s.net.eventsOf("ch").front().value("s", ""), story_text::level4March);
}

TEST(LevelFourStory, TheFloodPoursOutOfTheWhiteHouseGateOnTheSecondTimer) {
    CapitolRun r(4, 1);
    r.s.net.records = {{2430, 10250}};
    r.story->insideCongressDoor();  // the gate's third hit
    const rk::Vec2 gate{973.082, 8247.82};
    // The helper counts only hostiles with a negative map id, those made at run time, so
    // characters from the level files near the gate do not add to it. The first arrival comes from
    // the call itself, before any frame has run.
    EXPECT_EQ(r.arrivalsNear(gate, 1, 1), 1);
    const auto arrivals = r.s.net.eventsOf("ce");
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals.front().value("p", 0), 1) << "it comes in with the appearing effect";
    r.run(2.1);
    EXPECT_GE(r.arrivalsNear(gate, 1, 1), 3) << "the player's second level timer keeps it coming";
}

TEST(LevelFourStages, AClientLoadsNoStageAndStartsNoStory) {
    CapitolRun r(4, 2);
    // Both the record and the client's own player stand where a host or a solo game would start
    // the march and the wave timer, so the slots stay at 0 because of the role and not the place.
    r.s.net.records = {{3700, 3000}};
    r.moveTo({3700, 3000}, 1);
    EXPECT_EQ(r.story->storySlot(0), 0);
    EXPECT_EQ(r.story->storySlot(2), 0);
    EXPECT_TRUE(r.units("1").empty());
}

// The whole game under the real shell: real loader, player, enemies, world objects and story.
struct WholeGame {
    rk::SceneTree tree;
    REALMain* root = nullptr;

    explicit WholeGame(std::vector<std::string> args) {
        ShellSetup setup;
        setup.args = std::move(args);
        // A fixed seed, so that the random choices of the game repeat from run to run.
        setup.seed = 4;
        setup.voices = std::make_unique<SilentVoices>();
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(setup)));
    }
    void run(double seconds) {
        // The added half rounds to the nearest frame: 0.05 s gives 3.5 and so 3 frames. Without it
        // a product just under a whole number would lose one.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) tree.frame(1.0 / 60);
    }
};

TEST(LevelFourToFive, TheDedicatedServerOpensLevelFourAndRunsIt) {
    // Asks for a free port, so that the test does not depend on a fixed one being unused.
    WholeGame g({"rackavale", "--server", "PORT=" + std::to_string(freeUdpPort())});
    g.run(3);
    MainGame* level = g.root->newGame.get();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->whatLevel, 4);
    EXPECT_GT(level->paths.size(), 3u) << "the march routes of level4.xml";
    EXPECT_EQ(level->levelCompleted, 0);
    LevelStory* story = LevelStory::find(*level);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->storySlot(0), 0) << "with no client joined nothing fires";
}

// The real rioters of the White House flood flicker in (`isAppearing`), named by their own instance id.
TEST(LevelFourToFive, TheFloodsRealRiotersAppearAtTheGate) {
    WholeGame g({"rackavale"});
    g.root->loadLevelfrommap(4, 2);
    g.run(0.3);
    MainGame* four = g.root->newGame.get();
    ASSERT_NE(four, nullptr);
    // Children from this index on were added by the call below, which keeps rioters of the level
    // file out of the search.
    const std::size_t before = four->portal()->childCount();
    LevelStory::of(*four).insideCongressDoor();
    Enemy* rioter = nullptr;
    for (std::size_t i = before; i < four->portal()->childCount(); ++i) {
        if (auto* e = dynamic_cast<Enemy*>(four->portal()->child(i))) rioter = e;
    }
    ASSERT_NE(rioter, nullptr) << "a real rioter at the gate";
    EXPECT_LT((rioter->position() - rk::Vec2(973.082, 8247.82)).length(), 1);
    // Read without running a frame after the call, while the appearing effect has not had time to
    // end.
    EXPECT_EQ(rioter->isAppearing, 1);
    EXPECT_EQ(rioter->name(), "Enemy_" + std::to_string(rioter->instanceId()));
}

TEST(LevelFourToFive, TheExitDoorCarriesTheCountersIntoTheCapitol) {
    WholeGame g({"rackavale"});
    REALMain* root = g.root;
    auto run = [&g](double seconds) { g.run(seconds); };
    root->loadLevelfrommap(4, 2);
    run(0.3);
    MainGame* four = root->newGame.get();
    ASSERT_NE(four, nullptr);
    ASSERT_EQ(four->whatLevel, 4);
    LevelPlayer* p1 = four->player1();
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->position(), rk::Vec2(2430, 10250));
    run(2);  // the level plays a while

    // Real rioters of stage 1 take up their march routes.
    p1->setPosition({3700, 10300});
    run(0.5);
    LevelStory& story = LevelStory::of(*four);
    EXPECT_EQ(story.storySlot(0), 1);
    int marching = 0;
    for (const RegistryEntry& e : four->registry.entries()) {
        // These are the game's own enemies and not the fixture's fakes, so they are read through
        // the story's interface.
        auto* unit = dynamic_cast<StoryUnit*>(rk::instanceFromId(e.id));
        marching += unit && unit->storyStatus() == "1" && unit->movementMode() == 4;
    }
    EXPECT_GT(marching, 10);

    // The door at the capitol's steps; every door of this level is an exit.
    Door* exit = nullptr;
    for (std::size_t i = 0; i < four->portal()->childCount(); ++i) {
        if (auto* d = dynamic_cast<Door*>(four->portal()->child(i))) exit = d;
    }
    ASSERT_NE(exit, nullptr);
    // Set before the door is entered, because the counters are copied into the carry-over when the
    // level completes. Distinct values show that they came through and are not defaults.
    p1->ammoMolotov = 7;
    p1->statsStoresLooted = 3;
    auto* walker = dynamic_cast<Player*>(p1);
    ASSERT_NE(walker, nullptr);
    testing::walkIntoDoor(*four, *walker, *exit, [&g] { g.tree.frame(1.0 / 60); });
    EXPECT_EQ(four->levelCompleted, 1);
    EXPECT_EQ(root->newDestination, rk::Vec2(5000, 3000));
    EXPECT_EQ(root->carryOverStats.ammoMolotov, 7);

    // The space bar goes on from the newspaper into the second half.
    run(1.2);
    rk::InputService& input = rk::InputService::of(g.tree);
    input.injectKey(SDLK_SPACE, true);
    // The key is held for three frames and then released, so the shell gets whole frames in which
    // to see it down.
    run(0.05);
    input.injectKey(SDLK_SPACE, false);
    run(0.5);
    // The handle is read again because the shell has put a new level in place. `four`, `p1`,
    // `story` and `exit` belong to the old one and must not be used from here on.
    MainGame* five = root->newGame.get();
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(five->whatLevel, 5);
    ASSERT_NE(five->player1(), nullptr);
    // The start is the destination that the door stored in the shell.
    EXPECT_EQ(five->player1()->position(), rk::Vec2(5000, 3000));
    EXPECT_EQ(five->player1()->ammoMolotov, 7);
    EXPECT_EQ(five->player1()->statsStoresLooted, 3);
    EXPECT_EQ(five->player1()->policeStatus, 4);
}

}  // namespace
}  // namespace game
