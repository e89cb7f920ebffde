// Transitional: the sound bank plays through the engine's audio players (the null back end on servers and in
// tests), so a setup no longer chooses its voices. Kept only so that older setups still compile; goes with its
// last user.
#pragma once

namespace game {

struct SoundVoices {
    virtual ~SoundVoices() = default;
};

struct SilentVoices final : SoundVoices {};

}  // namespace game
