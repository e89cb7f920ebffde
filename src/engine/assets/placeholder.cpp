// Placeholder pictures, drawn from the name alone so that every run shows the same thing.
#include "engine/assets/placeholder.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/render/text.h"

namespace rk {
namespace {

// Turns an asset name into a picture by looking for known words in it. shapeOf() picks kind, size
// and base colour, and makeShaped() wraps the matching drawing code in a lazy texture. Animated
// sets take a second path: placeholderAnimationShape() settles frame count, speed and looping,
// then makePlaceholderAnimation() gives each frame its texture. Word lists are tried in a fixed
// order and the first match wins, so moving a test can change what many names look like. Colours
// without a rule come from a hash of the name.
struct Rgb {
    std::uint8_t r, g, b;
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Plain substring search, so "fir" finds both "fire" and "firing". The word lists are in lower
// case, so callers must pass text that has been through lower().
bool has(const std::string& s, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        if (s.find(w) != std::string::npos) return true;
    }
    return false;
}

// 32-bit FNV-1a; the unsigned product wraps by design. The cast to an unsigned byte keeps the
// result the same where char is signed and where it is not.
std::uint32_t fnv(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}

// The file name without folders and extension: "Graphics/Items/item - gun.png" -> "item - gun".
std::string_view stem(std::string_view name) {
    // The result is a view into the caller's text, so it must not outlive it. The dot > 0 test
    // keeps a name that starts with its only dot, such as ".png", from becoming empty.
    if (auto slash = name.find_last_of('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

// A short label: the stem without an "item - " prefix, at most 12 characters.
std::string shortLabel(std::string_view name) {
    std::string_view s = stem(name);
    for (std::string_view prefix : {"item - ", "item-", "item_"}) {
        // The comparison ignores case but the label keeps it: "Item - Gun" becomes "Gun". The
        // strict size test leaves a name that is nothing but the prefix as it is, rather than
        // emptying it.
        if (s.size() > prefix.size() && lower(s.substr(0, prefix.size())) == prefix) s.remove_prefix(prefix.size());
    }
    std::string out(s.substr(0, 12));
    return out.empty() ? "?" : out;
}

// --- factions ---

struct Faction {
    // body colours the torso and arms, and a darker shade of it the legs; trim is the belt and
    // badge, or the cross when that is set.
    Rgb body, trim, head;
    bool cross = false;  // nurses wear a red cross
};

constexpr Rgb kSkin{226, 188, 150};

// Leaves `out` untouched when it returns false, so a caller can fill in a default first, as
// shapeOf() does for portraits. The groups are tried from top to bottom: "police guard" is police,
// although "guard" belongs to the second group.
bool factionOf(const std::string& n, Faction& out) {
    if (has(n, {"police", "cop", "riot", "swat", "officer", "sheriff", "dog"})) {
        out = {{32, 62, 168}, {130, 175, 255}, {20, 34, 100}};
    } else if (has(n, {"militia", "soldier", "legion", "army", "trooper", "guard", "tank"})) {
        out = {{92, 100, 44}, {150, 140, 84}, {64, 70, 30}};
    } else if (has(n, {"nurse", "medic", "doctor"})) {
        out = {{242, 242, 242}, {214, 36, 36}, kSkin, true};
    } else if (has(n, {"comrade", "anarch", "player", "protest", "bloc", "avatar", "clone", "rebel", "head", "arms",
                       "legs", "mask"})) {
        out = {{22, 22, 22}, {206, 30, 30}, kSkin};
    } else if (has(n, {"bystander", "civilian", "npc", "citizen", "pedestrian", "people", "person", "crowd",
                       "prisoner", "worker", "hostage"})) {
        out = {{118, 140, 112}, {172, 184, 160}, kSkin};
    } else if (has(n, {"agent", "suit"})) {
        out = {{48, 48, 58}, {235, 235, 235}, kSkin};
    } else if (has(n, {"boss", "vostrel", "dark", "king"})) {
        out = {{74, 20, 96}, {232, 200, 40}, {40, 10, 50}};
    } else {
        return false;
    }
    return true;
}

// --- drawing on surfaces ---

SDL_Surface* newSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, 0);
    return s;
}

// SDL_FillRect stores the pixel, alpha included, and doesn't blend: a later fill replaces what
// lies under it, even when it is translucent. Parts outside the surface are clipped.
void fill(SDL_Surface* s, int x, int y, int w, int h, Rgb c, std::uint8_t a = 255) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, a));
}

