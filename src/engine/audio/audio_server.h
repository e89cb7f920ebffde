// AudioServer: the tree's audio service: buses with dB levels, the stream cache, and the clock of every player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/scene_tree.h"

namespace rk {

class AudioStreamPlayer;

// Levels below this are silence; levels are kept within [kMinVolumeDb, kMaxVolumeDb].
inline constexpr double kMinVolumeDb = -80.0;
inline constexpr double kMaxVolumeDb = 24.0;

class AudioServer final : public TreeService {
public:
    // Made by `tree.service<AudioServer>()` with the default back end.
    explicit AudioServer(SceneTree& tree);
    ~AudioServer() override;
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // The back end for servers made from now on: the program sets Mixer at start; the default, Null, serves the
    // dedicated server and tests.
    static void setDefaultBackend(AudioBackendKind kind);
    static AudioBackendKind defaultBackend();
    // The back end in use (Null when Mixer was asked for and no device, not even the dummy one, opened).
    AudioBackendKind backend() const { return backend_->kind(); }

    // --- buses: "Master" (index 0), "audio1" and "audio2", which feed Master ---
    static constexpr int kMasterBus = 0;
    int busCount() const { return static_cast<int>(buses_.size()); }
    // -1 when there is no such bus.
    int busIndex(std::string_view name) const;
    std::string_view busName(int index) const;
    // An unknown bus or a level that is not a number is refused with a console line; levels are clamped.
    void setBusVolumeDb(std::string_view bus, double db);
    double busVolumeDb(std::string_view bus) const;
    // Linear gain of a player at `volumeDb` on bus `busIndex` (its bus and Master summed in dB).
    double gainFor(double volumeDb, int busIndex) const;

    // --- streams ---
    // The sound named `name` ("Sounds/x.wav", "Music/y.ogg"): the file under the data folder when it exists and
    // reads, else a placeholder made from the name. Loaded once and cached; music tracks come back looping. An
    // unsafe or overlong name gives an empty stream and a console line.
    AudioStream load(std::string_view name);

    // --- counters for tests and benchmarks ---
    // Sample sets made so far (decoded files and synthesized placeholders); the null back end makes none.
    std::size_t samplesMade() const { return samplesMade_; }
    std::size_t cachedStreams() const { return cache_.size(); }
    // Players playing now (on the frame clock) and voices sounding on the device now.
    int playingPlayers() const { return playing_; }
    int soundingVoices() const { return backend_->soundingVoices(); }
    int channelCount() const { return backend_->channelCount(); }

    // Advances every playing player by dt, paused or not: sounds play to their end through a pause.
    void afterProcess(double dt) override;

private:
    friend class AudioStreamPlayer;

    struct Bus {
        std::string name;
        double db = 0.0;
    };
    struct List {
        AudioStreamPlayer* head = nullptr;
        AudioStreamPlayer* tail = nullptr;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // Called by players.
    void start(AudioStreamPlayer& p);
    void stop(AudioStreamPlayer& p);
    void applyGain(AudioStreamPlayer& p);
    // Bus index for a player's bus name: an unknown name plays on Master, with a console line.
    int resolveBus(std::string_view name) const;
    // A handle from another server's cache is reloaded by name from this one.
    AudioStream adopt(const AudioStream& stream);

    std::shared_ptr<Sound> makeSound(std::string_view name);
    void ensureSamples(Sound& sound);
    void becomePlaceholder(Sound& sound);
    void link(List& list, AudioStreamPlayer* p);
    void unlink(List& list, AudioStreamPlayer* p);

    std::shared_ptr<AudioBackend> backend_;  // first member: outlives every sample set
    std::uint64_t id_;
    std::vector<Bus> buses_;
    std::unordered_map<std::string, std::shared_ptr<Sound>, NameHash, std::equal_to<>> cache_;
    std::vector<Sound*> musicWithSamples_;  // owned by cache_
    List active_;
    List finishing_;
    int playing_ = 0;
    std::size_t samplesMade_ = 0;
    std::uint64_t starts_ = 0;
};

}  // namespace rk
