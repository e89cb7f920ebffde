// Fuzz target: bounded JSON parsing and every lenient reader over whatever parses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/io/json.h"

namespace {

// The results are thrown away on purpose: each reader has to cope with a value of any type, so
// only a crash or a sanitizer report counts as a failure.
void readAll(const rk::Json& v, int depth) {
    (void)rk::asInt(v, 1);
    (void)rk::asReal(v, 1.0);
    (void)rk::asBool(v, true);
    const std::string text = rk::asText(v, "d");
    (void)rk::parsePoint(text);
    // The readers above have already run, so a value at depth 9 is still read but its members are
    // not.
    if (depth > 8) return;
    if (v.is_object()) {
        for (const auto& [key, item] : v.items()) {
            (void)rk::getInt(v, key);
            (void)rk::getText(v, key);
            readAll(item, depth + 1);
        }
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size() && i < 64; ++i) readAll(*rk::element(v, i), depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)rk::parsePoint(text);
    auto parsed = rk::parseJson(text);
    if (!parsed) return 0;
    readAll(*parsed, 0);
    const std::string dumped = rk::dumpJson(*parsed);
    for (unsigned char c : dumped) {
        if (c >= 0x80) __builtin_trap();  // dumps must be pure ASCII
    }
    // The size limit is the dump's own length, since writing non-ASCII characters as escapes can
    // make it longer than the input.
    if (!rk::parseJson(dumped, rk::JsonLimits{dumped.size(), 65})) __builtin_trap();  // and read back
    return 0;
}
