// Cost per object of the periodic host update: building it on the host from a level of 10 to 1,000 units near the
// players, and applying it on a client to as many replicas. The per-object figures should stay flat.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"

namespace {

using game::NetJson;

struct HostLevel {
    rk::SceneTree tree;
    game::SceneLibrary library;
    game::Network* net = nullptr;
    game::MainGame* level = nullptr;

    explicit HostLevel(int units) {
        net = tree.root()->addChild(std::make_unique<game::Network>());
        level = tree.root()->addChild(std::make_unique<game::MainGame>(&library));
        net->connectionType = 1;
        net->connectionHeadless = 1;
        for (int k = 0; k < 2; ++k) {
            NetJson r = {{"name", "p"}, {"id", 100000 + k}, {"position", NetJson::array({400, 300})},
                         {"velocity", NetJson::array({0, 0})}, {"gunRotation", 0}, {"weaponEquipped", 1}, {"team", 1}};
            game::Network::add_defaults(r);
            net->totalPlayers.push_back(r);
        }
        for (int i = 0; i < units; ++i) {
            std::unique_ptr<game::Enemy> u = game::makeEnemy("Enemy");
            u->setPosition({static_cast<double>(i % 40) * 20, static_cast<double>(i / 40) * 20});
            u->clientDirection = {12.5, -3};
            game::Enemy* e = level->portal()->addChild(std::move(u));
            level->registry.add(e->instanceId(), e->enemyType);
        }
    }
};

void BM_BuildHostUpdate(benchmark::State& state) {
    HostLevel host(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string update = host.net->buildHostUpdate(*host.level, nullptr);
        bytes = update.size();
        benchmark::DoNotOptimize(update.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildHostUpdate)->Arg(10)->Arg(100)->Arg(1000);

void BM_ApplyHostUpdate(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    HostLevel host(units);
    const auto entries = rk::parseJson(host.net->buildHostUpdate(*host.level, nullptr));

    rk::SceneTree tree;
    game::SceneLibrary library;
    auto* net = tree.root()->addChild(std::make_unique<game::Network>());
    auto* level = tree.root()->addChild(std::make_unique<game::MainGame>(&library));
    net->connectionType = 2;
    for (const auto& e : *entries) {
        const std::int64_t id = rk::getInt(e, "i");
        if (id <= 0) continue;
        auto r = std::make_unique<game::RemoteReplica>();
        r->setName(std::to_string(id));
        level->portal()->addChild(std::move(r));
    }
    for (auto _ : state) {
        net->applyHostUpdate(*entries, *level->portal());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * units);
}
BENCHMARK(BM_ApplyHostUpdate)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
