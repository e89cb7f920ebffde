// Fuzz target: a datagram's compressed block as the transport receives it, decompressed into an output limit the
// input chooses; and every input, compressed, must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/net/fastlz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rk::fastlz;
    // The output limit: 0 to 8191 bytes from the first two bytes, else a datagram's room.
    std::size_t limit = 4096;
    std::span<const std::uint8_t> block(data, size);
    if (size >= 2 && (data[0] & 0x80)) {
        limit = (std::size_t{data[0] & 0x1fu} << 8) | data[1];
        block = block.subspan(2);
    }
    // Exactly `limit` bytes on the heap, so the sanitizer sees any write past them.
    std::vector<std::uint8_t> out(limit);
    if (const auto n = decompress(block, out); n && *n > limit) __builtin_trap();

    std::vector<std::uint8_t> packed(worstCase(size));
    const std::size_t z = compress({data, size}, packed);
    if (size > 0 && z == 0) __builtin_trap();  // the worst case always fits
    std::vector<std::uint8_t> back(size);
    const auto n = decompress({packed.data(), z}, back);
    if (!n || *n != size || (size > 0 && std::memcmp(back.data(), data, size) != 0)) __builtin_trap();
    return 0;
}
