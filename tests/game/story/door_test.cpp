// Door transitions stepped frame by frame, and the story events that destinations carry.
#include <gtest/gtest.h>

#include "story_fixture.h"

namespace game {
namespace {

using testing::FakeUnit;
using testing::StoryFixture;

constexpr rk::Vec2 kDoorSide{100, 100};
constexpr rk::Vec2 kFarSide{2000, 3000};

rk::CanvasItem& overlayOf(StoryFixture& s) {
    return *dynamic_cast<rk::CanvasItem*>(s.level->getNodeOrNull("blackbackground"));
}

LevelPlayer& standInPlayer(StoryFixture& s) { return s.standIn(1).levelPlayer(); }

TEST(DoorTransition, FadesToBlackMovesThePlayerAndFadesBackInPointEightSeconds) {
    StoryFixture s;
    s.open(8, 1);
    s.p1().body().setPosition(kDoorSide);
    const auto snaps = standInPlayer(s).cameraSnaps();
    EXPECT_EQ(s.story->doorTouched(s.p1(), kFarSide), DoorOutcome::Fading);
    EXPECT_TRUE(overlayOf(s).visible());
    s.run(0.2, false);
    EXPECT_NEAR(overlayOf(s).modulate().a, 0.5, 0.05);
    EXPECT_EQ(s.p1().body().position(), kDoorSide);
    // A second door during the fade starts nothing.
    EXPECT_EQ(s.story->doorTouched(s.p1(), {7000, 7000}), DoorOutcome::Fading);
    s.run(0.22, false);
    EXPECT_EQ(s.p1().body().position(), kFarSide);
    EXPECT_EQ(standInPlayer(s).cameraSnaps(), snaps + 1);
    const int col = static_cast<int>(std::round(kFarSide.x / 160)), row = static_cast<int>(std::round(kFarSide.y / 160));
    EXPECT_EQ(standInPlayer(s).matrix[col - 3][row - 2], 1);
    EXPECT_EQ(standInPlayer(s).matrix[col + 2][row + 1], 1);
    EXPECT_EQ(standInPlayer(s).matrix[col + 3][row], 0);
    s.run(0.4, false);
    EXPECT_FALSE(overlayOf(s).visible());
    EXPECT_FALSE(s.story->transitionRunning(1));

    const auto cd = s.net.eventsOf("cd");
    ASSERT_EQ(cd.size(), 1u);
    EXPECT_EQ(cd[0].dump(), R"({"a":"cd","i":1,"x":2000,"y":3000})");
}

TEST(DoorTransition, ComradesWithin300PxComeAlong) {
    StoryFixture s;
    s.open(8);
    s.p1().body().setPosition(kDoorSide);
    FakeUnit& near = s.unit(-1, kDoorSide + rk::Vec2{290, 0});
    FakeUnit& shield = s.unit(-2, kDoorSide + rk::Vec2{0, 200});
    FakeUnit& far = s.unit(-1, kDoorSide + rk::Vec2{310, 0});
    FakeUnit& dead = s.unit(-1, kDoorSide + rk::Vec2{10, 0});
    dead.death = 1;
    FakeUnit& rioter = s.unit(1, kDoorSide + rk::Vec2{10, 0});
    s.story->doorTouched(s.p1(), kFarSide, 50);
    s.run(0.45, false);
    for (FakeUnit* u : {&near, &shield}) {
        EXPECT_LE(std::abs(u->position().x - kFarSide.x), 50);
        EXPECT_LE(std::abs(u->position().y - kFarSide.y), 50);
        EXPECT_EQ(u->refresh, 1);
    }
    EXPECT_EQ(far.position(), kDoorSide + rk::Vec2(310, 0));
    EXPECT_EQ(dead.position(), kDoorSide + rk::Vec2(10, 0));
    EXPECT_EQ(rioter.position(), kDoorSide + rk::Vec2(10, 0));
}

TEST(DoorTransition, AClientFadesAndMovesItselfAndAsksTheHostForTheRest) {
    StoryFixture s;
    s.open(8, 2);
    s.p1().body().setPosition(kDoorSide);
    FakeUnit& comrade = s.unit(-1, kDoorSide + rk::Vec2{10, 0});
    s.story->doorTouched(s.p1(), kFarSide);
    ASSERT_EQ(s.net.requests.size(), 1u);
    EXPECT_EQ(s.net.requests[0].dump(), R"({"ac":"c_d","x":100,"y":100,"a":2000,"b":3000})");
    s.run(0.45, false);
    EXPECT_EQ(s.p1().body().position(), kFarSide);
    EXPECT_EQ(comrade.position(), kDoorSide + rk::Vec2(10, 0)) << "the host moves the comrades";
    EXPECT_TRUE(s.net.events.empty());
}

TEST(DoorTransition, TwoPlayersLandSideBySide) {
    StoryFixture s;
    s.open(8, 0, true);
    s.story->doorTouched(s.p2(), kFarSide);
    s.run(0.45, false);
    EXPECT_EQ(s.p1().body().position(), kFarSide + rk::Vec2(-20, 0));
    EXPECT_EQ(s.p2().body().position(), kFarSide + rk::Vec2(20, 0));
}

TEST(ExitDoors, EndTheLevelAtTheTouchWithoutAFade) {
    struct Case {
        int level, role;
        rk::Vec2 d;
    } cases[] = {{1, 0, {3360, 4464}}, {3, 1, {5000, 5200}}, {4, 0, {300, 300}}, {17, 2, {7770, 3696}}};
    for (const Case& c : cases) {
        StoryFixture s;
        s.open(c.level, c.role);
        EXPECT_EQ(s.story->doorTouched(s.p1(), c.d), DoorOutcome::LevelEnded);
        EXPECT_FALSE(overlayOf(s).visible());
        if (c.role == 2) {
            ASSERT_EQ(s.net.requests.size(), 1u);
            EXPECT_EQ(s.net.requests[0].dump(), R"({"ac":"d_l","l":-2})");
            EXPECT_EQ(s.level->levelCompleted, 0);
            continue;
        }
        EXPECT_EQ(s.level->levelCompleted, 1) << c.level;
        // Offline the completion step runs at once: the banner gives way to the newspaper.
        auto* paper = dynamic_cast<rk::CanvasItem*>(s.level->getNodeOrNull("complete/newspaper"));
        EXPECT_EQ(paper->visible(), c.role == 0) << c.level;
        EXPECT_EQ(s.story->doorTouched(s.p1(), c.d), DoorOutcome::LevelEnded);
        EXPECT_EQ(s.net.eventsOf("dl").size(), c.role == 1 ? 1u : 0u);
    }
}

TEST(DoorEvents, AtTheTouch) {
    StoryFixture s;
    s.open(9);
    const std::uint64_t rioter = s.unit(1, {0, 0}).instanceId();
    s.story->doorTouched(s.p1(), {5992, 11760});
    EXPECT_EQ(s.story->storySlot(31), 1);
    EXPECT_EQ(s.f.loader.files.back(), "level9showdown.xml");
    EXPECT_EQ(s.f.shell.sounds, (std::vector<std::string>{"text"}));
    s.run(1, false);
    EXPECT_FALSE(s.level->registry.contains(rioter)) << "offline the showdown clears the hostiles";
    s.story->doorTouched(s.p1(), {5992, 11760});
    s.run(1, false);
    EXPECT_EQ(s.f.loader.files.back(), "level9showdown.xml");
    EXPECT_EQ(s.f.shell.sounds.size(), 1u) << "once";

    s.story->doorTouched(s.p1(), {2800, 2400});
    EXPECT_EQ(s.scenes.calls, (std::vector<std::string>{"darkCorvath"}));
    s.run(1, false);

    s.story->doorTouched(s.p1(), {1120, 5100});
    EXPECT_EQ(s.story->storySlot(5), 1);
    EXPECT_EQ(s.story->storySlot(20), 1);
    EXPECT_EQ(s.f.shell.sounds.back(), "boss");
}

TEST(DoorEvents, ShutDoorsAndPassagesDependOnTheirSlots) {
    StoryFixture s;
    s.open(6);
    EXPECT_EQ(s.story->doorTouched(s.p1(), {4361, 7179}), DoorOutcome::Shut);
    EXPECT_EQ(s.story->doorTouched(s.p1(), {970, 8500}), DoorOutcome::Shut);
    EXPECT_EQ(s.story->doorTouched(s.p1(), {4384, 9563}), DoorOutcome::Fading);
    s.run(1, false);
    s.story->setStorySlot(9, 1);
    EXPECT_EQ(s.story->doorTouched(s.p1(), {4384, 9563}), DoorOutcome::PassThrough);
    s.story->setStorySlot(15, 2);
    EXPECT_EQ(s.story->doorTouched(s.p1(), {4361, 7179}), DoorOutcome::Fading);
}

TEST(DoorEvents, TheRocketDoorAfterTheLaunchFadesBackAndMovesNobody) {
    StoryFixture s;
    s.open(6);
    s.p1().body().setPosition(kDoorSide);
    s.story->setStorySlot(9, 1);
    s.story->setStorySlot(6, 1);
    EXPECT_EQ(s.story->doorTouched(s.p1(), {970, 8500}), DoorOutcome::Fading);
    s.run(0.85, false);
    EXPECT_EQ(s.p1().body().position(), kDoorSide);
    EXPECT_FALSE(overlayOf(s).visible());
    EXPECT_TRUE(s.scenes.calls.empty());

    s.story->setStorySlot(6, 0);
    s.story->doorTouched(s.p1(), {970, 8500});
    s.run(0.85, false);
    EXPECT_EQ(s.scenes.calls, (std::vector<std::string>{"rocket"}));
    EXPECT_EQ(s.p1().body().position(), rk::Vec2(970, 8500));
}

TEST(DoorEvents, TheTowerDoorBeginsTheTowerSceneOnlyAfterTheCollapse) {
    StoryFixture s;
    s.open(6);
    s.story->setStorySlot(15, 1);
    s.story->setStorySlot(5, 1);
    s.story->doorTouched(s.p1(), {7915, 8120});
    s.run(0.85, false);
    EXPECT_EQ(s.p1().body().position(), rk::Vec2(7915, 8120));
    EXPECT_EQ(s.story->storySlot(5), 0);
    EXPECT_TRUE(s.scenes.calls.empty());

    s.story->setStorySlot(15, 2);
    s.story->doorTouched(s.p1(), {7915, 8120});
    s.run(0.85, false);
    EXPECT_EQ(s.scenes.calls, (std::vector<std::string>{"tower"}));
    EXPECT_EQ(s.story->storySlot(15), 0);
    EXPECT_EQ(s.story->storySlot(14), 1);
}

TEST(DoorEvents, TheLevelEighteenFinalDoorRestartsTheFightAtY1610Only) {
    StoryFixture s;
    s.open(18);
    const std::uint64_t boss = s.unit(15, {0, 0}).instanceId();
    const std::uint64_t rioter = s.unit(1, {0, 0}).instanceId();
    auto fight = [&](rk::Vec2 d) {
        s.f.loader.files.clear();
        s.scenes.calls.clear();
        s.story->doorTouched(s.p1(), d);
        s.run(0.85, false);
    };
    fight({1352, 1600});
    EXPECT_EQ(s.story->storySlot(16), 1);
    EXPECT_EQ(s.story->storySlot(7), 1);
    EXPECT_EQ(s.f.loader.files, (std::vector<std::string>{"level18final.xml"}));
    EXPECT_EQ(s.scenes.calls, (std::vector<std::string>{"wake"}));
    EXPECT_EQ(s.f.shell.calls.back(), "music Music/vostrelboss.ogg");
    EXPECT_TRUE(s.level->registry.contains(boss));
    EXPECT_FALSE(s.level->registry.contains(rioter));

    fight({1352, 1600});
    EXPECT_TRUE(s.f.loader.files.empty()) << "at y 1600 only the first time";
    fight({1352, 1610});
    EXPECT_EQ(s.f.loader.files, (std::vector<std::string>{"level18final.xml"}));

    fight({1351, 1600});
    EXPECT_EQ(s.level->levelCompleted, 1);
}

TEST(DoorEvents, AtTheFarSideOfTheFade) {
    StoryFixture s;
    s.open(6);
    s.p1().body().setPosition(kDoorSide);
    s.story->doorTouched(s.p1(), {-1, 0});
    s.run(0.45, false);
    EXPECT_EQ(s.level->levelCompleted, 1);
    EXPECT_FALSE(overlayOf(s).visible());
    EXPECT_EQ(s.p1().body().position(), kDoorSide);

    StoryFixture q;
    q.open(8);
    auto* queen = q.level->portal()->addChild(std::make_unique<rk::Node2D>("queen"));
    queen->setPosition({1500, 2900});
    q.level->droneQueen = queen;
    q.story->doorTouched(q.p1(), {1320, 3050});
    q.run(0.85, false);
    EXPECT_EQ(q.story->storySlot(13), 1);
    EXPECT_EQ(q.story->lastCutScene, "dronequeen");
    EXPECT_TRUE(q.f.tree.isPaused());
    q.run(3, false);
    // With the queen met, her door does nothing more.
    EXPECT_EQ(q.story->doorTouched(q.p1(), {1320, 3520}), DoorOutcome::Shut);

    StoryFixture r;
    r.open(5, 2);
    r.story->doorTouched(r.p1(), {9382, 1584});
    r.run(0.45, false);
    EXPECT_EQ(r.story->storySlot(11), 1);
    EXPECT_EQ(r.net.requests.back().dump(), R"({"ac":"d_l","l":8})");
}

}  // namespace
}  // namespace game
