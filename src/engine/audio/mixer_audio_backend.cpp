// SDL_mixer back end: sounds as chunks in the device format, played on numbered channels (never the music stream).
#include "engine/audio/mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/sound.h"
#include "engine/core/log.h"

namespace rk {

namespace {

// Plays sounds through SDL_mixer on one device shared by its users. makeSamples() turns a file or
// a recipe into a chunk, start() puts the chunk on a free channel, and the returned Voice pairs
// that channel with a generation. Later calls on a Voice act only while its generation is still
// the channel's latest. Sample sets hold the back end by shared_ptr, so the device closes after
// the last chunk is freed.
class MixerAudioBackend;

struct MixerSamples final : SoundSamples {
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> pcm;  // placeholder bytes the chunk points into
    std::shared_ptr<const MixerAudioBackend> device;  // keeps the device open while chunks exist
    ~MixerSamples() override {
        // This body runs before the members are destroyed, so the chunk is freed while the device
        // is still open and pcm still exists.
        if (chunk) Mix_FreeChunk(chunk);
    }
};

int mixVolume(double gain) {
    // Written as a negated test so that NaN also gives 0. Above that, 0.5 maps to 64 of 128, and
    // gains over 1 play at full volume, so +6 dB sounds no louder here than 0 dB.
    if (!(gain > 0.0)) return 0;
    return static_cast<int>(std::lround(std::min(gain, 1.0) * MIX_MAX_VOLUME));
}

class MixerAudioBackend final : public AudioBackend, public std::enable_shared_from_this<MixerAudioBackend> {
public:
    ~MixerAudioBackend() override {
        // After a failed open() there is nothing to undo, as tryOpen() has already released the
        // subsystem.
        if (!open_) return;
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open() {
        if (!tryOpen()) {
            logLine(std::string("audio: no sound device (") + SDL_GetError() + "); using the dummy driver");
            // SDL reads this variable when the audio subsystem starts, so it has to be set before
            // the second try. The 1 overwrites a value already there, and the setting stays for
            // the rest of the process.
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!tryOpen()) {
                logLine(std::string("audio: the dummy driver failed too (") + SDL_GetError() + ")");
                return false;
            }
        }
        open_ = true;
        Mix_Init(MIX_INIT_OGG);
        channels_ = Mix_AllocateChannels(kMixerChannels);
        generations_.assign(static_cast<std::size_t>(std::max(channels_, 0)), 0);
        // Lengths and placeholder samples are worked out from what the device reports here, not
        // from the values asked for.
        Mix_QuerySpec(&freq_, &format_, &outChannels_);
        return true;
    }

    AudioBackendKind kind() const override { return AudioBackendKind::Mixer; }
    bool needsSamples() const override { return true; }

    bool makeSamples(Sound& sound) override {
        auto samples = std::make_unique<MixerSamples>();
        samples->device = shared_from_this();
        if (!sound.placeholder) {
            samples->chunk = Mix_LoadWAV(sound.file.string().c_str());
            if (!samples->chunk) {
                logLine("audio: cannot decode " + sound.name + " (" + Mix_GetError() + ")");
                return false;
            }
            // Mix_LoadWAV has already converted the data to the device format, so bytes over byte
            // rate give seconds: 352800 bytes at 176400 per second last 2.0.
            sound.length = static_cast<double>(samples->chunk->alen) / bytesPerSecond();
        } else if (!synthesize(sound, *samples)) {
            return false;
        }
        sound.samples = std::move(samples);
        return true;
    }

    Voice start(const Sound& sound, bool loop, double gain) override {
        auto* samples = static_cast<const MixerSamples*>(sound.samples.get());
        if (!samples || !samples->chunk) return {};
        // Pick the channel first, so its volume is right from the first sample.
        const int ch = Mix_GroupAvailable(-1);
        // Mix_GroupAvailable returns -1 when no channel is free; a playing sound is not cut off to
        // make room.
        if (ch < 0 || ch >= channels_) return {};
        Mix_Volume(ch, mixVolume(gain));
        if (Mix_PlayChannel(ch, samples->chunk, loop ? -1 : 0) < 0) return {};
        // The new generation retires older handles to this channel: after {3, 8} is returned, a
        // Voice {3, 7} fails owns(), and stopping it leaves the new sound alone.
        return {ch, ++generations_[static_cast<std::size_t>(ch)]};
    }

