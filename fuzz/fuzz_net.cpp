// Fuzz target: one packet as the host's transport receives it, then every bounded reader of the call's message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/net/net_wire.h"
#include "game/net/net_read.h"

namespace {

using namespace game;

// Characters of UTF-8 text, counting lead bytes.
std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xc0) != 0x80 ? 1 : 0;
    return n;
}

void checkPlain(std::string_view text, std::size_t cap) {
    const std::string out = netread::plainText(text, cap);
    if (characters(out) > cap) __builtin_trap();
    if (out.find("//") != std::string::npos) __builtin_trap();  // the feed's separator never survives
    for (unsigned char c : out) {
        if (c < 0x20 || c == 0x7f) __builtin_trap();
    }
}

void readMember(const rk::Json& m, const std::string& key) {
    if (auto r = netread::real(m, key)) {
        if (!std::isfinite(*r) || std::fabs(*r) > netread::kMapReach) __builtin_trap();
        const std::int64_t c = netread::cut(*r);
        if (c > static_cast<std::int64_t>(netread::kMapReach) || c < -static_cast<std::int64_t>(netread::kMapReach)) {
            __builtin_trap();
        }
    }
    (void)netread::cut(netread::realOr(m, key, 0) * 1e300);  // saturates, never overflows
    if (auto w = netread::wholeIn(m, key, -5, 5); w && (*w < -5 || *w > 5)) __builtin_trap();
    (void)netread::whole(m, key);
    if (auto id = netread::id(m, key); id && *id < 0 && !m.at(key).is_number()) __builtin_trap();
    const std::string text = rk::getText(m, key);
    checkPlain(text, netread::kChatCap);
    if (characters(netread::nickname(text)) > netread::kNameCap) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (rk::setLogSink([](std::string_view, bool) {}), true);
    (void)quiet;
    rk::wire::Message message;
    const auto error = rk::wire::decode(std::span<const std::uint8_t>(data, size), 5, message);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkPlain(text, netread::kTextCap);
    if (error != rk::wire::DecodeError::None) {
        if (size > 0 && data[0] == 0 && size >= 2 && data[1] < 5) __builtin_trap();  // a known call decodes
        return 0;
    }
    if (message.kind != rk::wire::Kind::Call) {
        if (!rk::wire::isClientId(message.peerId)) __builtin_trap();
        return 0;
    }
    if (message.callIndex >= 5) __builtin_trap();
    auto m = netread::object(message.text, "fuzzed");
    if (!m) return 0;
    int members = 0;
    for (const auto& [key, value] : m->items()) {
        if (++members > 64) break;
        readMember(*m, key);
    }
    return 0;
}
