// Encoding and checked decoding of the packet layout.
#include "engine/net/net_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk::wire {
namespace {

// Encodes calls and notices into buffers of exactly the size they need, decodes them again and
// compares the fields, then feeds decode hand-written bytes that it must refuse. decode also
// receives the number of entries in the call table and fills a Message only for the caller to
// inspect. A packed call takes two stages: decode reads its header, then unpack expands the block
// into the caller's buffer and turns the message into a plain call.
TEST(NetWire, CallRoundTrip) {
    for (std::string_view text : {std::string_view(""), std::string_view("{\"ac\":\"r_s\"}")}) {
        std::vector<std::uint8_t> bytes(callPacketSize(text.size()));
        ASSERT_EQ(encodeCall(bytes, 4, text), bytes.size());
        Message m;
        ASSERT_EQ(decode(bytes, 5, m), DecodeError::None);
        EXPECT_EQ(m.kind, Kind::Call);
        EXPECT_EQ(m.callIndex, 4);
        EXPECT_EQ(m.text, text);
        // The bound is exclusive: index 4 passes with a table of 5 and fails with a table of 4.
        EXPECT_EQ(decode(bytes, 4, m), DecodeError::UnknownCall) << "index bounded by the table";
    }
}

TEST(NetWire, NoticeRoundTripAndIdRange) {
    for (Kind kind : {Kind::Welcome, Kind::PeerJoined, Kind::PeerLeft}) {
        // Both ends of the id range are valid. The middle value is 0x075BCD15, four different
        // bytes, so a wrong byte order would show.
        for (std::int32_t id : {kFirstClientId, 123456789, kLastClientId}) {
            std::uint8_t bytes[kNoticeSize];
            ASSERT_EQ(encodeNotice(bytes, kind, id), kNoticeSize);
            Message m;
            ASSERT_EQ(decode(bytes, 5, m), DecodeError::None);
            EXPECT_EQ(m.kind, kind);
            EXPECT_EQ(m.peerId, id);
        }
    }
}

TEST(NetWire, MalformedPacketsAreRefused) {
    const struct {
        std::vector<std::uint8_t> bytes;
        DecodeError error;
    } cases[] = {
        {{}, DecodeError::Empty},
        {{5}, DecodeError::UnknownKind},
        {{4, 0, 9, 0, 0, 0}, DecodeError::BadLength},     // a packed call without a block
        {{4, 0, 0, 0, 0, 0, 0}, DecodeError::BadLength},  // of an empty text
        {{4, 5, 9, 0, 0, 0, 0}, DecodeError::UnknownCall},
        {{255, 0, 0}, DecodeError::UnknownKind},
        {{0}, DecodeError::BadLength},
        {{0, 5, 'x'}, DecodeError::UnknownCall},
        {{1, 0, 0, 0}, DecodeError::BadLength},
        {{1, 0, 0, 0, 0, 0}, DecodeError::BadLength},
        {{1, 1, 0, 0, 0}, DecodeError::BadPeerId},              // the host's own id
        {{2, 0x9f, 0x86, 0x01, 0x00}, DecodeError::BadPeerId},  // 99999
        {{3, 0, 0, 0, 0x80}, DecodeError::BadPeerId},           // 2^31
        {{3, 0xff, 0xff, 0xff, 0xff}, DecodeError::BadPeerId},
    };
    for (const auto& c : cases) {
        Message m;
        // With a table of 5, index 5 in the rows above is the first one out of range.
        EXPECT_EQ(decode(c.bytes, 5, m), c.error) << describe(c.error);
    }
}

TEST(NetWire, APackedCallIsSentOnlyWhenSmallerAndUnpacksToItsText) {
    fastlz::Workspace work;
    std::string text;
    // Each row is 34 characters and differs only in the last digits of i, so 1360 characters of
    // text hold long repeats.
    for (int i = 0; i < 40; ++i) text += "{\"i\":" + std::to_string(4294968000 + i) + ",\"x\":700,\"y\":1050},";
    std::vector<std::uint8_t> bytes(callPacketSize(text.size()));
    const std::size_t packed = encodePackedCall(bytes, 3, text, work);
    ASSERT_GT(packed, 0u);
    EXPECT_LT(packed, bytes.size() / 3);
    // The buffer was sized for the plain call; the unused tail has to go, because decode takes the
    // block's length from the packet's.
    bytes.resize(packed);
    Message m;
    ASSERT_EQ(decode(bytes, 5, m), DecodeError::None);
    EXPECT_EQ(m.kind, Kind::PackedCall);
    EXPECT_EQ(m.packedSize, text.size());
    std::vector<std::uint8_t> buffer;
    // unpack rewrites the message it is given, so the refused attempt works on a copy.
    Message tooLarge = m;
    EXPECT_EQ(unpack(tooLarge, buffer, text.size() - 1), DecodeError::BadLength);
    // The limit is inclusive: a text of exactly that size is accepted.
    ASSERT_EQ(unpack(m, buffer, text.size()), DecodeError::None);
    EXPECT_EQ(m.kind, Kind::Call);
    EXPECT_EQ(m.callIndex, 3);
    EXPECT_EQ(m.text, text);

    // Text that does not shrink stays a plain call.
    const std::string noise = "q7#Lp0!zV";
    std::vector<std::uint8_t> small(callPacketSize(noise.size()));
    EXPECT_EQ(encodePackedCall(small, 3, noise, work), 0u);
}

TEST(NetWire, APackedCallWhoseBlockIsNotItsTextIsRefused) {
    fastlz::Workspace work;
    const std::string text(300, 'a');
    std::vector<std::uint8_t> good(callPacketSize(text.size()));
    good.resize(encodePackedCall(good, 1, text, work));
    ASSERT_GT(good.size(), kPackedHeaderSize);
    auto withSize = [&](std::uint32_t size) {
        std::vector<std::uint8_t> b = good;
        // The declared size sits in bytes 2 to 5, lowest byte first: 301 is stored as 2D 01 00 00.
        for (int k = 0; k < 4; ++k) b[2 + k] = static_cast<std::uint8_t>(size >> (8 * k));
        return b;
    };
    std::vector<std::uint8_t> levelTwo = good;
    // FastLZ keeps the level in the top three bits of a block's first byte; 0x20 marks level 2.
    levelTwo[kPackedHeaderSize] |= 0x20;
    for (const auto& bytes : {withSize(299), withSize(301), levelTwo}) {
        Message m;
        ASSERT_EQ(decode(bytes, 5, m), DecodeError::None);
        std::vector<std::uint8_t> buffer;
        // The limit of 1000 exceeds every declared size, so the error can only come from the
        // block.
        EXPECT_EQ(unpack(m, buffer, 1000), DecodeError::BadBlock);
    }
}

}  // namespace
}  // namespace rk::wire