    void stop(Voice v) override {
        if (owns(v)) Mix_HaltChannel(v.channel);
    }
    void setGain(Voice v, double gain) override {
        if (owns(v)) Mix_Volume(v.channel, mixVolume(gain));
    }
    bool isSounding(Voice v) const override { return owns(v) && Mix_Playing(v.channel) != 0; }
    int soundingVoices() const override { return Mix_Playing(-1); }
    int channelCount() const override { return channels_; }

private:
    static bool tryOpen() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // Fixed format, so placeholders are written straight into chunks; SDL converts for the hardware.
        if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    // The range tests come first because they guard the index into generations_.
    bool owns(Voice v) const {
        return v.valid() && v.channel < channels_ && generations_[static_cast<std::size_t>(v.channel)] == v.generation;
    }

    double bytesPerSecond() const {
        // For 16-bit stereo at 44100 Hz this is 44100 * 2 * 2 = 176400.
        return static_cast<double>(freq_) * outChannels_ * (SDL_AUDIO_BITSIZE(format_) / 8);
    }

    bool synthesize(const Sound& sound, MixerSamples& samples) const {
        const std::size_t frames = placeholderFrames(sound.recipe, freq_);
        // The sample set then exists without a chunk, which start() answers with an invalid voice.
        if (frames == 0) return true;  // silent: nothing to play
        std::vector<float> mono(frames);
        synthesizePlaceholder(sound.recipe, freq_, mono);

        const std::size_t chans = static_cast<std::size_t>(std::max(outChannels_, 1));
        const std::size_t bytes = frames * chans * sizeof(Sint16);
        SDL_AudioCVT cvt;
        const int needsCvt = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(chans), freq_, format_,
                                               static_cast<Uint8>(chans), freq_);
        if (needsCvt < 0) return false;
        // SDL converts in place, so the buffer needs room for len_mult times the input, not just
        // for the result.
        samples.pcm.resize(bytes * static_cast<std::size_t>(needsCvt ? cvt.len_mult : 1));
        auto* out = reinterpret_cast<Sint16*>(samples.pcm.data());
        for (std::size_t i = 0; i < frames; ++i) {
            // The clamp keeps the product within Sint16: 1.0 gives 32767 and -1.0 gives -32767.
            const auto s = static_cast<Sint16>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f));
            // Channels are interleaved, each with the same mono value: in stereo, frame 10 fills
            // slots 20 and 21.
            for (std::size_t c = 0; c < chans; ++c) out[i * chans + c] = s;
        }
        std::size_t length = bytes;
        if (needsCvt) {
            cvt.buf = samples.pcm.data();
            cvt.len = static_cast<int>(bytes);
            if (SDL_ConvertAudio(&cvt) != 0) return false;
            length = static_cast<std::size_t>(cvt.len_cvt);
        }
        samples.pcm.resize(length);
        // The chunk points into pcm without copying, so pcm must have its final size by now and
        // stay unchanged while the chunk lives.
        samples.chunk = Mix_QuickLoad_RAW(samples.pcm.data(), static_cast<Uint32>(length));
        return samples.chunk != nullptr;
    }

    bool open_ = false;
    int channels_ = 0;
    int freq_ = 44100;
    Uint16 format_ = AUDIO_S16SYS;
    int outChannels_ = 2;
    std::vector<std::uint32_t> generations_;
};

}  // namespace

std::shared_ptr<AudioBackend> acquireMixerBackend() {
    // Weak, so this function does not keep the device open: once the last server and sample set
    // let go it closes, and a later call opens a new one. It is set only after open() succeeds, so
    // a failure is tried again on the next call.
    static std::weak_ptr<MixerAudioBackend> shared;
    if (auto existing = shared.lock()) return existing;
    auto backend = std::make_shared<MixerAudioBackend>();
    if (!backend->open()) return nullptr;
    shared = backend;
    return backend;
}

}  // namespace rk
