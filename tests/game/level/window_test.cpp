// The level scene in a real window: opened from the title it shows its HUD over level 1's world, pauses and
// resumes by mouse, and a completed level runs its tally and returns to the title. Each step saves a screenshot.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/ui/control.h"
#include "game/level/main_game.h"
#include "game/game.h"
#include "game/shell/menu_button.h"
#include "game/shell/real_main.h"
#include "game/shell/silent_voices.h"
#include "game/shell/slideshow.h"
#include "game/shell/start_screen.h"

namespace game {
namespace {

struct Window {
    std::unique_ptr<rk::Display> display;
    std::unique_ptr<rk::Renderer> renderer;
    rk::SceneTree tree;
    REALMain* root = nullptr;
    std::filesystem::path shots = std::filesystem::temp_directory_path();

    Window() {
        rk::DisplayConfig config;
        config.vsync = false;
        display = rk::Display::create(config);
        renderer = std::make_unique<rk::Renderer>(*display);
        ShellSetup s;
        s.args = {"rackavale"};
        s.seed = 5;
        s.voices = std::make_unique<SilentVoices>();
        s.display = display.get();
        s.keepWindowed = true;
        rk::InputService::of(tree).windowEvent.connect(nullptr, [this](const rk::WindowEvent& e) {
            if (e.kind == rk::WindowEvent::Kind::Resized) display->onWindowResized();
        });
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    }
    MainGame* level() const { return root->newGame.get(); }

    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        // Drawn every few frames: the software renderer is the slow part, and what is drawn is the point.
        for (int i = 0; i < frames; ++i) {
            tree.frame(1.0 / 60);
            if (i % 6 == 5 || i == frames - 1) renderer->renderFrame(tree);
        }
    }
    // A left click on the middle of a control (mouse presses arrive at controls as touches).
    void click(rk::Control* c) {
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->isVisibleInTree()) << c->name();
        const rk::Vec2 at = windowPoint(c->globalRect().center());
        rk::InputService& input = rk::InputService::of(tree);
        input.injectMouseButton(rk::kMouseLeft, true, at);
        input.injectMouseButton(rk::kMouseLeft, false, at);
        run(2.0 / 60);
    }
    void click(std::string_view levelPath) { click(dynamic_cast<rk::Control*>(level()->getNodeOrNull(levelPath))); }

    // Draws a frame, saves it as rk_level_<pid>_<name>.png and keeps its pixels for `colourAt`.
    void shot(const std::string& name) {
        display->beginFrame();
        renderer->drawTree(tree, display->canvas());
        if (pixels) SDL_FreeSurface(pixels);
        pixels = display->readPixels();
        const auto file = shots / ("rk_level_" + std::to_string(::getpid()) + "_" + name + ".png");
        EXPECT_TRUE(display->saveScreenshot(file)) << file;
        display->endFrame();
    }
    // The window pixel showing a design-screen point (the window need not be the design size).
    rk::Vec2 windowPoint(rk::Vec2 design) const {
        const rk::Letterbox box = display->letterbox();
        return box.viewport.position + design * box.scale;
    }
    // The colour shown at a design-screen point in the last shot.
    rk::Color colourAt(double designX, double designY) const {
        const rk::Vec2 p = windowPoint({designX, designY}) - display->letterbox().viewport.position;
        return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    rk::Color pixel(int x, int y) const {
        if (!pixels || x < 0 || y < 0 || x >= pixels->w || y >= pixels->h) return {};
        const auto* row = static_cast<const std::uint8_t*>(pixels->pixels) + y * pixels->pitch;
        const std::uint8_t* p = row + x * 4;
        return rk::Color::rgba8(p[0], p[1], p[2], p[3]);
    }
    ~Window() {
        if (pixels) SDL_FreeSurface(pixels);
    }
    SDL_Surface* pixels = nullptr;
};

bool near(const rk::Color& a, const rk::Color& b) {
    return std::abs(a.r - b.r) < 0.05 && std::abs(a.g - b.g) < 0.05 && std::abs(a.b - b.b) < 0.05;
}

TEST(LevelOnScreen, OpensFromTheTitlePausesResumesCompletesAndReturns) {
    Window w;
    ASSERT_TRUE(w.display->hasWindow()) << "video driver: "
                                        << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
    w.run(1.0 + 0.6 + 1.0 + 0.6 + 0.1 + 3.0);  // the splash chain, then three seconds of the intro
    ASSERT_TRUE(w.root->theSlideshow);
    w.shot("intro");
    // The first slide's text has scrolled up from the bottom edge over its dark backing.
    EXPECT_LT(w.root->theSlideshow->textnode()->position().y, 750);
    w.click(w.root->theSlideshow.get());
    EXPECT_FALSE(w.root->theSlideshow);
    StartScreen& title = w.root->startScreen();
    ASSERT_TRUE(title.firstmenu->visible());
    w.click(title.button("singleplayer"));
    w.click(title.levelButton(1));
    w.click(title.button("medium"));
    w.run(0.3);
    MainGame* level = w.level();
    ASSERT_NE(level, nullptr);
    level->player1()->ammoMolotov = 3;
    level->player1()->health = 40;
    level->updateHUD();
    w.run(0.2);
    w.shot("hud");
    // The health bar shows orange on its dark under-bar; the world shows around the HUD.
    EXPECT_TRUE(near(w.colourAt(30, 30), rk::Color::rgba8(240, 140, 20))) << "health fill";
    EXPECT_TRUE(near(w.colourAt(300, 30), rk::Color::rgba8(0, 0, 0))) << "health under-bar";
    const rk::Color beside = w.colourAt(150, 330);

    w.click("HUD/pause");
    ASSERT_TRUE(w.tree.isPaused());
    w.run(0.2);
    w.shot("paused");
    EXPECT_FALSE(near(w.colourAt(150, 330), beside)) << "the pause menu covers the world";
    w.click("PauseMenu/Map");
    w.shot("map");
    w.click("PauseMenu/Resume");
    EXPECT_FALSE(w.tree.isPaused());
    w.run(0.1);
    w.shot("resumed");
    EXPECT_TRUE(near(w.colourAt(150, 330), beside)) << "the world shows again";

    // Level 1 opens with the hospital cut-scene, which holds the level paused while the camera travels.
    for (int i = 0; i < 100 && !w.tree.isPaused(); ++i) w.run(0.1);
    for (int i = 0; i < 300 && w.tree.isPaused(); ++i) w.run(0.1);
    ASSERT_FALSE(w.tree.isPaused());

    level->player1()->statsStoresLooted = 2;
    level->completeLevel();
    w.run(1);
    w.shot("banner");
    w.run(8.2);  // the newspaper follows the banner and the game waits for a press
    EXPECT_TRUE(w.tree.isPaused());
    w.shot("newspaper");
    w.click("complete/Control");
    w.run(3);  // the tally counts through the pause
    w.shot("tally");
    EXPECT_EQ(level->totalScore, 30);
    EXPECT_TRUE(w.root->configLevel[2]);  // level 1 opens level 2

    w.click("HighScores/Resume");
    w.shot("keepplaying");
    w.click("KeepPlaying/Quit");
    w.run(0.1);
    EXPECT_EQ(w.level(), nullptr);
    EXPECT_FALSE(w.tree.isPaused());
    EXPECT_TRUE(w.root->startScreen().visible());
}

}  // namespace
}  // namespace game
