// Letterboxing of the 1334 x 750 design screen into windows of any size, checked against SDL's own logical size.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/display.h"
#include "support/picture_support.h"

namespace rk {
namespace {

struct WindowCase {
    int w, h;
    Rect2 viewport;
    double scale;
};

const WindowCase kWindows[] = {
    {1334, 750, {0, 0, 1334, 750}, 1.0},
    {2668, 1500, {0, 0, 2668, 1500}, 2.0},
    {1920, 1080, {0, 0, 1920, 1079}, 1920.0 / 1334.0},  // 16:9 is a hair taller than 1334:750
    {1280, 1024, {0, 152, 1280, 719}, 1280.0 / 1334.0},  // bars above and below
    {1600, 600, {266, 0, 1067, 600}, 0.8},               // bars left and right
    {667, 750, {0, 187, 667, 375}, 0.5},
    {100, 100, {0, 22, 100, 56}, 100.0 / 1334.0},
};

TEST(Letterbox, TableOfWindowSizes) {
    for (const auto& c : kWindows) {
        const Letterbox lb = computeLetterbox(c.w, c.h);
        EXPECT_EQ(lb.viewport.position, c.viewport.position) << c.w << "x" << c.h;
        EXPECT_EQ(lb.viewport.size, c.viewport.size) << c.w << "x" << c.h;
        EXPECT_NEAR(lb.scale, c.scale, 1e-6) << c.w << "x" << c.h;
    }
    EXPECT_EQ(computeLetterbox(0, 0).scale, 1.0);
}

// The same maths as SDL_RenderSetLogicalSize, so pointer conversion and screenshots agree with what SDL draws.
TEST(Letterbox, AgreesWithSdlsViewport) {
    for (const auto& c : kWindows) {
        auto d = test::offscreenDisplay(c.w, c.h);
        ASSERT_EQ(d->windowWidth(), c.w);
        SDL_Rect vp;
        SDL_RenderGetViewport(d->sdlRenderer(), &vp);
        float sx = 0, sy = 0;
        SDL_RenderGetScale(d->sdlRenderer(), &sx, &sy);
        const Letterbox lb = d->letterbox();
        // SDL reports the viewport in design units.
        EXPECT_NEAR(vp.x * sx, lb.viewport.position.x, 1.0) << c.w << "x" << c.h;
        EXPECT_NEAR(vp.y * sy, lb.viewport.position.y, 1.0) << c.w << "x" << c.h;
        EXPECT_NEAR(sx, lb.scale, 1e-6) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, DesignScreenFillsTheViewportAndBarsStayBlack) {
    auto d = test::offscreenDisplay(1600, 600);
    d->beginFrame(Color(0, 1, 0));
    d->canvas().drawRect(Rect2(1324, 740, 10, 10), Color(1, 0, 0));  // bottom-right design corner
    test::Frame f(*d);
    ASSERT_EQ(f.width(), 1600);
    EXPECT_EQ(f.at(100, 300), (test::Rgba{0, 0, 0, 255}));   // left bar
    EXPECT_EQ(f.at(1500, 300), (test::Rgba{0, 0, 0, 255}));  // right bar
    EXPECT_EQ(f.at(800, 300), (test::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(f.at(1330, 597), (test::Rgba{255, 0, 0, 255}));
    // A pointer in window pixels maps back to design pixels.
    const Vec2 p = d->windowToDesign({266 + 1067 / 2.0, 300});
    EXPECT_NEAR(p.x, 667, 1.0);
    EXPECT_NEAR(p.y, 375, 1.0);
    d->endFrame();
}

TEST(Letterbox, ResizingTheSurfaceFollows) {
    auto d = test::offscreenDisplay(1334, 750);
    d->setWindowSize(667, 750);
    EXPECT_EQ(d->windowWidth(), 667);
    EXPECT_EQ(d->windowHeight(), 750);
    EXPECT_EQ(d->letterbox().viewport.position.y, 187);
    EXPECT_EQ(d->backend(), DisplayBackend::Offscreen);
}

}  // namespace
}  // namespace rk
