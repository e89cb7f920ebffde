// The titled card a VideoPlayer shows in place of a decoded picture: a film frame whose strips run while it plays.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace rk {

class Canvas;

// Holes per film strip at most; wider cards space them further apart.
inline constexpr int kMaxSprocketsPerStrip = 32;

// Everything drawn for one frame of the card, in the card's local pixels (0, 0 to size).
struct VideoCardFrame {
    Rect2 card;
    Color strip;       // the film strips and the card's ground
    Rect2 picture;     // between the strips
    Color pictureColor;
    Color accent;      // outline and progress
    std::array<Rect2, 2 * kMaxSprocketsPerStrip> sprockets{};
    int sprocketCount = 0;
    Rect2 progressTrack;
    Rect2 progress;
    Vec2 titlePosition;  // top-left of the title's block
    double titleWidth = 0.0;
    int titleSize = 0;   // 0: no room for a title
};

// The title's font size (0: no room) and measured block on a card of `cardSize`. Measuring costs font work, so a
// player fits its title once per title and size.
struct VideoCardTitle {
    int size = 0;
    Vec2 extent;
};
VideoCardTitle fitVideoCardTitle(Vec2 cardSize, std::string_view title);

// The card of `size` for a clip `position` seconds into `length`; the seed (from the clip id) picks its colour.
VideoCardFrame videoCardFrame(Vec2 size, const VideoCardTitle& title, double position, double length,
                              std::uint64_t seed);

void drawVideoCard(Canvas& canvas, const VideoCardFrame& frame, std::string_view title);

}  // namespace rk
