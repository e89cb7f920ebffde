// Font loading, text metrics and the glyph-run texture cache. TTF works without video, so a headless run measures
// text exactly as a windowed one.
#include "engine/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"

namespace rk {
namespace {

// Opens fonts on demand, measures and wraps text with them, and keeps a texture for each line
// rendered. The state sits in two function-local statics: the font table, and the run cache with
// its frame counter and scratch buffer. Wrapping measures through measureLine, so its breaks agree
// with the reported widths. glyphRun stamps entries with the current frame number; endTextFrame
// advances that number and drops stale entries, so it has to run once per frame. Nothing locks the
// statics, so calls belong on one thread.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};
constexpr int kMinSize = 4;
constexpr int kMaxSize = 256;
// Glyph runs unused for this many frames are dropped once the cache holds more than kSoftLimit entries.
constexpr std::uint64_t kIdleFrames = 120;
constexpr std::size_t kSoftLimit = 256;
constexpr std::size_t kHardLimit = 4096;
// Wider runs would exceed what device textures hold; the line is cut to fit.
constexpr int kMaxRunWidth = 8192;

struct Fonts {
    bool ttfReady = false;
    bool ttfFailed = false;
    // Indexed by face (0 sans, 1 mono, the order of kFontFiles), then directly by pixel size; the
    // extra slot makes 256 itself a valid index.
    std::array<std::array<TTF_Font*, kMaxSize + 1>, 2> open{};
    std::array<bool, 2> missingLogged{};
    ~Fonts() {
        if (!ttfReady) return;
        for (auto& faces : open) {
            for (TTF_Font*& f : faces) {
                if (f) TTF_CloseFont(f);
                f = nullptr;
            }
        }
        TTF_Quit();
    }
};
Fonts& fonts() {
    static Fonts f;
    return f;
}

struct RunKey {
    std::string text;
    FontFace face;
    int size;
};
struct RunView {
    std::string_view text;
    FontFace face;
    int size;
};
// Transparent hashing and equality let find take a RunView without building a std::string. A
// RunKey must hash exactly as its view does, so it forwards to the same operator.
struct RunHash {
    using is_transparent = void;
    std::size_t operator()(const RunView& k) const {
        return std::hash<std::string_view>{}(k.text) ^ (static_cast<std::size_t>(k.size) * 131u + static_cast<std::size_t>(k.face));
    }
    std::size_t operator()(const RunKey& k) const { return (*this)(RunView{k.text, k.face, k.size}); }
};
struct RunEq {
    using is_transparent = void;
    static RunView view(const RunKey& k) { return {k.text, k.face, k.size}; }
    static RunView view(const RunView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        RunView x = view(a), y = view(b);
        return x.size == y.size && x.face == y.face && x.text == y.text;
    }
};
struct RunEntry {
    TextureRef texture;
    std::uint64_t lastUsed = 0;
};
struct RunCache {
    std::unordered_map<RunKey, RunEntry, RunHash, RunEq> runs;
    std::uint64_t frame = 0;
    std::string buffer;  // null-terminated copy for TTF; reused
};
RunCache& runCache() {
    static RunCache c;
    return c;
}

// SDL_ttf needs a terminated string, which a string_view need not be. The pointer holds only until
// the next call, since one buffer is reused; a null byte inside the text ends it early for TTF.
const char* terminated(std::string_view s) {
    auto& b = runCache().buffer;
    b.assign(s.data(), s.size());
    return b.c_str();
}

}  // namespace

int clampFontSize(int size) { return std::clamp(size, kMinSize, kMaxSize); }

TTF_Font* openFont(FontFace face, int size) {
    auto& f = fonts();
    // Clamping comes before the lookup because the size is an array index: 300 and 256 share one
    // slot, and 2 uses slot 4.
    size = clampFontSize(size);
    const int fi = face == FontFace::Mono ? 1 : 0;
    if (TTF_Font* open = f.open[fi][size]) return open;
    if (f.ttfFailed) return nullptr;
    if (!f.ttfReady) {
        if (TTF_Init() != 0) {
            logError(std::string("Text is unavailable: ") + TTF_GetError());
            f.ttfFailed = true;
            return nullptr;
        }
        f.ttfReady = true;
    }
    TTF_Font* font = TTF_OpenFont(kFontFiles[fi], size);
    if (!font) {
        // The message appears once per face, but the slot stays null, so a later call tries the
        // file again.
        if (!f.missingLogged[fi]) logError(std::string("Cannot open font ") + kFontFiles[fi] + ": " + TTF_GetError());
        f.missingLogged[fi] = true;
        return nullptr;
    }
    f.open[fi][size] = font;
    return font;
}

double lineHeight(FontFace face, int size) {
    TTF_Font* font = openFont(face, size);
    // Without the font the layout still needs a stable figure.
    return font ? TTF_FontLineSkip(font) : std::ceil(clampFontSize(size) * 1.17);
}

double measureLine(std::string_view line, FontFace face, int size) {
    if (line.empty()) return 0.0;
    TTF_Font* font = openFont(face, size);
    // The estimate counts bytes, not characters: 10 bytes at size 16 give 10 * 16 * 0.6 = 96.
    if (!font) return static_cast<double>(line.size()) * clampFontSize(size) * 0.6;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, terminated(line), &w, &h) != 0) return 0.0;
    return w;
}