// Drawn as one strip per row, measured at the row's centre. With cy 10 and radius 8, row 2 has dy
// = -7.5 and a half width of sqrt(7.75), about 2.78, so at cx 20 it covers x 17 to 22. Row 18 has
// dy = 8.5, past the edge, and is skipped before the square root.
void disc(SDL_Surface* s, double cx, double cy, double radius, Rgb c, std::uint8_t a = 255) {
    for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y) {
        const double dy = y + 0.5 - cy;
        const double half = radius * radius - dy * dy;
        if (half < 0) continue;
        const double dx = std::sqrt(half);
        const int x0 = static_cast<int>(std::lround(cx - dx)), x1 = static_cast<int>(std::lround(cx + dx));
        fill(s, x0, y, x1 - x0, 1, c, a);
    }
}

// The factor must stay within 0 to 1, as a larger one could push a channel past 255. Fractions are
// cut off: 118 * 0.6 = 70.8 gives 70.
Rgb darker(Rgb c, double f = 0.6) {
    return {static_cast<std::uint8_t>(c.r * f), static_cast<std::uint8_t>(c.g * f), static_cast<std::uint8_t>(c.b * f)};
}

// Weighted brightness; the weights add up to 1, so a grey scores its own value. Grey 128 counts as
// dark and gets light ink, while 242 counts as light and gets dark ink.
bool isLight(Rgb c) { return c.r * 0.3 + c.g * 0.59 + c.b * 0.11 > 140; }

// Centred text, stepped down in size until it fits the surface's width.
// `alone`: the surface holds nothing else, so the text's own alpha is copied rather than blended onto nothing.
void label(SDL_Surface* s, const std::string& text, int size, Rgb colour, int cx, int cy, bool alone = false) {
    if (text.empty()) return;
    TTF_Font* font = nullptr;
    // Stops at the first size that leaves two pixels free on each side, or as soon as a font can't
    // be opened or measured. If even size 6 is too wide, that size is used and the blit clips the
    // text. A starting size below 6 draws nothing, because no font is ever opened.
    for (; size >= 6; --size) {
        font = openFont(FontFace::Sans, size);
        int w = 0, h = 0;
        if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 || w <= s->w - 4) break;
    }
    if (!font) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255});
    if (!t) return;
    SDL_Rect dst{cx - t->w / 2, cy - t->h / 2, t->w, t->h};
    // Blending onto transparent black would darken the soft edges: a 250 channel at alpha 128
    // would be stored as about 125, and fade a second time when the texture itself is blended.
    // Copying keeps 250 and leaves the fading to the alpha.
    if (alone) SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(t, nullptr, s, &dst);
    SDL_FreeSurface(t);
}

// A thrown or fired object's frame set or picture: drawn as a small object, never as a figure.
bool isShotName(const std::string& n) {
    const std::string st = lower(stem(n));
    static constexpr const char* kSets[] = {"mask", "brick", "shell", "bullet", "rubberbullet", "molotov", "soup",
                                            "lance", "flowerbomb", "shot", "projectile"};
    // These words must be the whole stem, because some also occur in the names of figures: "mask"
    // is a shot, "mask_walk" is not. Only "bullet" and "projectile" count anywhere in the stem.
    for (const char* k : kSets) {
        if (st == k) return true;
    }
    return has(st, {"bullet", "projectile"});
}

Rgb hashColour(std::string_view name) {
    // Seven bits from each of the three low bytes of the hash give every channel a value from 90
    // to 217.
    const std::uint32_t h = fnv(name);
    // Mid-bright colours, so both the box and its label read.
    return {static_cast<std::uint8_t>(90 + (h & 127)), static_cast<std::uint8_t>(90 + ((h >> 8) & 127)),
            static_cast<std::uint8_t>(90 + ((h >> 16) & 127))};
}

// --- the figure ---

enum class Pose : std::uint8_t { Stand, Walk, Act, Down };
// Down faces the viewer and Up shows the back of the head.
enum class Facing : std::uint8_t { Down, Up, Left, Right };

