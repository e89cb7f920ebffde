// Cut-scenes on the frame clock, the zap flash and the clearing of hostiles.
#include <gtest/gtest.h>

#include "story_fixture.h"

namespace game {
namespace {

using testing::FakeUnit;
using testing::StoryFixture;

// The node a cut-scene moves to swing the camera. Its position is an offset from the player, so
// (0, 0) means the camera is back on them.
rk::Node2D& holderOf(StoryFixture& s) { return *s.p1().cameraPosition(); }

// Returns the first live marker directly under the level, or null. One queued for deletion can
// still be a child until the frame ends, so it is skipped.
Indicate* marker(StoryFixture& s) {
    for (std::size_t i = 0; i < s.level->childCount(); ++i) {
        if (auto* m = dynamic_cast<Indicate*>(s.level->child(i)); m && !m->isQueuedForDeletion()) return m;
    }
    return nullptr;
}

void near(rk::Vec2 a, rk::Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-6) << what;
    EXPECT_NEAR(a.y, b.y, 1e-6) << what;
}

TEST(CutScene, OfflineTheCameraSwingsToThePointHoldsComesBackAndTheGameResumes) {
    StoryFixture s;
    s.open(1);
    s.p1().body().setPosition({5000, 1000});
    s.story->doCutScene("hospital");
    EXPECT_TRUE(s.f.tree.isPaused());
    s.run(0.7, false);
    // The hospital lies at (5560, 1206) and the player at (5000, 1000), which gives the offset
    // (560, 206).
    near(holderOf(s).position(), {560, 206}, "at the point after the 0.7 s swing");
    // The clock now reads 1.85 s, just short of the end of the hold; the next 0.1 s crosses it.
    s.run(1.15, false);
    near(holderOf(s).position(), {560, 206}, "held until 1.9 s");
    s.run(0.1, false);
    EXPECT_LT(holderOf(s).position().x, 560) << "swinging back";
    s.run(0.6, false);
    // At 2.55 s the swing back is still under way, and the pause must last until it ends.
    EXPECT_TRUE(s.f.tree.isPaused());
    s.run(0.07, false);
    near(holderOf(s).position(), {0, 0}, "back at 2.6 s");
    EXPECT_FALSE(s.f.tree.isPaused());

    // The arrow waits at the hospital until a player gets there.
    Indicate* arrow = marker(s);
    ASSERT_NE(arrow, nullptr);
    // Unlike the camera offset, the marker's destination is in level coordinates.
    EXPECT_EQ(arrow->destination, rk::Vec2(5560, 1206));
    EXPECT_EQ(arrow->indicateType, 3);
    s.run(1, false);
    ASSERT_NE(marker(s), nullptr);
    // This brings the player from about 597 units away to about 281, near enough for the arrow to
    // go.
    s.p1().body().setPosition({5300, 1100});
    s.run(0.1, false);
    EXPECT_EQ(marker(s), nullptr);
}

TEST(CutScene, OnlineOnlyTheMarkerShowsAndTheHostSendsIt) {
    StoryFixture s;
    s.open(1, 1);
    s.p1().body().setPosition({5000, 1000});
    s.story->doCutScene("harass_comrade");
    s.run(3, false);
    EXPECT_FALSE(s.f.tree.isPaused());
    near(holderOf(s).position(), {0, 0}, "the camera stays with the player");
    ASSERT_NE(marker(s), nullptr);
    EXPECT_EQ(marker(s)->indicateID, 2);
    const auto ai = s.net.eventsOf("ai");
    ASSERT_EQ(ai.size(), 1u);
    // The message holds the marker's id as i and its place in level coordinates, so it doesn't
    // depend on where the host's player stands.
    EXPECT_EQ(ai[0].dump(), R"({"a":"ai","t":3,"i":2,"x":6724,"y":6332})");
}

TEST(CutScene, NamesOutsideTheTableStartNothingAndZelvikKeepsTheCameraAway) {
    StoryFixture s;
    s.open(6);
    s.story->doCutScene("nowhere");
    // The name is recorded even though no scene runs for it.
    EXPECT_EQ(s.story->lastCutScene, "nowhere");
    EXPECT_FALSE(s.f.tree.isPaused());

    s.story->doCutScene("zelvik");
    // 5 s is well past the 2.6 s of an ordinary cut-scene, so the camera isn't merely slow: it
    // stays, and the game stays paused, until cutSceneEnd is called.
    s.run(5, false);
    EXPECT_TRUE(s.f.tree.isPaused());
    near(holderOf(s).position(), {1168, 6232}, "the boss room's dialogue brings it back");
    s.story->cutSceneEnd();
    EXPECT_FALSE(s.f.tree.isPaused());
}

TEST(CutScene, CorvathTintsTheLevelAndTheEightCopyOfLevelFiveEndsIt) {
    StoryFixture s;
    s.open(5);
    auto* picture = s.level->portal()->addChild(std::make_unique<rk::Node2D>("levelpicture"));
    // The tint is applied to the node in levelHandle, so the test needs a picture there before the
    // scene starts.
    s.level->levelHandle = picture;
    s.story->setStorySlot(5, -8);
    s.story->doCutScene("corvath");
    s.run(0.5, false);
    EXPECT_EQ(picture->modulate(), rk::Color(1, 0.5, 0.5, 1));
    s.run(3.6, false);
    // 4.1 s have passed here and the level isn't complete yet; it must be by 4.25 s.
    EXPECT_EQ(s.level->levelCompleted, 0);
    s.run(0.15, false);
    EXPECT_EQ(s.level->levelCompleted, 1);
}

TEST(DeleteAllEnemies, FreesEveryHostileButTheKeptTypeAndTellsTheClients) {
    StoryFixture s;
    s.open(8, 1);
    FakeUnit& rioter = s.unit(1, {0, 0});
    FakeUnit& cop = s.unit(5, {0, 0}, true);
    FakeUnit& boss = s.unit(15, {0, 0}, true);
    FakeUnit& patrol = s.unit(-5, {0, 0}, true);
    std::vector<FakeUnit*> kept{&boss};
    // Types -1 to -4 survive without being named in the call, but the patrol of type -5 is
    // cleared: a negative type alone doesn't protect a unit.
    for (int type : {-1, -2, -3, -4}) kept.push_back(&s.unit(type, {0, 0}));
    const std::uint64_t gone = cop.instanceId();
    // This unit is gone before the clearing starts, while its id remains in the police list.
    FakeUnit& stale = s.unit(6, {0, 0}, true);
    const std::uint64_t staleId = stale.instanceId();
    stale.queueFree();
    s.f.tree.frame(1.0 / 60);
    // The ids are read now because the references dangle once the units are freed. Their order is
    // the order of creation, which the message below repeats.
    const std::vector<std::uint64_t> cleared{rioter.instanceId(), cop.instanceId(), patrol.instanceId()};

    s.story->deleteAllEnemies(15);
    s.f.tree.frame(1.0 / 60);

    for (std::uint64_t id : cleared) {
        EXPECT_FALSE(rk::isInstanceIdValid(id));
        EXPECT_FALSE(s.level->registry.contains(id));
    }
    for (FakeUnit* u : kept) EXPECT_TRUE(s.level->registry.contains(u->instanceId())) << u->type;
    EXPECT_FALSE(s.level->objPoliceID.contains(gone));
    EXPECT_TRUE(s.level->objPoliceID.contains(boss.instanceId()));
    EXPECT_TRUE(s.level->objPoliceID.contains(staleId)) << "stale entries stay";
    const auto dp = s.net.eventsOf("dp");
    // One message covers the whole clearing, with the ids joined by bars; the kept units and the
    // stale id are not in it.
    ASSERT_EQ(dp.size(), 1u);
    EXPECT_EQ(dp[0]["x"], std::to_string(cleared[0]) + "|" + std::to_string(cleared[1]) + "|" +
                              std::to_string(cleared[2]));
}

}  // namespace
}  // namespace game
