// Lenient text-to-number reading.
#include "game/shell/text_number.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace game {
namespace {
// Both readers take a number off the front of a text and ignore whatever follows it, first
// skipping spaces and tabs and giving nullopt, not zero, when no digit is found.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimLeft(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    return t;
}
}  // namespace

std::optional<int> leadingInt(std::string_view text) {
    text = trimLeft(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !isDigit(text.front())) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (!isDigit(c)) break;
        value = value * 10 + (c - '0');
        // Capping on each digit keeps a long run from overflowing the wider type. The cap is one
        // past INT_MAX so that "-2147483648" still reaches INT_MIN, while the same digits without
        // the minus are cut to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

std::optional<double> leadingReal(std::string_view text) {
    text = trimLeft(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // Digits on either side of the point count, so "5." is read as 5, while "-" or "." alone is
    // refused.
    if (digits == 0) return std::nullopt;
    // strtod needs a terminated string; the number part is short.
    std::string number(text.substr(0, i));
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace game
