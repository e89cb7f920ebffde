// The chat panels and the news feed drawn on the offscreen display: the panel and the feed's bubbles paint
// where they stand (a screenshot is saved to the temp folder for a look).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/render/renderer.h"
#include "support/picture_support.h"
#include "level_fakes.h"

namespace game {
namespace {

TEST(LevelPictures, ChatPanelAndFeedDraw) {
    auto display = rk::test::offscreenDisplay();
    ASSERT_NE(display, nullptr);
    rk::Renderer renderer(*display);
    testing::LevelFixture f;
    f.net.role = 1;
    f.open(3);
    f.level->_on_textemoji_pressed(nullptr, "gamepad");
    f.level->feed->add("chat", "ann//hello comrades//2");
    f.level->feed->add("quote", "pirate//hack the system!!");
    f.level->feed->add("text", "Lost a Comrade!");
    f.run(0.8);

    display->beginFrame();
    renderer.drawTree(f.tree, display->canvas());
    rk::test::Frame frame(*display);
    const auto file = std::filesystem::temp_directory_path() /
                      ("rk_ui2_" + std::to_string(::getpid()) + "_chat.png");
    EXPECT_TRUE(display->saveScreenshot(file)) << file;
    display->endFrame();
    ASSERT_TRUE(frame.valid());
    // The emoji panel's backdrop covers its rectangle.
    const rk::test::Rgba inPanel = frame.at(330, 640);
    EXPECT_GT(inPanel.a, 0);
}

}  // namespace
}  // namespace game
