// Deterministic stand-in sounds made from a sound's name: a shape from its keywords, a seed, a known length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rk {

enum class SoundShape : std::uint8_t {
    Blip,
    Hit,
    Explosion,
    Glass,
    Voice,
    Pickup,
    Laser,
    Step,
    Spray,
    Siren,
    Engine,
    Music,
};

struct PlaceholderRecipe {
    SoundShape shape = SoundShape::Blip;
    std::uint64_t seed = 0;
    double length = 0.0;  // seconds, a whole number of milliseconds
    // Music only: the loop's tempo and bar count (the length is their product).
    int bpm = 0;
    int bars = 0;
};

// Pure and cheap: no samples are made. Names under "Music/" are music loops; others are shaped by keywords.
PlaceholderRecipe placeholderRecipe(std::string_view name);

// Sample frames the placeholder takes at `rate` Hz.
std::size_t placeholderFrames(const PlaceholderRecipe& recipe, int rate);

// Fills `out` (placeholderFrames(recipe, rate) mono samples in [-1, 1]); the same recipe always gives the same samples.
void synthesizePlaceholder(const PlaceholderRecipe& recipe, int rate, std::span<float> out);

// 64-bit FNV-1a; stable across runs and builds, so names seed the same placeholders everywhere.
std::uint64_t stableNameHash(std::string_view text);

}  // namespace rk
