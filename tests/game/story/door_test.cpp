// Doors on the real level scene: the real player walks into a real door with the keyboard, its fade runs on the
// fixed step, and the story's events of each destination follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "door_walk.h"
#include "engine/render/camera_2d.h"
#include "game/level/chat_box.h"
#include "game/level/feed.h"
#include "level_run.h"

namespace game {
namespace {

using testing::LevelRun;
using testing::LoadedUnit;

// Drives the player through doors with the keyboard and checks what each destination sets off: a
// fade with a move, the end of the level, a story event or nothing at all. A test builds a run
// from a level number and a role, 0 offline, 1 host and 2 client, then walks into a door and steps
// time to chosen points of the fade. The screen darkens for 0.4 s, the move comes at full black,
// and it clears for another 0.4 s. Results are read from the player's story slots, the shared
// overlay, the unit registry and the recorded network traffic.
rk::CanvasItem& overlayOf(LevelRun& r) {
    return *dynamic_cast<rk::CanvasItem*>(r.level->getNodeOrNull("blackbackground"));
}

struct DoorRun : LevelRun {
    using LevelRun::LevelRun;
    void frame() { f.tree.frame(1.0 / 60); }
    // Each call adds a new door under the portal, just right of where the player stands, and
    // leaves it there. A test that later puts the player back on the same spot frees the old door
    // first, so that the new one is what he touches.
    Door* walkInto(rk::Vec2 destination) {
        return testing::walkIntoDoor(*level, *player, destination, [this] { frame(); });
    }
    // Asks the player's tween, not the overlay, because a zap can show the overlay too. The walk
    // helper stops on this same condition.
    bool fading() const { return player->tweenbackground->isActive(); }
    LoadedUnit& unit(int type, rk::Vec2 at) {
        auto u = std::make_unique<LoadedUnit>();
        u->c.enemyType = type;
        u->setPosition(at);
        // The portal takes ownership here and `u` is empty afterwards, so the registry entry and
        // the returned reference go through the pointer that addChild gives back.
        LoadedUnit* added = level->portal()->addChild(std::move(u));
        level->registry.add(added->instanceId(), type);
        return *added;
    }
    // The level-file ids in the registry.
    std::set<std::int64_t> mapIds() const {
        std::set<std::int64_t> ids;
        for (const RegistryEntry& e : level->registry.entries()) ids.insert(e.mapId);
        return ids;
    }
    // Whether a character of a level file came in since `before`.
    bool fileUnitsSince(const std::set<std::int64_t>& before) const {
        for (std::int64_t id : mapIds()) {
            // An entry whose id is zero or negative never counts, even when it is new. A new unit
            // that shares an id already in `before` goes unnoticed as well.
            if (id > 0 && !before.count(id)) return true;
        }
        return false;
    }
    // Counts from the start of the run, not since the last call. An event without an "a" key reads
    // as the empty string and so matches no named kind.
    int eventsOf(std::string_view kind) const {
        int n = 0;
        for (const auto& e : f.net.events) n += e.value("a", "") == kind;
        return n;
    }
};

TEST(DoorFade, BlacksOutMovesThePlayerAndComesBackInPointEightSeconds) {
    DoorRun r(8, 1);
    ASSERT_NE(r.player, nullptr);
    const rk::Vec2 from = r.player->position();
    const rk::Vec2 far{2000, 3000};
    r.walkInto(far);
    ASSERT_TRUE(r.fading());
    // A nonzero offset set in mid-fade gives the check after the arrival something to prove: the
    // move has to bring it back to zero.
    r.player->camera()->setOffset({3, -4});
    EXPECT_TRUE(overlayOf(r).visible());
    // The two checks bracket the switch at 0.4 s: 0.15 s is still darkening, and 0.15 + 0.25 = 0.4
    // s, plus the helper's closing frame, is just past the move.
    r.run(0.15);
    EXPECT_GT(overlayOf(r).modulate().a, 0.2);
    EXPECT_LT(overlayOf(r).modulate().a, 0.8);
    EXPECT_LT((r.player->position() - from).length(), 60) << "still at the door while the screen darkens";
    r.run(0.25);
    EXPECT_EQ(r.player->position(), far);
    EXPECT_EQ(r.player->cameraPosition()->position(), rk::Vec2{}) << "no lead carried through";
    EXPECT_EQ(r.player->camera()->offset(), rk::Vec2{});
    EXPECT_EQ(r.eventsOf("cd"), 1) << "the host tells the clients of the fade";
    r.run(0.5);
    EXPECT_FALSE(overlayOf(r).visible());
    EXPECT_FALSE(r.fading());
}

TEST(DoorFade, ComradesWithin300PxComeAlongAndOthersStay) {
    DoorRun r(8);
    ASSERT_NE(r.player, nullptr);
    const rk::Vec2 at = r.player->position();
    // The distances leave room for the player's walk of about 52 px to the right: near goes from
    // 200 to about 207 and shield from 150 to about 202, both under 300, while far stays above
    // 430. The rioter is about 113 px away, well in range, so it is its type that keeps it behind.
    LoadedUnit& near = r.unit(-1, at + rk::Vec2{0, -200});
    LoadedUnit& shield = r.unit(-2, at + rk::Vec2{-150, 0});
    LoadedUnit& far = r.unit(-1, at + rk::Vec2{0, 450});
    LoadedUnit& rioter = r.unit(1, at + rk::Vec2{0, 100});
    const rk::Vec2 farAt = far.position(), rioterAt = rioter.position();
    const rk::Vec2 dest{2000, 3000};
    r.walkInto(dest);
    r.run(0.5);
    for (LoadedUnit* u : {&near, &shield}) {
        // Comrades need not land on the exact spot, so each axis allows 60 px around the
        // destination.
        EXPECT_LE(std::abs(u->position().x - dest.x), 60);
        EXPECT_LE(std::abs(u->position().y - dest.y), 60);
    }
    EXPECT_EQ(far.position(), farAt);
    EXPECT_EQ(rioter.position(), rioterAt);
}

TEST(DoorFade, AClientAsksTheHostAndMovesItself) {
    DoorRun r(8, 2);
    ASSERT_NE(r.player, nullptr);
    r.walkInto({2000, 3000});
    int asked = 0;
    // The comparison adds 1 for each matching request, so a touch that asked again on every frame
    // would show up as more than one.
    for (const auto& q : r.f.net.requests) asked += q.value("ac", "") == "c_d";
    EXPECT_EQ(asked, 1);
    r.run(0.5);
    EXPECT_EQ(r.player->position(), rk::Vec2(2000, 3000));
    EXPECT_EQ(r.eventsOf("cd"), 0);
}

// Offline the completion runs in the same frame as the touch, and the game pauses under the newspaper.
TEST(ExitDoors, EndTheLevelAtTheTouch) {
    struct Case {
        int level, role;
        rk::Vec2 d;
    } cases[] = {{1, 0, {3360, 4464}}, {17, 0, {7770, 3696}}, {4, 0, {300, 300}}, {3, 2, {5000, 5200}}};
    for (const Case& c : cases) {
        DoorRun r(c.level, c.role);
        ASSERT_NE(r.player, nullptr) << c.level;
        r.walkInto(c.d);
        // A client does not complete the level itself: it sends a request and its own
        // levelCompleted stays 0. The text is compared whole, so the request may carry no further
        // fields.
        if (c.role == 2) {
            ASSERT_FALSE(r.f.net.requests.empty());
            EXPECT_EQ(r.f.net.requests.back().dump(), R"({"ac":"d_l","l":-2})");
            EXPECT_EQ(r.level->levelCompleted, 0);
            continue;
        }
        EXPECT_EQ(r.level->levelCompleted, 1) << c.level;
        auto* paper = dynamic_cast<rk::CanvasItem*>(r.level->getNodeOrNull("complete/newspaper"));
        ASSERT_NE(paper, nullptr);
        EXPECT_TRUE(paper->visible()) << "offline the banner gives way to the newspaper at once: " << c.level;
    }
}

TEST(DoorEvents, TheShowdownDoorLoadsItsFileOnce) {
    DoorRun r(9);
    ASSERT_NE(r.player, nullptr);
    const std::set<std::int64_t> before = r.mapIds();
    r.walkInto({5992, 11760});
    // No time is run between the walk and these checks, so the slot, the file and the chat box
    // belong to the touch and not to the end of the fade.
    EXPECT_EQ(r.player->storySlot(31).value, 1);
    EXPECT_TRUE(r.fileUnitsSince(before)) << "level9showdown.xml is read";
    EXPECT_FALSE(r.chat().empty()) << "the showdown's chat box";
    r.run(1);
    // Counted after a full second, when the first load has settled, so that growth after the
    // second walk can come from a second load alone.
    const std::size_t loaded = r.level->registry.size();
    r.walkInto({5992, 11760});
    r.run(1);
    EXPECT_EQ(r.level->registry.size(), loaded) << "once";
}

TEST(DoorEvents, ShutDoorsOpenWithTheirSlotsAndTheLevelNineteenFinalDoorIsNotShut) {
    {
        // A shut door starts no fade, so the helper holds the key for all its 30 frames, half a
        // second, before it gives up. The braces end this run before the level 19 run is built.
        DoorRun r(6);
        ASSERT_NE(r.player, nullptr);
        r.walkInto({4361, 7179});
        EXPECT_FALSE(r.fading()) << "shut until the tower falls";
        r.walkInto({970, 8500});
        EXPECT_FALSE(r.fading()) << "the rocket door waits for slot 9";
        r.player->storySlot(15).setValue(2);
        r.run(0.2);
        r.walkInto({4361, 7179});
        EXPECT_TRUE(r.fading());
    }
    {
        DoorRun r(19);
        ASSERT_NE(r.player, nullptr);
        const std::set<std::int64_t> before = r.mapIds();
        // The same destination that is shut on level 6 opens here with no slot set, so the rule
        // depends on the level as well as on the coordinates.
        r.walkInto({4361, 7179});
        ASSERT_TRUE(r.fading()) << "level 19's final door";
        r.run(0.5);
        EXPECT_EQ(r.player->position(), rk::Vec2(4361, 7179));
        EXPECT_EQ(r.player->storySlot(31).value, 1);
        EXPECT_TRUE(r.fileUnitsSince(before)) << "level19bosses.xml is read";
        EXPECT_EQ(r.f.shell.sounds.back(), "boss");
    }
}

TEST(DoorEvents, TheBramwickDoorQuotesOnce) {
    DoorRun r(6);
    ASSERT_NE(r.player, nullptr);
    const auto quotes = [&] {
        int n = 0;
        Feed* feed = r.level->feed.get();
        // Looks at every place of the feed's ring. An empty place or an entry that is not a chat
        // box fails the cast and adds nothing, and a level without a feed counts 0.
        for (int k = 0; feed && k < Feed::kRing; ++k) {
            auto* box = dynamic_cast<ChatBox*>(feed->entry(k));
            n += box && box->altIcon == "bramwick" ? 1 : 0;
        }
        return n;
    };
    const rk::Vec2 start = r.player->position();
    r.walkInto({1120, 5100})->queueFree();
    EXPECT_EQ(r.player->storySlot(5).value, 1);
    EXPECT_EQ(r.player->storySlot(20).value, 1);
    EXPECT_EQ(r.f.shell.sounds.back(), "boss");
    EXPECT_EQ(quotes(), 1) << "the swamp's quote in the real feed";
    // Outlasts the 0.8 s fade. The helper stops as soon as a fade is active, so one left over
    // would end the second walk before its door was reached.
    r.run(1.5);
    r.player->setPosition(start);
    r.walkInto({1120, 5100});
    EXPECT_EQ(quotes(), 1) << "once";
}

// The drone queen comes with the boss office (slot 13 at 1). Before it her door shows nothing and leaves the slot
// at 0, so the office still opens; after it her door shows her once, at the end of the fade, and the antechamber's
// door stays shut while she lives.
TEST(DoorEvents, TheDroneQueenShowsOnceWhileTheOfficeHoldsHer) {
    DoorRun r(6);
    ASSERT_NE(r.player, nullptr);
    const rk::Vec2 start = r.player->position();
    r.walkInto({1320, 3050})->queueFree();
    r.run(1.5);
    EXPECT_EQ(r.player->storySlot(13).value, 0) << "the boss office can still open";
    EXPECT_NE(r.story->lastCutScene, "dronequeen") << "no queen before the office";

    r.player->storySlot(13).setValue(1);
    r.player->setPosition(start);
    // The door is given up right after the touch, yet the fade and the cut-scene at its end still
    // follow: neither needs the door once the fade has begun.
    r.walkInto({1320, 3050})->queueFree();
    ASSERT_TRUE(r.fading());
    // At 0.6 s the move is done but the screen is still clearing; 0.6 + 0.3 = 0.9 s is past the
    // end at 0.8 s, where the cut-scene may start.
    r.run(0.6);
    EXPECT_NE(r.story->lastCutScene, "dronequeen") << "not while the screen is still dark";
    r.run(0.3);
    EXPECT_EQ(r.story->lastCutScene, "dronequeen");
    EXPECT_EQ(r.player->storySlot(13).value, 1);
    EXPECT_TRUE(r.f.tree.isPaused()) << "offline the cut-scene pauses the game";
    r.run(4);
    EXPECT_FALSE(r.f.tree.isPaused());
    // The name stays after the scene is over, so it is cleared to let the next check tell a second
    // showing from the first.
    r.story->lastCutScene.clear();
    r.player->setPosition(start);
    r.walkInto({1320, 3050})->queueFree();
    r.run(1.5);
    EXPECT_TRUE(r.story->lastCutScene.empty()) << "shown once";
    r.player->setPosition(start);
    r.walkInto({1320, 3520});
    EXPECT_FALSE(r.fading()) << "the antechamber's door while she lives";
}

TEST(DoorEvents, TheRocketDoorAfterTheLaunchFadesBackAndNobodyMoves) {
    DoorRun r(6);
    ASSERT_NE(r.player, nullptr);
    r.player->storySlot(9).setValue(1);
    r.player->storySlot(6).setValue(1);
    Door* door = r.walkInto({970, 8500});
    ASSERT_TRUE(r.fading()) << "with slot 9 set the door fades";
    const rk::Vec2 atDoor = r.player->position();
    r.run(0.5);
    EXPECT_LT((r.player->position() - atDoor).length(), 60) << "the rocket is gone: the player stays";
    // Shows that the player stands far from the destination, so that the check above cannot pass
    // by the door leading to nearly the same place.
    EXPECT_GT((r.player->position() - rk::Vec2{970, 8500}).length(), 200);
    EXPECT_EQ(r.eventsOf("cd"), 0);
    r.run(0.5);
    EXPECT_FALSE(r.fading());
    EXPECT_FALSE(overlayOf(r).visible());
    // The door stays a door: the next touch fades back again.
    testing::walkIntoDoor(*r.level, *r.player, *door, [&r] { r.frame(); });
    EXPECT_TRUE(r.fading()) << "not walked through";
}

// The arrival lifts the fog over the filled block from 3 cells left to 2 right and 2 up to 1 down of its cell.
TEST(DoorFade, TheArrivalLiftsTheFogOverTheBlockAroundItsCell) {
    DoorRun r(8);
    ASSERT_NE(r.player, nullptr);
    Player& p = *r.player;
    // Cells already lifted around the start would blur the result, so the whole map is fogged
    // again before the walk.
    for (auto& column : p.matrix) std::fill(column.begin(), column.end(), std::uint8_t{0});
    const rk::Vec2 dest{3200, 3200};
    r.walkInto(dest);
    r.run(0.5);
    ASSERT_EQ(p.position(), dest);
    const int tx = static_cast<int>(std::lround(dest.x / p.mapRatioX));
    const int ty = static_cast<int>(std::lround(dest.y / p.mapRatioY));
    // Checks 9 by 7 cells, of which the 6 by 4 block must be 1 and the other 39 must be 0, so a
    // block that is too large or shifted fails too. The indices have no bounds check: the
    // destination must lie at least 4 cells from the sides and 3 from the top and bottom.
    for (int i = tx - 4; i <= tx + 4; ++i) {
        for (int j = ty - 3; j <= ty + 3; ++j) {
            const bool inBlock = i >= tx - 3 && i <= tx + 2 && j >= ty - 2 && j <= ty + 1;
            EXPECT_EQ(p.matrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], inBlock ? 1 : 0)
                << "cell " << i - tx << ", " << j - ty;
        }
    }
}

// The host's "cd" goes out before the events its destination sets off.
TEST(DoorFade, TheHostTellsOfTheMoveBeforeTheTowerEvent) {
    DoorRun r(6, 1);
    ASSERT_NE(r.player, nullptr);
    r.player->storySlot(15).setValue(2);
    r.walkInto({7915, 8120});
    r.run(0.5);
    int cd = -1, tower = -1;
    for (std::size_t k = 0; k < r.f.net.events.size(); ++k) {
        const auto& e = r.f.net.events[k];
        // Keeps the first index of each kind; -1 means not seen yet.
        if (e.value("a", "") == "cd" && cd < 0) cd = static_cast<int>(k);
        if (e.value("a", "") == "dl" && e.value("l", 0) == 4 && tower < 0) tower = static_cast<int>(k);
    }
    // Without this check a missing "cd" would leave -1, which is less than any index, and the
    // order check would pass.
    ASSERT_GE(cd, 0);
    ASSERT_GE(tower, 0) << "the tower scene begins";
    EXPECT_LT(cd, tower);
}

// Offline the final door's fade comes back over 0.4 s like any door's; the fight starts behind the black.
TEST(DoorEvents, LevelEighteensFinalDoorFadesBackAndStartsTheFight) {
    DoorRun r(18);
    ASSERT_NE(r.player, nullptr);
    r.player->LevelTimer->stop();
    const rk::Vec2 respawn = r.player->connectionRespawnPosition;
    r.walkInto({1352, 1600});
    ASSERT_TRUE(r.fading());
    // 0.45 s is just after the switch at 0.4 s, so the move and the slots are done while the
    // overlay is still more than half opaque.
    r.run(0.45);
    EXPECT_EQ(r.player->position(), rk::Vec2(1352, 1600));
    EXPECT_EQ(r.player->storySlot(16).value, 1);
    EXPECT_EQ(r.player->storySlot(7).value, 1);
    EXPECT_TRUE(overlayOf(r).visible()) << "still fading back";
    EXPECT_GT(overlayOf(r).modulate().a, 0.5);
    EXPECT_EQ(r.player->connectionRespawnPosition, respawn) << "offline nothing sets a respawn point";
    r.run(0.5);
    EXPECT_FALSE(overlayOf(r).visible());
}

// Level 18's cloakroom door from its file: the fade ends the level on the far side.
TEST(DoorEvents, LevelEighteensWayOutCompletesTheLevelOnArrival) {
    DoorRun r(18);
    ASSERT_NE(r.player, nullptr);
    r.player->LevelTimer->stop();
    Door* wayOut = nullptr;
    for (std::size_t i = 0; i < r.level->portal()->childCount(); ++i) {
        auto* d = dynamic_cast<Door*>(r.level->portal()->child(i));
        // Matched by exact coordinates, since the final door's destination is 1352, a single pixel
        // away. If several doors matched, the last would be used.
        if (d && d->destination == rk::Vec2{1351, 1600}) wayOut = d;
    }
    ASSERT_NE(wayOut, nullptr) << "level18.xml places the way out";
    testing::walkIntoDoor(*r.level, *r.player, *wayOut, [&r] { r.frame(); });
    ASSERT_TRUE(r.fading());
    EXPECT_EQ(r.level->levelCompleted, 0) << "not at the touch";
    r.run(0.5);
    EXPECT_EQ(r.player->position(), rk::Vec2(1351, 1600));
    EXPECT_EQ(r.level->levelCompleted, 1);
}

TEST(DoorEvents, AZapDuringADoorFadeLeavesTheOverlayToTheFade) {
    DoorRun r(8);
    ASSERT_NE(r.player, nullptr);
    rk::CanvasItem& overlay = overlayOf(r);
    r.story->startZap();
    r.run(0.1);
    EXPECT_NEAR(overlay.modulate().a, 0.4, 1e-6);
    // 0.1 + 0.12 = 0.22 s is enough for a zap to finish; the overlap below relies on that length.
    r.run(0.12);
    EXPECT_FALSE(overlay.visible()) << "a zap alone flashes and hides the overlay";

    r.walkInto({2000, 3000});
    r.run(0.1);
    const double fading = overlay.modulate().a;
    r.story->startZap();
    r.run(0.05);
    EXPECT_GT(overlay.modulate().a, fading) << "the fade goes on darkening";
    // The zap has now had 0.05 + 0.2 = 0.25 s and is over, while the fade is at about 0.35 s and
    // still needs the overlay.
    r.run(0.2);
    EXPECT_TRUE(overlay.visible()) << "the zap's end does not hide the fade's overlay";
    r.run(0.6);
    EXPECT_FALSE(overlay.visible());
}

}  // namespace
}  // namespace game
