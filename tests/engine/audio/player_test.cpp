// Players on the null back end: timing on the fixed step, stop and replay, loops, pauses, handlers, buses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio_test_support.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/node_ref.h"

namespace rk {
namespace {

using test::kDt;
using test::step;

// Steps a scene tree by whole fixed frames on the null audio back end and checks when players
// start, end and report. A test writes sound files or takes names with no file behind them, adds
// players under the root, steps the tree, then reads the players, the server and the log. The
// fixture's members are built before SetUp runs, so the back end is chosen after the tree exists
// but before a test body asks for the audio server. Because data is declared before tree, the tree
// is destroyed first and its folder outlives it.
class NullAudio : public ::testing::Test {
protected:
    void SetUp() override { AudioServer::setDefaultBackend(AudioBackendKind::Null); }

    AudioServer& audio() { return tree.service<AudioServer>(); }
    // The tree owns the player, so the returned pointer is good only until the node is removed and
    // freed. Without a name the player starts with no stream and the test sets one itself.
    AudioStreamPlayer* addPlayer(const char* stream = nullptr) {
        auto* p = tree.root()->emplaceChild<AudioStreamPlayer>();
        if (stream) p->setStream(stream);
        return p;
    }
    // The connection has no owner, so it lasts as long as the player's signal. The handler keeps
    // the raw counter pointer, so the counter must still exist whenever a frame can end the sound.
    static void countFinished(AudioStreamPlayer* p, int* counter) {
        p->finished.connect(nullptr, [counter] { ++*counter; });
    }

