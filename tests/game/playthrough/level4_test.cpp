// Level 4 played on the real program: the climb through the capitol grounds' four stages, the march, the zombie
// town and the waves near the top, then the capitol's door into the second half.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/playthrough/playthrough.h"

namespace game {
namespace {

using testing::Playthrough;

TEST(Playthrough, Level4) {
    Playthrough pt(4);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.step(0.5);
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 10, "the intro"));
    pt.cheat();
    const auto slot = [&](int n) { return pt.player().storyCompleted[static_cast<std::size_t>(n)].value; };

    // Up the grounds, one waypoint per stage: the march sets off, the zombie town fills.
    struct Waypoint {
        rk::Vec2 at;
        int stage;
    };
    for (const Waypoint& w : {Waypoint{{2430, 9000}, 1}, Waypoint{{2430, 7500}, 2}, Waypoint{{1500, 6500}, 2},
                              Waypoint{{2430, 5500}, 3}, Waypoint{{2430, 4400}, 4}}) {
        pt.teleport(w.at);
        pt.step(0.5);
        EXPECT_EQ(pt.player().stageWhich, w.stage) << "at (" << w.at.x << ", " << w.at.y << ")";
    }
    EXPECT_EQ(slot(0), 1) << "the march";
    EXPECT_EQ(slot(1), 1) << "the zombie town";

    // Near the top the wave timer brings the last stage in.
    pt.teleport({2430, 3000});
    ASSERT_TRUE(pt.runUntil([&] { return slot(2) == 1; }, 2, "the wave timer near the top"));
    const auto waveIn = [&] {
        for (const RegistryEntry& e : pt.level().registry.entries()) {
            if (e.mapId == 40187) return true;  // the first of the plaza's wave
        }
        return false;
    };
    EXPECT_FALSE(waveIn());
    while (!waveIn() && pt.gameTime() < 60) pt.fightNearby(500, 1);
    EXPECT_TRUE(waveIn()) << "the plaza's wave came in";

    // The capitol's door ends the first half; the newspaper leads into the second.
    pt.teleport({3000, 2100});
    ASSERT_TRUE(pt.useDoorAt({3000, 1860}));
    pt.expectNextHalf(5);
    EXPECT_EQ(pt.level().whatLevel, 5);
}

}  // namespace
}  // namespace game
