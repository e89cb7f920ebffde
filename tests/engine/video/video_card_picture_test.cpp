// The card as pixels: drawn by the software renderer into an offscreen surface.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/picture_support.h"
#include "engine/video/video_card.h"

namespace rk {
namespace {

// Rounds to the nearest step after clamping, so 0.85 becomes 217 (216.75 before rounding). Alpha
// is fixed at 255, as the comparison below ignores it.
test::Rgba toRgba(const Color& c) {
    auto b = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {b(c.r), b(c.g), b(c.b), 255};
}

// Two steps of slack per channel absorb rounding differences between the renderer and toRgba.
bool near(const test::Rgba& a, const test::Rgba& b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

TEST(VideoCardPicture, StripsHolesPictureProgressAndTitle) {
    auto display = test::offscreenDisplay();  // design size: one design pixel per surface pixel
    ASSERT_EQ(display->backend(), DisplayBackend::Offscreen);
    // Half of the clip has played, so the probe at a quarter of the progress track must fall in
    // its filled part.
    const VideoCardFrame f = videoCardFrame({640, 360}, fitVideoCardTitle({640, 360}, "Intro 1"), 7.0, 14.0, 1234);
    display->beginFrame();
    drawVideoCard(display->canvas(), f, "Intro 1");
    // Drawing is batched, so the pixels can be read back only after this flush.
    display->canvas().flush();
    test::Frame px(*display);
    ASSERT_TRUE(px.valid());
    if (const char* out = std::getenv("RK_SAVE_PICTURES")) display->saveScreenshot(std::string(out) + "/video_card.png");

    EXPECT_PRED2(near, px.at(320, 1), toRgba(f.strip));
    EXPECT_PRED2(near, px.at(20, 60), toRgba(f.pictureColor));
    const Rect2& hole = f.sprockets[0];
    EXPECT_PRED2(near, px.at(static_cast<int>(hole.center().x), static_cast<int>(hole.center().y)),
                 toRgba({0.85, 0.85, 0.8, 1}));
    const Rect2& bar = f.progressTrack;
    EXPECT_PRED2(near, px.at(static_cast<int>(bar.position.x + bar.size.x * 0.25), static_cast<int>(bar.center().y)),
                 toRgba(f.accent));

    // Glyph edges blend with the picture behind them, so the title is checked by counting
    // near-white pixels in its box, not by exact colours.
    int bright = 0;
    for (int y = static_cast<int>(f.titlePosition.y); y < static_cast<int>(f.titlePosition.y + f.titleSize * 1.3); ++y) {
        for (int x = static_cast<int>(f.titlePosition.x); x < static_cast<int>(f.titlePosition.x + f.titleWidth); ++x) {
            const test::Rgba c = px.at(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++bright;
        }
    }
    EXPECT_GT(bright, 100);
}

}  // namespace
}  // namespace rk
