// Lenient text-to-number reading for command-line values (stand-in until the engine's conversions land).
#pragma once

#include <optional>
#include <string_view>

namespace game {

// An optional sign and leading digits, the fraction cut: "12abc" gives 12; empty text or text without a leading
// number gives nullopt. Values beyond the int range are clamped.
std::optional<int> leadingInt(std::string_view text);
// An optional sign, digits and an optional fraction (".5" reads as 0.5); nullopt when no digit leads.
std::optional<double> leadingReal(std::string_view text);

}  // namespace game
