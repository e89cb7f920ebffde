// Narrator chat and story beats: the chat box and its echo, the level-3 attack stages and level 1's opening beat.
#include <gtest/gtest.h>

#include "story_fixture.h"

namespace game {
namespace {

using testing::FakeCar;
using testing::FakeUnit;
using testing::StoryFixture;

// The second argument of open is the network role: 0 offline, 1 host, 2 client. As host, the box
// must both show the line and send it on.
TEST(ChatBox, ShowsThePlainTextWithItsSoundAndTheHostEchoesIt) {
    StoryFixture s;
    s.open(1, 1);
    // The newline survives but the escape character is stripped, leaving the harmless-looking
    // characters [2J as ordinary text.
    s.story->chatBox("Hold the\nline!\x1b[2J", 3);
    EXPECT_EQ(s.chatOnScreen(), "Hold the\nline![2J");
    EXPECT_EQ(s.f.shell.sounds, (std::vector<std::string>{"text"}));
    const auto ch = s.net.eventsOf("ch");
    ASSERT_EQ(ch.size(), 1u);
    // The echo carries the cleaned text, not the raw one, and the 3 passed to chatBox travels as
    // w. In this raw string \n is the JSON escape, two characters.
    EXPECT_EQ(ch[0].dump(), R"({"a":"ch","s":"Hold the\nline![2J","w":3})");

    // A new box replaces the one on screen.
    rk::Node* first = s.level->chatBoxOpen.get();
    // The id is kept because the node is about to be freed: the pointer may not be read
    // afterwards, while an id can still be looked up.
    const auto firstId = first->instanceId();
    s.story->chatBox("Second");
    s.f.tree.frame(1.0 / 60);
    EXPECT_FALSE(rk::isInstanceIdValid(firstId));
    EXPECT_EQ(s.chatOnScreen(), "Second");
    // And it goes by itself after a while.
    s.run(ChatBox::kHoldSeconds + 0.4 + 0.1, false);
    EXPECT_EQ(s.chatOnScreen(), "");
}

TEST(ChatBox, AClientShowsTheHostsLinesWithoutEchoingThem) {
    StoryFixture s;
    s.open(1, 2);
    // 2000 characters exceed the cap, so the text is cut to exactly kStoryTextCap.
    s.story->chatBox(std::string(2000, 'x'));
    EXPECT_EQ(s.chatOnScreen().size(), kStoryTextCap);
    EXPECT_TRUE(s.net.events.empty());
}

TEST(LevelThreeStages, EachBeatLoadsItsStageOnceAndTheFifthFollowsTheFirstThree) {
    // Offline and host run the same stages; the only difference is the announce mark on the files
    // the host loads.
    for (int role : {0, 1}) {
        StoryFixture s;
        s.open(3, role);
        s.net.records = {{0, 0}};
        // Drops what opening the level loaded, so that the list holds only the files of the beats.
        s.f.loader.files.clear();
        const std::string announce = role == 1 ? " +announce" : "";
        s.story->doStory(3);
        // The repeat finds slot 3 already set and loads nothing, which is why one file is expected
        // below.
        s.story->doStory(3);
        EXPECT_EQ(s.f.loader.files, (std::vector<std::string>{"level3stage3.xml" + announce}));
        EXPECT_EQ(s.story->storySlot(3), 1);
        EXPECT_NEAR(s.story->LevelTimer().timeLeft(), 30, 1e-9);

        // With stage 3 done above, these two complete the set 2, 3 and 4 that unlocks stage 5;
        // they arrive out of order on purpose.
        s.story->doStory(2);
        s.story->doStory(4);
        s.f.loader.files.clear();
        s.story->doStory(9);  // whatever number: stage 5 comes next
        EXPECT_EQ(s.f.loader.files, (std::vector<std::string>{"level3stage5.xml" + announce}));
        EXPECT_EQ(s.story->storySlot(5), 1);
        // Stage 5 sets the level timer to 20 s, where stage 3 had set 30.
        EXPECT_NEAR(s.story->LevelTimer().timeLeft(), 20, 1e-9);
        // Once stage 5 has run, the number passed counts again: 6 loads stage 6.
        s.story->doStory(6);
        EXPECT_EQ(s.f.loader.files.back(), "level3stage6.xml" + announce);
        EXPECT_EQ(s.story->storySlot(6), 1);
    }
}

// Level 1 with the two routes the rally can take. Each has two points: the first names the id of
// the second, and the second ends the route with 0.
struct LevelOne : StoryFixture {
    LevelOne(int role = 0) {
        open(1, role);
        p1().body().setPosition({4000, 3350});
        level->paths.append("ATTACK", "PATH_ABSOLUTE", {10101, 10102, {3200, 1015}, 1, ""});
        level->paths.append("ATTACK", "PATH_ABSOLUTE", {10102, 0, {5800, 1280}, 1, ""});
        level->paths.append("NURSE1", "PATH_ABSOLUTE", {10121, 10122, {5000, 2280}, 1, ""});
        level->paths.append("NURSE1", "PATH_ABSOLUTE", {10122, 0, {5940, 1300}, 1, ""});
    }
};

TEST(LevelOneBeat, SendsTheRallyToTheHospitalHidesTheNurseMarkersAndDrivesInSixVans) {
    LevelOne s;
    // The two rioters differ only in where they stand, so the far one shows that distance decides
    // who is sent. The cop and the comrade stand close to the hospital, so their unchanged mode
    // must come from their type.
    FakeUnit& nurse = s.unit(-3, {5500, 1200});
    FakeUnit& rioter = s.unit(1, {5700, 1500});
    FakeUnit& farRioter = s.unit(1, {2000, 5000});
    FakeUnit& cop = s.unit(5, {5900, 1300}, true);
    FakeUnit& comrade = s.unit(-1, {5900, 1300});

    s.story->startNurseStory();
    s.story->startNurseStory();  // a second report changes nothing
    s.f.tree.frame(1.0 / 60);

    EXPECT_EQ(s.story->storyMode1, 1);
    EXPECT_EQ(s.story->storySlot(0), 1);
    EXPECT_TRUE(nurse.triangleHidden);
    EXPECT_EQ(rioter.mode, 3);
    EXPECT_EQ(rioter.oldMode, 3);
    // Either route may be chosen, and the check holds for both. From (5700, 1500) the second point
    // is about 242 away on ATTACK and 312 on NURSE1, while the first points are over 1000 away.
    const RoutePath& route = s.level->paths[rioter.pathIndex];
    EXPECT_TRUE(route.pathname == "ATTACK" || route.pathname == "NURSE1");
    EXPECT_EQ(rioter.pathPoint, route.points[1].point) << "the nearest point of the route";
    EXPECT_EQ(rioter.pathNext, 1u);
    EXPECT_EQ(farRioter.mode, 1);
    EXPECT_EQ(cop.mode, 1) << "the police keep their own behaviour";
    EXPECT_EQ(comrade.mode, 1);

    auto vans = s.under<FakeCar>("Car_");
    ASSERT_EQ(vans.size(), 6u);
    // Rows are compared by index, so the order in which the vans are added counts too. Direction
    // doesn't follow from facing: the first three vans all face right, yet the third moves with 1
    // and the others with -1.
    struct Van {
        rk::Vec2 at;
        const char* facing;
        double stop;
        int direction;
    } expected[] = {{{3330, 530}, "right", -4900, -1},  {{3100, 6270}, "right", -4900, -1},
                    {{4427, 1018}, "right", -4900, 1},  {{3620, 2279}, "right", -4900, -1},
                    {{7818, 1481}, "left", 7288, 1},    {{7855, 570}, "left", 7318, 1}};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(vans[k]->position(), expected[k].at) << k;
        EXPECT_EQ(vans[k]->flip_h, expected[k].facing) << k;
        EXPECT_EQ(vans[k]->alreadyStarted, expected[k].stop) << k;
        EXPECT_EQ(vans[k]->moveDirection, expected[k].direction) << k;
        EXPECT_EQ(vans[k]->carType, 7);
        EXPECT_EQ(vans[k]->isMover, "drop_velk");
        EXPECT_EQ(vans[k]->moveStatus, 1);
    }
    // A single text sound shows that the second report opened no second chat box.
    EXPECT_EQ(s.f.shell.sounds, (std::vector<std::string>{"text"}));
}

TEST(LevelOneBeat, TheHostAnnouncesEveryVanAndAClientNeverRunsABeat) {
    LevelOne host(1);
    host.story->startNurseStory();
    // Each van is sent once to the joined clients and also recorded for late joiners and among the
    // moving cars, so all three counts must agree.
    EXPECT_EQ(host.net.eventsOf("cc").size(), 6u);
    ASSERT_EQ(host.net.lateJoinCars.size(), 6u);
    EXPECT_EQ(host.net.lateJoinCars[0]["j"], "6");
    EXPECT_EQ(host.net.lateJoinCars[0]["m"], "drop_velk");
    EXPECT_EQ(host.net.movingCars.size(), 6u);

    LevelOne client(2);
    client.story->startNurseStory();
    // Both ways into the beat are tried. Slot 0 must stay 0, so the client has to turn back before
    // it marks the beat as done.
    client.story->doStory(0);
    EXPECT_EQ(client.story->storySlot(0), 0);
    // Runs a frame before looking, so that a van added late would be noticed as well.
    client.f.tree.frame(1.0 / 60);
    EXPECT_TRUE(client.under<FakeCar>("Car_").empty());
}

}  // namespace
}  // namespace game
