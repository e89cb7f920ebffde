// Level 1 from its real files with the real enemy script, player, story and bricks, run headless for ten minutes
// of game time while player 1 tours the level and throws at what comes near: units move, fight and die, and the
// registry stays in line with the live units every second.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "support/stand_in_objects.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/level_fakes.h"
#include "game/level/main_game.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player_scene.h"
#include "game/story/player_story.h"
#include "game/world/world_scenes.h"

namespace game {
namespace {

using testing::LevelFixture;

// The real links, counting the blows that land on players.
struct CountingLinks : GameEnemyLinks {
    int playerHits = 0;
    void gotHit(LevelPlayer& player, std::string_view byWhat, rk::Node* attacker, rk::Vec2 push) override {
        ++playerHits;
        GameEnemyLinks::gotHit(player, byWhat, attacker, push);
    }
};

struct LevelOneSoak {
    LevelFixture f;
    rk::SeededRandom draws{7};
    CountingLinks links;
    MainGame* level = nullptr;

    LevelOneSoak() {
        // Every draw of the run (units, story, loader, bricks) from one seeded source.
        f.tree.setRandomSource(&draws);
        f.beforeReady = [this](MainGame& g) {
            links.attach(g);
            g.setEnemyLinks(&links);
            g.setRandom(&draws);
        };
        installLevelLoader(f.library);
        f.reader = &f.shippedFiles;
        installPlayer(f.library);
        registerWorldScenes(f.library);
        registerEnemyScenes(f.library);
        testing::addStandIns(f.library);
        level = f.open(1);
    }
    ~LevelOneSoak() {
        level->queueFree();
        f.tree.frame(1.0 / 60);
        f.tree.setRandomSource(nullptr);
    }

    // Every registered id names a live node, and every live unit under the portal is registered.
    std::string registryProblems() const {
        std::string problems;
        for (const RegistryEntry& e : level->registry.entries()) {
            if (!rk::instanceFromId(e.id)) problems += "registered but gone: " + std::to_string(e.id) + "\n";
        }
        rk::Node2D* portal = level->portal();
        for (std::size_t i = 0; i < portal->childCount(); ++i) {
            Enemy* u = asEnemy(portal->child(i));
            if (u && !u->isQueuedForDeletion() && !level->registry.contains(u->instanceId())) {
                problems += "live but unregistered: " + u->name() + "\n";
            }
        }
        return problems;
    }

    // Player 1 throws at the nearest standing hostile within 120 px.
    bool throwAtNearest() {
        LevelPlayer* p = level->player1();
        Enemy* best = nullptr;
        double bestD = 120.0 * 120.0;
        for (const RegistryEntry& e : level->registry.entries()) {
            Enemy* u = asEnemy(rk::instanceFromId(e.id));
            if (!u || u->enemyType <= 0 || u->deathStatus != 0 || u->isQueuedForDeletion()) continue;
            const double d = u->position().distanceSquaredTo(p->position());
            if (d < bestD) bestD = d, best = u;
        }
        if (!best) return false;
        best->gotShot("brick", (best->position() - p->position()).normalized(), 0);
        return true;
    }
};

TEST(LevelOneEnemies, TenMinutesHeadlessWithUnitsMovingFightingAndDying) {
    LevelOneSoak s;
    LevelPlayer* p1 = s.level->player1();
    ASSERT_NE(p1, nullptr);
    const std::size_t placed = s.level->registry.size();
    ASSERT_GE(placed, 30u);
    int units = 0;
    for (const RegistryEntry& e : s.level->registry.entries()) units += asEnemy(rk::instanceFromId(e.id)) != nullptr;
    EXPECT_EQ(static_cast<std::size_t>(units), placed) << "every character of the file is a real unit";

    // The tour: where player 1 stands, from which second.
    const std::pair<int, rk::Vec2> tour[] = {{0, {1390, 3350}},   {40, {3300, 2480}},  {80, {5600, 1500}},
                                             {160, {6700, 6400}}, {240, {4400, 1100}}, {320, {2200, 1800}},
                                             {400, {5800, 1400}}, {480, {6700, 6400}}};
    std::map<std::uint64_t, rk::Vec2> firstSeen;
    std::set<std::uint64_t> moved, hurtFriends, everSeen, attacked;
    int thrown = 0;
    for (int second = 0; second < 600; ++second) {
        for (const auto& [at, where] : tour) {
            if (at == second) p1->setPosition(where);
        }
        for (int frame = 0; frame < 60; ++frame) {
            p1->health = 100;  // the touring player takes its blows but never falls
            s.f.tree.frame(1.0 / 60);
            if (frame == 0 && second % 2 == 0 && second > 6 && s.throwAtNearest()) ++thrown;
        }
        ASSERT_EQ(s.registryProblems(), "") << "at " << second << " s";
        for (const RegistryEntry& e : s.level->registry.entries()) {
            Enemy* u = asEnemy(rk::instanceFromId(e.id));
            if (!u) continue;
            everSeen.insert(e.id);
            auto [it, fresh] = firstSeen.emplace(e.id, u->position());
            if (!fresh && it->second.distanceSquaredTo(u->position()) > 100) moved.insert(e.id);
            if (u->enemyType < 0 && u->enemyHealth < u->enemyMaxHealth) hurtFriends.insert(e.id);
            if (u->enemyActivity == 1) attacked.insert(e.id);
        }
    }
    // Units walked, the player's bricks killed and were credited, and units hurt one another.
    EXPECT_GE(moved.size(), 20u);
    EXPECT_GE(thrown, 10);
    EXPECT_GE(p1->statsTotalDead, 10);
    EXPECT_LT(s.level->registry.size(), everSeen.size()) << "the dead left the registry";
    EXPECT_GE(attacked.size(), 3u) << "units closed in to strike";
    EXPECT_GT(s.links.playerHits + static_cast<int>(hurtFriends.size()), 0)
        << "blows landed on the player or on comrades, nurses and bystanders";
}

}  // namespace
}  // namespace game
