// Cost of the level scene's hot calls: the HUD refresh (several per frame), gathering its screen for drawing, and
// registry churn at level sizes.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "support/offline_parts.h"
#include "game/level/main_game.h"

namespace {

void BM_UpdateHud(benchmark::State& state) {
    rk::SceneTree tree;
    game::SceneLibrary library;
    auto* level = tree.root()->addChild(game::testing::offlineLevel(&library));
    game::LevelPlayer* p = level->player1();
    p->ammoBricks = 20;
    p->weaponEquipped = 3;
    p->policeStatus = 3;
    int health = 0;
    for (auto _ : state) {
        p->health = 10 + (health++ % 90);
        level->updateHUD();
    }
}
BENCHMARK(BM_UpdateHud);

// Gathering and ordering what one frame draws of a level scene: the HUD over the world, panels closed
// (arg 0) or the pause menu and help panel open (arg 1).
void BM_GatherLevelScreen(benchmark::State& state) {
    rk::DisplayConfig config;
    config.backend = rk::DisplayBackend::Null;
    auto display = rk::Display::create(config);
    rk::Renderer renderer(*display);
    rk::SceneTree tree;
    game::SceneLibrary library;
    auto* level = tree.root()->addChild(game::testing::offlineLevel(&library));
    level->player1()->ammoBricks = 20;
    level->updateHUD();
    if (state.range(0) != 0) {
        level->showMenu();
        level->showHelpMenu();
    }
    for (auto _ : state) {
        renderer.collect(tree);
        benchmark::DoNotOptimize(renderer.drawOrder().size());
    }
    state.counters["items"] = static_cast<double>(renderer.drawOrder().size());
}
BENCHMARK(BM_GatherLevelScreen)->Arg(0)->Arg(1);

// Removing one character from the middle of a registry of `n` and entering a new one.
void BM_RegistryChurn(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    game::ObjectRegistry reg;
    const std::uint64_t base = std::uint64_t{1} << 32;
    for (std::uint64_t i = 0; i < n; ++i) reg.add(base + i, 1, static_cast<game::LevelId>(i));
    std::uint64_t next = base + n;
    for (auto _ : state) {
        const game::InstanceId victim = reg.objIndexID[reg.size() / 2];
        reg.remove(victim);
        reg.add(next++, -1);
    }
}
BENCHMARK(BM_RegistryChurn)->Arg(100)->Arg(1000)->Arg(5000);

}  // namespace