constexpr int kScreenW = 1334;
constexpr int kScreenH = 750;
// The coordinates in drawFigure() are written for exactly this size, so changing it means
// redrawing the figure.
constexpr int kFigureW = 40;
constexpr int kFigureH = 56;

// Expects lower case. The order settles names with several words: "run_shoot" walks, because the
// walking words are tested before the acting ones, and a word for dying beats both.
Pose poseOf(const std::string& anim) {
    if (has(anim, {"dead", "die", "fall", "death", "dying", "wreck", "lying", "down_"})) return Pose::Down;
    if (has(anim, {"walk", "run", "move", "carry"})) return Pose::Walk;
    if (has(anim, {"punch", "stab", "hit", "attack", "throw", "shoot", "fir", "bite", "spray", "swing", "smash"}))
        return Pose::Act;
    return Pose::Stand;
}

Facing facingOf(const std::string& anim) {
    // Sideways words come before "up", so "up_left" faces left. A name without a direction faces
    // the viewer.
    if (has(anim, {"left"})) return Facing::Left;
    if (has(anim, {"right"})) return Facing::Right;
    if (has(anim, {"up", "back"})) return Facing::Up;
    return Facing::Down;
}

// Only the parity of `frame` matters, so a four-frame walk shows two pictures in turn. The lying
// pose ignores both frame and facing. Returns null when the surface can't be made.
SDL_Surface* drawFigure(const Faction& f, Pose pose, Facing facing, int frame) {
    SDL_Surface* s = newSurface(kFigureW, kFigureH);
    if (!s) return nullptr;
    fill(s, 8, kFigureH - 5, 24, 4, {0, 0, 0}, 70);  // shadow
    if (pose == Pose::Down) {
        // Lying across the picture: legs, torso, head from left to right.
        fill(s, 2, 32, 12, 10, darker(f.body));
        fill(s, 14, 30, 16, 14, f.body);
        fill(s, 14, 35, 16, 3, f.trim);
        disc(s, 34, 37, 6, f.head);
        return s;
    }
    // One leg grows by what the other loses: on even frames they are 10 and 16 high, on odd frames
    // 16 and 10. The longer one ends at y 54, still inside the 56 rows.
    const int swing = pose == Pose::Walk ? ((frame % 2) ? 3 : -3) : 0;
    // Legs.
    fill(s, 13, 38, 6, 13 + swing, darker(f.body));
    fill(s, 21, 38, 6, 13 - swing, darker(f.body));
    // Torso with a trim band, or a cross on nurses' white.
    fill(s, 11, 18, 18, 21, f.body);
    if (f.cross) {
        fill(s, 13, 24, 14, 4, f.trim);
        fill(s, 18, 20, 4, 12, f.trim);
    } else {
        fill(s, 11, 31, 18, 3, f.trim);
        fill(s, 22, 20, 4, 4, f.trim);
    }
    // Arms; an acting figure reaches out on its later frames.
    const bool reach = pose == Pose::Act && frame % 2 == 1;
    // Seen from the side only the leading arm is drawn. Reaching or not, it ends at the torso's
    // edge: 0 + 11 and 6 + 5 both give x 11 on the left, and on the right it starts at 29.
    if (facing == Facing::Left) {
        fill(s, reach ? 0 : 6, reach ? 21 : 19, reach ? 11 : 5, 5, f.body);
    } else if (facing == Facing::Right) {
        fill(s, 29, reach ? 21 : 19, reach ? 11 : 5, 5, f.body);
    } else {
        fill(s, 6, 19, 5, reach ? 10 : 16, f.body);
        fill(s, 29, 19, 5, reach ? 10 : 16, f.body);
        // The shortened right arm ends at y 29, where this forearm takes over and runs from x 29
        // to the picture's edge at 40.
        if (reach) fill(s, 29, 29, 11, 5, f.body);
    }
    // Head; the face shows the direction.
    disc(s, 20, 10, 8, f.head);
    const Rgb eye{15, 15, 15};
    switch (facing) {
        case Facing::Down:
            fill(s, 16, 9, 2, 2, eye);
            fill(s, 22, 9, 2, 2, eye);
            break;
        case Facing::Left: fill(s, 13, 9, 2, 2, eye); break;
        case Facing::Right: fill(s, 25, 9, 2, 2, eye); break;
        case Facing::Up: fill(s, 14, 3, 12, 4, darker(f.head)); break;
    }
    return s;
}

