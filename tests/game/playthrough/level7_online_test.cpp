// Level 7, the laser-tag arena, is played online only (its title button starts level 5): a dedicated host and a
// player's program joined over ENet on 127.0.0.1, played through its first wave to the end of the match clock.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "engine/input/input_service.h"
#include "game/enemies/enemy.h"
#include "game/net/net_fixture.h"

namespace game {
namespace {

using testing::Match;

// Live enemies on one of the arena's coloured routes: a laser-tag wave.
int waveEnemies(MainGame& g) {
    int n = 0;
    for (std::size_t i = 0; i < g.portal()->childCount(); ++i) {
        auto* e = dynamic_cast<Enemy*>(g.portal()->child(i));
        if (!e || e->enemyType <= 0 || e->deathStatus != 0 || e->isQueuedForDeletion()) continue;
        for (const char* route : {"PINK", "YELLOW", "PURPLE", "GREEN"}) {
            if (e->pathIndexOld.starts_with(route)) ++n;
        }
    }
    return n;
}

TEST(Playthrough, Level7) {
    // Capture the flag, 75 s on the clock.
    Match match(7, 2, {"TIME=75"});
    ASSERT_NE(match.host->level(), nullptr);
    ASSERT_EQ(match.host->level()->whatLevel, 7);
    testing::Machine& c = match.join();
    ASSERT_NE(c.player(), nullptr);
    ASSERT_EQ(c.level()->whatLevel, 7);

    // The joined player walks on its own keys.
    rk::InputService& keys = rk::InputService::of(c.tree);
    const rk::Vec2 from = c.player()->position();
    keys.injectKey(SDLK_d, true);
    match.stepFor(1);
    keys.injectKey(SDLK_d, false);
    match.stepFor(0.1);
    EXPECT_GT(c.player()->position().x, from.x + 50) << "level 7: the client's player walks";

    // A laser-tag wave one minute in, then the end of the match on both machines.
    MainGame& host = *match.host->level();
    EXPECT_EQ(waveEnemies(host), 0);
    EXPECT_TRUE(match.stepUntil([&] { return waveEnemies(host) > 0; }, 65)) << "level 7: the first laser-tag wave";
    const auto ended = [&] { return c.net().gameComplete == 1 && c.level() && c.level()->serverHighScores.get(); };
    EXPECT_TRUE(match.stepUntil(ended, 70)) << "level 7: the match's end and its scoreboard on the client";
    EXPECT_EQ(match.host->net().gameComplete, 1);
}

}  // namespace
}  // namespace game