    test::TempDataDir data;
    SceneTree tree;
};

TEST_F(NullAudio, PlaysForItsLengthOnTheFrameClockAndFinishesOnce) {
    data.write("Sounds/exact half.wav", test::makeWav(22050, 11025));  // 0.5 s: exactly 30 frames
    struct Case {
        const char* name;
        int frames;  // 0: from the stream's length
    };
    const Case cases[] = {
        {"Sounds/exact half.wav", 30}, {"Sounds/hurt1.wav", 0},   {"Sounds/explosion1.wav", 0},
        {"Sounds/steps3.wav", 0},      {"Sounds/get_item.wav", 0}, {"Sounds/windowbreak2.wav", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = addPlayer(c.name);
        ASSERT_TRUE(p->stream().valid());
        // A row with 0 takes its frame count from the loaded stream, so the test holds for
        // whatever length that name is given.
        const int frames = c.frames ? c.frames : test::framesFor(p->stream().length());
        int finished = 0;
        countFinished(p, &finished);

        p->play();
        EXPECT_TRUE(p->playing());
        // Stopping one frame short pins the end to an exact frame: for the 0.5 s file the player
        // still sounds after 29 frames and is done after the 30th.
        step(tree, frames - 1);
        EXPECT_TRUE(p->playing());
        EXPECT_EQ(finished, 0);
        step(tree, 1);
        EXPECT_FALSE(p->playing());
        EXPECT_EQ(finished, 1);
        // Two more lengths pass with no second report, so the player went idle and did not start
        // again.
        step(tree, frames * 2);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(audio().playingPlayers(), 0);
    }
}

TEST_F(NullAudio, StopIsSilentAndPlayStartsOverFromTheBeginning) {
    // 8000 samples at 8000 Hz last 1 s, which is 60 frames.
    data.write("Sounds/one second.wav", test::makeWav(8000, 8000));
    auto* p = addPlayer("Sounds/one second.wav");
    int finished = 0;
    countFinished(p, &finished);

    p->play();
    step(tree, 20);
    p->stop();
    EXPECT_FALSE(p->playing());
    // The sound would have ended 40 frames after the stop; running 120 shows that no late report
    // comes.
    step(tree, 120);
    EXPECT_EQ(finished, 0);

    // Replay runs the whole length again; a play while playing restarts the clock.
    p->play();
    step(tree, 40);
    EXPECT_NEAR(p->playbackPosition(), 40 * kDt, 1e-9);
    p->play();
    // The second play came at frame 40. Had it not restarted the clock, the sound would have ended
    // 20 frames into these 59.
    step(tree, 59);
    EXPECT_TRUE(p->playing());
    step(tree, 1);
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(finished, 1);

    // A stop on an idle player and a stream change while playing are both quiet.
    p->stop();
    p->play();
    // Changing the stream stops the player, so neither the old sound nor the new one runs on; the
    // count stays at the 1 from the replay above.
    p->setStream(audio().load("Sounds/hurt2.wav"));
    EXPECT_FALSE(p->playing());
    step(tree, 120);
    EXPECT_EQ(finished, 1);
}

TEST_F(NullAudio, LoopingStreamNeverFinishes) {
    auto* p = addPlayer();
    p->setStream(audio().load("Sounds/newsounds/rt - water.wav").looped());
    int finished = 0;
    countFinished(p, &finished);
    p->play();
    const int frames = test::framesFor(p->stream().length());
    // Ten lengths and 7 frames carry the clock over the loop point many times and leave it inside
    // a pass, so the position must have wrapped to stay below the length.
    step(tree, frames * 10 + 7);
    EXPECT_TRUE(p->playing());
    EXPECT_EQ(finished, 0);
    EXPECT_LT(p->playbackPosition(), p->stream().length());
    p->stop();
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(audio().playingPlayers(), 0);
}

// Sounds ignore the tree's pause whatever the node's pause mode. Both players share one stream and
// start together, so they must end on the same frame, the one with PauseMode::Stop included.
TEST_F(NullAudio, SoundsPlayToTheirEndThroughAPause) {
    auto* inherit = addPlayer("Sounds/explosion2.wav");
    auto* stopping = addPlayer("Sounds/explosion2.wav");
    stopping->setPauseMode(PauseMode::Stop);
    const int frames = test::framesFor(inherit->stream().length());
    inherit->play();
    stopping->play();
    tree.setPaused(true);
    step(tree, frames - 1);
    EXPECT_TRUE(inherit->playing());
    step(tree, 1);
    EXPECT_FALSE(inherit->playing());
    EXPECT_FALSE(stopping->playing());
}

TEST_F(NullAudio, FinishedHandlersMayReplayStopOrFreeOtherPlayers) {
    auto* a = addPlayer("Sounds/hurt1.wav");
    auto* b = addPlayer("Sounds/hurt1.wav");  // same length: both finish in the same frame, a first
    auto* c = addPlayer("Sounds/hurt1.wav");
    int aDone = 0, bDone = 0, cDone = 0;
    // A weak reference lets a's handler run twice: it finds b the first time and nothing the
    // second, so b is not removed again.
    const NodeRef<AudioStreamPlayer> bRef(b);
    a->finished.connect(nullptr, [&] {
        ++aDone;
        a->play();  // replays at once
        // Frees b before its report (the first time) and stops c: neither may report.
        if (AudioStreamPlayer* live = bRef.get()) tree.root()->removeChild(live).reset();
        c->stop();
    });
    b->finished.connect(nullptr, [&] { ++bDone; });
    c->finished.connect(nullptr, [&] { ++cDone; });
    a->play();
    b->play();
    c->play();
    const int frames = test::framesFor(a->stream().length());
    step(tree, frames);
    EXPECT_EQ(aDone, 1);
    EXPECT_EQ(bDone, 0);
    EXPECT_EQ(cDone, 0);
    EXPECT_TRUE(a->playing());
    // Only a is left sounding, since its own handler started it again; b is gone and c was
    // stopped.
    EXPECT_EQ(audio().playingPlayers(), 1);
    // The replay begun inside the handler runs a full length, so a's second report falls exactly
    // one length after the first.
    step(tree, frames);
    EXPECT_EQ(aDone, 2);
}

TEST_F(NullAudio, PlayersOutsideTheTree) {
    test::LogCapture log;
    // This player lives on the stack and has no tree, hence no audio server to reach: play logs a
    // message and leaves it idle.
    AudioStreamPlayer loose;
    loose.setStream("Sounds/hurt1.wav");
    loose.play();
    EXPECT_FALSE(loose.playing());
    EXPECT_TRUE(log.contains("outside the scene tree"));

    // A name set before entering is loaded on entry; leaving the tree silences the player without a report.
    auto owned = std::make_unique<AudioStreamPlayer>("Later");
    owned->setStream("Sounds/hurt1.wav");
    owned->setBus("audio2");
    auto* p = tree.root()->addChild(std::move(owned));
    ASSERT_TRUE(p->stream().valid());
    EXPECT_EQ(p->stream().name(), "Sounds/hurt1.wav");
    int finished = 0;
    countFinished(p, &finished);
    p->play();
    step(tree, 2);
    // The returned pointer keeps the node alive, so p may still be read after it has left the
    // tree.
    std::unique_ptr<Node> detached = tree.root()->removeChild(p);
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(audio().playingPlayers(), 0);
    step(tree, 200);
    EXPECT_EQ(finished, 0);
}

TEST_F(NullAudio, StreamsAreCachedAndUnsafeNamesRefused) {
    test::LogCapture log;
    AudioStream a = audio().load("Sounds/hurt1.wav");
    AudioStream b = audio().load("Sounds/hurt1.wav");
    EXPECT_TRUE(a == b);
    // Two loads of one name give equal streams and a single cache entry.
    EXPECT_EQ(audio().cachedStreams(), 1u);
    EXPECT_FALSE(a.loop());
    EXPECT_FALSE(a.isMusic());
    EXPECT_TRUE(a.isPlaceholder());
    AudioStream music = audio().load("Music/level1.ogg");
    EXPECT_TRUE(music.isMusic());
    EXPECT_TRUE(music.loop());
    EXPECT_FALSE(music.looped(false).loop());

    // The names climb out of the folder, start at the root, use a backslash, hold a control
    // character or run too long (7 + 300 + 4 = 311 characters).
    const std::vector<std::string> bad = {"../secret.wav", "/etc/passwd", "Sounds/../../x.wav", "Sounds\\x.wav",
                                          "Sounds/a\nb.wav", "Sounds/" + std::string(300, 'x') + ".wav"};
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(audio().load(name).valid());
    }
    EXPECT_TRUE(log.contains("refused sound name"));
    // Still the two good names: a refused name takes no cache entry.
    EXPECT_EQ(audio().cachedStreams(), 2u);

    // A player given a refused name has no stream to play, so play leaves it idle and frames pass
    // as usual.
    auto* p = addPlayer("../secret.wav");
    p->play();
    EXPECT_FALSE(p->playing());
    step(tree, 2);
}

TEST_F(NullAudio, BusLevelsSumInDecibels) {
    struct Case {
        const char* bus;
        double busDb, masterDb, playerDb, gain;
    };
    // Gain is 10^(sum/20) over bus, Master and player: -3 - 3 - 1 = -7 dB. A player directly on
    // Master counts that level once, so -20 dB gives 0.1. At -80 dB the formula would give 0.0001,
    // yet the row wants 0, so that level is full silence.
    const Case cases[] = {
        {"audio1", 0, 0, 0, 1.0},
        {"audio1", -6, 0, 0, std::pow(10.0, -6.0 / 20)},
        {"audio2", -3, -3, -1, std::pow(10.0, -7.0 / 20)},
        {"Master", 0, -20, 0, 0.1},
        {"audio2", -80, 0, 0, 0.0},
        {"audio1", 6, 0, -6, 1.0},
    };
    auto* p = addPlayer("Sounds/boss.ogg");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bus) + " " + std::to_string(c.busDb));
        // Both buses go back to 0 first, so a level from an earlier row cannot leak into this one.
        audio().setBusVolumeDb("audio1", 0);
        audio().setBusVolumeDb("audio2", 0);
        audio().setBusVolumeDb("Master", c.masterDb);
        // The Master row keeps its level in masterDb; writing its busDb of 0 here would undo the
        // line above.
        if (std::string_view(c.bus) != "Master") audio().setBusVolumeDb(c.bus, c.busDb);
        p->setBus(c.bus);
        p->setVolumeDb(c.playerDb);
        p->play();
        EXPECT_NEAR(p->outputGain(), c.gain, 1e-9);
        EXPECT_EQ(audio().busVolumeDb(c.bus), std::string_view(c.bus) == "Master" ? c.masterDb : c.busDb);
    }
    // Levels change the sounding player at once.
    audio().setBusVolumeDb("Master", 0);
    audio().setBusVolumeDb("audio1", 0);
    p->setBus("audio1");
    p->setVolumeDb(0);
    EXPECT_NEAR(p->outputGain(), 1.0, 1e-9);
    // No new play is needed: -20 dB on the bus gives 0.1, and another -20 dB on Master makes -40
    // dB, or 0.01.
    audio().setBusVolumeDb("audio1", -20);
    EXPECT_NEAR(p->outputGain(), 0.1, 1e-9);
    audio().setBusVolumeDb("Master", -20);
    EXPECT_NEAR(p->outputGain(), 0.01, 1e-9);
}

