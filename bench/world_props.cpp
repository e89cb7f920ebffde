// Frame cost of a level full of props (trees, parked cars, pickups, windows): each prop's own frame work and its
// areas, against the number of props; the cost per prop should stay flat as the level fills up.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "support/offline_parts.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/world/breakables.h"
#include "game/world/item.h"
#include "game/world/prop_scenes.h"
#include "game/world/tree.h"
#include "game/world/vehicle_prop.h"

namespace {

using namespace game;

constexpr double kDt = 1.0 / 60;

struct Level {
    rk::SceneTree tree;
    SceneLibrary library;
    MainGame* level = nullptr;

    // `props` of each of four kinds on a grid 80 px apart, from the level's start outward.
    explicit Level(int props) {
        registerPropScenes(library);
        level = tree.root()->addChild(game::testing::offlineLevel(&library));
        for (int i = 0; i < props; ++i) {
            const rk::Vec2 at{-2000.0 + 80.0 * (i % 100), -2000.0 + 320.0 * (i / 100)};
            add<Tree>("tree", at, [i](Tree& t) { t.treeType = i % 43; });
            add<Car>("Car", at + rk::Vec2{0, 80}, [i](Car& c) { c.carType = 1 + i % 5; });
            add<Item>("Item", at + rk::Vec2{0, 160}, [](Item& it) { it.itemType = "pizza"; });
            add<Window>("Window", at + rk::Vec2{0, 240}, [](Window& w) { w.windowType = "RB"; });
        }
        tree.frame(kDt);
    }
    template <class T, class F>
    void add(std::string_view scene, rk::Vec2 at, F setUp) {
        std::unique_ptr<T> t = library.get(scene).instanceAs<T>();
        t->setPosition(at);
        t->setName(std::string(scene) + "_" + std::to_string(t->instanceId()));
        setUp(*t);
        level->portal()->addChild(std::move(t));
    }
};

void BM_LevelOfProps(benchmark::State& state) {
    const int props = static_cast<int>(state.range(0));
    Level l(props);
    for (auto _ : state) l.tree.frame(kDt);
    state.counters["props"] = 4.0 * props;
    state.counters["ns/prop"] = benchmark::Counter(static_cast<double>(state.iterations()) * 4 * props,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelOfProps)->Arg(25)->Arg(250)->Arg(1250)->Unit(benchmark::kMicrosecond);

}  // namespace
