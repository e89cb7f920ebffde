// Players that accept every sound and play none (stand-in until the engine's audio back ends land).
#pragma once

#include "game/shell/sound_voices.h"

namespace game {

class SilentVoices final : public SoundVoices {
public:
    int loadStream(const std::string&) override { return 0; }
    void createPlayers(int) override {}
    bool playing(int) const override { return false; }
    void start(int, int, double) override {}
};

}  // namespace game
