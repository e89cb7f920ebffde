// The news feed under a real level scene stepped frame by frame: entries arrive, scroll, expire and slide away;
// the ring of ten, the hold times, the raised feed, the speech boxes' looks and the plain-text caps.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "game/level/chat_box.h"
#include "game/level/feed.h"
#include "level_fakes.h"

namespace game {
namespace {

// Borrows the feed from the level, so the pointer holds only as long as the level stands.
struct FeedLevel : testing::LevelFixture {
    Feed* feed = nullptr;
    FeedLevel() {
        open(3);
        feed = level->feed.get();
    }
    // Counts the feed's direct children of one type. A node queued for deletion stays a child
    // until the tree clears it, so it is left out; otherwise a replaced entry could be counted
    // along with its successor.
    template <class T>
    int count() const {
        int n = 0;
        for (std::size_t i = 0; i < feed->childCount(); ++i) {
            auto* c = dynamic_cast<T*>(feed->child(i));
            if (c && !c->isQueuedForDeletion()) ++n;
        }
        return n;
    }
    // Gives null when the newest entry isn't a speech box, for example after a plain "text" entry,
    // which is a label.
    ChatBox* newestBox() const { return dynamic_cast<ChatBox*>(feed->entry(feed->currentThingsIndex)); }
};

TEST(NewsFeed, EntriesSlideOnScrollAndSlideAwayAfterTheHold) {
    FeedLevel f;
    ASSERT_NE(f.feed, nullptr);
    EXPECT_FALSE(f.feed->isShown());
    f.feed->add("text", "Player dropped the flag!");
    f.run(0.5);
    EXPECT_TRUE(f.feed->isShown());
    EXPECT_DOUBLE_EQ(f.feed->position().x, 964);
    // The feed moves up by the height of what it holds: 50 for one line, then 70 more for the
    // two-line entry, which gives -120 below. `currentY` grows by the same heights, so 620 and
    // -120 still add up to 500.
    EXPECT_DOUBLE_EQ(f.feed->position().y, -50);
    f.feed->add("text", "two\nlines");
    f.run(0.3);
    EXPECT_DOUBLE_EQ(f.feed->position().y, -120);
    EXPECT_DOUBLE_EQ(f.feed->currentY, 620);
    // Time enough for the hold and the slide out. The feed ends 370 to the right of its resting
    // place, 964 + 370 = 1334, and fully transparent.
    f.run(1.5);  // the one-second hold of a text line
    EXPECT_FALSE(f.feed->isShown());
    EXPECT_DOUBLE_EQ(f.feed->position().x, 1334);
    EXPECT_DOUBLE_EQ(f.feed->modulate().a, 0);
}

TEST(NewsFeed, TheEleventhEntryFreesTheFirst) {
    FeedLevel f;
    f.feed->add("text", "first");
    // A node reference turns null once its node is freed, so the test can ask about the first
    // entry after it is gone. A plain pointer would dangle.
    rk::NodeRef<rk::Node> first = f.feed->entry(f.feed->currentThingsIndex);
    for (int i = 0; i < 9; ++i) f.feed->add("text", "more");
    f.tree.frame(1.0 / 60);
    EXPECT_NE(first.get(), nullptr);
    f.feed->add("text", "eleventh");
    // Removal is deferred, so a frame must pass before the first entry can be seen as freed.
    f.tree.frame(1.0 / 60);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(f.count<rk::Label>(), 10);
    // Slots are filled from 1 to 10 and then wrap, so the eleventh entry lands in slot 1 again,
    // the one the first entry held.
    EXPECT_EQ(f.feed->currentThingsIndex, 1);
}

TEST(NewsFeed, AnEmojisPictureGoesWithItsEntry) {
    FeedLevel f;
    // A hundred entries go ten times round the ring. Pictures that outlived their entries would
    // pile up far beyond ten.
    for (int i = 0; i < 100; ++i) {
        f.feed->add("emoji", "eve//smile//4");
        f.tree.frame(1.0 / 60);
    }
    EXPECT_EQ(f.count<ChatBox>(), 10) << "the ring of ten";
    EXPECT_EQ(f.count<rk::Sprite>(), 10) << "one picture per live emoji entry";
    // Ten plain entries take over every slot, which pushes out the last emoji entries.
    for (int i = 0; i < 10; ++i) {
        f.feed->add("text", "plain");
        f.tree.frame(1.0 / 60);
    }
    EXPECT_EQ(f.count<rk::Sprite>(), 0) << "the emoji entries and their pictures are gone";
}

// Only the twenty emoji ids become a picture; any other received id shows the entry alone.
TEST(NewsFeed, AnEmojiIdOutsideTheTwentyShowsNoPicture) {
    // Several of these are near misses: another case, an added digit, a trailing underscore. The
    // id has to match exactly, and a failed match costs only the picture, not the entry.
    for (const char* id : {"notanemoji", "Smile", "smile2", "laugh_", "text icon gator"}) {
        SCOPED_TRACE(id);
        // A fresh level for each id starts the counts at zero.
        FeedLevel f;
        f.feed->add("emoji", std::string("eve//") + id + "//4");
        f.tree.frame(1.0 / 60);
        EXPECT_EQ(f.count<ChatBox>(), 1);
        EXPECT_EQ(f.count<rk::Sprite>(), 0);
    }
}

TEST(NewsFeed, OnlyTheNewestQuoteKeepsItsDarkLook) {
    FeedLevel f;
    // A quote's payload is the speaker and the words, split at "//". The pointer to this first box
    // stays good through the next add because the ring is far from full.
    f.feed->add("quote", "murdek//first words");
    ChatBox* first = f.newestBox();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->look(), ChatBox::Look::Dark);
    f.feed->add("quote", "corvath//second\nwords");
    EXPECT_EQ(first->look(), ChatBox::Look::White);
    EXPECT_EQ(f.newestBox()->look(), ChatBox::Look::Dark);
    EXPECT_EQ(f.newestBox()->text().text(), "second\nwords");
    EXPECT_TRUE(f.net.events.empty()) << "offline quotes stay local";
}

TEST(NewsFeed, HoldTimesExtendButNeverShorten) {
    FeedLevel f;
    // A chat payload has three fields: name, text and team number.
    f.feed->add("chat", "ann//hello//2");  // 3 s
    f.run(1.0);
    // Three seconds less the one just run. The tolerance covers time being spent in whole frames.
    EXPECT_NEAR(f.feed->holdTimer().timeLeft(), 2.0, 0.05);
    f.feed->add("text", "short");  // 1 s: the 2 s left stay
    EXPECT_NEAR(f.feed->holdTimer().timeLeft(), 2.0, 0.05);
    // Six seconds are more than the two left, so the timer starts over at six; the times are not
    // added up to eight.
    f.feed->add("quote", "pirate//hack the system!!");
    EXPECT_NEAR(f.feed->holdTimer().timeLeft(), 6.0, 0.05);
    // Half a second before the hold ends the feed must still show. The next second covers the rest
    // of the hold and the slide out.
    f.run(5.5);
    EXPECT_TRUE(f.feed->isShown());
    f.run(1.0);
    EXPECT_FALSE(f.feed->isShown());
}

TEST(NewsFeed, ARaisedFeedStaysOnScreen) {
    FeedLevel f;
    f.feed->add("quote", "gator//one");
    f.feed->makeTop();
    EXPECT_EQ(f.newestBox()->zIndex(), Feed::kTopOrder);
    // Raising the feed lifts the boxes already in it and also those added later, so this entry
    // must come in at the top order by itself.
    f.feed->add("chat", "bo//late//1");
    EXPECT_EQ(f.newestBox()->zIndex(), Feed::kTopOrder);
    // Longer than the six-second hold of a quote, so an unraised feed would have left by now.
    f.run(10);
    EXPECT_TRUE(f.feed->isShown());
    EXPECT_DOUBLE_EQ(f.feed->position().x, 964);
}

TEST(NewsFeed, ComradeDownInEveryFormShowsTinted) {
    // The older wording and each mix of capitals end up as one caption, so the comparison ignores
    // case.
    for (const char* text : {"Lost a Comrade!", "Comrade down!", "COMRADE DOWN!", "comrade DOWN!"}) {
        SCOPED_TRACE(text);
        FeedLevel f;
        f.feed->add("text", text);
        auto* label = dynamic_cast<rk::Label*>(f.feed->entry(f.feed->currentThingsIndex));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "Comrade Down!");
        EXPECT_DOUBLE_EQ(label->modulate().r, 35);
    }
    FeedLevel f;
    // The whole text has to match. A longer word that merely starts the same way is left as it
    // came, tint aside.
    f.feed->add("text", "Comrade downed");
    EXPECT_EQ(dynamic_cast<rk::Label*>(f.feed->entry(f.feed->currentThingsIndex))->text(), "Comrade downed");
}

