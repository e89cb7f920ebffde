// Sound: the shared record behind AudioStream handles; engine-internal (players and back ends use it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/placeholder_sound.h"

namespace rk {

// Samples in the back end's own form (a mixer chunk); freed with the sound.
struct SoundSamples {
    virtual ~SoundSamples() = default;
};

struct Sound {
    std::string name;
    double length = 0.0;  // seconds
    bool music = false;
    bool placeholder = false;
    PlaceholderRecipe recipe;        // when a placeholder
    std::filesystem::path file;  // when a real file
    std::unique_ptr<SoundSamples> samples;
    std::uint64_t server = 0;  // id of the audio server whose cache holds it
    int players = 0;           // players sounding it now; a music track keeps its samples while any do
    std::uint64_t lastStart = 0;
};

}  // namespace rk
