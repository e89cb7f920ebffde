// Leaving online play (the reconnect after a match, the lost-host panel), level 6's boss room and its final video.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/animated_sprite.h"
#include "engine/video/video_player.h"
#include "game/level/level_objects.h"
#include "level_fakes.h"

namespace game {
namespace {

// Checks the ways out of online play and the two set pieces of level 6, the boss room and the
// final video. The tests set the network role before opening a level, start a timer, tap a panel
// or call the level's method, and then read what the session, shell, loader and network recorded.
// Many checks turn on the pause: some timers, panels and the video must work while the tree is
// paused, and leaving must lift the pause.
bool has(const std::vector<std::string>& calls, std::string_view call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(LevelExits, ReconnectTimerRejoinsTheHostAfterAMatch) {
    testing::LevelFixture f;
    f.net.role = 2;
    MainGame* level = f.open(3);
    // The pause is set on purpose: the 11 s timer has to run through it, giving nothing at 10.9 s
    // and one reconnect by 11.1 s.
    f.tree.setPaused(true);
    level->timer("ReconnectTimer")->start(11);
    f.run(10.9);
    EXPECT_TRUE(f.session.calls.empty());
    f.run(0.2);
    EXPECT_EQ(f.session.calls, (std::vector<std::string>{"reconnect"}));
    EXPECT_EQ(f.session.message, std::string(20, ' ') + "Reconnecting to Game Server ...");
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_FALSE(f.levelAlive());
}

TEST(LevelExits, DisconnectedPanelRejoinsOrLeavesForTheTitle) {
    {
        // The inner block destroys this fixture before the second one is built, so the two ways
        // out share no recorded calls.
        testing::LevelFixture f;
        f.net.role = 2;
        f.open(3);
        f.tree.setPaused(true);
        testing::at<rk::CanvasItem>(f.level, "Disconnected")->show();
        f.tap("Disconnected/Reconnect");
        EXPECT_EQ(f.session.calls, (std::vector<std::string>{"rejoin"}));
        EXPECT_FALSE(f.tree.isPaused());
        f.tree.frame(1.0 / 60);
        EXPECT_FALSE(f.levelAlive());
    }
    testing::LevelFixture f;
    f.net.role = 2;
    f.open(3);
    // Unlike showing the node by hand as above, this call also pauses the tree and selects the
    // gamepad menu.
    f.level->openDisconnectedPanel();
    EXPECT_TRUE(f.tree.isPaused());
    EXPECT_TRUE(testing::shown(f.level, "Disconnected"));
    EXPECT_EQ(f.level->gamepadMenuName(), "disconnected");
    f.level->_on_Disconnect_MainMenu(nullptr, "gamepad");
    EXPECT_TRUE(has(f.shell.calls, "mainScreen"));
    EXPECT_TRUE(f.session.calls.empty());
    EXPECT_FALSE(f.tree.isPaused());
    f.tree.frame(1.0 / 60);
    EXPECT_FALSE(f.levelAlive());
}

// Adds a count of the portal's children named "Zelvik" to the fixture, which exposes a second
// figure that the single id in daboss2 would not show.
struct BossRoom : testing::LevelFixture {
    int figures() const {
        int n = 0;
        for (std::size_t i = 0; i < level->portal()->childCount(); ++i) n += level->portal()->child(i)->name() == "Zelvik";
        return n;
    }
};

TEST(BossRoom, OfflineFirstVisitSoundsAndPlacesTheFigureThenTheDialogueRunsEachTime) {
    BossRoom f;
    // Registered before beginZelvik runs, since the level takes its figure from the library by
    // this name.
    f.library.add("Zelvik", [] {
        auto figure = std::make_unique<rk::AnimatedSprite>("Zelvik");
        return figure;
    });
    MainGame* level = f.open(6);
    level->beginZelvik();
    LevelPlayer* p1 = level->player1();
    // The first visit leaves its mark in these two story entries; the second call below then adds
    // no sound and no figure.
    EXPECT_EQ(p1->storyCompleted[12].value, 210);
    EXPECT_EQ(p1->storyCompleted[13].value, 1);
    EXPECT_EQ(f.shell.sounds, (std::vector<std::string>{"zelvik1"}));
    ASSERT_EQ(f.figures(), 1);
    auto* figure = rk::instanceFromId(static_cast<std::uint64_t>(level->daboss2));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(dynamic_cast<rk::Node2D*>(figure)->position(), (rk::Vec2{1168, 6232}));
    EXPECT_TRUE(f.tree.isPaused());  // the cut-scene holds the game
    auto* dialogue = dynamic_cast<EndSequence*>(level->findChild("EndControl2"));
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->endCounter(), 1);
    // Offline the boss file must not be loaded with the announcement; an empty list passes too,
    // and must be tested first because back() on an empty vector is undefined.
    EXPECT_TRUE(f.loader.files.empty() || f.loader.files.back() != "level6vostrel.xml +announce");

    level->beginZelvik();
    EXPECT_EQ(f.shell.sounds.size(), 1u);
    EXPECT_EQ(f.figures(), 1);
}

TEST(BossRoom, OnlineTheHostAnnouncesAndTheFigureVanishes) {
    BossRoom f;
    f.net.role = 1;
    f.library.add("Zelvik", [] { return std::make_unique<rk::AnimatedSprite>("Zelvik"); });
    MainGame* level = f.open(6);
    level->beginZelvik();
    EXPECT_EQ(f.loader.files.back(), "level6vostrel.xml +announce");
    EXPECT_TRUE(has(f.shell.calls, "music Music/vostrelboss.ogg"));
    const nlohmann::ordered_json announced{{"a", "dl"}, {"l", 7}};
    // Searched for rather than compared with the whole list, so other events from the host do not
    // matter.
    EXPECT_NE(std::find(f.net.events.begin(), f.net.events.end(), announced), f.net.events.end());
    EXPECT_EQ(level->findChild("EndControl2")->isQueuedForDeletion(), false);
    // Online the dialogue node stays in the tree but hidden, and the figure goes straight to its
    // "disappear" animation.
    EXPECT_FALSE(testing::shown(level, "EndControl2"));
    auto* figure = dynamic_cast<rk::AnimatedSprite*>(rk::instanceFromId(static_cast<std::uint64_t>(level->daboss2)));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->animation(), "disappear");
    f.run(2.1);
    EXPECT_EQ(f.figures(), 0);

