// Sound file lengths from headers: SDL's WAV reader, and the first and last Ogg pages for Vorbis and Opus.
#include "engine/audio/sound_file_info.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace rk {

namespace {

// Finds how long a sound file plays from its bytes rather than its extension. soundFileLength
// reads up to 64 KiB from the start and lets the leading tag decide: RIFF files go to SDL's
// loader, while Ogg files have their end read too and go to oggStreamLength, which takes the
// sample rate from the first page and the sample count from the last. Any failure on the way gives
// an empty result.
constexpr std::size_t kProbeBytes = 64 * 1024;
constexpr std::size_t kPageHeader = 27;
constexpr double kMaxLength = 24.0 * 3600.0;

// Little-endian, up to 8 bytes: 80 BB 00 00 reads as 0xBB80, 48000.
std::uint64_t readLe(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

bool isPageAt(std::span<const unsigned char> b, std::size_t at) {
    return at + kPageHeader <= b.size() && std::memcmp(b.data() + at, "OggS", 4) == 0 && b[at + 4] == 0;
}

std::optional<double> wavLength(const std::filesystem::path& file) {
    SDL_AudioSpec format;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &format, &buf, &len)) return std::nullopt;
    // Only the byte count is needed, so the samples go back to SDL before any early return.
    SDL_FreeWAV(buf);
    const unsigned frameBytes = (SDL_AUDIO_BITSIZE(format.format) / 8u) * format.channels;
    if (frameBytes == 0 || format.freq <= 0) return std::nullopt;
    // Whole frames only: 176400 bytes of 16-bit stereo are 44100 frames, 1 s at 44100 Hz.
    return static_cast<double>(len / frameBytes) / format.freq;
}

}  // namespace

std::optional<double> oggStreamLength(std::span<const unsigned char> head, std::span<const unsigned char> tail) {
    if (!isPageAt(head, 0)) return std::nullopt;
    const std::size_t segments = head[26];
    const std::size_t data = kPageHeader + segments;
    // The identification packet follows the segment table. These 19 bytes cover every field read
    // below for either codec.
    if (data + 19 > head.size()) return std::nullopt;
    const std::uint64_t serial = readLe(head.data() + 14, 4);
    const unsigned char* id = head.data() + data;

    double rate = 0.0;
    std::uint64_t preSkip = 0;
    if (id[0] == 1 && std::memcmp(id + 1, "vorbis", 6) == 0) {
        rate = static_cast<double>(readLe(id + 12, 4));
    } else if (std::memcmp(id, "OpusHead", 8) == 0) {
        rate = 48000.0;  // Opus granules always count 48 kHz samples
        preSkip = readLe(id + 10, 2);
    } else {
        return std::nullopt;
    }
    if (rate < 1000.0 || rate > 768000.0) return std::nullopt;

    // The last page of this stream that ends a packet carries the total sample count.
    for (std::size_t at = tail.size() >= kPageHeader ? tail.size() - kPageHeader + 1 : 0; at-- > 0;) {
        // Searches backwards a byte at a time, as pages vary in size. The serial test passes over
        // other streams' pages and most chance matches in packet data.
        if (!isPageAt(tail, at) || readLe(tail.data() + at + 14, 4) != serial) continue;
        const std::uint64_t granule = readLe(tail.data() + at + 6, 8);
        // All ones marks a page on which no packet ends, so it has no count.
        if (granule == ~0ull) continue;
        // Keeps the unsigned subtraction from wrapping. An Opus granule of 48312 with a pre-skip
        // of 312 gives 1 s.
        if (granule < preSkip) return std::nullopt;
        const double length = static_cast<double>(granule - preSkip) / rate;
        if (length > kMaxLength) return std::nullopt;
        return length;
    }
    return std::nullopt;
}

std::optional<double> soundFileLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return std::nullopt;
    in.seekg(0);

    std::vector<unsigned char> head(static_cast<std::size_t>(std::min<std::streamoff>(size, kProbeBytes)));
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return std::nullopt;
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0) return wavLength(file);
    if (head.size() < 4 || std::memcmp(head.data(), "OggS", 4) != 0) return std::nullopt;

    std::vector<unsigned char> tail(static_cast<std::size_t>(std::min<std::streamoff>(size, kProbeBytes)));
    // For a file of up to 64 KiB this is offset 0, and tail equals head.
    in.seekg(size - static_cast<std::streamoff>(tail.size()));
    if (!in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()))) return std::nullopt;
    return oggStreamLength(head, tail);
}

}  // namespace rk
