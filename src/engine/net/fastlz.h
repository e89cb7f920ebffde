// FastLZ level-1 block compression: literal runs of 1-32 bytes and back-references of 3-264 bytes at a
// distance of 1-8192, the level tag (0) in the top three bits of the first byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace rk::fastlz {

// Largest back-reference distance and length the format encodes.
inline constexpr std::size_t kMaxDistance = 8192;
inline constexpr std::size_t kMaxMatch = 264;
inline constexpr std::size_t kMaxLiteralRun = 32;

// Output size that always holds the compressed form of `size` input bytes (one tag byte per literal run).
constexpr std::size_t worstCase(std::size_t size) { return size + (size + kMaxLiteralRun - 1) / kMaxLiteralRun; }

// Scratch space of the compressor; reused from call to call, so a caller compressing often owns one.
// `head` holds the last position of each hash, `prev` the position before it of the same hash: a chain
// through the window that the compressor searches for the longest match.
struct Workspace {
    static constexpr int kHashBits = 12;
    std::array<std::uint32_t, std::size_t{1} << kHashBits> head{};
    std::array<std::uint32_t, kMaxDistance> prev{};
};

// Compresses `in` into `out`. Returns the bytes written, or 0 when `in` is empty or `out` is too small.
std::size_t compress(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, Workspace& work);
std::size_t compress(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

// Decompresses `in` into `out`. Empty input gives zero bytes. Returns nothing for input that is not a
// level-1 block, is truncated, refers before the start of the output, or would write past `out`.
std::optional<std::size_t> decompress(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

}  // namespace rk::fastlz
