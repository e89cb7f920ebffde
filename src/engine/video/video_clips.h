// Video clips as content: each clip id's length and the title its card shows (no clip is ever decoded).
#pragma once

#include <string>
#include <string_view>

namespace rk {

inline constexpr double kDefaultClipLength = 10.0;
// Longest clip id kept and longest title shown, in bytes.
inline constexpr std::size_t kMaxClipIdBytes = 256;
inline constexpr std::size_t kMaxClipTitleBytes = 64;

// Seconds the clip plays: from the table by the clip's stem ("tea" for "Videos/tea.ogv"), else the default.
double videoClipLength(std::string_view clip);

// Plain text for the card: the stem with separators as spaces, a space before a trailing number, the first
// letter capitalised ("Videos/intro1.ogv" gives "Intro 1"); control characters dropped, capped at
// kMaxClipTitleBytes on a character boundary.
std::string videoClipTitle(std::string_view clip);

// The id as kept: control characters dropped, capped at kMaxClipIdBytes on a character boundary. Clip ids can
// come from other players, so they are only ever compared and shown, never opened.
std::string cleanClipId(std::string_view clip);

}  // namespace rk
