// What a player sees online, drawn offscreen with the program's own scenes on machines that joined a dedicated
// server over ENet: the other players' figures where the host says they stand, the chat bubbles and the score
// panel. Every picture is written under build/test-pictures, so a failure can be looked at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "engine/input/input_service.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "game/level/level_widgets.h"
#include "game/net/server_high_scores.h"
#include "game/shell/start_screen.h"
#include "net_fixture.h"
#include "online_pictures.h"
#include "support/picture_support.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using namespace pictures;

// The screen point of a point of the machine's level, as its renderer draws it.
rk::Vec2 onScreen(Machine& m, rk::Vec2 levelPoint) { return rk::screenTransformOf(m.portal()).xform(levelPoint); }

// Each of two clients of a deathmatch on level 1 draws the other player's figure, in pixels of its sprites, where the
// host's record says that player stands; when one walks, the other's picture shows it at its new place.
TEST(OnlinePictures, EachClientDrawsTheOtherPlayersFigureWhereTheHostSaysItStands) {
    auto display = rk::test::offscreenDisplay();
    Match m(1, 1);
    Machine& a = m.join();
    Machine& b = m.join();
    const std::int64_t idA = a.net().myNetworkID, idB = b.net().myNetworkID;
    // B comes over to A as after a respawn: the host places it, and far moves place the avatars at once.
    ASSERT_TRUE(m.place(b, a.player()->position() + rk::Vec2{140, 0}));
    m.stepFor(1.0);

    const auto check = [&](Machine& viewer, std::int64_t walker, const std::string& picture) {
        SCOPED_TRACE(picture);
        const rk::Vec2 host = Network::recordPosition(m.recordOf(walker));
        RemoteAvatar* figure = viewer.avatarOf(walker);
        ASSERT_TRUE(figure);
        EXPECT_LT(figure->position().distanceTo(host), 12) << "the avatar stands where the host says";
        const rk::Vec2 at = onScreen(viewer, host);
        ASSERT_TRUE(rk::Rect2(0, 0, rk::kDesignWidth, rk::kDesignHeight).contains(at)) << "in view";
        const Diff d = drawnBy(*display, viewer.tree, *figure, picture);
        EXPECT_GT(d.pixels, 400) << "the figure's sprites are drawn";
        EXPECT_NEAR(d.box.center().x, at.x, 10) << "centred on the host's place";
        EXPECT_TRUE(d.box.grown(2).contains(at)) << "over the host's place";
        // The name plate stands over the head, inside the figure's own column.
        EXPECT_LT(d.box.position.y, at.y - 60) << "the name plate is drawn above the figure";
    };
    check(b, idA, "figure_a_on_b.png");
    check(a, idB, "figure_b_on_a.png");

    const rk::Vec2 before = Network::recordPosition(m.recordOf(idA));
    rk::InputService::of(a.tree).injectKey(SDLK_s, true);
    m.stepFor(0.5);
    rk::InputService::of(a.tree).injectKey(SDLK_s, false);
    m.stepFor(0.6);
    ASSERT_GT(Network::recordPosition(m.recordOf(idA)).y - before.y, 40) << "A walked down";
    check(b, idA, "figure_a_on_b_walked.png");
}

