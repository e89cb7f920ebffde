// Level 12 from its real files: the random landing on the causeway, the intro text and the prison's zones, each
// firing once on the zone clock, offline and for any player record on a host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/story/story_texts.h"
#include "level10_fixture.h"

namespace game {
namespace {

using testing::CapitolUnit;
using testing::WaveRun;

// The police kinds and their white-shirt commander (8).
bool isCop(const CapitolUnit& u) {
    const int t = u.c.enemyType;
    return t == 4 || t == 5 || t == 6 || t == 8 || t == 58;
}

TEST(LevelTwelveFiles, PassTheValidator) {
    std::vector<std::string> files;
    EXPECT_EQ(testing::levelProblems(12, &files), "");
    EXPECT_EQ(files, (std::vector<std::string>{"level12.xml", "level10cops.xml", "level12net.xml", "level12map.json"}));
}

struct Zone {
    int slot;
    rk::Vec2 at;
    std::string_view chat;  // empty: the police stage
};
constexpr Zone kZones[] = {
    {25, {2880, 2300}, story_text::level12Money},
    {13, {3450, 2400}, {}},
    {27, {3950, 2400}, story_text::level12Guards},
    {26, {3100, 5900}, story_text::level12Bunker},
    {28, {5850, 6100}, story_text::level12FreeThem},
};

TEST(LevelTwelveZones, OfflineEachZoneFiresOnceOnTheZoneClock) {
    WaveRun r(12);
    ASSERT_NE(r.player, nullptr);
    EXPECT_EQ(r.player->position().x, 1200) << "one of the four landings on the causeway";
    r.loads.take();
    r.run(2.05);
    EXPECT_EQ(r.chat(), story_text::level12Intro);

    const int cops = r.count(isCop);
    for (const Zone& z : kZones) {
        SCOPED_TRACE(z.slot);
        while (r.story->connectionLevelTimer(1) != 0) r.run(1.0 / 60);  // just past a tick of the zone clock
        r.player->setPosition(z.at);
        r.run(1.0 / 60);
        EXPECT_EQ(r.story->storySlot(z.slot), 0) << "offline too the zones wait for the zone clock";
        r.run(0.45);
        EXPECT_EQ(r.story->storySlot(z.slot), 1);
        if (z.chat.empty()) {
            EXPECT_EQ(r.loads.take(), (std::vector<std::string>{"level10cops.xml"}));
        } else {
            EXPECT_EQ(r.chat(), z.chat);
        }
        r.run(6);  // the chat box goes
    }
    EXPECT_EQ(r.count(isCop), cops + 11) << "the level-10 police wave and its commander, in the prison yard";

    // Going back through every zone fires nothing again.
    for (const Zone& z : kZones) {
        r.player->setPosition(z.at);
        r.run(0.5);
    }
    EXPECT_TRUE(r.loads.take().empty());
    EXPECT_EQ(r.chat(), "");
}

TEST(LevelTwelveZones, OnAHostAnyRecordFiresAZoneAndTheStageIsAnnounced) {
    WaveRun r(12, 1, {{1200, 800}, {1200, 1900}});
    r.loads.take();
    r.run(0.5);
    EXPECT_TRUE(r.loads.take().empty());
    const int cops = r.count(isCop);
    const std::size_t announced = r.s.net.eventsOf("ce").size();
    r.s.net.records[1] = {3450, 2400};
    r.run(0.5);
    EXPECT_EQ(r.story->storySlot(13), 1);
    EXPECT_EQ(r.loads.take(), (std::vector<std::string>{"level10cops.xml +announce"}));
    EXPECT_GT(r.count(isCop), cops);
    EXPECT_EQ(r.s.net.eventsOf("ce").size() - announced, static_cast<std::size_t>(r.count(isCop) - cops))
        << "every cop the host keeps of the stage is announced";
    r.s.net.records[0] = {5850, 6100};
    r.run(0.5);
    ASSERT_FALSE(r.s.net.eventsOf("ch").empty());
    EXPECT_EQ(r.s.net.eventsOf("ch").back().value("s", ""), story_text::level12FreeThem);
}

}  // namespace
}  // namespace game
