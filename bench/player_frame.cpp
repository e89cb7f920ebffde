// Frame cost of a local player walking, driving and shooting among a level's walls, against the same frame
// without the player: the player's share must not grow with the number of bodies in the level.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/physics/collision_shape_2d.h"
#include "game/player/player.h"
#include "support/offline_player_parts.h"

namespace {

using namespace game;

constexpr double kDt = 1.0 / 60;

// A level of `walls` static boxes on a 20000 x 20000 map, with a street kept free around the player's loop.
rk::Node2D* buildLevel(rk::SceneTree& tree, int walls) {
    auto* portal = tree.root()->emplaceChild<rk::Node2D>("Portal");
    for (int i = 0; i < walls; ++i) {
        const double x = (i * 7919) % 20000;
        const double y = (i * 104729) % 20000;
        if (x > 9000 && x < 11000 && y > 9000 && y < 11000) continue;
        auto* wall = portal->emplaceChild<rk::StaticBody2D>("tilemap" + std::to_string(i));
        wall->emplaceChild<rk::CollisionShape2D>("Shape", rk::RectangleShape{{30, 30}});
        wall->setPosition({x, y});
    }
    return portal;
}

struct Scene {
    rk::SceneTree tree;
    ScriptedController pad;
    // The parts an offline player with no level scene above it answers with.
    game::testing::OfflinePlayerLevel level;
    game::testing::OfflinePlayerShell shell;
    game::testing::OfflinePlayerNetwork network;
    Player* p = nullptr;
    int frame = 0;

    Scene(int walls, bool withPlayer) {
        rk::Node2D* portal = buildLevel(tree, walls);
        if (withPlayer) {
            auto player = std::make_unique<Player>();
            player->setController(&pad);
            player->setLevel(&level);
            player->setShell(&shell);
            player->setNetwork(&network);
            player->setPosition({10000, 10000});
            p = portal->addChild(std::move(player));
        }
        tree.frame(kDt);
    }
    // A square loop, a quarter every second.
    void step() {
        static constexpr Act kWay[4] = {Act::Right, Act::Down, Act::Left, Act::Up};
        if (frame % 60 == 0) {
            pad.releaseAll();
            pad.hold(kWay[(frame / 60) % 4]);
            pad.hold(Act::ShootRight);
        }
        ++frame;
        tree.frame(kDt);
    }
};

void BM_LevelFrameWithoutPlayer(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)), false);
    for (auto _ : state) s.step();
    state.counters["walls"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LevelFrameWithoutPlayer)->Arg(0)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWalkingAndShooting(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)), true);
    for (auto _ : state) s.step();
    state.counters["walls"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LevelFrameWalkingAndShooting)->Arg(0)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameDriving(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)), true);
    if (state.range(1) == kTank) {
        s.p->becomeTank("5", "5");
    } else {
        s.p->boardVehicle(static_cast<int>(state.range(1)), "right");
    }
    for (auto _ : state) s.step();
    state.counters["walls"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LevelFrameDriving)
    ->Args({2000, kGolfCart})
    ->Args({20000, kGolfCart})
    ->Args({20000, kTank})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
