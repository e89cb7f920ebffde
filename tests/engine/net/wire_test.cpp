// Encoding and checked decoding of the packet layout.
#include "engine/net/net_wire.h"

#include <gtest/gtest.h>

#include <vector>

namespace rk::wire {
namespace {

TEST(NetWire, CallRoundTrip) {
    for (std::string_view text : {std::string_view(""), std::string_view("{\"ac\":\"r_s\"}")}) {
        std::vector<std::uint8_t> bytes(callPacketSize(text.size()));
        ASSERT_EQ(encodeCall(bytes, 4, text), bytes.size());
        Message m;
        ASSERT_EQ(decode(bytes, 5, m), DecodeError::None);
        EXPECT_EQ(m.kind, Kind::Call);
        EXPECT_EQ(m.callIndex, 4);
        EXPECT_EQ(m.text, text);
        EXPECT_EQ(decode(bytes, 4, m), DecodeError::UnknownCall) << "index bounded by the table";
    }
}

TEST(NetWire, NoticeRoundTripAndIdRange) {
    for (Kind kind : {Kind::Welcome, Kind::PeerJoined, Kind::PeerLeft}) {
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
        {{4}, DecodeError::UnknownKind},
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
        EXPECT_EQ(decode(c.bytes, 5, m), c.error) << describe(c.error);
    }
}

}  // namespace
}  // namespace rk::wire
