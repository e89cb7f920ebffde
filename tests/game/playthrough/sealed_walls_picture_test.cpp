// The walls that close the level-6 hangar and the level-13 silo exit, as the real program draws them: seen from
// beside each, in the level's own colours, and not walkable through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/renderer.h"
#include "game/player/player.h"
#include "game/playthrough/playthrough.h"
#include "support/picture_support.h"

namespace game::testing {
namespace {

const rk::test::Rgba kWall{60, 50, 46, 255};
const rk::test::Rgba kPlaza{150, 146, 136, 255};

struct WallPicture {
    int level;
    rk::Vec2 standAt;  // where the camera's player stands, outside the sealed place
    rk::Vec2 behind;   // a point behind the wall
    bool shutNow;      // no door open at the start leads behind it
    std::vector<rk::Vec2> wall;
    std::vector<rk::Vec2> plaza;
    const char* file;
};

TEST(SealedWallsPicture, TheHangarAndTheSiloExitAreWalledWhereThePlayerSeesThem) {
    const WallPicture cases[] = {
        // The hangar's east side: the new wall between the hangar roof wall and the corridor's west wall.
        {6, {2180, 7330}, {2180, 7700}, true, {{2100, 7430}, {2180, 7430}, {2280, 7430}}, {}, "sealed_level6_hangar.png"},
        // The silo exit plaza, walled on all four sides; only the silo tunnel's door, open from the start, lands inside.
        {13, {900, 9980}, {1286, 9980}, false, {{1130, 9980}, {1440, 9980}, {1286, 9830}}, {{1286, 10050}, {1200, 10080}},
         "sealed_level13_silo_exit.png"},
    };
    for (const WallPicture& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Playthrough pt(c.level);
        if (HasFatalFailure()) return;
        if (c.shutNow) {
            EXPECT_FALSE(pt.canWalkTo(c.behind)) << "behind the wall, from the start";
        }
        // The camera is put beside the wall; this is a viewpoint, not a route.
        Player& p = pt.player();
        p.setPosition(c.standAt);
        p.snapCamera();
        pt.frame();

        auto display = rk::test::offscreenDisplay();
        ASSERT_NE(display, nullptr);
        rk::Renderer renderer(*display);
        display->beginFrame();
        renderer.drawTree(pt.tree(), display->canvas());
        const std::filesystem::path file = std::filesystem::current_path() / c.file;
        EXPECT_TRUE(display->saveScreenshot(file)) << file;
        const rk::test::Frame f(*display);
        display->endFrame();
        ASSERT_TRUE(f.valid());
        for (rk::Vec2 w : c.wall) {
            const rk::Vec2 s = pt.screenPointOf(w);
            EXPECT_TRUE(rk::test::near(f.at(static_cast<int>(s.x), static_cast<int>(s.y)), kWall, 6))
                << "wall at (" << w.x << ", " << w.y << "): " << f.at(static_cast<int>(s.x), static_cast<int>(s.y));
        }
        for (rk::Vec2 q : c.plaza) {
            const rk::Vec2 s = pt.screenPointOf(q);
            EXPECT_TRUE(rk::test::near(f.at(static_cast<int>(s.x), static_cast<int>(s.y)), kPlaza, 6))
                << "plaza at (" << q.x << ", " << q.y << "): " << f.at(static_cast<int>(s.x), static_cast<int>(s.y));
        }
    }
}

}  // namespace
}  // namespace game::testing