TEST_F(NullAudio, BadBusesAndLevelsAreRefused) {
    test::LogCapture log;
    EXPECT_EQ(audio().busCount(), 3);
    EXPECT_EQ(audio().busIndex("audio1"), 1);
    // An unknown name gives -1 and an index out of range gives an empty name, so callers can probe
    // without failing.
    EXPECT_EQ(audio().busIndex("audio3"), -1);
    EXPECT_EQ(audio().busName(2), "audio2");
    EXPECT_EQ(audio().busName(7), "");

    audio().setBusVolumeDb("audio3", -5);
    EXPECT_TRUE(log.contains("no bus named \"audio3\""));
    audio().setBusVolumeDb("audio1", -5);
    // NaN is dropped and the earlier -5 stays, while finite values out of range are clamped to the
    // nearest limit.
    audio().setBusVolumeDb("audio1", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(audio().busVolumeDb("audio1"), -5);
    audio().setBusVolumeDb("audio1", 1000);
    EXPECT_EQ(audio().busVolumeDb("audio1"), kMaxVolumeDb);
    audio().setBusVolumeDb("audio1", -1e9);
    EXPECT_EQ(audio().busVolumeDb("audio1"), kMinVolumeDb);

    auto* p = addPlayer("Sounds/hurt1.wav");
    p->setBus("nowhere");
    EXPECT_TRUE(log.contains("playing on Master"));
    p->setVolumeDb(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(p->volumeDb(), 0.0);
    p->setVolumeDb(-500);
    EXPECT_EQ(p->volumeDb(), kMinVolumeDb);
    p->play();
    // The lowest level is exact silence, so the comparison needs no tolerance.
    EXPECT_EQ(p->outputGain(), 0.0);
}

}  // namespace
}  // namespace rk
