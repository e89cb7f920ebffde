// Text rules of level-file attributes: case, flags, speech texts, lists and pickup kind names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

std::string upperText(std::string_view text);
std::string lowerText(std::string_view text);
// "TRUE" in any case.
bool isTrueFlag(std::string_view text);
// Upper-cased, every "XXX" a line break.
std::string speechText(std::string_view say);
// The speech text split at "//" into alternative lines (one empty line for an empty text).
std::vector<std::string> shoutTexts(std::string_view say);
// Pieces between separators, empty pieces kept.
std::vector<std::string_view> splitText(std::string_view text, std::string_view separator);
// The pickup kind an item element's lower-cased kind becomes.
std::string pickupKind(std::string_view lowerKind);
// True when the text starts (after blanks) with a number: an optional sign, then a digit or a point and a digit.
bool looksNumeric(std::string_view text);

}  // namespace game
