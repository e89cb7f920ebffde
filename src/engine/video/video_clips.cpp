// The clip table and the clean-up of clip ids and titles.
#include "engine/video/video_clips.h"

#include <algorithm>
#include <cctype>

namespace rk {

namespace {

struct ClipRow {
    std::string_view stem;
    double length;
};

// Lengths of the clips the game names; every other clip plays for the default.
constexpr ClipRow kClips[] = {
    {"intro1", 14.0}, {"intro2", 14.0}, {"tea", 4.0}, {"soup", 10.0}, {"orvantis", 14.0},
};

std::string_view stemOf(std::string_view clip) {
    std::size_t slash = clip.find_last_of('/');
    if (slash != std::string_view::npos) clip = clip.substr(slash + 1);
    std::size_t dot = clip.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) clip = clip.substr(0, dot);
    return clip;
}

// Keeps printable text: bytes below 0x20 and DEL go; the result is cut back to a UTF-8 character boundary.
std::string plain(std::string_view text, std::size_t cap) {
    std::string out;
    out.reserve(std::min(text.size(), cap));
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        if (out.size() == cap) break;
        out.push_back(c);
    }
    if (out.size() == cap) {
        std::size_t end = out.size();
        // Drop a trailing partial sequence: back up over continuation bytes to the lead byte and check its length.
        std::size_t lead = end;
        while (lead > 0 && (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80) --lead;
        if (lead > 0) {
            auto b = static_cast<unsigned char>(out[lead - 1]);
            std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (end - (lead - 1) < need) out.resize(lead - 1);
        }
    }
    return out;
}

}  // namespace

double videoClipLength(std::string_view clip) {
    const std::string_view stem = stemOf(clip);
    for (const ClipRow& row : kClips) {
        if (row.stem == stem) return row.length;
    }
    return kDefaultClipLength;
}

std::string videoClipTitle(std::string_view clip) {
    const std::string stem = plain(stemOf(clip), kMaxClipTitleBytes);
    std::string title;
    title.reserve(stem.size() + 1);
    for (std::size_t i = 0; i < stem.size(); ++i) {
        char c = stem[i];
        if (c == '_' || c == '-') c = ' ';
        const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (digit && i > 0 && std::isalpha(static_cast<unsigned char>(stem[i - 1]))) title.push_back(' ');
        title.push_back(c);
    }
    if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return plain(title, kMaxClipTitleBytes);
}

std::string cleanClipId(std::string_view clip) { return plain(clip, kMaxClipIdBytes); }

}  // namespace rk
