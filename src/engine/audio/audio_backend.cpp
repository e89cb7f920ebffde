// The null back end and the back end factory.
#include "engine/audio/audio_backend.h"

#include "engine/audio/mixer_audio_backend.h"
#include "engine/core/log.h"

namespace rk {

namespace {

// Supplies the audio server with a back end: the mixer if it opens, else one that plays nothing.
// The null class says it needs no samples and returns invalid voices, so players on it are timed
// only by the server's frame clock.
class NullAudioBackend final : public AudioBackend {
public:
    AudioBackendKind kind() const override { return AudioBackendKind::Null; }
    bool needsSamples() const override { return false; }
    bool makeSamples(Sound&) override { return true; }
    Voice start(const Sound&, bool, double) override { return {}; }
    void stop(Voice) override {}
    void setGain(Voice, double) override {}
    bool isSounding(Voice) const override { return false; }
    int soundingVoices() const override { return 0; }
    int channelCount() const override { return 0; }
};

}  // namespace

std::shared_ptr<AudioBackend> makeAudioBackend(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Mixer) {
        if (auto mixer = acquireMixerBackend()) return mixer;
        logLine("audio: no audio device could be opened; sound is off");
    }
    // Reached both for a Null request and after a failed mixer, so callers can use the result
    // without a null check.
    return std::make_shared<NullAudioBackend>();
}

}  // namespace rk
