// Reads a sound file's length from its headers, without decoding it (the null back end keeps lengths only).
#pragma once

#include <filesystem>
#include <optional>
#include <span>

namespace rk {

// Seconds of sound in a WAV, Ogg Vorbis or Ogg Opus file; empty when the file is unreadable or not one of these.
std::optional<double> soundFileLength(const std::filesystem::path& file);

// The same for an Ogg stream given its first and last bytes (each up to 64 KiB; they may overlap).
std::optional<double> oggStreamLength(std::span<const unsigned char> head, std::span<const unsigned char> tail);

}  // namespace rk
