// The audio back ends behind AudioServer (SDL_mixer or null): the kind is public, the interface engine-internal.
#pragma once

#include <cstdint>
#include <memory>

namespace rk {

struct Sound;

enum class AudioBackendKind : std::uint8_t {
    Null,   // no device: players keep time on the frame clock only (dedicated server, tests)
    Mixer,  // SDL_mixer; falls back to SDL's dummy driver when no sound device opens
};

// A sounding chunk on a mixer channel. The generation tells a handle from a later sound on the same channel.
struct Voice {
    int channel = -1;
    std::uint32_t generation = 0;
    bool valid() const { return channel >= 0; }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual AudioBackendKind kind() const = 0;
    // False for a back end that plays nothing and needs no samples.
    virtual bool needsSamples() const = 0;
    // Decodes the sound's file or synthesizes its placeholder into `sound.samples`, and sets the exact length.
    // False when the file cannot be decoded.
    virtual bool makeSamples(Sound& sound) = 0;
    // Starts a voice; an invalid voice when there is nothing to play or every channel is busy.
    virtual Voice start(const Sound& sound, bool loop, double gain) = 0;
    virtual void stop(Voice voice) = 0;
    virtual void setGain(Voice voice, double gain) = 0;
    virtual bool isSounding(Voice voice) const = 0;
    virtual int soundingVoices() const = 0;
    virtual int channelCount() const = 0;
};

// Never null: the mixer back end when asked for and a device (real or dummy) opens, else the null one.
std::shared_ptr<AudioBackend> makeAudioBackend(AudioBackendKind kind);

}  // namespace rk
