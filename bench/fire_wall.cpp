// Cost of the fire walls and the highway chase: one move of the fire pool against the number of other bodies in
// the level (it should stay flat), and a frame of level 15 from its real files with the player running east,
// chunk placements, militia vehicles and bike bombers included.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/assets/data_path.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "support/offline_parts.h"
#include "game/level/main_game.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/story/fire_wall.h"
#include "game/story/player_story.h"
#include "game/world/effect_scenes.h"
#include "game/world/prop_scenes.h"
#include "level_with_bodies.h"

namespace {

using namespace game;

constexpr double kDt = 1.0 / 60;

void BM_FirePoolMove(benchmark::State& state) {
    bench::LevelWithBodies l(static_cast<int>(state.range(0)), {3000, 3000},
                             [](SceneLibrary& lib) { registerEffectScenes(lib); });
    std::vector<rk::NodeRef<rk::Node>> fires, smokers;
    for (int i = 0; i < 86; ++i) fires.emplace_back(l.level->portal()->addChildNode(l.library.get("Fires").instance()));
    for (int i = 0; i < 9; ++i) smokers.emplace_back(l.level->portal()->addChildNode(l.library.get("Smoker").instance()));
    rk::SeededRandom random(3);
    int group = 0;
    for (auto _ : state) {
        group = (group + 1) % kFireGroups;
        moveFirePool(FireForm::Wall, {-1000, -1000}, -1200, group, fires, smokers, random);
    }
    state.counters["bodies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FirePoolMove)->Arg(0)->Arg(1000)->Arg(10000);

// Level 15 offline, the player driven east at 400 px/s: each iteration is one frame.
void BM_HighwayChaseFrame(benchmark::State& state) {
    rk::SceneTree tree;
    SceneLibrary library;
    installLevelLoader(library);
    installPlayer(library);
    registerPropScenes(library);
    registerEffectScenes(library);
    installHighwayChunks(library);
    auto scene = game::testing::offlineLevel(&library);
    scene->whatLevel = 15;
    MainGame* level = tree.root()->addChild(std::move(scene));
    auto* player = dynamic_cast<Player*>(level->player1());
    if (!player) {
        state.SkipWithError("no player");
        return;
    }
    tree.frame(kDt);
    for (auto _ : state) {
        player->setPosition(player->position() + rk::Vec2{400 * kDt, 0});
        player->health = 100;
        tree.frame(kDt);
    }
    state.counters["chunks"] = static_cast<double>(player->storyCompleted[20].list.size());
    state.counters["bodies"] = static_cast<double>(level->portal()->childCount());
}
BENCHMARK(BM_HighwayChaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