// A chat line: over the sender on its own screen and over its avatar on the other, the text drawn inside its
// bubble; the feed's box, its text and its picture inside the window; nothing else on the screen changes.
TEST(OnlinePictures, AChatLineIsDrawnInsideItsBubblesAndTheFeed) {
    auto display = rk::test::offscreenDisplay();
    Match m(1, 1);
    Machine& a = m.join();
    Machine& b = m.join();
    ASSERT_TRUE(m.place(b, a.player()->position() + rk::Vec2{140, 0}));
    m.stepFor(1.0);

    a.level()->_on_textchat_pressed(nullptr, "gamepad");
    dynamic_cast<rk::LineEdit*>(a.level()->getNodeOrNull("chattext/chattext"))->setText("hi from one");
    a.level()->_on_send_text_pressed(nullptr, "gamepad");
    // The bubbles rise into place in 0.5 s, the feed slides in in 0.4 s.
    m.stepFor(0.7);

    const auto check = [&](Machine& viewer, rk::Node2D& sender, const std::string& picture) {
        SCOPED_TRACE(picture);
        auto* bubble = sender.findChildAs<TextBox>("TextBox");
        ASSERT_TRUE(bubble) << "a bubble over the sender";
        EXPECT_EQ(bubble->text().text(), "hi from on\ne");
        const rk::Rect2 box = screenRect(bubble->bubble(), {{-5, -5}, bubble->boxSize() + rk::Vec2{10, 10}});
        const rk::Rect2 text = screenRect(bubble->text(), {{}, bubble->text().extent()});
        EXPECT_TRUE(inside(text, box)) << "the text keeps inside its bubble";
        EXPECT_LT(box.end().y, onScreen(viewer, sender.position()).y - 20) << "over the head";

        // What the chat adds: the picture against the same frame without the bubble and the feed. Every changed
        // pixel lies in the bubble or in the feed's column at the right.
        const Feed* feed = viewer.level()->feed.get();
        ASSERT_TRUE(feed);
        SDL_Surface* now = draw(*display, viewer.tree, picture);
        saveZoom(now, box.grown(12), 4, "zoom_" + picture);
        bubble->hide();
        viewer.level()->feed->hide();
        SDL_Surface* without = draw(*display, viewer.tree);
        bubble->show();
        viewer.level()->feed->show();
        const rk::Rect2 feedColumn{900, 0, rk::kDesignWidth - 900.0, rk::kDesignHeight};
        EXPECT_GT(diff(now, without).pixels, 300);
        const Diff stray = changedOutside(now, without, {box.grown(1), feedColumn});
        EXPECT_EQ(stray.pixels, 0) << "nothing else is drawn; drawn at " << rectText(stray.box);
        SDL_FreeSurface(now);
        SDL_FreeSurface(without);

        ChatBox* entry = nullptr;
        for (int k = 0; k < Feed::kRing && !entry; ++k) entry = dynamic_cast<ChatBox*>(feed->entry(k));
        ASSERT_TRUE(entry) << "a feed entry";
        const rk::Rect2 window(0, 0, rk::kDesignWidth, rk::kDesignHeight);
        EXPECT_TRUE(inside(spriteRect(entry->icon()), window)) << "the feed's picture is inside the window";
        EXPECT_TRUE(inside(screenRect(entry->text(), {{}, entry->text().minimumSize()}), window));
    };
    check(a, *a.player(), "chat_a.png");
    check(b, *b.avatarOf(a.net().myNetworkID), "chat_b.png");
}

