// Layout and drawing of the video stand-in's card.
#include "engine/video/video_card.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace rk {

namespace {

// Works out where each part of the video card goes and then paints it. videoCardFrame() turns the
// size, the fitted title, the clip position and the seed into a VideoCardFrame and keeps no state,
// so the motion comes from the position alone. fitVideoCardTitle() runs beforehand and its result
// is passed in. drawVideoCard() paints a finished frame and decides nothing about the layout.
constexpr double kStripSpeed = 48.0;  // pixels per second the sprocket holes travel

// Hue counts in turns and wraps, so 1.03 equals 0.03. Hue 0.5, saturation 0.55 and value 0.95 give
// h = 3, c = x = 0.5225 and m = 0.4275, hence (0.4275, 0.95, 0.95).
Color hueColor(double hue, double saturation, double value) {
    const double h = (hue - std::floor(hue)) * 6.0;
    const double c = value * saturation, x = c * (1.0 - std::abs(std::fmod(h, 2.0) - 1.0)), m = value - c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0: r = c; g = x; break;
        case 1: r = x; g = c; break;
        case 2: g = c; b = x; break;
        case 3: g = x; b = c; break;
        case 4: r = x; b = c; break;
        default: r = c; b = x; break;
    }
    return {r + m, g + m, b + m, 1.0};
}

// Without an overlap the size comes out as zero, not negative, which the caller uses to drop the
// hole.
Rect2 clipped(const Rect2& r, const Rect2& to) {
    const double x0 = std::max(r.position.x, to.position.x), y0 = std::max(r.position.y, to.position.y);
    const double x1 = std::min(r.end().x, to.end().x), y1 = std::min(r.end().y, to.end().y);
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// The title fit and the frame layout must agree on this height: a card 300 high gets strips of 24,
// one 720 high is held at 40.
double stripHeight(Vec2 size) { return std::clamp(size.y * 0.08, 4.0, 40.0); }

}  // namespace

VideoCardTitle fitVideoCardTitle(Vec2 cardSize, std::string_view title) {
    // As large as fits one line across 90 % of the picture between the strips.
    const double pictureH = std::max(0.0, cardSize.y - 2 * stripHeight(cardSize));
    int fontSize = static_cast<int>(std::clamp(pictureH * 0.14, 0.0, 64.0));
    if (title.empty() || fontSize < 8) return {};
    Vec2 measured = measureText(title, FontFace::Sans, fontSize);
    const double room = std::max(0.0, cardSize.x) * 0.9;
    if (measured.x > room && measured.x > 0.0) {
        // Width grows about in step with font size, so one scaling is enough: size 35 measuring
        // 800 in a room of 450 becomes 19. The text is measured again because the extent must
        // belong to the final size.
        fontSize = static_cast<int>(fontSize * room / measured.x);
        if (fontSize < 8) return {};
        measured = measureText(title, FontFace::Sans, fontSize);
    }
    return {fontSize, measured};
}

VideoCardFrame videoCardFrame(Vec2 size, const VideoCardTitle& title, double position, double length,
                              std::uint64_t seed) {
    VideoCardFrame f;
    size = {std::max(0.0, size.x), std::max(0.0, size.y)};
    f.card = {{0, 0}, size};
    const double hue = static_cast<double>(seed % 360) / 360.0;
    f.strip = {0.06, 0.06, 0.07, 1.0};
    f.accent = hueColor(hue, 0.55, 0.95);
    const double pulse = 0.5 + 0.5 * std::sin(position * 1.5);
    f.pictureColor = hueColor(hue + 0.04 * pulse, 0.45, 0.22 + 0.06 * pulse);

    const double strip = stripHeight(size);
    f.picture = {0, strip, size.x, std::max(0.0, size.y - 2 * strip)};

    // Sprocket holes on both strips, travelling left while the clip plays.
    const double holeW = strip * 0.6, holeH = strip * 0.5;
    double spacing = holeW * 2.0;
    // Keeps the holes within the array: a card 1920 wide with spacing 48 would need 42, so the
    // spacing becomes 1920 / 30 = 64.
    if (spacing > 0.0 && size.x / spacing + 2 > kMaxSprocketsPerStrip) spacing = size.x / (kMaxSprocketsPerStrip - 2);
    if (spacing > 0.0 && holeH > 0.0) {
        // The pattern repeats every spacing, so wrapping the offset there makes no visible jump.
        const double offset = std::fmod(position * kStripSpeed, spacing);
        // Each column adds up to two holes, so room for both is checked first.
        for (double x = -offset; x < size.x && f.sprocketCount + 2 <= 2 * kMaxSprocketsPerStrip; x += spacing) {
            for (double y : {(strip - holeH) / 2, size.y - strip + (strip - holeH) / 2}) {
                Rect2 hole = clipped({x + (spacing - holeW) / 2, y, holeW, holeH}, f.card);
                if (hole.size.x > 0 && hole.size.y > 0) f.sprockets[static_cast<std::size_t>(f.sprocketCount++)] = hole;
            }
        }
    }

    const double bar = std::clamp(f.picture.size.y * 0.025, 2.0, 8.0);
    const double margin = std::min(f.picture.size.x * 0.05, 24.0);
    f.progressTrack = {margin, f.picture.end().y - bar - margin * 0.5, std::max(0.0, size.x - 2 * margin), bar};
    // A clip without length shows an empty bar and avoids the division by zero.
    const double done = length > 0.0 ? std::clamp(position / length, 0.0, 1.0) : 0.0;
    f.progress = {f.progressTrack.position, {f.progressTrack.size.x * done, bar}};

    if (title.size > 0) {
        f.titleSize = title.size;
        f.titleWidth = title.extent.x;
        f.titlePosition = {(size.x - title.extent.x) / 2, f.picture.center().y - title.extent.y / 2};
    }
    return f;
}

void drawVideoCard(Canvas& canvas, const VideoCardFrame& f, std::string_view title) {
    if (f.card.size.x <= 0.0 || f.card.size.y <= 0.0) return;
    canvas.drawRect(f.card, f.strip);
    canvas.drawRect(f.picture, f.pictureColor);
    for (int i = 0; i < f.sprocketCount; ++i) canvas.drawRect(f.sprockets[static_cast<std::size_t>(i)], {0.85, 0.85, 0.8, 1});
    canvas.drawRect(f.progressTrack, {1, 1, 1, 0.2});
    canvas.drawRect(f.progress, f.accent);
    canvas.drawRectOutline(f.picture, f.accent, 2.0);
    if (f.titleSize > 0) {
        TextStyle style;
        style.size = f.titleSize;
        style.color = {1, 1, 1, 0.95};
        style.align = TextAlign::Center;
        canvas.drawText(title, f.titlePosition, style, f.titleWidth);
    }
}

}  // namespace rk
