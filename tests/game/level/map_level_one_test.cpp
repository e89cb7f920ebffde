// The map panel over level 1 played from its real files: the real player lifts the fog as it enters new cells,
// and the open map redraws at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/offline_parts.h"
#include "engine/render/renderer.h"
#include "game/level/map_panel.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "support/picture_support.h"
#include "level_fakes.h"

namespace game {
namespace {

namespace fs = std::filesystem;

TEST(MapLevelOne, TheRealPlayerLiftsTheFogOfTheOpenMap) {
    auto display = rk::test::offscreenDisplay();
    ASSERT_NE(display, nullptr);
    rk::Renderer renderer(*display);
    SceneLibrary library;
    rk::SceneTree tree;
    installLevelLoader(library);
    installPlayer(library);
    auto owned = game::testing::offlineLevel(&library);
    owned->whatLevel = 1;
    MainGame* level = tree.root()->addChild(std::move(owned));
    for (int i = 0; i < 10; ++i) tree.frame(1.0 / 60);
    auto* p = dynamic_cast<Player*>(level->player1());
    ASSERT_NE(p, nullptr);

    level->showMap();
    auto draw = [&] {
        display->beginFrame();
        renderer.drawTree(tree, display->canvas());
        display->endFrame();
    };
    draw();
    auto* fog = testing::at<FogCanvas>(level, "MapMenu/map/canvas");
    ASSERT_NE(fog, nullptr);
    EXPECT_FALSE(fog->needsRedraw());
    const int before = fog->squaresDrawn();
    EXPECT_GT(before, 0);

    // Far from every cell seen so far.
    const rk::Vec2 away = p->position() + rk::Vec2{160 * 12, 160 * 9};
    const int col = static_cast<int>(std::round(away.x / 160)), row = static_cast<int>(std::round(away.y / 160));
    ASSERT_EQ(p->matrix[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)], 0);
    p->setPosition(away);
    tree.frame(1.0 / 60);
    EXPECT_EQ(p->matrix[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)], 1);
    EXPECT_TRUE(fog->needsRedraw());
    draw();
    EXPECT_GT(fog->squaresDrawn(), before);  // a hole in the middle of columns splits their runs

}

}  // namespace
}  // namespace game