// --- boxes and the rest ---

struct Shape {
    // What shapeOf() decides about a name. It owns all its data, so the drawing lambdas can hold a
    // copy without depending on the name they came from.
    PlaceholderKind kind;
    int w, h;
    Rgb colour;
};

// Accepts a stem that ends in a colour word, or one that is a colour word followed only by digits.
// A size of 0 means that the name gave none and the caller chooses. On false, neither output has
// been written.
bool solidColour(const std::string& stemLower, Rgb& out, int& size) {
    struct Named {
        const char* word;
        Rgb c;
    };
    static constexpr Named kColours[] = {
        {"black", {0, 0, 0}},       {"white", {255, 255, 255}}, {"red", {210, 30, 30}},
        {"orange", {240, 140, 20}}, {"green", {40, 190, 60}},   {"blue", {40, 80, 220}},
        {"yellow", {240, 220, 40}}, {"grey", {128, 128, 128}},  {"gray", {128, 128, 128}},
    };
    for (const auto& [word, c] : kColours) {
        const std::size_t wl = std::char_traits<char>::length(word);
        if (stemLower.size() >= wl && stemLower.compare(stemLower.size() - wl, wl, word) == 0) {
            out = c;  // "healthbarred", "blue"
            size = 0;
            return true;
        }
        if (stemLower.rfind(word, 0) == 0) {
            const std::string rest = stemLower.substr(wl);
            if (rest.empty() || std::all_of(rest.begin(), rest.end(), [](char ch) { return std::isdigit(ch); })) {
                out = c;  // "black14"
                // Four digits at most reach stoi, so a long number can't overflow it: "black99999"
                // is read as 9999 and clamped to 512. "black0" becomes 1, which keeps it apart
                // from the 0 that means no size.
                size = rest.empty() ? 0 : std::clamp(std::stoi(rest.substr(0, 4)), 1, 512);
                return true;
            }
        }
    }
    return false;
}

// `n` is the whole path and `st` only the file's stem; rules on `n` let a folder decide the kind.
// Specific rules stand before broad ones, and a name that nothing matches, even an empty one, ends
// as a 56 by 40 box.
Shape shapeOf(std::string_view name) {
    const std::string n = lower(name);
    const std::string st = lower(stem(name));
    Faction f;
    Rgb c;
    int size = 0;
    if (has(n, {"texting/", "emoji"})) return {PlaceholderKind::Emoji, 32, 32, {250, 210, 40}};
    // Speaker portraits are drawn at three times their size beside a bubble.
    if (has(st, {"texticon", "text icon"})) {
        // The default colours for a speaker whose name matches no group; factionOf() then leaves
        // them alone.
        Faction pf{{22, 22, 22}, {206, 30, 30}, kSkin};
        factionOf(st, pf);
        return {PlaceholderKind::Portrait, 20, 20, pf.body};
    }
    // Has to come before the figure rule, since "mask" is also one of the words that mark a
    // person. The colour here is provisional: makeShaped() replaces it with shotColour().
    if (isShotName(n)) return {PlaceholderKind::Shot, 16, 10, {235, 235, 225}};
    if (solidColour(st, c, size)) {
        if (size > 0) return {PlaceholderKind::Solid, size, size, c};
        if (has(st, {"healthbar", "bar", "meter"})) return {PlaceholderKind::Solid, 100, 12, c};
        return {PlaceholderKind::Solid, 16, 16, c};
    }
    // Reached only when the stem names no colour. "healthbar_red" has already become a red bar
    // above, so a plain "healthbar" gets the green one.
    if (has(n, {"healthbar", "progress", "meter"})) return {PlaceholderKind::Solid, 100, 12, {40, 190, 60}};
    // Bubbles are dark so that their labels' default white text reads; the "white" set is a lighter grey.
    if (has(n, {"chats_white"})) return {PlaceholderKind::BubblePiece, 16, 16, {118, 118, 128}};
    // "chats_white" contains "chat" too, so this broader test has to follow it.
    if (has(n, {"chat", "bubble"})) return {PlaceholderKind::BubblePiece, 16, 16, {34, 34, 44}};
    if (has(st, {"screen", "background", "title", "splash", "menu"})) {
        return {PlaceholderKind::Screen, kScreenW, kScreenH, hashColour(name)};
    }
    if (has(n, {"tree", "bush", "flower"})) return {PlaceholderKind::Tree, 64, 72, {40, 130, 50}};
    // Names of items may hold a word for a person: "items/police badge.png" must stay a box and
    // not become a policeman.
    if (!has(n, {"items/", "item -", "item_"}) && factionOf(n, f)) return {PlaceholderKind::Figure, kFigureW, kFigureH, f.body};
    if (has(n, {"items/", "item"})) return {PlaceholderKind::Box, 40, 40, hashColour(name)};
    return {PlaceholderKind::Box, 56, 40, hashColour(name)};
}

