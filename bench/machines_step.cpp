// Cost of the enemy frame per unit for the machine kinds: squads of a riot truck, a tank, a police dog, a legionary,
// a lance leader, a bike cop, a tree ripper with a tree to saw and a comrade they fight, at 160, 800 and 4,000 units at
// the same local density, stepped headless. The per-unit figure should stay flat as the level grows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "support/offline_parts.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/main_game.h"
#include "game/world/tree.h"

namespace {

// Puffs, smoke and afterimages live one frame here, as their own scenes free themselves in play.
class Transient : public rk::Node2D {
public:
    void process(double) override { queueFree(); }
};

struct Squads {
    rk::SceneTree tree;
    game::SceneLibrary library;
    rk::SeededRandom draws{7};
    game::MainGame* level = nullptr;

    explicit Squads(int units) {
        tree.setRandomSource(&draws);
        for (const char* name : {"PepperspraySmoke", "Smoker", "VostrelBlack"}) {
            library.add(name, [] { return std::make_unique<Transient>(); });
        }
        level = tree.root()->addChild(game::testing::offlineLevel(&library));
        level->difficultyRating = 2;
        game::LevelPlayer* p1 = level->player1();
        p1->isHidden = 1;
        struct Member {
            const char* scene;
            int mode;
            rk::Vec2 at;
        };
        static constexpr Member kSquad[] = {
            {"RiotTruck", 55, {0, 0}},          {"EnemyTank", 60, {200, 0}},  {"EnemyCopDog", 58, {0, 150}},
            {"EnemyLegion", 56, {100, 200}},    {"EnemyLegionLeader", 57, {200, 250}},
            {"EnemyBikecop", 43, {300, 100}},   {"EnemyRipper", 59, {0, 300}}, {"NPC", 8, {150, 120}},
        };
        constexpr int kSize = 8, kDepth = 4;
        const int squads = units / kSize;
        p1->setPosition({squads / kDepth * 250.0, kDepth * 250.0});
        for (int g = 0; g < squads; ++g) {
            const rk::Vec2 base{(g / kDepth) * 500.0, (g % kDepth) * 500.0};
            for (const Member& m : kSquad) {
                std::unique_ptr<game::Enemy> u = game::makeEnemy(m.scene);
                u->setPosition(base + m.at);
                u->movementMode = m.mode;
                u->processRegardless = 1;
                game::Enemy* e = level->portal()->addChild(std::move(u));
                e->enemyHealth = e->enemyMaxHealth = 1e12;
                level->registry.add(e->instanceId(), e->enemyType);
            }
            auto t = std::make_unique<game::Tree>();
            t->setName("Tree_" + std::to_string(g));
            t->setPosition(base + rk::Vec2{0, 420});
            level->objTrees.add(level->portal()->addChild(std::move(t))->instanceId());
        }
        for (int i = 0; i < 360; ++i) tree.frame(1.0 / 60);
    }
    ~Squads() { tree.setRandomSource(nullptr); }
};

void BM_MachineFrame(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    Squads squads(units);
    for (auto _ : state) squads.tree.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * units);
    state.counters["ns_per_unit"] = benchmark::Counter(static_cast<double>(units) * state.iterations() * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MachineFrame)->Arg(160)->Arg(800)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
