// The routes that used to walk round a level's story, walked by the real player: the level-6 hangar through its
// east side and round the map's west edge, and the level-13 silo exit from the interstate. Each now stops at a wall
// and the level goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/playthrough/playthrough.h"

namespace game::testing {
namespace {

struct SealedRoute {
    const char* name;
    int level;
    std::vector<rk::Vec2> walk;  // waypoints on open ground, each walked to
    rk::Vec2 push;               // then held towards the sealed place
    rk::Rect2 sealed;
    bool shutNow;  // no door open at the start leads there either (the silo door does lead to the silo exit)
};

TEST(SealedWalk, TheOldRoundRoutesStopAtAWall) {
    const SealedRoute routes[] = {
        {"level 6, down the hangar's east side", 6, {{2180, 3500}, {2180, 6700}, {2180, 7300}}, {-1, 1},
         {{500, 7500}, {1500, 2500}}, true},
        {"level 6, off the map's west edge", 6, {{-100, 3200}, {-100, 8000}}, {1, 0}, {{500, 7500}, {1500, 2500}}, true},
        {"level 13, from the interstate", 13, {{8600, 9800}, {1286, 9780}}, {0, 1}, {{1150, 9850}, {270, 260}}, false},
    };
    for (const SealedRoute& r : routes) {
        SCOPED_TRACE(r.name);
        Playthrough pt(r.level);
        if (HasFatalFailure()) return;
        pt.cheat();  // the route's hostiles are not the point
        for (rk::Vec2 w : r.walk) ASSERT_TRUE(pt.walkTo(w, 120));
        pt.holdWalk(r.push);
        pt.step(10);
        pt.holdWalk({});
        pt.step(0.1);
        const rk::Vec2 at = pt.player().position();
        EXPECT_FALSE(r.sealed.contains(at)) << "the player got in, at (" << at.x << ", " << at.y << ")";
        EXPECT_EQ(pt.level().levelCompleted, 0);
        if (r.shutNow) {
            EXPECT_FALSE(pt.canWalkTo(r.sealed.center())) << "and no walk leads there now";
        }
    }
}

}  // namespace
}  // namespace game::testing