// What of a labelled picture to draw: all of it, the picture without its label, or the label alone.
enum class Part : std::uint8_t { All, Bare, Label };

// `part` affects only the box and figure kinds; the others draw the same picture whatever it says.
// Returns null when the surface can't be made.
SDL_Surface* drawShape(const Shape& sh, std::string_view name, Part part = Part::All) {
    SDL_Surface* s = newSurface(sh.w, sh.h);
    if (!s) return nullptr;
    const Rgb ink = isLight(sh.colour) ? Rgb{20, 20, 20} : Rgb{250, 250, 250};
    switch (sh.kind) {
        case PlaceholderKind::Solid: fill(s, 0, 0, sh.w, sh.h, sh.colour); break;
        case PlaceholderKind::BubblePiece: {
            // A piece of a nine-piece frame: the rim on the sides its name gives, none in the middle.
            fill(s, 0, 0, sh.w, sh.h, sh.colour);
            const std::string piece = lower(stem(name));
            const Rgb rim{200, 200, 210};
            if (piece.find("top") != std::string::npos) fill(s, 0, 0, sh.w, 2, rim);
            if (piece.find("bottom") != std::string::npos) fill(s, 0, sh.h - 2, sh.w, 2, rim);
            if (piece.find("left") != std::string::npos) fill(s, 0, 0, 2, sh.h, rim);
            if (piece.find("right") != std::string::npos) fill(s, sh.w - 2, 0, 2, sh.h, rim);
            break;
        }
        case PlaceholderKind::Emoji:
            disc(s, 16, 16, 15, sh.colour);
            fill(s, 10, 10, 3, 4, {40, 30, 10});
            fill(s, 19, 10, 3, 4, {40, 30, 10});
            fill(s, 10, 21, 12, 2, {40, 30, 10});
            break;
        case PlaceholderKind::Tree:
            fill(s, 28, 44, 8, 26, {100, 66, 30});
            disc(s, 32, 28, 26, sh.colour);
            disc(s, 24, 22, 10, {70, 170, 80});
            break;
        case PlaceholderKind::Screen: {
            // Two-pixel bands brighten from 0.35 of the colour at the top to just under 0.85 at
            // the bottom. With an odd height the last band is clipped to one row.
            for (int y = 0; y < sh.h; y += 2) {
                const double t = static_cast<double>(y) / sh.h;
                fill(s, 0, y, sh.w, 2, darker(sh.colour, 0.35 + 0.5 * t));
            }
            // The title in proportion to the picture, so a picture drawn enlarged keeps a modest title.
            label(s, std::string(stem(name).substr(0, 40)), std::clamp(sh.h / 16, 8, 48), {240, 240, 240}, sh.w / 2,
                  sh.h / 2);
            break;
        }
        case PlaceholderKind::Portrait: {
            // A face on a round backing in the speaker's colours.
            fill(s, 0, 0, sh.w, sh.h, darker(sh.colour, 0.5), 200);
            // At the usual 20 by 20 the face is centred on (10, 9) with radius 6.4, and the eyes
            // start at x 6 and 12 on row 8. Face and eyes follow a changed size, but the eyes
            // remain two pixels wide.
            disc(s, sh.w / 2.0, sh.h * 0.45, sh.w * 0.32, isLight(sh.colour) ? Rgb{60, 60, 60} : kSkin);
            fill(s, sh.w / 2 - 4, sh.h * 45 / 100 - 1, 2, 2, {15, 15, 15});
            fill(s, sh.w / 2 + 2, sh.h * 45 / 100 - 1, 2, 2, {15, 15, 15});
            fill(s, 2, sh.h - 5, sh.w - 4, 4, sh.colour);
            break;
        }
        case PlaceholderKind::Shot: {
            // A small object with a dark rim, readable against any ground.
            fill(s, 1, 1, sh.w - 2, sh.h - 2, {30, 30, 30});
            fill(s, 2, 2, sh.w - 4, sh.h - 4, sh.colour);
            break;
        }
        case PlaceholderKind::Box:
        case PlaceholderKind::Figure:
            if (part != Part::Label) {
                fill(s, 0, 0, sh.w, sh.h, darker(sh.colour));
                fill(s, 2, 2, sh.w - 4, sh.h - 4, sh.colour);
            }
            // A picture holding only the label has nothing under the text, hence the `alone`
            // argument, which copies the text's alpha.
            if (part != Part::Bare) label(s, shortLabel(name), 10, ink, sh.w / 2, sh.h / 2, part == Part::Label);
            break;
    }
    return s;
}

