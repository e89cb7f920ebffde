// Canvas primitives, tints and text drawn with the software renderer into a surface, checked pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/canvas.h"
#include "engine/render/text.h"
#include "support/picture_support.h"

namespace rk {
namespace {

using test::Frame;
using test::near;
using test::Rgba;

// Draws shapes, textures and text with a Canvas and compares the result with expected colours.
// Tests on the CanvasPixels fixture each get a fresh offscreen display with an open frame on a
// blue background; they draw, read the surface back through Frame and compare single pixels. The
// frame stays open until TearDown, so reading comes before endFrame. Transform, tint and cull
// rectangle stay set on the canvas between draws, so a test that changes one puts it back before
// drawing anything that must not feel it. The Text and Display tests do without the fixture and
// also check that SDL's video subsystem stays down.
class CanvasPixels : public ::testing::Test {
protected:
    void SetUp() override {
        display = test::offscreenDisplay();
        // A fatal failure in SetUp keeps googletest from running the test body, so no pixels are
        // compared on another backend.
        ASSERT_EQ(display->backend(), DisplayBackend::Offscreen);
        // Undrawn pixels read back as (0, 0, 255, 255), which the tests use as proof that nothing
        // landed there.
        display->beginFrame(Color(0, 0, 1));
    }
    void TearDown() override { display->endFrame(); }
    Canvas& canvas() { return display->canvas(); }

