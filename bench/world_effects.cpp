// Frame cost of area effects (fire strips, gas clouds, drift smoke) in a level scene, against the number of
// other bodies in the level: the cost per effect should stay flat as the level fills up.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/world/effect_scenes.h"
#include "game/world/effects.h"
#include "game/world/fire.h"
#include "game/world/world_scenes.h"
#include "level_with_bodies.h"

namespace {

using namespace game;

constexpr double kDt = 1.0 / 60;
constexpr int kEffects = 200;

// Units spread over a large map, away from the patch where the effects burn.
struct Level : bench::LevelWithBodies {
    explicit Level(int bodies)
        : LevelWithBodies(bodies, {3000, 3000}, [](SceneLibrary& l) {
              registerWorldScenes(l);
              registerEffectScenes(l);
          }) {}
    rk::Vec2 spot(int i) const { return {-1500.0 + 15.0 * (i % 20), -1500.0 + 15.0 * (i / 20)}; }
};

void report(benchmark::State& state) {
    state.counters["bodies"] = static_cast<double>(state.range(0));
    state.counters["effects"] = kEffects;
}

// The same level without effects: the frame cost that the effect figures include.
void BM_LevelWithoutEffects(benchmark::State& state) {
    Level l(static_cast<int>(state.range(0)));
    for (auto _ : state) l.tree.frame(kDt);
    state.counters["bodies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LevelWithoutEffects)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Fire strips that the fire timer keeps dragging along, as the fire wall does.
void BM_FireStrips(benchmark::State& state) {
    Level l(static_cast<int>(state.range(0)));
    std::vector<Fires*> fires;
    for (int i = 0; i < kEffects; ++i) {
        auto f = l.library.get("Fires").instanceAs<Fires>();
        f->setPosition(l.spot(i));
        fires.push_back(l.level->portal()->addChild(std::move(f)));
    }
    l.tree.frame(kDt);
    double t = 0;
    for (auto _ : state) {
        t += kDt;
        const double dx = 20.0 * (static_cast<int>(t * 4) % 2);
        for (int i = 0; i < kEffects; ++i) fires[static_cast<std::size_t>(i)]->setPosition(l.spot(i) + rk::Vec2{dx, 0});
        l.tree.frame(kDt);
    }
    report(state);
}
BENCHMARK(BM_FireStrips)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Gas clouds growing and fading (long-lived, so none is freed while timed).
void BM_GasClouds(benchmark::State& state) {
    Level l(static_cast<int>(state.range(0)));
    for (int i = 0; i < kEffects; ++i) {
        auto s = l.library.get("Smoke").instanceAs<Smoke>();
        s->whatType = 2;
        s->howLong = 1e9;
        s->theDirection = {0.3, -0.2};
        s->setPosition(l.spot(i));
        l.level->portal()->addChild(std::move(s));
    }
    for (auto _ : state) l.tree.frame(kDt);
    report(state);
}
BENCHMARK(BM_GasClouds)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Endless emitters releasing drift smoke, the steady state of the fire wall's smokers.
void BM_Smokers(benchmark::State& state) {
    Level l(static_cast<int>(state.range(0)));
    for (int i = 0; i < 20; ++i) {
        auto s = l.library.get("Smoker").instanceAs<Smoker>();
        s->howLong = -1;
        s->howRapid = 0.15;
        s->setPosition(l.spot(i * 10));
        l.level->portal()->addChild(std::move(s));
    }
    // Let the puffs reach their steady count (about 20 x 4.5 s / 0.15 s) before timing.
    for (int i = 0; i < 6 * 60; ++i) l.tree.frame(kDt);
    for (auto _ : state) l.tree.frame(kDt);
    state.counters["bodies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Smokers)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
