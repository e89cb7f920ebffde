// The SDL_mixer back end on SDL's dummy driver: opening, playing, starting without allocation, levels, music.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "support/alloc_counter.h"

namespace rk {
namespace {

class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        AudioServer::setDefaultBackend(AudioBackendKind::Mixer);
        tree = std::make_unique<SceneTree>();
        ASSERT_EQ(audio().backend(), AudioBackendKind::Mixer);
    }
    void TearDown() override {
        tree.reset();
        AudioServer::setDefaultBackend(AudioBackendKind::Null);
    }
    AudioServer& audio() { return tree->service<AudioServer>(); }
    AudioStreamPlayer* addPlayer(const AudioStream& s) {
        auto* p = tree->root()->emplaceChild<AudioStreamPlayer>();
        p->setStream(s);
        return p;
    }
    // The volume of the only sounding channel, or -1.
    static int soundingChannelVolume() {
        int found = -1;
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
            if (Mix_Playing(c)) found = Mix_Volume(c, -1);
        }
        return found;
    }

    test::TempDataDir data;
    std::unique_ptr<SceneTree> tree;
};

TEST_F(MixerAudio, TheDummyDriverOpensAndPlays) {
    EXPECT_GE(audio().channelCount(), 64);
    AudioStream s = audio().load("Sounds/explosion1.wav");
    EXPECT_EQ(audio().samplesMade(), 1u);
    auto* p = addPlayer(s);
    p->play();
    EXPECT_EQ(audio().soundingVoices(), 1);
    p->stop();
    EXPECT_EQ(audio().soundingVoices(), 0);

    // A replay while sounding takes over: one voice, not two.
    p->play();
    p->play();
    EXPECT_EQ(audio().soundingVoices(), 1);
    // The frame clock still decides `playing`, as with the null back end.
    test::step(*tree, test::framesFor(s.length()));
    EXPECT_FALSE(p->playing());
}

TEST_F(MixerAudio, SixtyFourPlayersStartWithoutAllocating) {
    std::vector<AudioStream> streams;
    for (const char* n : {"Sounds/hurt1.wav", "Sounds/hurt2.wav", "Sounds/explosion1.wav", "Sounds/steps1.wav"}) {
        streams.push_back(audio().load(n).looped());  // loops, so all 64 still sound after a few frames
    }
    std::vector<AudioStreamPlayer*> players;
    for (int i = 0; i < 64; ++i) {
        players.push_back(addPlayer(streams[static_cast<std::size_t>(i) % streams.size()]));
        players.back()->setBus(i % 2 ? "audio2" : "audio1");
        players.back()->setVolumeDb(-1.0 - i % 5);
    }
    test::step(*tree, 1);  // settles the tree's processing order
    const std::size_t made = audio().samplesMade();

    test::AllocCounter count;
    for (AudioStreamPlayer* p : players) p->play();
    test::step(*tree, 5);
    for (int i = 0; i < 8; ++i) players[static_cast<std::size_t>(i)]->play();  // restarts
    EXPECT_EQ(count.stop(), 0);

    EXPECT_EQ(audio().samplesMade(), made);
    EXPECT_EQ(audio().playingPlayers(), 64);
    EXPECT_EQ(audio().soundingVoices(), 64);
    for (AudioStreamPlayer* p : players) p->stop();
    EXPECT_EQ(audio().soundingVoices(), 0);
}

TEST_F(MixerAudio, LevelsReachTheSoundingChannel) {
    auto* p = addPlayer(audio().load("Sounds/newsounds/truck - background.wav").looped());
    p->setBus("audio1");
    p->setVolumeDb(-6);
    p->play();
    EXPECT_EQ(soundingChannelVolume(), static_cast<int>(std::lround(MIX_MAX_VOLUME * std::pow(10.0, -6.0 / 20))));
    audio().setBusVolumeDb("audio1", -14);
    EXPECT_EQ(soundingChannelVolume(), static_cast<int>(std::lround(MIX_MAX_VOLUME * 0.1)));
    audio().setBusVolumeDb("audio2", -40);  // another bus: no change
    EXPECT_EQ(soundingChannelVolume(), static_cast<int>(std::lround(MIX_MAX_VOLUME * 0.1)));
    p->setVolumeDb(24);  // above unity is played at full volume
    EXPECT_EQ(soundingChannelVolume(), MIX_MAX_VOLUME);
}

TEST_F(MixerAudio, MusicMakesSamplesOnFirstPlayAndDropsIdleTracks) {
    const char* tracks[] = {"Music/level1.ogg", "Music/level2.ogg", "Music/level3.ogg", "Music/level4.ogg"};
    std::vector<AudioStream> loaded;
    for (const char* t : tracks) loaded.push_back(audio().load(t));
    EXPECT_EQ(audio().samplesMade(), 0u);

    // Two music players at once: both sound (no reliance on a single music stream).
    auto* root = addPlayer(loaded[0]);
    auto* show = addPlayer(loaded[1]);
    root->play();
    show->play();
    EXPECT_EQ(audio().samplesMade(), 2u);
    EXPECT_EQ(audio().soundingVoices(), 2);
    show->stop();

    auto* other = addPlayer(loaded[2]);
    other->play();
    other->setStream(loaded[3]);
    other->play();  // the fourth track: the oldest idle one (level2) gives up its samples
    EXPECT_EQ(audio().samplesMade(), 4u);
    root->play();  // level1 is playing, so it was kept
    EXPECT_EQ(audio().samplesMade(), 4u);
    show->play();  // level2 is made again
    EXPECT_EQ(audio().samplesMade(), 5u);
    EXPECT_TRUE(root->playing() && show->playing() && other->playing());
}

TEST_F(MixerAudio, RealFilesDecodeAtLoadWithTheirExactLength) {
    data.write("Sounds/real.wav", test::makeWav(22050, 11025));
    data.write("Sounds/broken.wav", {'R', 'I', 'F', 'F', 'x'});
    AudioStream real = audio().load("Sounds/real.wav");
    EXPECT_FALSE(real.isPlaceholder());
    EXPECT_NEAR(real.length(), 0.5, 1.0 / 44100);
    EXPECT_TRUE(audio().load("Sounds/broken.wav").isPlaceholder());
    EXPECT_EQ(audio().samplesMade(), 2u);
    auto* p = addPlayer(real);
    p->play();
    EXPECT_EQ(audio().soundingVoices(), 1);
}

}  // namespace
}  // namespace rk