    std::unique_ptr<Display> display;
};

TEST_F(CanvasPixels, ShapesLandWhereTheTransformPutsThem) {
    canvas().drawRect(Rect2(10, 10, 20, 20), Color(1, 0, 0));
    // Local (x, y) lands at (200 - y, 100 + x), so the 40 x 10 rectangle below covers x 190 to 200
    // and y 100 to 140. That is why (195, 130) is green and (215, 130) is still background.
    canvas().setTransform(Transform2D::make({200, 100}, kPi / 2, {1, 1}));
    // Rotated a quarter turn: local +x points down the screen.
    canvas().drawRect(Rect2(0, 0, 40, 10), Color(0, 1, 0));
    // Without this reset the line, outline and polygon would be turned and shifted too.
    canvas().setTransform({});
    // A width of 4 reaches 2 pixels to either side, y 298 to 302, so y 306 must be background.
    canvas().drawLine({300, 300}, {400, 300}, Color(1, 1, 1), 4.0);
    canvas().drawRectOutline(Rect2(500, 500, 50, 50), Color(1, 1, 0), 2.0);
    // The vertex (650, 130) cuts a notch into the bottom. At y 180 the left leg spans x 600 to
    // about 614, so 610 is filled, while filling the convex hull would wrongly paint (650, 180).
    const Vec2 concave[] = {{600, 100}, {700, 100}, {700, 200}, {650, 130}, {600, 200}};
    canvas().drawPolygon(concave, Color(1, 0, 1));

    const Rgba back{0, 0, 255, 255};
    test::expectPixels(Frame(*display), {
                                            {15, 15, {255, 0, 0, 255}},
                                            {40, 40, back},
                                            {195, 130, {0, 255, 0, 255}},  // below the origin, left of it
                                            {215, 130, back},
                                            {350, 300, {255, 255, 255, 255}},
                                            {350, 306, back},
                                            {500, 525, {255, 255, 0, 255}},  // left edge of the outline
                                            {525, 525, back},                // hollow inside
                                            {610, 180, {255, 0, 255, 255}},  // left leg of the concave shape
                                            {650, 180, back},                // the notch stays empty
                                        });
}

TEST_F(CanvasPixels, TexturesFlipAndCropToTheirRegion) {
    // Left half red, right half green.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 4, 4}, right{4, 0, 4, 4};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    TextureRef tex = Texture::fromSurface("halves", s);

    // The 8 x 4 texture is stretched tenfold, which puts the colour seam at x 40; the samples at
    // 10 and 70 stay well clear of it.
    canvas().drawTextureRect(*tex, Rect2(0, 0, 80, 40));
    canvas().drawTextureRect(*tex, Rect2(100, 0, 80, 40), Color::white(), true);
    // The last rectangle is the source in texels: x 4 to 8 is the green half, so both ends of the
    // drawn picture must be green.
    canvas().drawTextureRegion(*tex, Rect2(200, 0, 80, 40), Rect2(4, 0, 4, 4));

    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
    test::expectPixels(Frame(*display), {{10, 20, red}, {70, 20, green},     // as drawn
                                         {110, 20, green}, {170, 20, red},   // mirrored
                                         {210, 20, green}, {270, 20, green}}); // the right half only
}

// Tints multiply unclamped; components above 1 brighten until the pixel saturates.
TEST_F(CanvasPixels, TintsAboveOneBrightenTheTexture) {
    // With every channel at 100, the expected value is simply 100 times the tint, capped at 255.
    TextureRef grey = test::solidTexture(10, 10, {100, 100, 100, 255});
    struct Case {
        Color tint;
        Rgba expected;
    };
    // Channels saturate independently: tint {35, 0.05, 20} gives 3500, 5 and 2000, which end as
    // 255, 5 and 255. A tint of 2.55 reaches 255 without needing the cap.
    const Case cases[] = {
        {{1, 1, 1}, {100, 100, 100, 255}},
        {{0.5, 1, 1}, {50, 100, 100, 255}},
        {{2, 1, 1}, {200, 100, 100, 255}},
        {{1.5, 1.5, 1}, {150, 150, 100, 255}},
        {{10, 1, 1}, {255, 100, 100, 255}},
        {{6, 6, 6}, {255, 255, 255, 255}},
        {{35, 0.05, 20}, {255, 5, 255, 255}},
        {{2.55, 0, 0}, {255, 0, 0, 255}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        canvas().setTint(cases[i].tint);
        // Pictures are 10 wide and 20 apart, so the later read at 20 * i + 5 hits the middle of
        // picture i.
        canvas().drawTexture(*grey, {20.0 * i, 0});
    }
    canvas().setTint(Color::white());
    Frame f(*display);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Rgba got = f.at(static_cast<int>(20 * i + 5), 5);
        EXPECT_TRUE(near(got, cases[i].expected)) << "tint #" << i << " gave " << got;
    }
}

// An alpha above 1 keeps a partly transparent picture opaque until the product falls below 1.
TEST_F(CanvasPixels, AlphaAboveOneMakesFaintPixelsOpaque) {
    TextureRef faint = test::solidTexture(10, 10, {255, 0, 0, 85});  // a third opaque
    canvas().drawTexture(*faint, {0, 0});
    canvas().setTint({1, 1, 1, 3});
    canvas().drawTexture(*faint, {20, 0});
    canvas().setTint({1, 1, 1, 1.5});
    canvas().drawTexture(*faint, {40, 0});
    canvas().setTint({1, 1, 1, 0});
    canvas().drawTexture(*faint, {60, 0});
    canvas().setTint(Color::white());
    Frame f(*display);
    // Alpha 85 / 255 is one third, so red over blue gives 85 red and 170 blue. Tint alpha 3 lifts
    // it to 255, fully opaque; 1.5 gives 127.5, an even mix of both colours.
    EXPECT_TRUE(near(f.at(5, 5), {85, 0, 170, 255}, 3)) << f.at(5, 5);
    EXPECT_TRUE(near(f.at(25, 5), {255, 0, 0, 255}, 3)) << f.at(25, 5);
    EXPECT_TRUE(near(f.at(45, 5), {128, 0, 127, 255}, 3)) << f.at(45, 5);
    // Zero alpha must leave the background untouched, so this comparison is exact.
    EXPECT_EQ(f.at(65, 5), (Rgba{0, 0, 255, 255}));
}

TEST_F(CanvasPixels, QuadsOutsideTheCullRectAreSkipped) {
    canvas().setCullRect(Rect2(0, 0, 100, 100));
    // Clears the count so that only the two rectangles below are measured. Each visible one costs
    // two triangles, so a total of 2 shows the far one was dropped before it was counted.
    canvas().resetTriangleCount();
    canvas().drawRect(Rect2(50, 50, 10, 10), Color::white());
    canvas().drawRect(Rect2(500, 500, 10, 10), Color::white());
    EXPECT_EQ(canvas().triangleCount(), 2u);
    canvas().setCullRect({});
}

TEST_F(CanvasPixels, RecordingReplaysUnderANewTransformAndTint) {
    CanvasRecording rec;
    canvas().beginRecording(&rec);
    canvas().drawRect(Rect2(0, 0, 10, 10), Color(0.5, 0.5, 0.5));
    canvas().endRecording();
    EXPECT_FALSE(rec.empty());
    // The recorded 10 x 10 square replays over 100 to 120 on both axes. The sample at 115 is
    // covered only if the scale of 2 is applied, and the tint turns 0.5 grey into 1, 0, 0.
    canvas().setTransform(Transform2D::make({100, 100}, 0, {2, 2}));
    canvas().setTint({2, 0, 0});
    canvas().replay(rec);
    canvas().setTransform({});
    canvas().setTint(Color::white());
    Frame f(*display);
    EXPECT_EQ(f.at(5, 5), (Rgba{0, 0, 255, 255}));  // nothing drawn while recording
    EXPECT_TRUE(near(f.at(115, 115), {255, 0, 0, 255})) << f.at(115, 115);
}

TEST_F(CanvasPixels, TextDrawsInsideItsMeasuredBox) {
    const Vec2 size = measureText("Hello", FontFace::Sans, 32);
    // Guards the scan below against a degenerate box.
    ASSERT_GT(size.x, 40);
    canvas().drawText("Hello", {100, 100}, TextStyle{FontFace::Sans, 32, Color(1, 1, 1), TextAlign::Left});
    Frame f(*display);
    int inside = 0, outside = 0;
    // The scan starts 20 pixels above and left of the text origin, so ink that spills out on those
    // sides is caught as well.
    for (int y = 80; y < 180; ++y) {
        for (int x = 80; x < 300; ++x) {
            const Rgba p = f.at(x, y);
            // The background has no red and the text is white, so red tells ink apart; faint
            // antialiased edges under 128 are ignored.
            if (p.r < 128) continue;
            const bool in = x >= 100 && x < 100 + size.x && y >= 100 && y < 100 + size.y;
            (in ? inside : outside)++;
        }
    }
    // Without this check, text that drew nothing would pass the outside test.
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

TEST(Text, MeasuresTheSameWithoutAWindowAndCutsLongText) {
    const Vec2 one = measureText("Rackavale", FontFace::Sans, 20);
    // The second line contains the first plus more, so the width must come from the widest line
    // and the height from the number of lines.
    const Vec2 two = measureText("Rackavale\nRackavale, again", FontFace::Sans, 20);
    EXPECT_GT(one.x, 0);
    EXPECT_DOUBLE_EQ(one.y, lineHeight(FontFace::Sans, 20));
    EXPECT_DOUBLE_EQ(two.y, 2 * lineHeight(FontFace::Sans, 20));
    EXPECT_GT(two.x, one.x);
    // Mono: columns line up, every character advances the same.
    EXPECT_NEAR(measureText(std::string(40, 'i'), FontFace::Mono, 22).x, measureText(std::string(40, 'W'), FontFace::Mono, 22).x, 2.0);
    // Oversized text is measured only up to the cap.
    const std::string huge(kMaxTextBytes * 4, 'x');
    EXPECT_DOUBLE_EQ(measureText(huge, FontFace::Mono, 10).x, measureText(huge.substr(0, kMaxTextBytes), FontFace::Mono, 10).x);
    // Sizes are clamped.
    EXPECT_DOUBLE_EQ(measureText("a", FontFace::Sans, -5).y, measureText("a", FontFace::Sans, 4).y);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(Text, GlyphRunsAreCachedAndDropWhenIdle) {
    // The cache outlives a single test, so growth is measured from whatever earlier tests left in
    // it.
    const std::size_t base = glyphRunCacheSize();
    const TextureRef& a = glyphRun("cached run", FontFace::Sans, 18);
    const Texture* first = a.get();
    ASSERT_NE(first, nullptr);
    // The same address means the second request was served from the cache; a different face with
    // equal text and size gets its own entry, hence two new entries in total.
    EXPECT_EQ(glyphRun("cached run", FontFace::Sans, 18).get(), first);
    EXPECT_NE(glyphRun("cached run", FontFace::Mono, 18).get(), first);
    EXPECT_EQ(glyphRunCacheSize(), base + 2);
    EXPECT_EQ(glyphRun("", FontFace::Sans, 18), nullptr);
    // A line too wide for one picture is cut to fit.
    const TextureRef& wide = glyphRun(std::string(3000, 'W'), FontFace::Sans, 40);
    ASSERT_NE(wide, nullptr);
    EXPECT_LE(wide->width(), 8192);
    // The lower bound shows that the line keeps as much as fits instead of collapsing to a few
    // letters.
    EXPECT_GT(wide->width(), 7000);
    // Past the soft limit, runs unused for a while are dropped at frame ends.
    for (int i = 0; i < 300; ++i) glyphRun("run " + std::to_string(i), FontFace::Sans, 12);
    // No run is requested during these frame ends, so the 300 distinct runs above all count as
    // idle.
    for (int i = 0; i < 200; ++i) endTextFrame();
    EXPECT_LE(glyphRunCacheSize(), 256u);
}

TEST(Display, NullOpensNoWindowAndDrawsNothing) {
    auto d = Display::create({.backend = DisplayBackend::Null});
    EXPECT_TRUE(d->isNull());
    EXPECT_FALSE(d->hasWindow());
    EXPECT_FALSE(d->canvas().active());
    d->beginFrame();
    // Drawing calls remain legal on the inactive canvas but add no triangles, so callers need no
    // special case for this backend.
    d->canvas().drawRect(Rect2(0, 0, 10, 10), Color::white());
    d->canvas().drawText("nothing", {0, 0}, {});
    EXPECT_EQ(d->canvas().triangleCount(), 0u);
    d->endFrame();
    // The frame is counted although nothing was shown.
    EXPECT_EQ(d->framesPresented(), 1u);
    EXPECT_EQ(d->readPixels(), nullptr);
    EXPECT_FALSE(d->saveScreenshot("/tmp/never.png"));
    EXPECT_EQ(d->windowWidth(), kDesignWidth);
    // The flag is remembered even with no window to switch.
    d->setFullscreen(true);
    EXPECT_TRUE(d->isFullscreen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace rk
