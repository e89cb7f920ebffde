// A new player's first seconds: every level the level select offers, on Medium, one and two players, no cheat,
// nobody touching the controls for 15 s. Every player must still be alive; on the highway chase only the chase
// (its fire wall and the rioters it sends up behind the players) may hurt them.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/playthrough/playthrough.h"

namespace game::testing {
namespace {

constexpr double kIdleSeconds = 15;
constexpr int kMedium = 2;
// The chase's wall burns what stands at its front; a player this far ahead of it is out of its reach.
constexpr double kWallReach = 150;
// A unit this close to a player when the player is hurt may be the one that hurt it.
constexpr double kBlowReach = 150;

struct IdleStart {
    int level;
    int players;
};

std::string describe(const IdleStart& c) {
    return "Level" + std::to_string(c.level) + (c.players == 2 ? "TwoPlayers" : "OnePlayer");
}

// The hostiles within 700 px of a player, for the failure message.
std::string nearby(Playthrough& pt, int which) {
    std::ostringstream out;
    for (const rk::NodeRef<Enemy>& e : pt.hostilesNear(700, which)) {
        if (!e) continue;
        const rk::Vec2 d = e->position() - pt.player(which).position();
        out << " type " << e->enemyType << " at " << static_cast<int>(d.length()) << " px;";
    }
    return out.str();
}

class IdleStartTest : public ::testing::TestWithParam<IdleStart> {};

TEST_P(IdleStartTest, EveryPlayerStandingStillIsAliveAfterFifteenSeconds) {
    const IdleStart c = GetParam();
    Playthrough pt(c.level, kMedium, c.players);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(pt.level().enteredPasswordReal) << "no cheat";
    ASSERT_EQ(pt.level().difficultyRating, kMedium);

    // The level's own units; on the chase everything else was sent by it.
    std::set<std::uint64_t> fromLevel;
    for (const rk::NodeRef<Enemy>& e : pt.hostilesNear(1e6)) {
        if (e) fromLevel.insert(e->instanceId());
    }

    std::vector<double> health(static_cast<std::size_t>(c.players) + 1);
    std::vector<std::string> firstHurt(health.size());
    for (int w = 1; w <= c.players; ++w) health[static_cast<std::size_t>(w)] = pt.player(w).health;
    const long frames = static_cast<long>(kIdleSeconds * 60);
    for (long f = 0; f < frames; ++f) {
        pt.frame();
        for (int w = 1; w <= c.players; ++w) {
            const std::size_t i = static_cast<std::size_t>(w);
            Player& p = pt.player(w);
            if (p.health < health[i] && firstHurt[i].empty()) {
                std::ostringstream s;
                s << "player " << w << " first hurt at " << pt.gameTime() << " s (" << health[i] << " -> " << p.health
                  << ") at (" << p.position().x << ", " << p.position().y << "), wall front " << p.fireX << ";"
                  << nearby(pt, w);
                firstHurt[i] = s.str();
                if (c.level == 15) {
                    const bool wall = p.fireX >= p.position().x - kWallReach;
                    bool levelUnit = false;
                    for (const rk::NodeRef<Enemy>& e : pt.hostilesNear(kBlowReach, w)) {
                        if (e && fromLevel.count(e->instanceId())) levelUnit = true;
                    }
                    EXPECT_TRUE(wall || !levelUnit)
                        << "on the chase only the chase hurts a player who stands still: " << firstHurt[i];
                }
            }
            health[i] = p.health;
        }
    }
    for (int w = 1; w <= c.players; ++w) {
        Player& p = pt.player(w);
        if (c.level == 15) continue;  // the chase catches an idle player; what hurt it is checked above
        EXPECT_EQ(p.isDead, 0) << "player " << w << " died: " << firstHurt[static_cast<std::size_t>(w)];
        EXPECT_GT(p.health, 0) << "player " << w << ": " << firstHurt[static_cast<std::size_t>(w)];
    }
}

std::vector<IdleStart> levelSelectStarts() {
    std::vector<IdleStart> out;
    // Level 7 is online only; its button starts level 5.
    for (int players : {1, 2}) {
        for (int level = 1; level <= 20; ++level) {
            if (level != 7) out.push_back({level, players});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(LevelSelect, IdleStartTest, ::testing::ValuesIn(levelSelectStarts()),
                         [](const ::testing::TestParamInfo<IdleStart>& i) { return describe(i.param); });

}  // namespace
}  // namespace game::testing
