// Helpers for the audio tests: a private data folder, WAV writing, frame stepping and log capture.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/data_path.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace rk::test {

inline constexpr double kDt = 1.0 / 60.0;

// Points the data folder at a fresh empty folder for the test's life, so no real sound files are found by chance.
class TempDataDir {
public:
    TempDataDir() : previous_(dataRoot()) {
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = std::filesystem::temp_directory_path() / ("rk_audio_" + std::to_string(stamp));
        std::filesystem::create_directories(dir_);
        setDataRoot(dir_);
    }
    ~TempDataDir() {
        setDataRoot(previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path file(const std::string& name) const {
        auto p = dir_ / name;
        std::filesystem::create_directories(p.parent_path());
        return p;
    }
    void write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

// A 16-bit PCM mono WAV holding `frames` samples of a quiet tone.
inline std::vector<unsigned char> makeWav(int rate, int frames) {
    std::vector<unsigned char> b;
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i))); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(t[i])); };
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * 2;
    b.reserve(44 + data);
    tag("RIFF"); u32(36 + data); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(1); u32(static_cast<std::uint32_t>(rate)); u32(static_cast<std::uint32_t>(rate) * 2); u16(2); u16(16);
    tag("data"); u32(data);
    for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(3000 * std::sin(i * 0.05))));
    return b;
}

// Collects console lines while alive.
class LogCapture {
public:
    LogCapture() {
        setLogSink([this](std::string_view text, bool) { lines_.emplace_back(text); });
    }
    ~LogCapture() { setLogSink({}); }
    bool contains(std::string_view part) const {
        for (const auto& l : lines_) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::size_t size() const { return lines_.size(); }

private:
    std::vector<std::string> lines_;
};

inline void step(SceneTree& tree, int frames) {
    for (int i = 0; i < frames; ++i) tree.frame(kDt);
}

// Frames of 1/60 s after which a stream of `length` seconds started before the first of them has played out.
inline int framesFor(double length) {
    int n = 0;
    double t = 0.0;
    while (t + 1e-9 < length) {
        t += kDt;
        ++n;
    }
    return std::max(n, 1);
}

}  // namespace rk::test
