// The SDL_mixer back end: one device per process, shared by every audio server that asks for it.
#pragma once

#include <memory>

#include "engine/audio/audio_backend.h"

namespace rk {

// Mixer channels allocated when the device opens: the sound bank, per-object players and music at once.
inline constexpr int kMixerChannels = 128;

// Opens the device on first use (falling back to SDL's dummy driver when no sound device opens); null when even
// that fails. The device closes when the last holder lets go.
std::shared_ptr<AudioBackend> acquireMixerBackend();

}  // namespace rk
