// Small UTF-8 helpers for typed and shown text: sequence checks, code point counts, cuts on character bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rk {

// Length of the well-formed sequence starting at `i` (1-4), or 0 when the bytes there are not valid UTF-8.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);
// The code point of the well-formed sequence of `len` bytes at `i`.
std::uint32_t utf8Decode(std::string_view s, std::size_t i, std::size_t len);
// C0 and C1 controls and DEL.
bool isControlCodePoint(std::uint32_t cp);

// The text without control characters and invalid bytes: what a one-line field or a typed event may hold.
std::string utf8StripControls(std::string_view s);

// Characters (code points) in well-formed text; an invalid byte counts as one.
std::size_t utf8Length(std::string_view s);
// Byte offset of character `n` (the size when n is past the end).
std::size_t utf8Offset(std::string_view s, std::size_t n);
// Byte offset of the start of the character that ends at `end`.
std::size_t utf8PreviousBoundary(std::string_view s, std::size_t end);

}  // namespace rk
