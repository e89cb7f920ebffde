// A new player's first seconds: every level the level select offers, on Medium, one and two players, no cheat,
// nobody touching the controls for 15 s. Every player must still be alive; on the highway chase only the chase
// (its fire wall and the rioters it sends up behind the players) may hurt them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/data_path.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/playthrough/playthrough.h"
#include "level_reach.h"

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

// The hostiles within 700 px of a player and where each stood when the level started, for the failure message.
std::string nearby(Playthrough& pt, int which, const std::map<std::uint64_t, rk::Vec2>& fromLevel) {
    std::ostringstream out;
    for (const rk::NodeRef<Enemy>& e : pt.hostilesNear(700, which)) {
        if (!e) continue;
        const rk::Vec2 d = e->position() - pt.player(which).position();
        out << " type " << e->enemyType << " at " << static_cast<int>(d.length()) << " px";
        if (auto it = fromLevel.find(e->instanceId()); it != fromLevel.end()) {
            out << " (from (" << it->second.x << ", " << it->second.y << "))";
        }
        out << ";";
    }
    return out.str();
}

// Stands every player still for 15 s from where the level put them and checks what the idle start allows.
void standStill(Playthrough& pt, const IdleStart& c) {
    ASSERT_FALSE(pt.level().enteredPasswordReal) << "no cheat";
    ASSERT_EQ(pt.level().difficultyRating, kMedium);
    // The level's own units; on the chase everything else was sent by it.
    std::map<std::uint64_t, rk::Vec2> fromLevel;
    for (const rk::NodeRef<Enemy>& e : pt.hostilesNear(1e6)) {
        if (e) fromLevel.emplace(e->instanceId(), e->position());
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
                  << nearby(pt, w, fromLevel);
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

class IdleStartTest : public ::testing::TestWithParam<IdleStart> {};

TEST_P(IdleStartTest, EveryPlayerStandingStillIsAliveAfterFifteenSeconds) {
    const IdleStart c = GetParam();
    Playthrough pt(c.level, kMedium, c.players);
    if (HasFatalFailure()) return;
    standStill(pt, c);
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

// Levels that draw their start among numbered start points: each point, found by trying seeds, is stood on.
struct RandomStart {
    IdleStart start;
    int choices;  // the draw is among STARTPOSITION1 to this
};

class RandomStartTest : public ::testing::TestWithParam<RandomStart> {};

TEST_P(RandomStartTest, EveryStartTheLevelCanDrawIsSurvivedStandingStill) {
    const RandomStart r = GetParam();
    reach::LevelLayout layout;
    std::vector<std::string> problems;
    ASSERT_TRUE(reach::readLevelLayout(rk::dataRoot() / "levels", r.start.level, layout, problems));
    std::map<int, rk::Vec2> points;
    for (const auto& [name, at] : layout.starts) {
        if (name.size() == 14) points[name[13] - '0'] = at;
    }
    std::set<int> stood;
    for (std::uint64_t seed = 1; seed <= 300 && static_cast<int>(stood.size()) < r.choices; ++seed) {
        Playthrough pt(r.start.level, kMedium, r.start.players, seed);
        if (HasFatalFailure()) return;
        const rk::Vec2 at = pt.player(1).position();
        int drawn = 0;
        for (const auto& [k, p] : points) {
            if ((p - at).length() < 60) drawn = k;
        }
        ASSERT_GE(drawn, 1) << "seed " << seed << ": player 1 starts at (" << at.x << ", " << at.y
                            << "), at none of the numbered start points";
        ASSERT_LE(drawn, r.choices) << "seed " << seed << ": a start point outside the draw";
        if (!stood.insert(drawn).second) continue;
        SCOPED_TRACE("STARTPOSITION" + std::to_string(drawn) + ", seed " + std::to_string(seed));
        standStill(pt, r.start);
    }
    EXPECT_EQ(static_cast<int>(stood.size()), r.choices) << "not every start point was drawn";
}

// Offline draws: level 10 among its first six points, 12 among four, 13 among seven, 19 between its two gates.
INSTANTIATE_TEST_SUITE_P(DrawnStarts, RandomStartTest,
                         ::testing::Values(RandomStart{{10, 1}, 6}, RandomStart{{12, 1}, 4}, RandomStart{{13, 1}, 7},
                                           RandomStart{{19, 1}, 2}, RandomStart{{10, 2}, 6}, RandomStart{{12, 2}, 4},
                                           RandomStart{{13, 2}, 7}, RandomStart{{19, 2}, 2}),
                         [](const ::testing::TestParamInfo<RandomStart>& i) { return describe(i.param.start); });

}  // namespace
}  // namespace game::testing
