// Audio: the sound bank `SoundCode` through which every object plays its short sounds.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"
#include "game/shell/random_source.h"
#include "game/shell/sound_table.h"
#include "game/shell/sound_voices.h"

namespace game {

class Audio : public rk::Node {
public:
    static constexpr int numberOfBuses = 40;

    // Loads every stream of the table at once, so that playing a sound never loads anything.
    Audio(std::unique_ptr<SoundVoices> voices, RandomSource& random);

    // Plays the code on the lowest idle player, 1 dB below its row's level. Dropped when all players are busy;
    // a code outside the table plays the explosion; silent rows and draws play nothing.
    void playSound(std::string_view whichSound);

    SoundVoices& voices() { return *theBus_; }

protected:
    std::string_view nameHint() const override { return "Audio"; }

private:
    struct Entry {
        const SoundRow* row = nullptr;
        std::vector<int> streams;  // per draw; -1 is silent
    };

    int lowestIdle() const;

    std::unique_ptr<SoundVoices> theBus_;
    RandomSource* random_;
    // Keys view the table's own strings, so a lookup by string_view allocates nothing.
    std::unordered_map<std::string_view, Entry> codes_;
    int fallbackStream_ = -1;
};

}  // namespace game
