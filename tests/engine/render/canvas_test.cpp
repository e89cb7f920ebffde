// Canvas primitives drawn with the software renderer into a surface, checked pixel by pixel.
#include <gtest/gtest.h>

#include "engine/render/canvas.h"
#include "picture_support.h"

namespace rk {
namespace {

using test::Frame;
using test::Rgba;

TEST(Canvas, FilledRectAndBackgroundPixels) {
    auto d = test::offscreenDisplay();
    ASSERT_EQ(d->backend(), DisplayBackend::Offscreen);
    d->beginFrame(Color(0, 0, 1));
    d->canvas().drawRect(Rect2(10, 10, 20, 20), Color(1, 0, 0));
    Frame f(*d);
    EXPECT_EQ(f.at(15, 15), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(f.at(40, 40), (Rgba{0, 0, 255, 255}));
    d->endFrame();
}

TEST(Canvas, NullDisplayOpensNothing) {
    auto d = Display::create({.backend = DisplayBackend::Null});
    EXPECT_TRUE(d->isNull());
    EXPECT_FALSE(d->hasWindow());
    EXPECT_FALSE(d->canvas().active());
    d->beginFrame();
    d->canvas().drawRect(Rect2(0, 0, 10, 10), Color::white());
    d->endFrame();
    EXPECT_EQ(d->framesPresented(), 1u);
    EXPECT_EQ(d->readPixels(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace rk
