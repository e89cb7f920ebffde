// Wire format of the remote-call layer: one ENet packet holds one message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/net/fastlz.h"

namespace rk::wire {

// Every packet starts with one kind byte.
//
//   Call        [0][call index : u8][text : rest of the packet]   (the text is the call's JSON argument)
//   Welcome     [1][peer id : u32 LE]   host -> client, first message: the id the host gave the client
//   PeerJoined  [2][peer id : u32 LE]   host -> client: another client joined
//   PeerLeft    [3][peer id : u32 LE]   host -> client: another client left
//   PackedCall  [4][call index : u8][text size : u32 LE][the text as one FastLZ level-1 block]
//
// A transport that compresses sends a call packed when that is smaller, so a message is compressed once
// however many peers it goes to, and whole, before ENet cuts it into datagrams.
// The sender of a call is never written: the receiver takes it from the ENet peer.
enum class Kind : std::uint8_t { Call = 0, Welcome = 1, PeerJoined = 2, PeerLeft = 3, PackedCall = 4 };

inline constexpr std::size_t kCallHeaderSize = 2;
inline constexpr std::size_t kPackedHeaderSize = 6;
inline constexpr std::size_t kNoticeSize = 5;
inline constexpr std::size_t kMaxCalls = 255;

// Peer ids: the host is 1; clients get ids in [kFirstClientId, kLastClientId].
inline constexpr std::int32_t kHostId = 1;
inline constexpr std::int32_t kFirstClientId = 100000;
inline constexpr std::int32_t kLastClientId = 0x7fffffff;

constexpr bool isClientId(std::int64_t id) { return id >= kFirstClientId && id <= kLastClientId; }

constexpr std::size_t callPacketSize(std::size_t textSize) { return kCallHeaderSize + textSize; }

// Writes a call into out (at least callPacketSize(text.size()) bytes); returns the bytes written.
std::size_t encodeCall(std::span<std::uint8_t> out, std::uint8_t callIndex, std::string_view text);

// Writes a call packed into out (callPacketSize(text.size()) bytes, the size of the plain call); returns the
// bytes written, or 0 when the packed call would not be smaller than the plain one.
std::size_t encodePackedCall(std::span<std::uint8_t> out, std::uint8_t callIndex, std::string_view text,
                             fastlz::Workspace& work);

// Writes a Welcome, PeerJoined or PeerLeft notice into out (at least kNoticeSize bytes).
std::size_t encodeNotice(std::span<std::uint8_t> out, Kind kind, std::int32_t peerId);

enum class DecodeError {
    None,
    Empty,
    UnknownKind,
    BadLength,
    UnknownCall,
    BadPeerId,
    BadBlock,
};

const char* describe(DecodeError error);

struct Message {
    Kind kind = Kind::Call;
    std::uint8_t callIndex = 0;
    std::int32_t peerId = 0;
    std::string_view text;        // points into the decoded bytes; of a packed call, its FastLZ block
    std::size_t packedSize = 0;   // a packed call: the size of its text
};

// Decodes one packet. callCount bounds the call index; notices must carry a client id.
DecodeError decode(std::span<const std::uint8_t> bytes, std::size_t callCount, Message& out);

// Turns a decoded packed call into a plain one whose text lies in `buffer`. BadLength for a text above
// `limit` bytes, BadBlock for a block that is not exactly a text of the size the call gives.
DecodeError unpack(Message& message, std::vector<std::uint8_t>& buffer, std::size_t limit);

}  // namespace rk::wire