// The score panel during a match, right after A scored, and at the match's end: A's row is drawn, the text lies
// on the panel's backdrop, and the panel and its buttons lie inside the window.
TEST(OnlinePictures, TheScorePanelShowsTheRowOfAPlayerWhoScoredOnItsBackdrop) {
    auto display = rk::test::offscreenDisplay();
    Match m(1, 1);
    Machine& a = m.joinAs("alice");
    Machine& b = m.joinAs("bob");
    const std::int64_t idB = b.net().myNetworkID;
    // A defeats B: the host counts the kill.
    for (int k = 0; k < 40 && rk::getInt(m.recordOf(a.net().myNetworkID), "statsOnlineKills") == 0; ++k) {
        a.net().client_send_request(
            {{"ac", "g_s"}, {"i", "Player_" + std::to_string(idB)}, {"bw", "explode"}, {"u", 1}, {"x", 0}, {"y", 0}});
        m.stepFor(0.1);
    }
    ASSERT_EQ(rk::getInt(m.recordOf(a.net().myNetworkID), "statsOnlineKills"), 1);

    const auto check = [&](Machine& viewer, const std::string& picture) {
        SCOPED_TRACE(picture);
        auto* panel = dynamic_cast<ServerHighScores*>(viewer.level()->serverHighScores.get());
        ASSERT_TRUE(panel);
        ASSERT_TRUE(m.stepUntil([&] { return panel->stats()->text().find("ALICE") != std::string::npos ||
                                             panel->stats()->text().find("alice") != std::string::npos; }, 3))
            << panel->stats()->text();
        SDL_Surface* s = draw(*display, viewer.tree, picture);
        const rk::Rect2 window(0, 0, rk::kDesignWidth, rk::kDesignHeight);
        const rk::Rect2 back = screenRect(*panel->backdrop(), {{}, panel->backdrop()->size()});
        const rk::Rect2 text = screenRect(*panel->stats(), {{}, panel->stats()->minimumSize()});
        EXPECT_TRUE(inside(back, window));
        EXPECT_TRUE(inside(text, back)) << "the results lie on the backdrop";
        auto* scores = dynamic_cast<rk::Control*>(viewer.level()->getNodeOrNull("HUD/viewscores"));
        ASSERT_TRUE(scores);
        EXPECT_FALSE(back.intersects(scores->globalRect())) << "the HUD's Scores button, which closes it, stays clear";
        for (const char* b : {"Control/resume", "Control/close", "text-chat", "text-emoji"}) {
            if (auto* c = dynamic_cast<rk::Control*>(panel->getNodeOrNull(b)); c && c->isVisibleInTree()) {
                EXPECT_TRUE(inside(c->globalRect(), back)) << b << " on the panel";
            }
        }
        // The first row (under the heading) holds light text on the dark backdrop: A's entry.
        const double line = panel->stats()->minimumSize().y / panel->stats()->lineCount();
        const rk::Rect2 row1{text.position.x, text.position.y + line, text.size.x, line};
        EXPECT_GT(lightPixels(s, row1), 60) << "A's row is drawn";
        EXPECT_EQ(lightPixels(s, {back.position.x + 4, text.end().y + 2, back.size.x - 8, back.end().y - text.end().y - 6}), 0)
            << "below the text the backdrop is plain";
        SDL_FreeSurface(s);
    };
    // In the match: the HUD's Scores button.
    auto* button = dynamic_cast<rk::Control*>(a.level()->getNodeOrNull("HUD/viewscores"));
    ASSERT_TRUE(button);
    rk::InputService& input = rk::InputService::of(a.tree);
    input.injectMouseButton(rk::kMouseLeft, true, button->globalRect().center());
    m.frame();
    input.injectMouseButton(rk::kMouseLeft, false, button->globalRect().center());
    m.frame();
    check(a, "scores_in_match.png");

    // The clock runs out: every client pauses behind the panel.
    m.host->net().timeEnd = 2;
    ASSERT_TRUE(m.stepUntil([&] { return b.tree.isPaused(); }, 5));
    m.stepFor(0.5);
    check(b, "scores_match_end.png");
    // The feed comes to the front over the panel: its lines stay bright where they cross the backdrop.
    SDL_Surface* end = draw(*display, b.tree);
    const Feed* feed = b.level()->feed.get();
    int crossing = 0;
    for (int k = 0; k < Feed::kRing; ++k) {
        auto* line = dynamic_cast<rk::Label*>(feed->entry(k));
        if (!line) continue;
        const rk::Rect2 r = screenRect(*line, {{}, line->minimumSize()});
        if (!r.intersects(rk::Rect2(0, 0, rk::kDesignWidth, rk::kDesignHeight))) continue;
        ++crossing;
        EXPECT_GT(lightPixels(end, r), 20) << line->text() << " at " << rectText(r);
    }
    EXPECT_GT(crossing, 0) << "the feed shows lines";
    SDL_FreeSurface(end);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The host's narrator line reaches a client with its line breaks, so its box fits the window.
TEST(OnlinePictures, TheHostsNarratorLineKeepsItsLinesInsideTheWindow) {
    auto display = rk::test::offscreenDisplay();
    testing::TwoClients t;
    const std::string line = "The VELK mob is marching on\nthe vaccination site!\nKeep the nurses safe!!";
    ChatBox* box = nullptr;
    ASSERT_TRUE(t.send({{"a", "ch"}, {"s", line}}, [&] {
        return (box = dynamic_cast<ChatBox*>(t.b.level()->chatBoxOpen.get())) != nullptr;
    }));
    t.match.stepFor(0.6);
    EXPECT_EQ(box->talkText, line);
    SDL_Surface* s = pictures::draw(*display, t.b.tree, "narrator_on_client.png");
    const rk::Rect2 text = pictures::screenRect(box->text(), {{}, box->text().minimumSize()});
    EXPECT_TRUE(pictures::inside(text, rk::Rect2(0, 0, rk::kDesignWidth, rk::kDesignHeight))) << pictures::rectText(text);
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// After the match a client reconnects: the title behind the reconnecting line and the loading card shows none of
// its menus, and the level comes back with the host's opening line inside the window.
TEST(OnlinePictures, TheReconnectAfterAMatchShowsTheLoadingCardOverTheBareTitle) {
    auto display = rk::test::offscreenDisplay();
    testing::Match m(1, 1);
    testing::Machine& a = m.join();
    m.host->net().timeEnd = 2;
    StartScreen& title = a.root->startScreen();
    ASSERT_TRUE(m.stepUntil([&] { return title.preview->isVisibleInTree() && !a.level(); }, 20)) << "the loading card";
    SDL_FreeSurface(pictures::draw(*display, a.tree, "reconnect_loading.png"));
    for (rk::Control* menu : {title.firstmenu, title.aboutmenu, title.levels, title.difficulty}) {
        EXPECT_FALSE(menu->isVisibleInTree()) << menu->name() << " under the loading card";
    }
    EXPECT_TRUE(title.message->isVisibleInTree()) << "the reconnecting line";
    ASSERT_TRUE(m.stepUntil([&] { return a.level() && a.net().connectionStatus == 2; }, 10)) << "back in the level";
    m.stepFor(3.0);
    SDL_FreeSurface(pictures::draw(*display, a.tree, "reconnect_level.png"));
    if (auto* box = dynamic_cast<ChatBox*>(a.level()->chatBoxOpen.get())) {
        const rk::Rect2 text = pictures::screenRect(box->text(), {{}, box->text().minimumSize()});
        EXPECT_TRUE(pictures::inside(text, rk::Rect2(0, 0, rk::kDesignWidth, rk::kDesignHeight)))
            << pictures::rectText(text);
    }
}

}  // namespace
}  // namespace game
