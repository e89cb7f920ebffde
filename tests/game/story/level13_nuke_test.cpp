// Level 13's nuke countdown on the real player's Timer13: its start in cooperative play, the HUD count, the
// blast that loses the game offline, the host closing the match, the client taking the host's count, and the
// silo exit that stops it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/ui/label.h"
#include "game/level/level_widgets.h"
#include "game/story/open_map_texts.h"
#include "game/level/chat_box.h"
#include "game/level/level_widgets.h"
#include "level8_open_map_run.h"

namespace game {
namespace {

using testing::OpenMapRun;
namespace text = story_text;

std::string hudClock(const OpenMapRun& r) {
    auto* t1 = dynamic_cast<rk::Label*>(r.level->getNodeOrNull("HUD/TimeLeft/t1"));
    return t1 ? t1->text() : "<none>";
}
bool hudClockShown(const OpenMapRun& r) {
    auto* panel = dynamic_cast<rk::CanvasItem*>(r.level->getNodeOrNull("HUD/TimeLeft"));
    return panel && panel->visible();
}
// Visibility alone is not enough: a white layer faded to alpha 0 counts as gone even while its
// node stays visible.
bool whiteFlashShown(const OpenMapRun& r) {
    auto* white = dynamic_cast<rk::CanvasItem*>(r.level->getNodeOrNull("whitebackground"));
    return white && white->visible() && white->modulate().a > 0;
}
// Only markers aimed at the silo count. One that is queued for deletion is still a child until it
// is freed, so it is left out here.
int silosMarked(const OpenMapRun& r) {
    int n = 0;
    for (std::size_t i = 0; i < r.level->childCount(); ++i) {
        auto* m = dynamic_cast<Indicate*>(r.level->child(i));
        n += m && !m->isQueuedForDeletion() && m->destination == rk::Vec2(4979, 1170);
    }
    return n;
}
// Gives an empty string when newMsg no longer holds a Message.
std::string lastMessage(const OpenMapRun& r) {
    auto* m = dynamic_cast<Message*>(r.level->newMsg.get());
    return m ? m->theMessage : std::string();
}
// Brings the countdown's start forward from the eight minutes that the player's set-up gives it.
void startSoon(OpenMapRun& r) {
    // The 0.1 s run takes the timer past its 0.05 s, so the countdown has already begun, about
    // 0.05 s ago, when this returns.
    r.player->Timer13->start(0.05);
    r.run(0.1);
}

TEST(NukeCountdown, Timer13RunsEightMinutesOnlyOnLevel13InCooperativePlay) {
    struct Case {
        int level, role, mode;
        bool runs;
    };
    // Roles are 0 offline, 1 host and 2 client. The last two rows each change one thing, the mode
    // or the level, and that alone must keep the timer stopped.
    for (const Case c : {Case{13, 0, 0, true}, Case{13, 1, 0, true}, Case{13, 2, 0, true}, Case{13, 1, 1, false},
                         Case{11, 0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.role) + " " + std::to_string(c.mode));
        OpenMapRun r(c.level, c.role, c.mode);
        EXPECT_EQ(!r.player->Timer13->isStopped(), c.runs);
        if (c.runs) {
            EXPECT_NEAR(r.player->Timer13->timeLeft(), 480, 0.1);
        }
    }
}

TEST(NukeCountdown, HudTextIsMinutesAndTwoDigitSeconds) {
    // Seconds are padded to two digits and minutes are not: 65 is one minute and 5 s, so "1:05",
    // and 5 gives "0:05".
    const std::pair<int, const char*> cases[] = {{120, "2:00"}, {119, "1:59"}, {65, "1:05"}, {60, "1:00"},
                                                 {5, "0:05"}, {0, "0:00"}};
    for (const auto& [n, shown] : cases) EXPECT_EQ(LevelStory::countdownText(n), shown) << n;
}

TEST(NukeCountdown, OfflineTheCountRunsOutTheBlastFlashesAndTheGameIsLost) {
    OpenMapRun r(13);
    startSoon(r);
    EXPECT_EQ(r.slot(40), 120);
    EXPECT_EQ(r.chat(), text::nukeSeized);
    EXPECT_EQ(silosMarked(r), 1);
    EXPECT_TRUE(hudClockShown(r));
    // The panel is up from the start, but its label stays blank until the first count, a second
    // later.
    EXPECT_EQ(hudClock(r), "");
    r.run(0.6);
    auto* picture = dynamic_cast<rk::CanvasItem*>(r.level->levelHandle.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->modulate(), rk::Color(1, 0.5, 0.5, 1));

    // The runs so far end about 1.1 s after the start, just past the first count: 120 - 1 = 119,
    // shown as "1:59". The next 114 s take it to 5. Keeping each check slightly after a count
    // keeps it off the boundary.
    r.run(0.45);
    EXPECT_EQ(hudClock(r), "1:59");
    r.run(114);
    EXPECT_EQ(hudClock(r), "0:05");
    EXPECT_EQ(lastMessage(r), "Five Seconds Remaining!");
    EXPECT_EQ(r.chat(), text::nukeLament);
    r.run(4);
    EXPECT_EQ(hudClock(r), "0:01");
    EXPECT_FALSE(r.s.f.tree.isPaused());

    // This second takes the count from 1 to 0, which is the blast: the clock and the silo marker
    // go, the tree is paused and the flash begins.
    r.run(1);
    EXPECT_FALSE(hudClockShown(r));
    EXPECT_TRUE(r.s.f.tree.isPaused());
    EXPECT_TRUE(whiteFlashShown(r));
    EXPECT_EQ(silosMarked(r), 0);
    EXPECT_EQ(r.s.f.shell.sounds.back(), "nuke1");
    r.run(1.6);
    EXPECT_FALSE(whiteFlashShown(r)) << "the flash fades in 1.5 s";
    EXPECT_EQ(r.s.f.shell.sounds.back(), "nuke2");
    EXPECT_NE(r.level->alreadyOnScreen, 3);
    r.run(3.5);
    EXPECT_EQ(r.level->alreadyOnScreen, 3) << "the game is lost 5 s after the blast";
    r.run(5);
    // About ten seconds have passed since the blast, so a count that simply went on would be
    // lower: offline it stops at -6.
    EXPECT_EQ(r.slot(40), -6);
}

TEST(NukeCountdown, TheHostAnnouncesTheCountAndClosesTheMatchAfterTheBlast) {
    OpenMapRun r(13, 1);
    r.s.net.records = {{8800, 6200}, {8900, 6200}};
    startSoon(r);
    // The count goes out once, at its start. A client then counts down by itself, as the client
    // test below shows.
    const auto dl = r.s.net.eventsOf("dl");
    ASSERT_EQ(dl.size(), 1u);
    EXPECT_EQ(dl[0].value("l", 0), 10);
    EXPECT_EQ(dl[0].value("lll", 0), 120);

    r.run(124.5);  // the blast at 120, the closing steps down to -5
    EXPECT_TRUE(r.s.net.eventsOf("gd").empty());
    // Marks where the call log stands, so that the checks below see just the calls of the second
    // in which "gd" is sent. An earlier flush can't satisfy them, and the final scores must not
    // have come yet.
    const std::size_t before = r.s.net.calls.size();
    r.run(1);
    EXPECT_EQ(r.s.net.eventsOf("gd").size(), 1u);
    EXPECT_EQ(r.slot(40), -7);
    const std::vector<std::string> gd(r.s.net.calls.begin() + static_cast<long>(before), r.s.net.calls.end());
    EXPECT_NE(std::find(gd.begin(), gd.end(), "flush"), gd.end()) << "the end goes out at once";
    EXPECT_EQ(std::find(gd.begin(), gd.end(), "finalScores"), gd.end());
    r.run(1);
    // The search wants these four calls next to each other and in this order; looking for each one
    // alone would let a wrong order pass.
    const std::vector<std::string> closing{"sendStats -1", "flush", "finalScores", "sendStats -2"};
    EXPECT_NE(std::search(r.s.net.calls.begin(), r.s.net.calls.end(), closing.begin(), closing.end()),
              r.s.net.calls.end());
    EXPECT_EQ(r.s.f.shell.calls.back(), "nextMap");
    EXPECT_FALSE(r.s.f.tree.isPaused());
    EXPECT_NE(r.level->alreadyOnScreen, 3) << "online the host's closing steps end the match, not a game over";
    // Further seconds must not send "gd" a second time.
    r.run(3);
    EXPECT_EQ(r.s.net.eventsOf("gd").size(), 1u);
}

TEST(NukeCountdown, AClientTakesTheHostsCountWithOneMarker) {
    OpenMapRun r(13, 2);
    // The same count taken three times must still leave a single silo marker.
    for (int i = 0; i < 3; ++i) r.story->clientStartTimer13(100);
    r.run(0.1);
    EXPECT_EQ(silosMarked(r), 1);
    // Until its first count the client's label reads "0:00". A second later 100 has become 99, one
    // minute and 39 s.
    EXPECT_EQ(hudClock(r), "0:00");
    EXPECT_TRUE(hudClockShown(r));
    r.run(1);
    EXPECT_EQ(hudClock(r), "1:39");
    EXPECT_TRUE(r.s.net.eventsOf("dl").empty()) << "a client announces nothing";

    // A count from the wire is bounded to the countdown's own range.
    OpenMapRun odd(13, 2);
    odd.story->clientStartTimer13(1000000);
    EXPECT_EQ(odd.slot(40), 120);
    // The low bound is -7 and not 0, because the count goes on below zero through the closing
    // steps; -7 is also where the host's own slot ends.
    odd.story->clientStartTimer13(-1000000);
    EXPECT_EQ(odd.slot(40), -7);

    // Joining during the closing steps: the count runs out quietly.
    OpenMapRun late(13, 2);
    late.story->clientStartTimer13(-3);
    // Six seconds would take -3 to -9, but the count stops at -6. Having started below 0 it never
    // passes the blast, so there is no flash and no pause.
    late.run(6);
    EXPECT_EQ(late.slot(40), -6);
    EXPECT_EQ(hudClock(late), "0:00");
    EXPECT_FALSE(whiteFlashShown(late));
    EXPECT_FALSE(late.s.f.tree.isPaused());
}

TEST(NukeCountdown, TheSiloExitDuringTheCountdownStopsItForGood) {
    OpenMapRun r(13);
    startSoon(r);
    r.run(10);
    const std::string shown = hudClock(r);
    r.moveTo({1286, 9980});
    EXPECT_EQ(r.level->levelCompleted, 1);
    EXPECT_TRUE(r.player->Timer13->isStopped());
    const int count = r.slot(40);
    // 130 s is longer than the whole 120 s countdown, so a count that was still running would
    // reach the blast in this time.
    r.run(130);
    EXPECT_EQ(r.slot(40), count);
    EXPECT_EQ(hudClock(r), shown);
    EXPECT_FALSE(whiteFlashShown(r));

    // A silo marker the player already reached leaves startNuke nothing to free.
    OpenMapRun reached(13);
    startSoon(reached);
    // This point is 130 units from the marker's destination, close enough for the marker to go.
    reached.moveTo({4979, 1300});
    EXPECT_EQ(silosMarked(reached), 0);
    // Called directly instead of waiting for the count to reach 0; the flash shows that the blast
    // goes ahead without a marker.
    reached.story->startNuke();
    EXPECT_TRUE(whiteFlashShown(reached));
}

}  // namespace
}  // namespace game
