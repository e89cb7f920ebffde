// Audio: the sound bank `SoundCode` through which every object plays its short sounds.
#pragma once

#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/core/node.h"
#include "game/shell/sound_table.h"

namespace rk {
class AudioStreamPlayer;
class RandomSource;
}  // namespace rk

namespace game {

class Audio : public rk::Node {
public:
    static constexpr int numberOfBuses = 40;

    // Draws come from `random`, or from its tree's source when null.
    explicit Audio(rk::RandomSource* random = nullptr);

    // Plays the code on the lowest idle player, 1 dB below its row's level. Dropped when all players are busy;
    // a code outside the table plays the explosion; silent rows and draws play nothing. Allocates nothing.
    void playSound(std::string_view whichSound);

    // The pool: player i plays on bus "audio1" (even i) or "audio2" (odd i).
    const std::array<rk::AudioStreamPlayer*, numberOfBuses>& theBus() const { return theBus_; }
    static std::string_view busName(int player) { return player % 2 == 0 ? "audio1" : "audio2"; }
    // Streams loaded when the bank entered the tree.
    std::size_t loadedStreams() const { return streams_.size(); }

protected:
    // Loads every stream of the table, so that playing a sound never loads anything.
    void ready() override;
    std::string_view nameHint() const override { return "Audio"; }

private:
    struct Entry {
        const SoundRow* row = nullptr;
        std::vector<int> streams;  // per draw: an index into streams_, or -1 for a silent draw
    };

    int lowestIdle() const;
    void start(int player, int stream, double levelDb);

    rk::RandomSource* random_;
    std::array<rk::AudioStreamPlayer*, numberOfBuses> theBus_{};
    std::vector<rk::AudioStream> streams_;
    // Keys view the table's own strings, so a lookup by string_view allocates nothing.
    std::unordered_map<std::string_view, Entry> codes_;
    int fallbackStream_ = -1;
};

}  // namespace game
