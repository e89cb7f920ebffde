// UTF-8 helpers: strict decoding (no overlongs, no surrogates), so invalid bytes can be skipped safely.
#include "engine/input/utf8.h"

namespace rk {

// Walks byte strings one UTF-8 character at a time. The strict sequence check decides where a
// character ends and returns 0 for malformed bytes; stripping, counting and offset lookup step
// forward by its result, and the backward search tests candidates with it. Decoding validates
// nothing itself, so callers check the sequence first.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    std::size_t len = 0;
    std::uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // Keeps the continuation loop inside the string when the last character is cut short.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    }
    const std::uint32_t cp = utf8Decode(s, i, len);
    // An overlong form decodes below its length's minimum: C1 81 gives 0x41, under 0x80, and is
    // refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

std::uint32_t utf8Decode(std::string_view s, std::size_t i, std::size_t len) {
    const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (len) {
        case 1: return b(0);
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
        default: return 0xFFFD;
    }
}

bool isControlCodePoint(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

std::string utf8StripControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = utf8SequenceLength(s, i);
        if (len == 0) {
            // Skipping a single byte lets text after a broken sequence survive: E2 82 41 yields
            // "A".
            ++i;
            continue;
        }
        if (!isControlCodePoint(utf8Decode(s, i, len))) out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

std::size_t utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        const std::size_t len = utf8SequenceLength(s, i);
        i += len ? len : 1;
    }
    return n;
}

std::size_t utf8Offset(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (; i < s.size() && n > 0; --n) {
        const std::size_t len = utf8SequenceLength(s, i);
        // Must step as utf8Length does, or counts and offsets would disagree.
        i += len ? len : 1;
    }
    return i;
}

std::size_t utf8PreviousBoundary(std::string_view s, std::size_t end) {
    if (end == 0) return 0;
    if (end > s.size()) end = s.size();
    // Only a sequence ending exactly at `end` matches; otherwise the step back is one byte.
    for (std::size_t back = 1; back <= 4 && back <= end; ++back) {
        if (utf8SequenceLength(s, end - back) == back) return end - back;
    }
    return end - 1;
}

}  // namespace rk
