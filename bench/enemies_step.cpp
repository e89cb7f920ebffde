// Cost of the enemy frame per unit: a level of 200, 1,000 and 5,000 units at the same local density (rioters,
// police on patrol, comrades holding their ground and bystanders in mixed groups), every unit running every frame, stepped
// headless. The per-unit figure should stay flat as the level grows.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/main_game.h"
#include "support/offline_parts.h"

namespace {

struct Crowd {
    rk::SceneTree tree;
    game::SceneLibrary library;
    rk::SeededRandom draws{42};
    game::MainGame* level = nullptr;

    explicit Crowd(int units) {
        tree.setRandomSource(&draws);
        level = tree.root()->addChild(game::testing::offlineLevel(&library));
        level->difficultyRating = 2;
        // Police fight rioters at this status; the hidden player draws no chasers, so groups stay where they are.
        game::LevelPlayer* p1 = level->player1();
        p1->policeStatus = 2;
        p1->isHidden = 1;
        // A small beat for the police: two points apart, walked from wherever each unit starts.
        for (int k = 0; k < 5; ++k) {
            const std::string name = "BEAT" + std::to_string(k);
            level->paths.append(name, "PATH_RELATIVE", {k * 10 + 1, k * 10 + 2, {0, 0}, 0, ""});
            level->paths.append(name, "PATH_RELATIVE", {k * 10 + 2, k * 10 + 1, {80, 40}, 0, ""});
        }
        // Groups of four 160 px apart in a band four groups deep that grows in length with the count: every group
        // has the same neighbourhood at every level size (a square would give small levels more edge).
        static constexpr const char* kGroup[] = {"Enemy", "EnemyCop", "NPC", "NPC_Liberal"};
        constexpr int kDepth = 4;
        p1->setPosition({units / 4.0 / kDepth * 80.0, kDepth * 80.0});
        for (int i = 0; i < units; ++i) {
            const int g = i / 4, m = i % 4;
            const rk::Vec2 at{(g / kDepth) * 160.0 + (m % 2) * 40, (g % kDepth) * 160.0 + (m / 2) * 40};
            std::unique_ptr<game::Enemy> u = game::makeEnemy(kGroup[m]);
            u->setPosition(at);
            u->processRegardless = 1;
            if (m == 1) u->movementMode = 4, u->pathIndexOld = "BEAT4";
            if (m == 2) u->movementMode = 8;
            if (m == 3) u->movementMode = 15;
            game::Enemy* e = level->portal()->addChild(std::move(u));
            // Nobody dies, so the count holds for the whole run.
            e->enemyHealth = e->enemyMaxHealth = 1e12;
            level->registry.add(e->instanceId(), e->enemyType);
        }
        // Past the first decisions and the first blows.
        for (int i = 0; i < 360; ++i) tree.frame(1.0 / 60);
    }
    ~Crowd() { tree.setRandomSource(nullptr); }
};

void BM_EnemyFrame(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    const std::size_t heapBefore = mallinfo2().uordblks;
    Crowd crowd(units);
    const std::size_t heapAfter = mallinfo2().uordblks;
    for (auto _ : state) crowd.tree.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * units);
    state.counters["heap_bytes_per_unit"] = static_cast<double>(heapAfter - heapBefore) / units;
    state.counters["tickers_per_unit"] = static_cast<double>(crowd.tree.tickerCount()) / units;
    state.counters["ns_per_unit"] = benchmark::Counter(static_cast<double>(units) * state.iterations() * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The crowd evolves as it fights: every size is timed over the same stretch of game time (frames 361 to 600).
BENCHMARK(BM_EnemyFrame)->Arg(200)->Arg(1000)->Arg(5000)->Iterations(240)->Unit(benchmark::kMillisecond);

}  // namespace
