// The display smoke check with a window (SDL's dummy driver under ctest, a real X window under xvfb-run).
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/display_smoke.h"

namespace rk {
namespace {

// Runs the smoke routine with a real window and with the null back end, and drives a Display
// directly through fullscreen and resizing. The picture's path is cleared first, so the existence
// check can pass only on a file written by this run. Vsync is off wherever a window is opened, so
// frames do not wait for a screen refresh.
TEST(DisplaySmoke, AWindowShowsAVariedPicture) {
    const auto file = std::filesystem::temp_directory_path() / "rk_display_smoke.png";
    std::filesystem::remove(file);
    DisplayConfig config;
    config.vsync = false;
    const DisplaySmokeResult r = runDisplaySmokeTest(file, config, 5);
    ASSERT_TRUE(r.windowOpened) << "video driver: " << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
    EXPECT_TRUE(r.screenshotSaved);
    EXPECT_TRUE(r.varied);
    EXPECT_TRUE(std::filesystem::exists(file));
    // The window is gone and video is shut again.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(DisplaySmoke, WindowStartsAtTheDesignSizeAndTogglesFullscreen) {
    DisplayConfig config;
    config.vsync = false;
    auto d = Display::create(config);
    ASSERT_TRUE(d->hasWindow());
    EXPECT_EQ(d->windowWidth(), kDesignWidth);
    EXPECT_EQ(d->windowHeight(), kDesignHeight);
    EXPECT_FALSE(d->isFullscreen());
    d->toggleFullscreen();
    EXPECT_TRUE(d->isFullscreen());
    d->toggleFullscreen();
    EXPECT_FALSE(d->isFullscreen());
    d->setWindowSize(800, 600);
    // 800 x 600 is narrower in shape than the design screen, so the picture fills the width and
    // its height may fall short of the window's.
    const Letterbox lb = d->letterbox();
    EXPECT_EQ(lb.viewport.size.x, d->windowWidth());
    EXPECT_LE(lb.viewport.size.y, d->windowHeight());
}

TEST(DisplaySmoke, NullBackEndOpensNoWindow) {
    DisplayConfig config;
    config.backend = DisplayBackend::Null;
    const DisplaySmokeResult r = runDisplaySmokeTest("/tmp/rk_never.png", config, 5);
    EXPECT_FALSE(r.windowOpened);
    EXPECT_FALSE(r.screenshotSaved);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace rk
