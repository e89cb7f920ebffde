// Level 14 from its real files: the thirteen timed waves of the forest and their narrator lines, the council
// and film-lot zones, and the intro texts that every machine shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/story/story_texts.h"
#include "level10_fixture.h"

namespace game {
namespace {

using testing::CapitolUnit;
using testing::WaveRun;

TEST(LevelFourteenFiles, PassTheValidator) {
    std::vector<std::string> files;
    EXPECT_EQ(testing::levelProblems(14, &files), "");
    // The thirteen steps share eight wave files, since several come more than once: 1 + 8 + 2 + 1
    // = 12.
    EXPECT_EQ(files.size(), 12u) << "the level, eight wave files, two zone stages and the map";
}

TEST(LevelFourteenWaves, OfflineThirteenStepsThirtySecondsApartWithALongBreakBeforeTheLastThenAgain) {
    WaveRun r(14);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position(), rk::Vec2(8000, 3500));
    // Taking the list also empties it, so the files requested while the level opened don't mix
    // with those of the waves.
    r.loads.take();
    const int rippers = r.count([](const CapitolUnit& u) { return u.c.enemyType == 59; });
    EXPECT_EQ(rippers, 2);
    EXPECT_GE(r.s.under<rk::Node>("Tree_").size(), 150u) << "enough forest for the loss at the 150th felled tree";

    struct Step {
        double after;  // seconds since the previous step
        std::string_view file;
        std::string_view chat;
    };
    // Thirteen rows make one cycle and the last two begin the next. A line belongs to a step and
    // not to its file: level14mideast.xml speaks at the second step, is silent at the fourth and
    // speaks again when the cycle comes round.
    const Step kSteps[] = {
        {10, "level14justrippers.xml", {}},
        {30, "level14mideast.xml", story_text::level14MidEast},
        {30, "level14ripperwest.xml", {}},
        {30, "level14mideast.xml", {}},
        {30, "level14copraideast.xml", story_text::level14CopRaid},
        {30, "level14ripperwest.xml", {}},
        {30, "level14copraidwest.xml", {}},
        {30, "level14comrades.xml", story_text::level14Comrades},
        {30, "level14copraidtanks.xml", story_text::level14Military},
        {30, "level14ripperwest.xml", {}},
        {30, "level14chuds.xml", story_text::level14Chuds},
        {30, "level14copraidtanks.xml", {}},
        {60, "level14comrades.xml", {}},
        {30, "level14justrippers.xml", {}},
        {30, "level14mideast.xml", story_text::level14MidEast},
    };
    // tick is the exact time a step is due and now is how far the run has got. Each step is
    // checked 0.1 s before and 0.05 s after its time: the first at 9.9 s and 10.05 s, the second
    // at 39.9 s and 40.05 s. Working from tick keeps these margins from adding up.
    double now = 0, tick = 0;
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        const Step& s = kSteps[i];
        SCOPED_TRACE(i);
        tick += s.after;
        r.run(tick - 0.1 - now);
        EXPECT_TRUE(r.loads.take().empty()) << "too early";
        r.run(0.15);
        now = tick + 0.05;
        EXPECT_EQ(r.loads.take(), (std::vector<std::string>{std::string(s.file)}));
        if (!s.chat.empty()) {
            EXPECT_EQ(r.chat(), s.chat);
        }
        // Slot 2 holds the index of the next step. After the thirteenth row (12 + 1) % 13 is 0,
        // and the two rows of the new cycle leave 1 and 2.
        EXPECT_EQ(r.story->storySlot(2), static_cast<int>((i + 1) % 13));
        if (i == 0) {
            EXPECT_EQ(r.count([](const CapitolUnit& u) { return u.c.enemyType == 59; }), rippers + 2);
        }
    }
    // The tanks came twice; the loader recreated every object of each wave file.
    EXPECT_EQ(r.count([](const CapitolUnit& u) { return u.c.enemyType == 60; }), 4);
}

TEST(LevelFourteenIntro, EveryMachineShowsBothIntroTextsAndOnlyTheHostSendsWaves) {
    // Role 0 is offline play and 2 is a client.
    for (int role : {0, 2}) {
        SCOPED_TRACE(role);
        WaveRun r(14, role);
        r.loads.take();
        r.run(11.05);
        EXPECT_EQ(r.chat(), story_text::level14Intro);
        r.run(49);
        EXPECT_EQ(r.chat(), story_text::level14Intro2);
        // Offline, steps fall due at 10 s and 40 s, so after 60 s an empty list means that the
        // client really skipped them.
        if (role == 2) {
            EXPECT_TRUE(r.loads.take().empty()) << "a client runs no waves";
        }
    }
}

TEST(LevelFourteenZones, TheCouncilAndTheFilmLotLoadOnceForAnyPlayerOnAHost) {
    WaveRun r(14, 1, {{8000, 3500}, {8100, 3500}});
    r.loads.take();

    // The second player's record fires the first zone and the first player's record the other, so
    // neither zone may depend on one particular player.
    r.s.net.records[1] = {5000, 7000};
    r.run(0.5);
    EXPECT_EQ(r.story->storySlot(31), 1);
    EXPECT_EQ(r.loads.take(), (std::vector<std::string>{"level14citycouncil.xml +announce"}));
    EXPECT_EQ(r.chat(), story_text::level14CityCouncil);

    // The other player still stands in the council's zone, so the single file expected here also
    // shows that the council is not loaded again.
    r.s.net.records[0] = {3000, 2250};
    r.run(0.5);
    EXPECT_EQ(r.story->storySlot(32), 1);
    EXPECT_EQ(r.loads.take(), (std::vector<std::string>{"level14hollywood.xml +announce"}));
    EXPECT_EQ(r.chat(), story_text::level14Hollywood);

    // Just 3 s have passed by the end of this run, well before the first wave at 10 s, so any file
    // in the list would have to come from a zone.
    r.run(2);
    EXPECT_TRUE(r.loads.take().empty()) << "each zone once";
    EXPECT_EQ(r.s.net.eventsOf("ch").size(), 2u) << "both chat lines go to the clients";
}

TEST(LevelFourteenWaves, AHostAloneGetsItsWavesWithoutWaitingAndAnnouncesThem) {
    WaveRun r(14, 1, {{8000, 3500}});
    auto rippers = [&] { return r.count([](const CapitolUnit& u) { return u.c.enemyType == 59; }); };
    const int before = rippers();
    const std::size_t announced = r.s.net.eventsOf("ce").size();
    r.loads.take();
    r.run(10.05);
    EXPECT_EQ(r.loads.take(), (std::vector<std::string>{"level14justrippers.xml +announce"}));
    // A host may keep fewer units than the file lists, so the test asks for more than before
    // instead of exactly two more. The announcements must then match the units that were really
    // created, one each.
    EXPECT_GT(rippers(), before);
    EXPECT_EQ(r.s.net.eventsOf("ce").size() - announced, static_cast<std::size_t>(rippers() - before));
}

}  // namespace
}  // namespace game
