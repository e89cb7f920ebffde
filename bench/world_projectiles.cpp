// Frame cost of projectiles in flight (bullets and thrown objects) in a level scene, against the number of other
// bodies in the level: the cost per projectile should stay flat as the level fills up.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/world/brick.h"
#include "game/world/bullet.h"
#include "game/world/world_scenes.h"
#include "level_with_bodies.h"

namespace {

using namespace game;

constexpr double kDt = 1.0 / 60;
constexpr int kProjectiles = 200;

// Far props spread over a large map, away from the corridor the projectiles use.
struct Level : bench::LevelWithBodies {
    explicit Level(int bodies) : LevelWithBodies(bodies, {1000, 1000}, registerWorldScenes) {}
};

// The same level with nothing in flight: the frame cost that the projectile figures include.
void BM_LevelWithoutProjectiles(benchmark::State& state) {
    Level l(static_cast<int>(state.range(0)));
    for (auto _ : state) l.tree.frame(kDt);
    state.counters["bodies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LevelWithoutProjectiles)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Bullets sweeping back and forth across player 1's box, none created or freed while timed (a run stays within
// their 20 s of life).
void BM_BulletsInFlight(benchmark::State& state) {
    Level l(static_cast<int>(state.range(0)));
    std::vector<rk::NodeRef<Bullet>> shots;
    for (int i = 0; i < kProjectiles; ++i) {
        auto b = l.library.get("Bullet").instanceAs<Bullet>();
        b->theDirection = {700, 0};
        b->setPosition({-380.0 + 3.0 * i, -390.0 + 3.9 * i});
        shots.emplace_back(l.level->portal()->addChild(std::move(b)));
    }
    for (auto _ : state) {
        l.tree.frame(kDt);
        for (auto& s : shots) {
            Bullet* b = s.get();
            if (!b) continue;
            if ((b->position().x > 380 && b->theDirection.x > 0) || (b->position().x < -380 && b->theDirection.x < 0)) {
                b->theDirection = -b->theDirection;
            }
        }
    }
    int alive = 0;
    for (auto& s : shots) alive += s ? 1 : 0;
    state.counters["bodies"] = static_cast<double>(state.range(0));
    state.counters["alive"] = alive;
    state.counters["ns/projectile"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kProjectiles, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletsInFlight)->Arg(0)->Arg(1000)->Arg(10000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Thrown objects, each landed one replaced by a fresh throw: flight, landing and creation together.
void BM_ThrowsInFlight(benchmark::State& state) {
    Level l(static_cast<int>(state.range(0)));
    std::vector<rk::NodeRef<Brick>> throws(kProjectiles);
    int n = 0;
    for (auto _ : state) {
        // Keep every slot flying: a landed object is replaced by a fresh throw.
        for (auto& t : throws) {
            if (t && t->brickStatus == 0) continue;
            auto b = l.library.get("Brick").instanceAs<Brick>();
            const double y = -380.0 + 3.7 * (n++ % 200);
            b->setPosition({-300, y});
            b->targetPosition = {300, y};
            t = l.level->portal()->addChild(std::move(b));
        }
        l.tree.frame(kDt);
    }
    state.counters["bodies"] = static_cast<double>(state.range(0));
    state.counters["ns/projectile"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kProjectiles, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThrowsInFlight)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
