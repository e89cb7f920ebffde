// Text rules of level-file attributes.
#include "game/loader/level_text.h"

namespace game {

// Turns raw attribute text from level files into the forms the reader compares, shows or looks up.
// Case changes touch ASCII letters alone and leave other bytes as they are. Speech goes through
// upper-casing first, then line breaks, then the split into alternatives, so markers in the file
// work in either case.
std::string upperText(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
}

std::string lowerText(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

bool isTrueFlag(std::string_view text) { return text.size() == 4 && upperText(text) == "TRUE"; }

std::string speechText(std::string_view say) {
    const std::string upper = upperText(say);
    std::string out;
    out.reserve(upper.size());
    for (std::size_t i = 0; i < upper.size();) {
        // Matches are taken left to right without overlap, so "aXXXXb" becomes "A", a line break,
        // then "XB".
        if (upper.compare(i, 3, "XXX") == 0) {
            out += '\n';
            i += 3;
        } else {
            out += upper[i++];
        }
    }
    return out;
}

// The pieces are views into `text`, so its storage must outlive them. `separator` must not be
// empty, or `start` would never advance. "a//" gives "a" and an empty piece.
std::vector<std::string_view> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::vector<std::string> shoutTexts(std::string_view say) {
    const std::string text = speechText(say);
    std::vector<std::string> out;
    for (std::string_view part : splitText(text, "//")) out.emplace_back(part);
    return out;
}

std::string pickupKind(std::string_view kind) {
    if (kind == "flowerbomb" || kind == "treebomb") return "bricks";
    if (kind == "pepperspray") return "mace";
    if (kind == "cybersuck") return "cybersuckdownright";
    if (kind == " megaphone") return "megaphone";
    // Must be tested before "bike", which also matches it: "bikecart2" becomes "cartbike2" here,
    // but would become "cartbikecart2" below.
    if (kind.starts_with("bikecart")) return "cartbike" + std::string(kind.substr(8));
    if (kind.starts_with("bike")) return "cartbike" + std::string(kind.substr(4));
    return std::string(kind);
}

bool looksNumeric(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

}  // namespace game
