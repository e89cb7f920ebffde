// The video stand-in: clip timing on the fixed step, stop, replay, loops, pause modes, ids, and the card.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas.h"
#include "engine/video/video_card.h"
#include "engine/video/video_clips.h"
#include "engine/video/video_player.h"

namespace rk {
namespace {

constexpr double kDt = 1.0 / 60.0;

// Time moves only through these frames, so tests count in sixtieths of a second: 240 frames are a
// 4 second clip.
void step(SceneTree& tree, int frames) {
    for (int i = 0; i < frames; ++i) tree.frame(kDt);
}

// One counter serves all players made by addPlayer, so a test with several players checks the sum
// of their finished signals.
class Video : public ::testing::Test {
protected:
    VideoPlayer* addPlayer(std::string_view clip) {
        auto* v = tree.root()->emplaceChild<VideoPlayer>();
        v->setStream(clip);
        v->finished.connect(nullptr, [this] { ++finished; });
        return v;
    }
    SceneTree tree;
    int finished = 0;
};

TEST_F(Video, PlaysForTheClipsLengthAndFinishesOnce) {
    struct Case {
        const char* clip;
        int frames;
    };
    for (const Case& c : {Case{"Videos/tea.ogv", 240}, Case{"Videos/orvantis.ogv", 840}, Case{"Videos/nameless.ogv", 600}}) {
        SCOPED_TRACE(c.clip);
        // Earlier players stay in the tree through the loop, so the shared counter starts again
        // for the new one.
        finished = 0;
        VideoPlayer* v = addPlayer(c.clip);
        v->play();
        // Stops one frame short of the end, then takes that frame alone. Adding up 1/60 must
        // therefore not drift enough to finish a frame early or late, even after 840 frames.
        step(tree, c.frames - 1);
        EXPECT_TRUE(v->isPlaying());
        EXPECT_EQ(finished, 0);
        step(tree, 1);
        EXPECT_FALSE(v->isPlaying());
        EXPECT_EQ(finished, 1);
        // Compared exactly: the position rests on the clip's length, not on a rounded sum of
        // steps.
        EXPECT_EQ(v->streamPosition(), v->length());
        step(tree, 100);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(Video, StopReplayAndLoop) {
    VideoPlayer* v = addPlayer("Videos/tea.ogv");
    v->play();
    step(tree, 100);
    v->stop();
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(v->streamPosition(), 0.0);
    step(tree, 300);
    EXPECT_EQ(finished, 0);

    v->play();
    // Stopping rewound the clip, so the replay needs the full 240 frames; with the earlier 100
    // kept it would have ended long before this.
    step(tree, 239);
    EXPECT_TRUE(v->isPlaying());
    step(tree, 1);
    EXPECT_EQ(finished, 1);

    v->setLoop(true);
    v->play();
    // Three whole rounds and half a second more. Going round does not emit finished, so the count
    // stays at 1, and the position is what is left over: 30 / 60 = 0.5.
    step(tree, 240 * 3 + 30);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(v->streamPosition(), 30 * kDt, 1e-6);

    // A new stream stops the old one quietly; without a stream there is nothing to play.
    v->setStream("Videos/soup.ogv");
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(v->length(), 10.0);
    v->setStream("");
    v->play();
    EXPECT_FALSE(v->isPlaying());
}

TEST_F(Video, ThePauseModeDecidesWhetherItPlaysWhilePaused) {
    VideoPlayer* held = addPlayer("Videos/tea.ogv");
    VideoPlayer* running = addPlayer("Videos/tea.ogv");
    running->setPauseMode(PauseMode::Process);
    held->play();
    running->play();
    step(tree, 60);
    tree.setPaused(true);
    // Together with the 60 frames before the pause this makes 240, so the running player finishes
    // while the held one stays at 1.0 second.
    step(tree, 180);
    EXPECT_TRUE(held->isPlaying());
    EXPECT_NEAR(held->streamPosition(), 1.0, 1e-6);
    EXPECT_FALSE(running->isPlaying());
    EXPECT_EQ(finished, 1);

    // A clip that keeps running while paused can be switched back to stopping.
    running->play();
    step(tree, 60);
    // The tree is still paused, so the next 60 frames must not move this player past its 1.0
    // second.
    running->setPauseMode(PauseMode::Stop);
    step(tree, 60);
    EXPECT_NEAR(running->streamPosition(), 1.0, 1e-6);
    tree.setPaused(false);
    // Both players stand at 60 frames, so 180 more finish them on the same frame and raise the
    // count from 1 to 3.
    step(tree, 180);
    EXPECT_FALSE(held->isPlaying());
    EXPECT_FALSE(running->isPlaying());
    EXPECT_EQ(finished, 3);
}

TEST_F(Video, FinishedCanStartTheNextClip) {
    // The title screen's two intros alternate through `finished`.
    auto* v = tree.root()->emplaceChild<VideoPlayer>();
    std::string played;
    v->finished.connect(nullptr, [&] {
        // Reads the stream before it is switched, so the string records the clip that has just
        // ended.
        played += v->stream() == "Videos/intro1.ogv" ? '1' : '2';
        v->setStream(v->stream() == "Videos/intro1.ogv" ? "Videos/intro2.ogv" : "Videos/intro1.ogv");
        // Restarts the player from inside its own signal, so the player must not touch its playing
        // state after emitting in a way that undoes this call.
        v->play();
    });
    v->setStream("Videos/intro1.ogv");
    v->play();
    // Four times the first intro's length, which holds four endings only if the second is no
    // longer. With equal lengths, one frame lost at a handover would leave just three.
    step(tree, static_cast<int>(std::lround(v->length() * 60)) * 4);
    EXPECT_EQ(played, "1212");
    // The fourth ending has already started a fifth clip.
    EXPECT_TRUE(v->isPlaying());
}

TEST_F(Video, OutsideTheTreeNothingPlays) {
    VideoPlayer loose;
    loose.setStream("Videos/tea.ogv");
    std::string lines;
    setLogSink([&](std::string_view t, bool) { lines += t; });
    loose.play();
    // The sink writes into a local string, so it is taken away before that string goes out of
    // scope; a later log line would otherwise write to a dead object.
    setLogSink({});
    EXPECT_FALSE(loose.isPlaying());
    EXPECT_NE(lines.find("outside the scene tree"), std::string::npos);

    VideoPlayer* v = addPlayer("Videos/tea.ogv");
    v->play();
    step(tree, 10);
    // Holding the returned pointer keeps the player alive, so it can still be asked whether it
    // plays. Leaving the tree stops it without a finished signal.
    std::unique_ptr<Node> detached = tree.root()->removeChild(v);
    EXPECT_FALSE(v->isPlaying());
    step(tree, 300);
    EXPECT_EQ(finished, 0);
}

TEST(VideoClips, IdsAndTitlesArePlainAndCapped) {
    struct Case {
        std::string clip, id, title;
    };
    // Cleaning drops control characters but leaves the path as it is; the title then takes the
    // last part of the path, drops the extension, turns separators into spaces and sets a digit
    // apart, so "intro1" reads "Intro 1".
    const Case cases[] = {
        {"Videos/intro1.ogv", "Videos/intro1.ogv", "Intro 1"},
        {"Videos/level_2-victory.ogv", "Videos/level_2-victory.ogv", "Level 2 victory"},
        {"Videos/te\na\x07.ogv", "Videos/tea.ogv", "Tea"},
        {"../../etc/passwd", "../../etc/passwd", "Passwd"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        EXPECT_EQ(cleanClipId(c.clip), c.id);
        EXPECT_EQ(videoClipTitle(cleanClipId(c.clip)), c.title);
    }
    EXPECT_EQ(videoClipLength("Videos/tea.ogv"), 4.0);
    EXPECT_EQ(videoClipLength("Videos/whatever.ogv"), kDefaultClipLength);

    EXPECT_EQ(cleanClipId(std::string(1000, 'v')).size(), kMaxClipIdBytes);
    // A cap never splits a character: 63 ASCII bytes and a two-byte letter leave the letter out.
    const std::string title = videoClipTitle("Videos/" + std::string(63, 'a') + "\xC3\xA9" + "tail.ogv");
    EXPECT_EQ(title.size(), 63u);
}

// Counts what the card sends to the back end.
class CountingSink final : public CanvasSink {
public:
    void drawTriangles(const Texture*, BlendMode, std::span<const CanvasVertex>, std::span<const int> indices) override {
        // Three indices make a triangle; vertices can be shared between triangles, so their number
        // would not do.
        triangles += indices.size() / 3;
    }
    void setClip(const Rect2&) override {}
    std::size_t triangles = 0;
};

TEST(VideoCard, ShowsItsTitleAndRunsItsStripsWhilePlaying) {
    const Vec2 size{640, 360};
    const VideoCardTitle title = fitVideoCardTitle(size, "Intro 1");
    VideoCardFrame start = videoCardFrame(size, title, 0.0, 14.0, 99);
    VideoCardFrame later = videoCardFrame(size, title, 0.25, 14.0, 99);
    // Size, title and the last argument are the same for the three frames, so differences between
    // them come from the time alone.
    VideoCardFrame end = videoCardFrame(size, title, 14.0, 14.0, 99);

    ASSERT_GT(start.sprocketCount, 0);
    EXPECT_LE(start.sprocketCount, 2 * kMaxSprocketsPerStrip);
    // Works because 0.25 seconds does not shift the strip by a whole number of hole gaps; a
    // changed speed or gap could bring a hole back to the same x.
    EXPECT_NE(start.sprockets[0].position.x, later.sprockets[0].position.x);
    EXPECT_EQ(start.progress.size.x, 0.0);
    EXPECT_NEAR(end.progress.size.x, end.progressTrack.size.x, 1e-9);
    EXPECT_GT(later.progress.size.x, 0.0);

    ASSERT_GT(start.titleSize, 0);
    EXPECT_GE(start.titlePosition.x, 0.0);
    EXPECT_LE(start.titlePosition.x + start.titleWidth, size.x);
    for (int i = 0; i < start.sprocketCount; ++i) {
        // Holes that run over an edge as the strip moves must be cut to the card, with a little
        // slack for rounding on the right.
        const Rect2& h = start.sprockets[static_cast<std::size_t>(i)];
        EXPECT_GE(h.position.x, 0.0);
        EXPECT_LE(h.end().x, size.x + 1e-9);
    }

    // A very wide card spaces its holes out; a tiny one drops its title; an empty one draws nothing.
    EXPECT_LE(videoCardFrame({20000, 300}, {}, 0, 10, 1).sprocketCount, 2 * kMaxSprocketsPerStrip);
    // Size 0 is the sign for no title.
    EXPECT_EQ(fitVideoCardTitle({40, 20}, "Intro 1").size, 0);
    EXPECT_EQ(videoCardFrame({40, 20}, {}, 0, 10, 1).titleSize, 0);
    // A long title shrinks to fit 90 % of the card's width.
    const VideoCardTitle roomy = fitVideoCardTitle({300, 200}, "W");
    const VideoCardTitle narrow = fitVideoCardTitle({300, 200}, std::string(16, 'W'));
    EXPECT_GT(narrow.size, 0);
    EXPECT_LT(narrow.size, roomy.size);
    EXPECT_LE(narrow.extent.x, 300 * 0.9 + 1);

    CountingSink sink;
    Canvas canvas(&sink);
    drawVideoCard(canvas, start, "Intro 1");
    canvas.flush();
    EXPECT_GT(sink.triangles, 10u);
    sink.triangles = 0;
    drawVideoCard(canvas, videoCardFrame({0, 0}, {}, 0, 10, 1), "Intro 1");
    // The canvas holds triangles back until it is flushed, so the counter is read only after this.
    canvas.flush();
    EXPECT_EQ(sink.triangles, 0u);

    // The player draws its card in its own rectangle, and nothing without a clip.
    VideoPlayer player;
    player.setPosition({100, 50});
    player.setSize({320, 180});
    EXPECT_EQ(player.globalRect().position, (Vec2{100, 50}));
    // Drawing does not need the scene tree, unlike playing: this player is never added to one. The
    // count is still 0 from the empty card above.
    player.draw(canvas);
    canvas.flush();
    EXPECT_EQ(sink.triangles, 0u);
    player.setStream("Videos/soup.ogv");
    player.draw(canvas);
    canvas.flush();
    EXPECT_GT(sink.triangles, 10u);
}

}  // namespace
}  // namespace rk
