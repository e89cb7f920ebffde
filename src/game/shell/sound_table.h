// The sound bank's table: every sound code with its level and its stream or set of variant streams.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct SoundRow {
    std::string code;
    double levelDb = 0;  // before the bank's 1 dB trim
    bool silent = false;  // plays nothing and leaves the player idle
    // A fixed stream has drawLo == drawHi == 0 and one file. A variant set draws a rounded k in
    // [drawLo, drawHi] and plays files[k - drawLo]; an empty name there is a silent draw.
    int drawLo = 0;
    int drawHi = 0;
    std::vector<std::string> files;
};

// The 71 rows, built once.
std::span<const SoundRow> soundTable();

// What a code outside the table plays, at 0 dB.
inline constexpr std::string_view kFallbackSound = "Sounds/explosion1.wav";

}  // namespace game
