// AudioStreamPlayer: a node that plays one stream on a bus at a level in dB; also the player for music.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace rk {

class AudioServer;

// Non-positional. `playing()` holds from play() until the stream has played out on the frame clock (with any
// back end, paused or not); then `finished` fires once. A looping stream plays until stopped. Music tracks are
// played by this same node (as mixer chunks, so several can sound at once); they load looping.
class AudioStreamPlayer : public Node {
public:
    explicit AudioStreamPlayer(std::string_view name = {});
    ~AudioStreamPlayer() override;

    const AudioStream& stream() const { return stream_; }
    // Setting a stream stops the current one (without `finished`).
    void setStream(AudioStream stream);
    // Loads by asset name through the tree's audio server; set before the node enters a tree, the name is
    // loaded when it does.
    void setStream(std::string_view assetName);

    double volumeDb() const { return volumeDb_; }
    // Clamped to [kMinVolumeDb, kMaxVolumeDb]; a value that is not a number is ignored. Applies at once.
    void setVolumeDb(double db);
    const std::string& bus() const { return bus_; }
    // "Master" by default; an unknown bus plays on Master.
    void setBus(std::string_view bus);

    // Plays from the start (restarting a playing stream). Needs the node in a tree; allocates nothing once the
    // stream is loaded.
    void play();
    // Stops without `finished`.
    void stop();
    bool playing() const { return state_ == State::Playing; }
    // Seconds since play() (for a looping stream, since the start of the current pass); 0 when idle.
    double playbackPosition() const;
    // The linear gain the player sounds at now (its level, its bus and Master); 0 when idle.
    double outputGain() const { return playing() ? gain_ : 0.0; }

    Signal<> finished;

protected:
    void enterTree() override;
    void exitTree() override;
    std::string_view nameHint() const override { return "AudioStreamPlayer"; }

private:
    friend class AudioServer;
    enum class State : std::uint8_t { Idle, Playing, Finishing };

    AudioStream stream_;
    std::string pendingStream_;  // a name set outside the tree
    double volumeDb_ = 0.0;
    std::string bus_ = "Master";

    // Owned by the server while in its tree.
    AudioServer* server_ = nullptr;
    int busIndex_ = 0;
    State state_ = State::Idle;
    double elapsed_ = 0.0;
    double length_ = 0.0;
    double gain_ = 0.0;
    bool loop_ = false;
    Voice voice_;
    AudioStreamPlayer* prev_ = nullptr;
    AudioStreamPlayer* next_ = nullptr;
};

}  // namespace rk
