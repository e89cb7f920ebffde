// Fuzz target: the settings loader over arbitrary bytes, and a save/load round trip of fuzz-made contents.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kPass = "fuzz pass phrase 20c";

    // Raw bytes as a file. Inputs that ask for a slow key derivation are skipped: they only cost time.
    const bool slowKdf = size >= 9 && (data[5] | data[6] << 8 | data[7] << 16 | std::uint32_t{data[8]} << 24) > 64;
    if (!slowKdf) {
        rk::SettingsFile raw;
        (void)raw.loadFromBytes(bytes, kPass);
    }

    // Contents made from the input: every three pieces are section, key and a typed value.
    rk::SettingsFile made;
    std::size_t at = 0;
    auto piece = [&]() {
        const std::size_t n = at < size ? data[at++] % 16 : 0;
        std::string s(bytes.substr(std::min(at, size), n));
        for (char& c : s) c = static_cast<char>(c & 0x7F);  // texts are UTF-8; stay within ASCII here
        at += n;
        return s;
    };
    while (at < size) {
        const std::string section = piece();
        const std::string key = piece();
        const std::uint8_t kind = at < size ? data[at++] : 0;
        const std::string value = piece();
        switch (kind % 4) {
            case 0: made.set(section, key, value.size() % 2 == 0); break;
            case 1: made.set(section, key, static_cast<std::int64_t>(std::hash<std::string>{}(value))); break;
            case 2: made.set(section, key, static_cast<double>(value.size()) / 7.0); break;
            default: made.set(section, key, value); break;
        }
    }
    auto sealed = made.toBytes(kPass, 1);
    if (!sealed) return 0;
    rk::SettingsFile back;
    if (back.loadFromBytes(*sealed, kPass) != rk::SettingsLoad::Ok) __builtin_trap();
    if (back.sections() != made.sections()) __builtin_trap();
    for (const auto& s : made.sections()) {
        if (back.keys(s) != made.keys(s)) __builtin_trap();
    }
    if (size > 0) {
        // One flipped bit anywhere; in the round count only in its lowest byte, so that the damaged copy asks
        // for a few dozen rounds rather than thousands (a larger count is refused unread, tested elsewhere).
        std::string damaged = *sealed;
        std::size_t flip = data[0] % damaged.size();
        if (flip >= 6 && flip <= 8) flip = 5;
        damaged[flip] ^= 0x20;
        if (back.loadFromBytes(damaged, kPass) == rk::SettingsLoad::Ok) __builtin_trap();
    }
    return 0;
}