TEST(NewsFeed, HostQuotesGoOutToTheClients) {
    FeedLevel f;
    // The role is set after the level is open, so this also shows that the feed looks at it when
    // an entry is added.
    f.net.role = 1;
    f.feed->add("quote", "pelko//hi");
    ASSERT_EQ(f.net.events.size(), 1u);
    EXPECT_EQ(f.net.events[0].dump(), R"({"a":"fa","w":"pelko//hi"})");
}

TEST(NewsFeed, ReceivedTextIsPlainAndCapped) {
    FeedLevel f;
    std::string huge = "nick//";
    // Each round adds four bytes: escape, bracket and a two-byte letter. That makes 1600 bytes
    // before the team field, well over the cap, so the cut falls inside the text.
    for (int i = 0; i < 400; ++i) huge += "\x1b[é";
    huge += "//3";
    f.feed->add("chat", huge);
    const std::string shown = f.newestBox()->text().text();
    EXPECT_LE(shown.size(), Feed::kMaxPayload);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    // In UTF-8 a byte whose top two bits are both set starts a longer character, so a text ending
    // in one was cut in half. A whole "é" ends in 0xA9, whose top bits are 10, and passes.
    EXPECT_NE(static_cast<unsigned char>(shown.back()) & 0xC0, 0xC0u);  // no half character at the cut
    EXPECT_EQ(f.newestBox()->team, -1) << "the team field was cut off";

    f.feed->add("emoji", "eve//../../secret//99");
    f.tree.frame(1.0 / 60);
    EXPECT_EQ(f.count<rk::Sprite>(), 0) << "a bad emoji id makes no picture";
    // A team number of 99 is out of range and reads as -1, the same as a missing one.
    EXPECT_EQ(f.newestBox()->team, -1);
    f.feed->add("emoji", "eve//smile//4");
    EXPECT_EQ(f.count<rk::Sprite>(), 1);
    EXPECT_EQ(f.newestBox()->team, 4);
    EXPECT_EQ(f.newestBox()->look(), ChatBox::Look::White);
    f.feed->add("poem", "nothing");
    // Chat, emoji and emoji filled slots 1 to 3. An unknown kind takes no slot, so the index stays
    // at 3.
    EXPECT_EQ(f.feed->currentThingsIndex, 3);
}

TEST(NewsFeed, ClipsTakeTheirSizeAndHold) {
    FeedLevel f;
    f.feed->add("video", "tea");
    EXPECT_DOUBLE_EQ(f.feed->currentY, 945);
    EXPECT_NEAR(f.feed->holdTimer().timeLeft(), 4.0, 0.05);
    f.feed->add("video", "orvantis");
    // The longer hold of the second clip replaces what is left of the first one's four seconds.
    EXPECT_NEAR(f.feed->holdTimer().timeLeft(), 14.0, 0.05);
    // Each clip brings its own height: the second adds 220 to the 945 from before.
    EXPECT_DOUBLE_EQ(f.feed->currentY, 1165);
}

TEST(SpeechBox, ANarratorBoxReplacesTheLastButFeedBoxesStay) {
    FeedLevel f;
    // Sets the text alone and leaves every other field at its default, which is what makes a box a
    // narrator's.
    auto plainBox = [](std::string_view text) {
        auto b = std::make_unique<ChatBox>();
        b->talkText = text;
        return b;
    };
    rk::NodeRef<rk::Node> one = f.level->addChild(plainBox("first line"));
    // A feed box placed between the two narrator boxes shows that the second one removes the
    // earlier narrator box, not simply the latest box.
    f.feed->add("quote", "zelvik//feed box");
    rk::NodeRef<rk::Node> two = f.level->addChild(plainBox("second"));
    f.tree.frame(1.0 / 60);
    EXPECT_EQ(one.get(), nullptr);
    ASSERT_NE(two.get(), nullptr);
    EXPECT_NE(f.newestBox(), nullptr);
    auto* box = dynamic_cast<ChatBox*>(two.get());
    // The width is 22 for each character, so "second" gives 6 * 22 = 132.
    EXPECT_EQ(box->boxSize(), (rk::Vec2{6 * 22.0, 1.01}));
    f.run(0.6);
    // The box stands on a fixed bottom line at 750, so its top is that line less its height.
    EXPECT_DOUBLE_EQ(box->position().y, 750 - 1.01);

    // A plain box fades and goes after its hold; the feed's boxes wait for the feed.
    f.run(ChatBox::kHoldSeconds + 0.5);
    EXPECT_EQ(two.get(), nullptr);
    EXPECT_NE(f.newestBox(), nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A chat entry whose sender's name cleaned to nothing still stands in the feed, not at the narrator's place over
// the weapon board.
TEST(NewsFeed, AChatEntryWithAnEmptyNameStaysInTheFeed) {
    FeedLevel f;
    f.feed->add("chat", "//hi from one//2");
    // Long enough for a narrator box to have moved to its place, so a wrong choice would show by
    // now.
    f.run(0.6);
    ChatBox* box = f.newestBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), f.feed);
    EXPECT_NE(box->position().x, 600) << "not placed as a narrator box";
}

}  // namespace
}  // namespace game
