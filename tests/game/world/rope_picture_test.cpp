// The level-2 statue's ropes drawn, free and held, in a real window when a display is there (run under
// xvfb-run -a), offscreen otherwise. Screenshots go to the temp folder for a look.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/render/display.h"
#include "engine/render/line_2d.h"
#include "engine/render/renderer.h"
#include "game/enemies/enemy.h"
#include "props_level.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Pixels of the rope's colour in the picture.
int ropePixels(SDL_Surface* s) {
    int n = 0;
    for (int y = 0; s && y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = row + x * 4;
            if (p[0] == 200 && p[1] == 170 && p[2] == 90) ++n;
        }
    }
    return n;
}

TEST(StatueRopesPicture, AHeldRopeRunsStraightFromTheStatueToItsPuller) {
    rk::DisplayConfig config;
    config.backend = std::getenv("DISPLAY") ? rk::DisplayBackend::Sdl : rk::DisplayBackend::Offscreen;
    config.vsync = false;
    config.softwareRenderer = true;
    auto display = rk::Display::create(config);
    if (display->isNull()) GTEST_SKIP() << "no display could be opened";
    rk::Renderer renderer(*display);

    PropsLevel L(0, 0, 0, 2, 2);
    auto* grab = L.portal()->findChildAs<rk::Node2D>("Rope3Target");
    ASSERT_NE(grab, nullptr);
    // The player stands below the grab points; the camera settles on it.
    L.p->setPosition(grab->position() + rk::Vec2{0, 150});
    L.frames(150);
    auto shot = [&](const char* name) {
        display->beginFrame(rk::Color(0.1, 0.1, 0.12));
        renderer.drawTree(L.tree, display->canvas());
        SDL_Surface* pixels = display->readPixels();
        const int n = ropePixels(pixels);
        if (pixels) SDL_FreeSurface(pixels);
        const fs::path file = fs::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
        EXPECT_TRUE(display->saveScreenshot(file));
        display->endFrame();
        std::cout << "screenshot " << file.string() << " (" << n << " rope pixels)\n";
        return n;
    };
    EXPECT_GT(shot("rk_ropes_free.png"), 0) << "the free ropes hang from the statue";

    std::unique_ptr<rk::Node> made = L.library.get("NPC").instance();
    auto* comrade = dynamic_cast<Enemy*>(made.get());
    ASSERT_NE(comrade, nullptr);
    if (auto* character = dynamic_cast<LoadedCharacter*>(made.get())) character->characterFields().enemyType = -1;
    comrade->setPosition(grab->position() + rk::Vec2{60, 0});
    comrade->setName("NPC_" + std::to_string(comrade->instanceId()));
    L.level->registry.add(comrade->instanceId(), -1);
    L.portal()->addChildNode(std::move(made));
    L.frames(1);
    comrade->movementMode = 14;
    comrade->theTarget = grab;
    comrade->targetType = TargetType::Rope;
    comrade->enemyTargetting = -2;
    for (int k = 0; k < 240 && comrade->movementMode != 13; ++k) L.frames(1);
    ASSERT_EQ(comrade->movementMode, 13);
    L.frames(90);
    ASSERT_EQ(L.portal()->findChildAs<rk::Line2D>("Rope3")->pointCount(), 2);
    EXPECT_GT(shot("rk_ropes_held.png"), 0) << "the held rope is drawn";

    // Pulled down and struck, the statue falls and its head drops from the top of the first rope.
    auto* statue = dynamic_cast<Enemy*>(L.level->orvantis.get());
    ASSERT_NE(statue, nullptr);
    L.p->setPosition(statue->position() + rk::Vec2{0, 250});
    L.frames(150);
    statue->attachedID = 5;
    statue->enemyHealth = 1;
    statue->gotShot("brick", {}, 0);
    L.frames(45);
    ASSERT_NE(L.portal()->findChild("OrvantisHead"), nullptr);
    shot("rk_statue_fallen.png");
}

}  // namespace
}  // namespace game::testing
