// The network fuzz target's input: a sequence of remote calls, each a target byte, a little-endian 16-bit
// length and that many bytes of text. Shared by the target and by the test that records a real match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzznet {

enum class Op : std::uint8_t {
    HostReceive = 0,          // "receive" on the host from the joined client
    HostPosition = 1,         // "server_receive_position" on the host from the joined client
    JoiningReceive = 2,       // "receive" on the host from a connection that is joining
    ClientReceive = 3,        // "receive" on the client from the host
    ClientFlush = 4,          // "s_flush" on the client
    ClientFullPositions = 5,  // "client_receive_full_positions" on the client
    ClientPositions = 6,      // "client_receive_positions" on the client
    Frames = 7,               // both machines step 1 to 4 frames (the text's first byte)
    WrongSender = 8,          // a call of the text's first byte, from a peer that may not make it
};
inline constexpr std::uint8_t kOps = 9;
inline constexpr std::size_t kMaxText = 60000;

struct Record {
    Op op;
    std::string text;
};

inline std::string encode(const std::vector<Record>& records) {
    std::string out;
    for (const Record& r : records) {
        const std::size_t n = r.text.size() < kMaxText ? r.text.size() : kMaxText;
        out += static_cast<char>(r.op);
        out += static_cast<char>(n & 0xff);
        out += static_cast<char>(n >> 8);
        out.append(r.text, 0, n);
    }
    return out;
}

// Every byte string decodes: the op is taken modulo the number of ops, and a short last record takes what is left.
inline std::vector<Record> decode(std::string_view in) {
    std::vector<Record> out;
    std::size_t at = 0;
    while (at < in.size()) {
        const auto op = static_cast<Op>(static_cast<std::uint8_t>(in[at]) % kOps);
        std::size_t n = 0;
        if (at + 1 < in.size()) n = static_cast<std::uint8_t>(in[at + 1]);
        if (at + 2 < in.size()) n |= static_cast<std::size_t>(static_cast<std::uint8_t>(in[at + 2])) << 8;
        at += 3;
        if (at > in.size()) at = in.size();
        if (n > in.size() - at) n = in.size() - at;
        out.push_back({op, std::string(in.substr(at, n))});
        at += n;
    }
    return out;
}

}  // namespace fuzznet
