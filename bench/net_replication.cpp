// Cost per object of the periodic host update: building it on the host from a level of 10 to 1,000 units near the
// players, applying it on a client to as many replicas, and one client frame of that many replicas and avatars.
// The per-object figures should stay flat.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "support/offline_parts.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/replicas/clone_player.h"
#include "game/replicas/enemy_replica.h"

namespace {

using game::NetJson;

struct HostLevel {
    rk::SceneTree tree;
    game::SceneLibrary library;
    game::Network* net = nullptr;
    game::MainGame* level = nullptr;

    explicit HostLevel(int units) {
        net = tree.root()->addChild(std::make_unique<game::Network>());
        level = tree.root()->addChild(game::testing::offlineLevel(&library));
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
    auto* level = tree.root()->addChild(game::testing::offlineLevel(&library));
    net->connectionType = 2;
    for (const auto& e : *entries) {
        const std::int64_t id = rk::getInt(e, "i");
        if (id <= 0) continue;
        auto r = std::make_unique<game::EnemyReplica>();
        r->setName(std::to_string(id));
        r->enemyType = 1;
        level->portal()->addChild(std::move(r));
    }
    for (auto _ : state) {
        net->applyHostUpdate(*entries, *level->portal());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * units);
}
BENCHMARK(BM_ApplyHostUpdate)->Arg(10)->Arg(100)->Arg(1000);

// One client frame of replicas of several kinds (walkers, a dog winding up, a spinning boss, cameras, a laser
// boss) and avatars gliding and sweeping their guns, all fed once and left to their own per-frame work.
void BM_ReplicaAndAvatarFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    rk::SceneTree tree;
    game::SceneLibrary library;
    game::installReplicas(library);
    auto* net = tree.root()->addChild(std::make_unique<game::Network>());
    auto* level = tree.root()->addChild(game::testing::offlineLevel(&library));
    net->connectionType = 2;
    tree.frame(1.0 / 60);
    tree.setPaused(false);
    constexpr int kKinds[] = {1, 5, 58, 50, 13, 9, -1};
    for (int i = 0; i < count; ++i) {
        const bool avatar = i % 8 == 7;
        // Spread out as a level spreads them: the figure is the per-object work, not a pile-up of contacts.
        const rk::Vec2 at{static_cast<double>(i % 32) * 250, static_cast<double>(i / 32) * 250};
        if (avatar) {
            auto a = library.get("ClonePlayer").instanceAs<game::ClonePlayer>();
            a->setName("Player_" + std::to_string(100000 + i));
            a->setPosition(at);
            a->velocity = {20, 10};
            a->timeLeft = 1e9;
            level->portal()->addChild(std::move(a));
            continue;
        }
        auto r = library.get("Clone").instanceAs<game::EnemyReplica>();
        r->setName(std::to_string(4294990000ULL + static_cast<std::uint64_t>(i)));
        r->enemyType = kKinds[i % 7];
        r->timeLeft = 1e9;
        r->velocity = {5, 5};
        r->setPosition(at);
        game::EnemyReplica* added = level->portal()->addChild(std::move(r));
        added->windingUp = 1;
        added->shakeTime = -2.6;
        added->enemyCameraMovedir = {1, 0};
    }
    double sweep = 0;
    for (auto _ : state) {
        sweep = sweep > 170 ? -170 : sweep + 10;
        for (std::size_t k = 0; k < level->portal()->childCount(); ++k) {
            if (auto* a = dynamic_cast<game::ClonePlayer*>(level->portal()->child(k)); a && a->sweepLeft <= 0) {
                a->startGunSweep(sweep, 6.667);
            }
        }
        tree.frame(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReplicaAndAvatarFrame)->Arg(16)->Arg(128)->Arg(1024);

}  // namespace
