// Level 10 from its real files: the random start, the intro text and the cycle of five timed waves loaded
// through the real loader, offline and on a host that waits for a second player before any wave comes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/chat_box.h"
#include "game/story/story_texts.h"
#include "level10_fixture.h"

namespace game {
namespace {

using testing::CapitolUnit;
using testing::WaveRun;

constexpr int kWaveSize[] = {10, 10, 9, 10};  // velk, liberals, zombies, cops as the files hold them

bool isCop(const CapitolUnit& u) {
    return u.c.pathIndex.empty() && (u.c.enemyType == 4 || u.c.enemyType == 5 || u.c.enemyType == 6 || u.c.enemyType == 58);
}

TEST(LevelTenFiles, PassTheValidator) {
    std::vector<std::string> files;
    EXPECT_EQ(testing::levelProblems(10, &files), "");
    EXPECT_EQ(files, (std::vector<std::string>{"level10.xml", "level10velk.xml", "level10liberals.xml",
                                               "level10zombies.xml", "level10cops.xml", "level10net.xml",
                                               "level10map.json"}));
}

TEST(LevelTenWaves, OfflineTheFiveWavesComeEveryTwentySecondsAndTheirMessagesOnce) {
    WaveRun r(10);
    ASSERT_NE(r.player, nullptr);
    // The start is drawn among the first six start points of the file, all on the avenue.
    EXPECT_EQ(r.player->position().y, 2050);
    EXPECT_GE(r.player->position().x, 2800);
    EXPECT_LE(r.player->position().x, 7000);
    EXPECT_EQ(r.player->fireX, -1500);
    r.loads.take();

    r.run(2.05);
    EXPECT_EQ(r.chat(), story_text::level10Intro);
    r.run(17.9);
    EXPECT_TRUE(r.loads.take().empty()) << "nothing before the 20th second";

    struct Tick {
        std::string_view file;
        std::string_view chat;  // the narrator's line this wave shows, empty for none
        double fireX;           // after the tick
    };
    const Tick kTicks[] = {
        {"level10velk.xml", story_text::level10VelkWave, 1},
        {"level10liberals.xml", story_text::level10LiberalWave, 2},
        {"level10zombies.xml", {}, 3},
        {"level10liberals.xml", {}, 4},
        {"level10cops.xml", {}, 0},
        {"level10velk.xml", {}, 1},
    };
    double at = 0.1;  // to the first tick; then 20 s apart
    for (const Tick& t : kTicks) {
        r.run(at);
        at = 20;
        SCOPED_TRACE(std::string(t.file));
        EXPECT_EQ(r.loads.take(), (std::vector<std::string>{std::string(t.file) + " +announce +overwrite"}));
        EXPECT_EQ(r.chat(), t.chat);
        EXPECT_EQ(r.player->fireX, t.fireX);
    }
    EXPECT_EQ(r.story->storySlot(21), 1);
    EXPECT_EQ(r.story->storySlot(22), 1);
    EXPECT_EQ(r.story->storySlot(23), 1);

    // The files were read again over what was there; the units walk their routes or hold the avenue.
    EXPECT_EQ(r.onRoute("MARCHEAST"), 2 * kWaveSize[0]);
    EXPECT_EQ(r.onRoute("MARCHWEST"), 2 * kWaveSize[1]);
    EXPECT_EQ(r.onRoute("SIDESTREETS"), kWaveSize[2]);
    EXPECT_EQ(r.count(isCop), kWaveSize[3]);
}

TEST(LevelTenWaves, TheZombieWaveBringsThePoliceChiefsOrderToTheFeedOnce) {
    WaveRun r(10);
    r.run(60.05);
    auto* quote = dynamic_cast<ChatBox*>(r.level->feed->entry(r.level->feed->currentThingsIndex));
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(quote->altIcon, "whiteshirt");
    EXPECT_EQ(quote->talkText, story_text::level10ChiefOrder);
    const int index = r.level->feed->currentThingsIndex;
    r.run(100);
    EXPECT_EQ(r.level->feed->currentThingsIndex, index) << "the next zombie wave adds nothing to the feed";
}

TEST(LevelTenWaves, AWaveFileThatCannotBeOpenedCreatesNothingAndTheCycleGoesOn) {
    WaveRun r(10);
    const std::size_t units = r.level->registry.size();
    r.loads.real = std::make_unique<MainGameLoader>(std::filesystem::path(RK_TEST_DIR) / "no-such-folder");
    r.run(40.05);
    EXPECT_EQ(r.level->registry.size(), units);
    EXPECT_EQ(r.player->fireX, 2);
    EXPECT_EQ(r.story->storySlot(21), 1) << "the messages still come";
    r.loads.real = std::make_unique<MainGameLoader>();
    r.run(20);
    EXPECT_EQ(r.onRoute("SIDESTREETS"), kWaveSize[2]) << "the next wave is the one due";
}

TEST(LevelTenWaves, AHostAloneHoldsTheWaveUntilASecondPlayerJoinsAndAnnouncesIt) {
    WaveRun r(10, 1, {{4750, 2050}});
    ASSERT_NE(r.player, nullptr);
    r.loads.take();
    r.run(40.05);
    EXPECT_TRUE(r.loads.take().empty());
    EXPECT_EQ(r.player->fireX, -1500) << "a skipped tick leaves the index alone";
    const std::size_t before = r.s.net.eventsOf("ce").size();

    r.s.net.records.push_back({5000, 2050});
    r.run(20);
    EXPECT_EQ(r.loads.take(), (std::vector<std::string>{"level10velk.xml +announce +overwrite"}))
        << "the wave that was due";
    // The host thins crowds, so fewer come than the file lists; each one that does is announced.
    const int marchers = r.onRoute("MARCHEAST");
    EXPECT_GT(marchers, 0);
    EXPECT_EQ(r.s.net.eventsOf("ce").size(), before + static_cast<std::size_t>(marchers));
    ASSERT_FALSE(r.s.net.eventsOf("ch").empty());
    EXPECT_EQ(r.s.net.eventsOf("ch").back().value("s", ""), story_text::level10VelkWave);

    // The chief's order goes out through the feed's own network link.
    r.run(40);
    bool order = false;
    for (const auto& e : r.s.f.net.events) {
        order |= e.value("a", "") == "fa" && e.value("w", "") == "whiteshirt//" + std::string(story_text::level10ChiefOrder);
    }
    EXPECT_TRUE(order);
}

TEST(LevelTenWaves, AHeadlessHostNeedsOnlyOnePlayerAndAClientRunsNoWaves) {
    {
        WaveRun r(10, 1);
        r.s.net.headless = 1;
        r.loads.take();
        r.run(20.05);
        EXPECT_TRUE(r.loads.take().empty()) << "nobody there yet";
        r.s.net.records.push_back({5000, 2050});
        r.run(20);
        EXPECT_EQ(r.loads.take(), (std::vector<std::string>{"level10velk.xml +announce +overwrite"}));
    }
    WaveRun c(10, 2);
    c.loads.take();
    c.story->doLevel10();
    EXPECT_TRUE(c.loads.take().empty());
    EXPECT_EQ(c.story->fireX(), -1500);
}

}  // namespace
}  // namespace game