// A labelled box whose label a flipped or turned draw can keep upright (see Texture::uprightLabel).
TextureRef labelledBox(const std::string& key, const Shape& sh, const std::string& labelSource) {
    // Three textures of equal size: the full picture, the box and the text. Bare and label laid
    // over each other match the full one, so they can be drawn separately. `labelSource` is apart
    // from `key` because animation frames need distinct keys but share one label.
    auto all = Texture::lazy(key, sh.w, sh.h, [sh, labelSource] { return drawShape(sh, labelSource); });
    auto bare = Texture::lazy(key + "#bare", sh.w, sh.h,
                              [sh, labelSource] { return drawShape(sh, labelSource, Part::Bare); });
    auto text = Texture::lazy(key + "#label", sh.w, sh.h,
                              [sh, labelSource] { return drawShape(sh, labelSource, Part::Label); });
    all->setUprightLabel(std::move(bare), std::move(text));
    return all;
}

// The colour of a thrown object by its animation ("brick", "molotov", ...).
Rgb shotColour(const std::string& anim) {
    // Expects lower case: the stem for a still picture, the animation's name for a frame set.
    if (has(anim, {"brick"})) return {176, 70, 50};
    if (has(anim, {"molotov", "fire"})) return {240, 130, 30};
    if (has(anim, {"soup"})) return {230, 200, 60};
    if (has(anim, {"flower"})) return {236, 110, 190};
    if (has(anim, {"laser"})) return {255, 60, 60};
    if (has(anim, {"gas"})) return {170, 190, 170};
    if (has(anim, {"shell", "bullet"})) return {150, 150, 150};
    return {235, 235, 225};  // a mask
}

// --- animations ---

struct AnimRule {
    // The rule applies when the animation's name contains at least one of these.
    std::initializer_list<const char*> words;
    int frames;
    double speed;
    bool loop;
};

}  // namespace

PlaceholderKind placeholderKind(std::string_view name) { return shapeOf(name).kind; }

namespace {

TextureRef makeShaped(std::string_view name, const Shape& sh) {
    std::string key(name);
    // Tested before the kind, as shapeOf() has no rule for arrows and would give "arrow" a box
    // with a label. The underscore keeps names such as "arrowhead" out.
    if (const std::string st = lower(stem(name)); st == "arrow" || st.rfind("arrow_", 0) == 0) {
        // A pointer with no text, pointing along +x: the sprites that show it turn it to any angle.
        const Rgb c = has(st, {"black"}) ? Rgb{20, 20, 24} : Rgb{250, 200, 40};
        return Texture::lazy(key, 48, 32, [c] {
            SDL_Surface* s = newSurface(48, 32);
            if (!s) return s;
            fill(s, 2, 11, 22, 10, darker(c, 0.8));
            for (int x = 22; x < 46; ++x) {
                // The head narrows towards the right: half is 15 at x 22, a column 30 high, and 1
                // at x 44. At x 45 the integer division gives 0 and the column is empty.
                const int half = (46 - x) * 15 / 24;
                fill(s, x, 16 - half, 1, 2 * half, c);
            }
            return s;
        });
    }
    if (sh.kind == PlaceholderKind::Figure) {
        Faction f{};
        // Shape carries only the body colour, so the group is looked up again for trim, head and
        // cross. It must be given the same lowered full name as in shapeOf() to find the same
        // group.
        factionOf(lower(name), f);
        const std::string st = lower(stem(name));
        return Texture::lazy(key, sh.w, sh.h, [f, st] { return drawFigure(f, poseOf(st), facingOf(st), 0); });
    }
    if (sh.kind == PlaceholderKind::Box) return labelledBox(key, sh, key);
    if (sh.kind == PlaceholderKind::Shot) {
        Shape coloured = sh;
        coloured.colour = shotColour(lower(stem(name)));
        return Texture::lazy(key, sh.w, sh.h, [coloured, key] { return drawShape(coloured, key); });
    }
    return Texture::lazy(key, sh.w, sh.h, [sh, key] { return drawShape(sh, key); });
}

}  // namespace

