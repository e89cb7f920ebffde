// Level 1 drawn while the player walks and drives it on synthesized keys: in a real window when a display is
// there (run under xvfb-run -a), offscreen otherwise. Screenshots go to the temp folder for a look.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "stand_in_pickup.h"
#include "support/offline_parts.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Distinct colours in a coarse sample of the picture: a level with a player draws many.
int colours(SDL_Surface* s) {
    if (!s) return 0;
    std::vector<Uint32> seen;
    for (int y = 0; y < s->h; y += 7) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; x += 7) {
            if (std::find(seen.begin(), seen.end(), row[x]) == seen.end()) seen.push_back(row[x]);
        }
    }
    return static_cast<int>(seen.size());
}

TEST(PlayerInLevelOne, DrawnWhileWalkingAndDrivingOnSynthesizedKeys) {
    rk::DisplayConfig config;
    config.backend = std::getenv("DISPLAY") ? rk::DisplayBackend::Sdl : rk::DisplayBackend::Offscreen;
    config.vsync = false;
    config.softwareRenderer = true;
    auto display = rk::Display::create(config);
    if (display->isNull()) GTEST_SKIP() << "no display could be opened";

    SceneLibrary library;
    installLevelLoader(library);
    installPlayer(library);
    rk::SceneTree tree;
    rk::Renderer renderer(*display);
    auto owned = game::testing::offlineLevel(&library);
    owned->whatLevel = 1;
    MainGame* level = tree.root()->addChild(std::move(owned));
    auto* p = dynamic_cast<Player*>(level->player1());
    ASSERT_NE(p, nullptr);
    rk::InputService& input = rk::InputService::of(tree);
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) {
            tree.frame(1.0 / 60);
            renderer.renderFrame(tree, rk::Color(0.1, 0.1, 0.12));
        }
    };
    auto shot = [&](const char* name) {
        display->beginFrame(rk::Color(0.1, 0.1, 0.12));
        renderer.drawTree(tree, display->canvas());
        SDL_Surface* pixels = display->readPixels();
        const int n = colours(pixels);
        if (pixels) SDL_FreeSurface(pixels);
        const fs::path file = fs::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
        EXPECT_TRUE(display->saveScreenshot(file));
        display->endFrame();
        std::cout << "screenshot " << file.string() << " (" << n << " colours)\n";
        return n;
    };
    run(20);
    // The level opens with the hospital cut-scene 2 s in, which holds the level paused while the camera travels.
    for (int i = 0; i < 240 && !tree.isPaused(); ++i) tree.frame(1.0 / 60);
    for (int i = 0; i < 600 && tree.isPaused(); ++i) tree.frame(1.0 / 60);
    ASSERT_FALSE(tree.isPaused());

    // Walk south on "s", aiming the mask gun east with the right arrow.
    input.injectKey(SDLK_s, true);
    input.injectKey(SDLK_RIGHT, true);
    run(60);
    EXPECT_GT(p->position().y, 3420);
    EXPECT_GT(shot("rk_player_walking.png"), 12);
    input.injectKey(SDLK_RIGHT, false);

    // A golf cart on the street ahead: boarded on touch, then driven south.
    auto cart = std::make_unique<StandInPickup>();
    cart->propFields().itemType = "cartdown";
    cart->setPosition(p->position() + rk::Vec2{0, 60});
    level->portal()->addChild(std::move(cart));
    run(150);
    EXPECT_EQ(p->isCart, kGolfCart);
    EXPECT_GT(p->position().y, 3700);
    EXPECT_GT(shot("rk_player_driving.png"), 12);
    input.injectKey(SDLK_s, false);
    run(2);

}

}  // namespace
}  // namespace game
