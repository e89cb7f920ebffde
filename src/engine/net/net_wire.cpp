// Encoding and checked decoding of remote-call packets.
#include "engine/net/net_wire.h"

#include <cstring>

namespace rk::wire {

// The caller sizes `out`; nothing here checks it. A 10-byte text gives a 12-byte packet, and an
// empty text a bare two-byte header, which decode() accepts.
std::size_t encodeCall(std::span<std::uint8_t> out, std::uint8_t callIndex, std::string_view text) {
    out[0] = static_cast<std::uint8_t>(Kind::Call);
    out[1] = callIndex;
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(out.data() + kCallHeaderSize, text.data(), text.size());
    return kCallHeaderSize + text.size();
}

std::size_t encodePackedCall(std::span<std::uint8_t> out, std::uint8_t callIndex, std::string_view text,
                             fastlz::Workspace& work) {
    const std::size_t plain = callPacketSize(text.size());
    // A text of five bytes or fewer makes plain at most 7, leaving no room for a block behind the
    // six-byte header; returning here also keeps the subtraction below from wrapping around. The
    // last test exists because the size field has only four bytes.
    if (out.size() < plain || plain <= kPackedHeaderSize + 1 || text.size() > 0xffffffffu) return 0;
    const auto size = static_cast<std::uint32_t>(text.size());
    out[0] = static_cast<std::uint8_t>(Kind::PackedCall);
    out[1] = callIndex;
    // Low byte first: a size of 300 (0x12C) is written as 2C 01 00 00.
    for (int k = 0; k < 4; ++k) out[2 + k] = static_cast<std::uint8_t>(size >> (8 * k));
    // Room for one byte less than the plain call: the compressor gives up when the block does not fit.
    const std::size_t block = fastlz::compress({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                               out.subspan(kPackedHeaderSize, plain - 1 - kPackedHeaderSize), work);
    // On 0 the header and part of a block may already be in `out`, so the caller has to encode the
    // whole packet again. For a 100-byte text the plain call is 102 bytes and the block may take
    // 95, so a packed result is at most 101.
    return block == 0 ? 0 : kPackedHeaderSize + block;
}

// Going through an unsigned value keeps the shifts free of sign bits. Id 100000 (0x186A0) becomes
// A0 86 01 00 after the kind byte. The id is not checked here, but decode() refuses one outside
// the client range.
std::size_t encodeNotice(std::span<std::uint8_t> out, Kind kind, std::int32_t peerId) {
    const auto id = static_cast<std::uint32_t>(peerId);
    out[0] = static_cast<std::uint8_t>(kind);
    out[1] = static_cast<std::uint8_t>(id);
    out[2] = static_cast<std::uint8_t>(id >> 8);
    out[3] = static_cast<std::uint8_t>(id >> 16);
    out[4] = static_cast<std::uint8_t>(id >> 24);
    return kNoticeSize;
}

const char* describe(DecodeError error) {
    switch (error) {
        case DecodeError::None:
            return "ok";
        case DecodeError::Empty:
            return "empty packet";
        case DecodeError::UnknownKind:
            return "unknown message kind";
        case DecodeError::BadLength:
            return "bad length";
        case DecodeError::UnknownCall:
            return "unknown call";
        case DecodeError::BadPeerId:
            return "peer id out of range";
        case DecodeError::BadBlock:
            return "packed text that does not unpack";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

// `out` is written only on success, and then in all its fields, so a reused Message keeps nothing
// from the packet before. Its text is a view into `bytes`, which must outlive it.
DecodeError decode(std::span<const std::uint8_t> bytes, std::size_t callCount, Message& out) {
    if (bytes.empty()) return DecodeError::Empty;
    switch (bytes[0]) {
        case static_cast<std::uint8_t>(Kind::Call): {
            if (bytes.size() < kCallHeaderSize) return DecodeError::BadLength;
            if (bytes[1] >= callCount) return DecodeError::UnknownCall;
            out.kind = Kind::Call;
            out.callIndex = bytes[1];
            out.peerId = 0;
            out.text = std::string_view(reinterpret_cast<const char*>(bytes.data()) + kCallHeaderSize,
                                        bytes.size() - kCallHeaderSize);
            out.packedSize = 0;
            return DecodeError::None;
        }
        case static_cast<std::uint8_t>(Kind::PackedCall): {
            // At least one block byte must follow the header, unlike a plain call, which may end
            // right after its own.
            if (bytes.size() <= kPackedHeaderSize) return DecodeError::BadLength;
            if (bytes[1] >= callCount) return DecodeError::UnknownCall;
            std::size_t size = 0;
            // Rebuilds the size from the highest byte down: 2C 01 00 00 runs through 0, 0, 1 to
            // 300.
            for (int k = 3; k >= 0; --k) size = size << 8 | bytes[2 + static_cast<std::size_t>(k)];
            if (size == 0) return DecodeError::BadLength;
            out.kind = Kind::PackedCall;
            out.callIndex = bytes[1];
            out.peerId = 0;
            // Still the compressed block. The size beside it is only the sender's claim until
            // unpack() has tested it.
            out.text = std::string_view(reinterpret_cast<const char*>(bytes.data()) + kPackedHeaderSize,
                                        bytes.size() - kPackedHeaderSize);
            out.packedSize = size;
            return DecodeError::None;
        }
        case static_cast<std::uint8_t>(Kind::Welcome):
        case static_cast<std::uint8_t>(Kind::PeerJoined):
        case static_cast<std::uint8_t>(Kind::PeerLeft): {
            if (bytes.size() != kNoticeSize) return DecodeError::BadLength;
            const std::uint32_t id = std::uint32_t(bytes[1]) | std::uint32_t(bytes[2]) << 8 |
                                     std::uint32_t(bytes[3]) << 16 | std::uint32_t(bytes[4]) << 24;
            // The id is still unsigned here and is widened to 64 bits for the test, so FF FF FF FF
            // counts as 4294967295 and is refused; whatever passes fits the signed cast below.
            if (!isClientId(id)) return DecodeError::BadPeerId;
            out.kind = static_cast<Kind>(bytes[0]);
            out.callIndex = 0;
            out.peerId = static_cast<std::int32_t>(id);
            out.text = {};
            out.packedSize = 0;
            return DecodeError::None;
        }
        default:
            return DecodeError::UnknownKind;
    }
}

// Other kinds pass through untouched, so this can be called on every decoded message. On failure
// the message stays a packed call, though `buffer` may be partly overwritten. On success the text
// is valid only until `buffer` is next changed.
DecodeError unpack(Message& message, std::vector<std::uint8_t>& buffer, std::size_t limit) {
    if (message.kind != Kind::PackedCall) return DecodeError::None;
    // Must come before the resize, or a few received bytes could claim a size near 4 GiB and have
    // it allocated.
    if (message.packedSize > limit) return DecodeError::BadLength;
    // The buffer only grows, so later calls reuse its memory; the exact size is passed to the
    // decoder separately.
    if (buffer.size() < message.packedSize) buffer.resize(message.packedSize);
    const auto got = fastlz::decompress(
        {reinterpret_cast<const std::uint8_t*>(message.text.data()), message.text.size()},
        {buffer.data(), message.packedSize});
    // The decoder also succeeds when it produces less than the space given. Without the
    // comparison, the text could end in bytes left from an earlier call.
    if (!got || *got != message.packedSize) return DecodeError::BadBlock;
    message.kind = Kind::Call;
    message.text = std::string_view(reinterpret_cast<const char*>(buffer.data()), message.packedSize);
    message.packedSize = 0;
    return DecodeError::None;
}

}  // namespace rk::wire