    BossRoom c;
    c.net.role = 2;
    c.open(6)->beginZelvik();
    // A client sends the host a request, with the keys "ac" and "l", and no event of its own.
    ASSERT_EQ(c.net.requests.size(), 1u);
    EXPECT_EQ(c.net.requests[0], (nlohmann::ordered_json{{"ac", "d_l"}, {"l", 7}}));
    EXPECT_TRUE(c.net.events.empty());
}

TEST(FinalVideo, PlaysWhilePausedAndClosingOrEndingGoesOnToTheNewspaper) {
    // Closing the video after 1.6 s and letting it run out must leave the same state, so both
    // passes share the checks at the end.
    for (const bool closeAtOnce : {true, false}) {
        testing::LevelFixture f;
        MainGame* level = f.open(6);
        level->completeLevel();
        f.run(1.6);
        EXPECT_TRUE(f.tree.isPaused());
        EXPECT_TRUE(has(f.shell.calls, "stopMusic"));
        auto* video = testing::at<rk::VideoPlayer>(level, "FinalVideo/BrickBG/VideoPlayer");
        ASSERT_NE(video, nullptr);
        EXPECT_TRUE(video->isPlaying());
        if (closeAtOnce) {
            f.tap("FinalVideo/FinalVideoClose");
        } else {
            f.run(8.2);
            EXPECT_TRUE(has(f.shell.calls, "music Music/level1.ogg"));  // 8 s on, while paused
            f.run(2);
        }
        EXPECT_FALSE(testing::shown(level, "FinalVideo")) << closeAtOnce;
        EXPECT_FALSE(video->isPlaying());
        EXPECT_TRUE(level->player1()->waitingToClick);
        EXPECT_TRUE(testing::shown(level, "complete/newspaper")) << closeAtOnce;
        // The banner timer must be stopped here, or its timeout could lead on a second time.
        EXPECT_TRUE(level->timer("complete/CompleteTimer")->isStopped());
    }
}

TEST(FinalVideo, OnlineItsEndCutsTheBannerShortAndTheLevelGoesOnOnce) {
    testing::LevelFixture f;
    f.net.role = 1;
    MainGame* level = f.open(6);
    level->completeLevel();
    f.run(1.6);
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_TRUE(testing::shown(level, "FinalVideo"));
    // 11.6 s after completion the clip is over while the 15 s banner would still have time left,
    // so its end has to stop the timer.
    f.run(10);  // the clip's end, before the banner's 15 s
    EXPECT_FALSE(testing::shown(level, "FinalVideo"));
    EXPECT_TRUE(level->timer("complete/CompleteTimer")->isStopped());
    // Counts the calls instead of looking for one, since a second round of final scores is what
    // must not happen.
    auto finals = [&] { return std::count(f.net.calls.begin(), f.net.calls.end(), "finalScores"); };
    EXPECT_EQ(finals(), 1);
    // Runs to 16.6 s, past the banner's full 15 s, where a timer left running would have sent the
    // scores again.
    f.run(5);
    EXPECT_EQ(finals(), 1);
    // A repeated end signal from the video must change nothing either.
    level->_on_VideoPlayer_finished();
    EXPECT_EQ(finals(), 1);
}

}  // namespace
}  // namespace game
