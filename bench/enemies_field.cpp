// Cost of the field kinds' frame per unit: cameras sweeping, drones bobbing, posted riot cops and banners, in
// levels of 200, 1,000 and 5,000 units at the same density, stepped headless; the figure should stay flat.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "support/offline_parts.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/main_game.h"

namespace {

struct Watchers {
    rk::SceneTree tree;
    game::SceneLibrary library;
    rk::SeededRandom draws{7};
    game::MainGame* level = nullptr;

    explicit Watchers(int units) {
        tree.setRandomSource(&draws);
        auto scene = game::testing::offlineLevel(&library);
        scene->setRandom(&draws);
        level = tree.root()->addChild(std::move(scene));
        game::LevelPlayer* p1 = level->player1();
        // A row of posts 200 px apart; the player stands in the middle of it, so some units watch and most sweep.
        p1->setPosition({units * 50.0, 100});
        for (int i = 0; i < units; ++i) {
            static constexpr const char* kKinds[] = {"EnemyCamera", "EnemyDrone", "EnemyRiotCop", "EnemyBanner"};
            std::unique_ptr<game::Enemy> u = game::makeEnemy(kKinds[i % 4]);
            const rk::Vec2 at{i * 200.0 / 4, (i % 4) * 150.0};
            u->setPosition(at);
            u->processRegardless = 1;
            switch (i % 4) {
                case 0: u->enemyDroneStatus = 2; break;
                case 1: u->movementMode = 18; break;
                case 2: u->var6 = -5, u->var7 = at, u->var8 = 5; break;
                default: u->bannerType = 3, u->bannerHolders = "NONE", u->movementMode = 0; break;
            }
            game::Enemy* e = level->portal()->addChild(std::move(u));
            e->enemyHealth = e->enemyMaxHealth = 1e12;
            level->registry.add(e->instanceId(), e->enemyType);
        }
        for (int i = 0; i < 120; ++i) tree.frame(1.0 / 60);
    }
    ~Watchers() {
        tree.setRandomSource(nullptr);
    }
};

void BM_FieldFrame(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    Watchers level(units);
    for (auto _ : state) level.tree.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * units);
    state.counters["ns_per_unit"] = benchmark::Counter(static_cast<double>(units) * state.iterations() * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FieldFrame)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
