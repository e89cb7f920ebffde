// Lenient number parsing: a sign and leading digits, never an exception.
#include "engine/core/convert.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace rk {
namespace {

// Turns loosely written text into numbers without throwing. toInt and toReal both start with
// readSign, then take the digits that follow and ignore the rest. toInt accumulates an unsigned
// magnitude and saturates it; toReal marks off the longest valid number and hands that to
// from_chars. When from_chars reports a range error, decimalExponent tells too large from too
// small, reading the exponent with toInt. Nothing is kept between calls.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Skips blanks and reads a sign; returns the index after them.
std::size_t readSign(std::string_view t, bool& negative) {
    std::size_t i = 0;
    while (i < t.size() && isBlank(t[i])) ++i;
    negative = false;
    // One sign at most is consumed: for "--5" the second '-' stays in place, so the caller finds
    // no digit and returns 0.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    return i;
}

// Rough power of ten of a validated number text, enough to tell overflow from underflow.
std::int64_t decimalExponent(std::string_view body) {
    std::int64_t exp10 = 0;
    std::size_t i = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    for (; i < body.size() && (isDigit(body[i]) || body[i] == '.'); ++i) {
        if (body[i] == '.') {
            afterPoint = true;
        } else if (!seenNonZero && body[i] != '0') {
            seenNonZero = true;
            // The first nonzero digit sets the scale: "0.00123" counts -1, -2, then -3 at the '1',
            // while "123.4" counts up to 2.
            if (afterPoint) --exp10;
        } else if (seenNonZero && !afterPoint) {
            ++exp10;
        } else if (!seenNonZero && afterPoint) {
            --exp10;
        }
    }
    constexpr std::int64_t kCap = 1'000'000'000;
    // Index i stands on the 'e', so the text after it goes to toInt, which saturates on huge
    // exponents. The clamp then keeps the sum from overflowing.
    if (i < body.size()) exp10 += std::clamp(toInt(body.substr(i + 1)), -kCap, kCap);
    return exp10;
}

}  // namespace

std::int64_t toInt(std::string_view text) {
    bool negative = false;
    std::size_t i = readSign(text, negative);
    // The magnitude may reach 2^63 for the most negative value.
    const std::uint64_t maxMagnitude = (std::uint64_t{1} << 63) - (negative ? 0 : 1);
    std::uint64_t mag = 0;
    bool saturated = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const unsigned d = static_cast<unsigned>(text[i] - '0');
        if (saturated) continue;
        // Tests before multiplying, so mag * 10 + d never passes the limit. For a positive number
        // ending in 8 the bound is 922337203685477579, so 922337203685477580 followed by 8
        // saturates; with a minus sign the bound is one higher and the digit fits.
        if (mag > (maxMagnitude - d) / 10) {
            mag = maxMagnitude;
            saturated = true;
            continue;
        }
        mag = mag * 10 + d;
    }
    // A magnitude of 2^63 has no positive int64 counterpart to negate, so the minimum is returned
    // directly.
    if (negative) return mag == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                          : -static_cast<std::int64_t>(mag);
    return static_cast<std::int64_t>(mag);
}

double toReal(std::string_view text) {
    bool negative = false;
    const std::size_t start = readSign(text, negative);
    std::size_t i = start;
    // Counts digits on both sides of the point, so ".5" is a number while "." and "-" are not.
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // A separate index looks ahead, so "12e" and "12e+" leave i at the 'e' and are read as 12.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    std::string_view body = text.substr(start, i - start);
    // from_chars reads neither "5." nor ".5" alike on every library; give it a plain form.
    std::string plain;
    // Digits exist by now, so body is not empty and front() and back() are valid. The copy turns
    // "5." into "5.0", ".5" into "0.5" and "5.e3" into "5.0e3".
    if (body.front() == '.' || body.find(".e") != std::string_view::npos ||
        body.find(".E") != std::string_view::npos || body.back() == '.') {
        plain.reserve(body.size() + 2);
        for (std::size_t k = 0; k < body.size(); ++k) {
            if (body[k] == '.' && (k == 0 || !isDigit(body[k - 1]))) plain += '0';
            plain += body[k];
            if (body[k] == '.' && (k + 1 == body.size() || !isDigit(body[k + 1]))) plain += '0';
        }
        body = plain;
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    (void)ptr;
    // from_chars leaves value untouched on a range error, so it is set here: "1e400" becomes the
    // largest double and "1e-400" becomes 0.
    if (ec == std::errc::result_out_of_range) {
        // Too large saturates; too small underflows to zero.
        value = decimalExponent(body) > 0 ? std::numeric_limits<double>::max() : 0.0;
    } else if (ec != std::errc{}) {
        value = 0.0;
    }
    return negative ? -value : value;
}

// Checks form but not range: a twenty-digit number passes although toInt would saturate on it.
// Empty text and a lone sign fail.
bool isWholeNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
    }
    return true;
}

}  // namespace rk
