// The map panel: player 1's marker on each level's map, the flag markers of capture the flag, the marker's pulse,
// and the fog drawn over the cells player 1 has not yet seen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "game/level/map_panel.h"
#include "support/picture_support.h"
#include "level_fakes.h"

namespace game {
namespace {

bool sameRect(const rk::Rect2& a, const rk::Rect2& b) { return a.position == b.position && a.size == b.size; }

rk::Vec2 markerAt(MainGame* level) { return testing::at<rk::Node2D>(level, "MapMenu/map/hearticon")->position(); }

TEST(MapMarker, FollowsEachLevelsTable) {
    struct Case {
        int level;
        rk::Vec2 at, marker;
    };
    const Case cases[] = {
        {2, {1000, 2000}, {-258, -160}},             // 14 x [6.25], 14 x [12.5] plus (-335, -335), less 7
        {1, {80, 240}, {-7 + 14 - 335, -7 + 28 - 335}},  // halves go to the next cell
        {1, {-80, 0}, {-7 - 14 - 335, -7 - 335}},       // and away from zero below it
        {4, {171, 154.2}, {-7 + 10 - 200, -7 + 10 - 350}},
        {19, {230, 171.3}, {-7 + 10 - 290, -7 + 10 - 310.5}},
        {15, {446, 664}, {-7 + 56 - 572, -7 + 66 - 330}},  // the last row: 223 and 332
        {5, {223, 332}, {-7 + 28 - 572, -7 + 33 - 330}},
    };
    for (const Case& c : cases) {
        testing::LevelFixture f;
        MainGame* level = f.open(c.level);
        level->player1()->setPosition(c.at);
        level->showMap();
        EXPECT_EQ(markerAt(level), c.marker) << "level " << c.level;
    }
}

TEST(MapMarker, FlagMarkersOnlyInCaptureTheFlag) {
    testing::LevelFixture f;
    f.net.role = 2;
    f.net.mode = 1;
    MainGame* level = f.open(3);
    testing::at<rk::CanvasItem>(level, "MapMenu/map/flag2")->show();
    testing::at<rk::CanvasItem>(level, "MapMenu/map/fflag2")->show();
    level->updateHeartPosition();
    for (const char* flag : {"flag1", "flag2", "flag3", "flag4", "fflag1", "fflag2", "fflag3", "fflag4"}) {
        EXPECT_FALSE(testing::shown(level, std::string("MapMenu/map/") + flag)) << flag;
    }

    f.net.mode = 2;
    f.session.flags[1] = {1600, 800};
    f.session.flags[3] = {3200, 4800};
    level->updateHeartPosition();
    for (int t = 1; t <= 4; ++t) EXPECT_TRUE(testing::shown(level, "MapMenu/map/flag" + std::to_string(t)));
    EXPECT_FALSE(testing::shown(level, "MapMenu/map/fflag1"));  // keeps what the panel gave it
    auto flagAt = [&](const char* name) { return testing::at<rk::Node2D>(level, std::string("MapMenu/map/") + name)->position(); };
    EXPECT_EQ(flagAt("flag1"), (rk::Vec2{-7 + 140 - 335, -7 + 70 - 335}));
    EXPECT_EQ(flagAt("fflag1"), flagAt("flag1"));
    EXPECT_EQ(flagAt("flag3"), (rk::Vec2{-7 + 280 - 335, -7 + 420 - 335}));
    // A team without a flag point yet: the point (0, 0) converted.
    EXPECT_EQ(flagAt("flag2"), (rk::Vec2{-342, -342}));
}

TEST(MapMarker, PulsesBetweenTwoAndThreeAndRestartsOnOpening) {
    testing::LevelFixture f;
    MainGame* level = f.open(1);
    level->showMenu();  // the panel is opened from the paused menu
    level->_on_Map_pressed(nullptr, "gamepad");
    auto* heart = testing::at<rk::Node2D>(level, "MapMenu/map/hearticon");
    EXPECT_EQ(level->heartTweenStatus, 0);
    f.run(0.5);
    EXPECT_GT(heart->scale().x, 2.5);  // eased out: most of the way in the first half
    f.run(0.52);
    EXPECT_EQ(level->heartTweenStatus, 1);
    EXPECT_NEAR(heart->scale().x, 3, 0.05);
    f.run(1.0);
    EXPECT_EQ(level->heartTweenStatus, 0);
    EXPECT_NEAR(heart->scale().x, 2, 0.05);
    f.run(0.5);
    level->showMap();
    EXPECT_EQ(level->heartTweenStatus, 0);
    f.tree.frame(1.0 / 60);
    EXPECT_NEAR(heart->scale().x, 2, 0.1);  // back to the small end, growing again
    f.run(0.9);
    EXPECT_NEAR(heart->scale().x, 3, 0.05);
}

TEST(MapFog, RunsDownAColumnMergeOnlyWhenTheSquaresTouch) {
    std::vector<std::vector<std::uint8_t>> grid(3, std::vector<std::uint8_t>(4, 0));
    grid[1][1] = 1;  // column 1: fog, seen, fog, fog
    grid[2] = {1, 1, 1, 1};
    std::vector<rk::Rect2> rects;
    FogCanvas::fogRects(grid, 3, 4, fogLayout(1), {14, 14}, rects);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_TRUE(sameRect(rects[0], rk::Rect2{0, 0, 14, 56}));
    EXPECT_TRUE(sameRect(rects[1], rk::Rect2{14, 0, 14, 14}));
    EXPECT_TRUE(sameRect(rects[2], rk::Rect2{14, 28, 14, 28}));

    // Level 5's rows stand 33 apart with 28-pixel squares: a gap between rows, one square per cell.
    rects.clear();
    FogCanvas::fogRects(grid, 3, 4, fogLayout(5), {28, 28}, rects);
    ASSERT_EQ(rects.size(), 7u);
    EXPECT_TRUE(sameRect(rects[1], rk::Rect2{0, 33, 28, 28}));

    // Only the level's grid counts, however large the stored matrix.
    rects.clear();
    FogCanvas::fogRects(grid, 1, 2, fogLayout(1), {14, 14}, rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(sameRect(rects[0], rk::Rect2{0, 0, 14, 28}));
}

TEST(MapFog, LevelsWithoutFogShowThePlainPicture) {
    testing::LevelFixture f;
    MainGame* level = f.open(15);
    EXPECT_EQ(testing::animationOf(level, "MapMenu/map"), "none");
    EXPECT_FALSE(fogLayout(15).drawn);
    EXPECT_FALSE(fogLayout(20).drawn);
    testing::LevelFixture g;
    EXPECT_EQ(testing::animationOf(g.open(5), "MapMenu/map"), "level5");
    EXPECT_EQ(testing::at<rk::Node2D>(g.level, "MapMenu/map")->position().x, 750);
    EXPECT_EQ(testing::at<rk::Node2D>(g.level, "MapMenu/map/canvas")->position(), (rk::Vec2{-586, -350}));
}

// Draws the level scene offscreen and reads pixels of the map panel (screen = map at (790, 378) + layer offset).
struct MapPicture {
    std::unique_ptr<rk::Display> display = rk::test::offscreenDisplay();
    std::unique_ptr<rk::Renderer> renderer = display ? std::make_unique<rk::Renderer>(*display) : nullptr;

    rk::test::Rgba pixelAfterDraw(testing::LevelFixture& f, int x, int y, const char* shot = nullptr) {
        display->beginFrame();
        renderer->drawTree(f.tree, display->canvas());
        rk::test::Frame frame(*display);
        if (shot) {
            display->saveScreenshot(std::filesystem::temp_directory_path() /
                                    ("rk_map_" + std::to_string(::getpid()) + "_" + shot + ".png"));
        }
        const rk::test::Rgba c = frame.at(x, y);
        display->endFrame();
        return c;
    }
};

TEST(MapFogPicture, FogCoversUnseenCellsAndLiftsOnTheNextRedraw) {
    MapPicture pic;
    ASSERT_NE(pic.display, nullptr);
    testing::LevelFixture f;
    MainGame* level = f.open(1);
    LevelPlayer* p1 = level->player1();
    p1->setPosition({4000, 4000});  // the marker away from the cells read below
    p1->matrix[12][12] = 1;
    level->showMap();
    f.run(0.1);
    // Cell (x, y) of level 1 has its centre at (440 + 14x + 7, 28 + 14y + 7).
    const rk::test::Rgba seen = pic.pixelAfterDraw(f, 440 + 175, 28 + 175, "open");
    const rk::test::Rgba fog = pic.pixelAfterDraw(f, 440 + 14 * 20 + 7, 28 + 14 * 20 + 7);
    EXPECT_EQ(fog, (rk::test::Rgba{0, 0, 0, 255}));
    EXPECT_NE(seen, fog);
    EXPECT_GT(seen.g, 60);  // the map picture shows through

    // Revealed while the panel is open: gone at the next redraw, which the player asks for.
    p1->matrix[20][20] = 1;
    EXPECT_EQ(pic.pixelAfterDraw(f, 440 + 14 * 20 + 7, 28 + 14 * 20 + 7), fog);  // no redraw asked yet
    level->redrawFog();
    EXPECT_EQ(pic.pixelAfterDraw(f, 440 + 14 * 20 + 7, 28 + 14 * 20 + 7), seen);

    // Revealed while closed: up to date when next shown.
    level->_on_Resume_pressed(nullptr, "gamepad");
    p1->matrix[30][5] = 1;
    level->showMap();
    EXPECT_EQ(pic.pixelAfterDraw(f, 440 + 14 * 30 + 7, 28 + 14 * 5 + 7, "reopened"), seen);
}

}  // namespace
}  // namespace game
