// The intro slideshow in a real 1334 x 750 window: on every frame, slide changes included, each slide's text lies
// on its dark backing and enters from the bottom edge. A shot of each slide's first frame is saved.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "game/game.h"
#include "game/shell/real_main.h"
#include "game/shell/silent_voices.h"
#include "game/shell/slideshow.h"

namespace game {
namespace {

TEST(SlideshowOnScreen, EverySlidesTextStaysOnItsBackingFromItsFirstFrame) {
    rk::DisplayConfig config;
    config.vsync = false;
    config.width = 1334;
    config.height = 750;
    auto display = rk::Display::create(config);
    ASSERT_TRUE(display->hasWindow());
    rk::Renderer renderer(*display);
    rk::SceneTree tree;
    ShellSetup s;
    s.args = {"rackavale"};
    s.seed = 5;
    s.voices = std::make_unique<SilentVoices>();
    s.display = display.get();
    s.keepWindowed = true;
    auto* root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    for (int i = 0; i < 600 && !root->theSlideshow; ++i) tree.frame(1.0 / 60);
    ASSERT_TRUE(root->theSlideshow);

    const auto shots = std::filesystem::temp_directory_path();
    int slide = 0;
    int slidesSeen = 0;
    while (root->theSlideshow) {
        tree.frame(1.0 / 60);
        if (!root->theSlideshow) break;
        Slideshow& show = *root->theSlideshow.get();
        auto* black = dynamic_cast<rk::Sprite*>(show.textnode()->findChild("black"));
        ASSERT_NE(black, nullptr);
        // The backing's drawn rectangle and the text's, both in the text group's space.
        const rk::Rect2 r = black->rect();
        const double top = black->position().y + r.position.y * black->scale().y;
        const double bottom = top + r.size.y * black->scale().y;
        const rk::Vec2 size = show.text()->minimumSize();
        const double textTop = show.text()->position().y;
        EXPECT_GE(textTop, top) << "slide " << show.slide;
        EXPECT_LE(textTop + size.y, bottom) << "slide " << show.slide << ": the text runs out of its box";
        if (show.slide != slide) {
            slide = show.slide;
            ++slidesSeen;
            // The first frame of a slide: its text waits at the bottom edge for the scroll.
            EXPECT_GE(show.textnode()->position().y, 740) << "slide " << slide;
            display->beginFrame();
            renderer.drawTree(tree, display->canvas());
            const auto file = shots / ("rk_intro_" + std::to_string(::getpid()) + "_slide" + std::to_string(slide) + ".png");
            EXPECT_TRUE(display->saveScreenshot(file)) << file;
            display->endFrame();
        }
    }
    EXPECT_EQ(slidesSeen, 7);
}

}  // namespace
}  // namespace game
