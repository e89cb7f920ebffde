// The level scene in a real window: opened from the title it shows its HUD over the world, pauses and resumes by
// touch, and a completed level runs its tally and returns to the title. Each step saves a screenshot.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/control.h"
#include "game/level/main_game.h"
#include "game/shell/real_main.h"
#include "game/shell/silent_voices.h"
#include "game/shell/start_screen.h"

namespace game {
namespace {

// A little world for level 8, so the viewport has something to show under the HUD.
void addLevelEightWorld() {
    SceneLibrary::global().add("level8", [] {
        auto world = std::make_unique<rk::Node2D>("level8");
        auto* ground = world->emplaceChild<rk::Sprite>("ground");
        ground->setTexture("Graphics/level8screen.png");
        ground->setScale({1.5, 1.5});
        ground->setZIndex(-800);
        const char* sides[] = {"police", "militia", "comrade", "bystander"};
        for (int i = 0; i < 4; ++i) {
            auto* unit = world->emplaceChild<rk::AnimatedSprite>(std::string("Enemy_") + sides[i]);
            unit->setFrames(sides[i]);
            unit->play("walking_down");
            unit->setPosition({-300.0 + 200 * i, -160});
            unit->setScale({2, 2});
        }
        return world;
    });
}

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
    void tap(std::string_view path) {
        auto* c = dynamic_cast<rk::Control*>(level()->getNodeOrNull(path));
        ASSERT_NE(c, nullptr) << path;
        ASSERT_TRUE(c->isVisibleInTree()) << path;
        const rk::Vec2 at = windowPoint(c->globalRect().position + c->globalRect().size * 0.5);
        rk::InputService& input = rk::InputService::of(tree);
        input.injectTouch(1, true, at);
        input.injectTouch(1, false, at);
        run(2.0 / 60);
    }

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
    addLevelEightWorld();
    Window w;
    ASSERT_TRUE(w.display->hasWindow()) << "video driver: "
                                        << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
    w.run(0.1);
    // The desktop start goes full screen; the pictures are taken in the window.
    if (w.display->isFullscreen()) w.display->setFullscreen(false);
    w.display->setWindowSize(rk::kDesignWidth, rk::kDesignHeight);
    w.run(0.2);
    w.root->callLevel(8);  // the title's level select, then its difficulty
    w.root->callMedium();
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

    w.tap("HUD/pause");
    ASSERT_TRUE(w.tree.isPaused());
    w.run(0.2);
    w.shot("paused");
    EXPECT_FALSE(near(w.colourAt(150, 330), beside)) << "the pause menu covers the world";
    w.tap("PauseMenu/Map");
    w.shot("map");
    w.tap("PauseMenu/Resume");
    EXPECT_FALSE(w.tree.isPaused());
    w.run(0.1);
    w.shot("resumed");
    EXPECT_TRUE(near(w.colourAt(150, 330), beside)) << "the world shows again";

    level->player1()->statsStoresLooted = 2;
    level->completeLevel();
    w.run(1);
    w.shot("banner");
    w.run(8.2);  // the newspaper follows the banner and the game waits for a press
    EXPECT_TRUE(w.tree.isPaused());
    w.shot("newspaper");
    w.tap("complete/Control");
    w.run(3);  // the tally counts through the pause
    w.shot("tally");
    EXPECT_EQ(level->totalScore, 30);

    w.tap("HighScores/Resume");
    w.shot("keepplaying");
    w.tap("KeepPlaying/Quit");
    w.run(0.1);
    EXPECT_EQ(w.level(), nullptr);
    EXPECT_FALSE(w.tree.isPaused());
    EXPECT_TRUE(w.root->startScreen().visible());
}

}  // namespace
}  // namespace game
