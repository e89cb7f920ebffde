// AudioStreamPlayer: fields and the hand-off to the tree's audio server.
#include "engine/audio/audio_stream_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace rk {

// Holds a player's settings and passes playback on to the audio server of its tree. enterTree()
// sets server_ and exitTree() clears it; while it is null, settings are only stored and play() is
// refused. The server, as a friend, writes the clock, gain, voice and state directly into the
// player.
AudioStreamPlayer::AudioStreamPlayer(std::string_view name) : Node(name) {}

AudioStreamPlayer::~AudioStreamPlayer() {
    // The server's lists hold bare pointers, so the player must be unlinked before its memory
    // goes.
    if (server_) server_->stop(*this);
}

void AudioStreamPlayer::setStream(AudioStream stream) {
    if (server_) server_->stop(*this);
    // A name left from an earlier call would replace this stream in enterTree().
    pendingStream_.clear();
    stream_ = std::move(stream);
}

void AudioStreamPlayer::setStream(std::string_view assetName) {
    if (server_) {
        setStream(server_->load(assetName));
        return;
    }
    stream_ = {};
    pendingStream_ = std::string(assetName);
}

void AudioStreamPlayer::setVolumeDb(double db) {
    if (std::isnan(db)) {
        logLine("audio: " + name() + ": level is not a number; kept");
        return;
    }
    volumeDb_ = std::clamp(db, kMinVolumeDb, kMaxVolumeDb);
    if (server_) server_->applyGain(*this);
}

void AudioStreamPlayer::setBus(std::string_view bus) {
    if (bus == bus_) return;
    bus_ = std::string(bus);
    // Outside a tree only the name is kept; enterTree() resolves it to an index.
    if (!server_) return;
    busIndex_ = server_->resolveBus(bus_);
    server_->applyGain(*this);
}

void AudioStreamPlayer::play() {
    if (!server_) {
        logLine("audio: " + name() + ": play() outside the scene tree ignored");
        return;
    }
    server_->start(*this);
}

void AudioStreamPlayer::stop() {
    if (server_) server_->stop(*this);
}

// elapsed_ keeps its last value after a stop, hence the check.
double AudioStreamPlayer::playbackPosition() const { return playing() ? elapsed_ : 0.0; }

void AudioStreamPlayer::enterTree() {
    server_ = &tree()->service<AudioServer>();
    busIndex_ = server_->resolveBus(bus_);
    if (!pendingStream_.empty()) {
        stream_ = server_->load(pendingStream_);
        pendingStream_.clear();
    }
}

void AudioStreamPlayer::exitTree() {
    // A player out of the tree has no clock: it falls silent.
    if (server_) server_->stop(*this);
    server_ = nullptr;
}

}  // namespace rk