TextureRef makePlaceholderTexture(std::string_view name) { return makeShaped(name, shapeOf(name)); }

TextureRef makePlaceholderTexture(std::string_view name, int width, int height) {
    Shape sh = shapeOf(name);
    // Only the size changes; kind and colour still come from the name. Zero and negative sizes
    // become 1.
    sh.w = std::clamp(width, 1, 4096);
    sh.h = std::clamp(height, 1, 4096);
    return makeShaped(name, sh);
}

// Sets the name, timing and number of frames but draws nothing; makePlaceholderAnimation() puts
// the textures in afterwards. The name keeps its original case, and only the matching uses lowered
// text.
void placeholderAnimationShape(std::string_view set, std::string_view animation, SpriteAnimation& out) {
    const std::string a = lower(animation);
    const std::string s = lower(set);
    out.name = std::string(animation);
    // Flashes play once, fast, whatever their animation is called ("1" then "2").
    if (has(s, {"flash"})) {
        out.frames.resize(3);
        out.speed = 20.0;
        out.loop = false;
        return;
    }
    static const AnimRule kRules[] = {
        {{"firing"}, 3, 10.0, false},
        {{"_dead", "dead", "wreck", "corpse"}, 1, 5.0, true},
        {{"die", "fall", "death", "dying"}, 4, 8.0, false},
        {{"explode", "explosion", "boom", "spark", "splash", "disappear", "appear", "spawn", "summon", "flash",
          "hurt", "hit", "punch", "stab", "bite", "attack", "throw", "shoot", "swing", "unfurl", "roar", "horn",
          "open", "close", "smash", "break", "zap"},
         4, 10.0, false},
        {{"walk", "run", "move", "carry"}, 4, 8.0, true},
        {{"wave", "process", "crying", "spin", "burn", "fire", "smoke", "pulse", "blink", "water"}, 4, 8.0, true},
        {{"stand", "idle", "still", "stop", "none", "default"}, 1, 5.0, true},
    };
    // The first rule in the table wins: "walk_attack" gets 4 frames at speed 10.0 and plays once,
    // because the "attack" row stands above the "walk" row.
    for (const auto& rule : kRules) {
        if (has(a, rule.words)) {
            out.frames.resize(static_cast<std::size_t>(rule.frames));
            out.speed = rule.speed;
            out.loop = rule.loop;
            return;
        }
    }
    // Numbers and other names are poses picked by the game: one frame each.
    const bool numeric = !a.empty() && std::all_of(a.begin(), a.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    // Names made only of digits, '-' and '_', such as "12", get one frame. Other unmatched names,
    // such as "dance", get two at speed 4.0.
    out.frames.resize(numeric ? 1 : 2);
    out.speed = numeric ? 5.0 : 4.0;
    out.loop = true;
}

// Returns false only for an empty animation name, and then `out` is untouched. Otherwise each
// frame gets a texture, chosen in the order spinner, burst, shot, figure, labelled box.
bool makePlaceholderAnimation(std::string_view set, std::string_view animation, SpriteAnimation& out) {
    if (animation.empty()) return false;
    placeholderAnimationShape(set, animation, out);
    const std::size_t count = out.frames.size();
    const std::string s = lower(set), a = lower(animation);
    Faction f{};
    const bool shot = isShotName(s);
    // `f` is meaningful only when this is true. Shots are ruled out first because a set called
    // "mask" also matches a group of people.
    const bool figure = !shot && factionOf(s, f) && !has(s, {"flash", "item"});
    const Pose pose = poseOf(a);
    const Facing facing = facingOf(a);
    const Rgb colour = hashColour(std::string(set) + "#" + std::string(animation));
    // A burst overrides both shot and figure, so the "explode" animation of a police set shows a
    // disc instead of a policeman.
    const bool burst = has(a, {"explo", "boom", "spark", "splash", "flash", "spawn", "summon", "zap"}) || has(s, {"flash"});
    if (has(s, {"spinner"})) {
        // A ring with one bright arc, which reads as turning when the sprite rotates; red for "error".
        const bool error = has(a, {"error"});
        for (std::size_t i = 0; i < count; ++i) {
            out.frames[i] = Texture::lazy(std::string(set) + "#" + std::string(animation) + "#" + std::to_string(i), 48,
                                          48, [error] {
                                              SDL_Surface* sf = newSurface(48, 48);
                                              if (!sf) return sf;
                                              const Rgb rim = error ? Rgb{210, 40, 40} : Rgb{110, 112, 124};
                                              // 120 discs, one every 3 degrees, the first 30
                                              // forming the bright arc. The centres lie 19 from
                                              // the middle and the largest radius is 4, so the
                                              // ring reaches 23 and stays inside the 48 pixel
                                              // square.
                                              for (int k = 0; k < 360; k += 3) {
                                                  const double t = k * 3.14159265358979 / 180;
                                                  const bool arc = !error && k < 90;
                                                  disc(sf, 24 + 19 * std::cos(t), 24 + 19 * std::sin(t), arc ? 4 : 3,
                                                       arc ? Rgb{240, 240, 250} : rim);
                                              }
                                              return sf;
                                          });
        }
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = std::string(set) + "#" + std::string(animation) + "#" + std::to_string(i);
        const int frame = static_cast<int>(i);
        if (shot && !burst) {
            // Odd frames are a tenth darker, which makes playback visible: a brick's red of 176
            // alternates with 158.
            const Shape sh{PlaceholderKind::Shot, 16, 10, darker(shotColour(a), 1.0 - 0.1 * (frame % 2))};
            out.frames[i] = Texture::lazy(name, sh.w, sh.h, [sh] { return drawShape(sh, ""); });
        } else if (figure && !burst) {
            out.frames[i] = Texture::lazy(name, kFigureW, kFigureH,
                                          [f, pose, facing, frame] { return drawFigure(f, pose, facing, frame); });
        } else if (burst) {
            // A growing, fading disc.
            const int n = static_cast<int>(count);
            out.frames[i] = Texture::lazy(name, 48, 48, [frame, n] {
                SDL_Surface* sf = newSurface(48, 48);
                if (!sf) return sf;
                // With 4 frames t runs from 0.25 to 1, so the outer radius grows from 11.75 to 23
                // while alpha falls from 216 to about 102. The inner disc replaces the pixels
                // beneath it, so both have the same alpha.
                const double t = (frame + 1.0) / n;
                disc(sf, 24, 24, 8 + 15 * t, {255, 170, 40}, static_cast<std::uint8_t>(255 * (1.0 - 0.6 * t)));
                disc(sf, 24, 24, 4 + 8 * t, {255, 245, 180}, static_cast<std::uint8_t>(255 * (1.0 - 0.6 * t)));
                return sf;
            });
        } else {
            // A labelled box, its shade stepping with the frame so playback shows.
            const Rgb c = darker(colour, 1.0 - 0.12 * (frame % 4));
            out.frames[i] = labelledBox(name, Shape{PlaceholderKind::Box, 48, 40, c}, shortLabel(animation));
        }
    }
    return true;
}

// The set starts without frames and gets a maker that builds an animation from its name. The
// lambda holds its own string, because the `name` view may be gone by the time it is called.
SpriteFramesRef makePlaceholderFrames(std::string_view name) {
    auto set = std::make_shared<SpriteFrames>(std::string(name));
    std::string setName(name);
    set->setAnimationMaker(
        [setName](std::string_view anim, SpriteAnimation& out) { return makePlaceholderAnimation(setName, anim, out); });
    return set;
}

}  // namespace rk