Vec2 measureText(std::string_view text, FontFace face, int size) {
    if (text.size() > kMaxTextBytes) text = text.substr(0, kMaxTextBytes);
    double width = 0.0;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        width = std::max(width, measureLine(line, face, size));
        // Counted even for an empty line, so empty text is one line high and "a\n" is two.
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return {width, lines * lineHeight(face, size)};
}

namespace {

// Bytes of the UTF-8 character that starts at `i`.
std::size_t charLength(std::string_view s, std::size_t i) {
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Appends `line` to `out`, broken at spaces (or, for an overlong word, between characters) to fit `width`.
void wrapLine(std::string_view line, FontFace face, int size, double width, std::string& out) {
    std::string current;
    std::size_t i = 0;
    while (i <= line.size()) {
        std::size_t end = line.find(' ', i);
        if (end == std::string_view::npos) end = line.size();
        std::string_view word = line.substr(i, end - i);
        std::string tryLine = current.empty() ? std::string(word) : current + " " + std::string(word);
        if (current.empty() || measureLine(tryLine, face, size) <= width) {
            current = std::move(tryLine);
        } else {
            out += current;
            out += '\n';
            current = std::string(word);
        }
        // A word that alone is too wide is cut between characters.
        while (measureLine(current, face, size) > width && current.size() > 1) {
            std::size_t cut = 0;
            // Leaves `cut` at the last character start whose prefix fits. With 10-pixel characters
            // and a width of 35, the prefix of four measures 40 and stops the scan, so `cut` stays
            // at three characters.
            for (std::size_t k = 0; k < current.size(); k += charLength(current, k)) {
                if (k > 0 && measureLine(std::string_view(current).substr(0, k), face, size) > width) break;
                cut = k;
            }
            // Even a first character that is too wide by itself goes out whole; erasing nothing
            // would loop forever.
            if (cut == 0) cut = charLength(current, 0);
            out += current.substr(0, cut);
            out += '\n';
            current.erase(0, cut);
        }
        i = end + 1;
    }
    out += current;
}

}  // namespace

std::string wrapText(std::string_view text, FontFace face, int size, double width) {
    if (text.size() > kMaxTextBytes) text = text.substr(0, kMaxTextBytes);
    std::string out;
    if (width <= 0.0) return std::string(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        wrapLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), face, size,
                 width, out);
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

// The reference points into the cache or at the static null. Rehashing the map leaves it valid,
// but erasing its entry does not, so it must not be kept across a later glyphRun or endTextFrame
// call.
const TextureRef& glyphRun(std::string_view line, FontFace face, int size) {
    static const TextureRef none;
    if (line.empty()) return none;
    size = clampFontSize(size);
    auto& c = runCache();
    if (auto it = c.runs.find(RunView{line, face, size}); it != c.runs.end()) {
        it->second.lastUsed = c.frame;
        return it->second.texture;
    }
    TTF_Font* font = openFont(face, size);
    if (!font) return none;
    if (c.runs.size() >= kHardLimit) {
        // Drop the least recently used run.
        auto oldest = c.runs.begin();
        for (auto it = c.runs.begin(); it != c.runs.end(); ++it) {
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        c.runs.erase(oldest);
    }
    // Cut an overlong line at a character boundary so that its picture stays within bounds.
    std::string_view shown = line;
    int w = 0, h = 0;
    while (!shown.empty() && TTF_SizeUTF8(font, terminated(shown), &w, &h) == 0 && w > kMaxRunWidth) {
        // Guesses the fitting byte count in proportion to the width: 3000 bytes measuring 24000
        // pixels give 3000 * 8192 / 24000 = 1024. Characters differ in width, so the loop measures
        // again, and the next line makes each pass drop at least one byte.
        std::size_t cut = shown.size() * kMaxRunWidth / static_cast<std::size_t>(w);
        cut = std::min(cut, shown.size() - 1);
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
        shown = shown.substr(0, cut);
    }
    if (shown.empty()) return none;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, terminated(shown), SDL_Color{255, 255, 255, 255});
    TextureRef tex = s ? Texture::fromSurface("text", s) : nullptr;
    // The key is the whole line, not the cut one, so the next request for the same line hits. A
    // null texture is stored too, so a failed rendering is not repeated while its entry lives.
    auto [it, inserted] = c.runs.emplace(RunKey{std::string(line), face, size}, RunEntry{std::move(tex), c.frame});
    (void)inserted;
    return it->second.texture;
}

void endTextFrame() {
    auto& c = runCache();
    ++c.frame;
    if (c.runs.size() <= kSoftLimit) return;
    // A run last used in frame 10 stays at frame 130 and goes at 131, when the gap of 121 exceeds
    // kIdleFrames.
    std::erase_if(c.runs, [&c](const auto& kv) { return c.frame - kv.second.lastUsed > kIdleFrames; });
}

std::size_t glyphRunCacheSize() { return runCache().runs.size(); }

}  // namespace rk
