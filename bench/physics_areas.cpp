// Cost of the area reports as a pile of static bodies grows: every body carries an always-on area that covers its
// neighbours (a flower bomb's trees landing on one spot), and a few dozen of them glide each frame. A frame is the
// gliders' moves plus the world's after-process step. The figure to compare is per_pair: the work per overlap of
// a moving object should not grow with the pile.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/physics/physics_world.h"
#include "game/world/tree.h"
#include "level_with_bodies.h"

namespace {

using namespace rk;

constexpr int kGliders = 80;

struct Pile {
    SceneTree tree;
    std::vector<StaticBody2D*> bodies;
    std::vector<Vec2> homes;
    int frame = 0;

    explicit Pile(int count) {
        std::mt19937 rng(99);
        std::uniform_real_distribution<double> spot(-60.0, 60.0);
        auto* portal = tree.root()->emplaceChild<Node2D>("Portal");
        for (int i = 0; i < count; ++i) {
            auto b = std::make_unique<StaticBody2D>("Tree_" + std::to_string(i));
            b->setPosition({4000 + spot(rng), 4000 + spot(rng)});
            b->emplaceChild<CollisionShape2D>("CollisionShape2D", CircleShape{18});
            auto* near = b->emplaceChild<Area2D>("riparea");
            near->emplaceChild<CollisionShape2D>("CollisionShape2D", CircleShape{40});
            homes.push_back(b->position());
            bodies.push_back(portal->addChild(std::move(b)));
        }
        step();
    }

    // The last kGliders bodies slide back and forth by a few px, as trees still gliding to where they land.
    void step() {
        PhysicsWorld& world = tree.service<PhysicsWorld>();
        world.poll();
        const double dx = (frame++ % 2 == 0) ? 3.0 : -3.0;
        const std::size_t from = bodies.size() > kGliders ? bodies.size() - kGliders : 0;
        for (std::size_t i = from; i < bodies.size(); ++i) bodies[i]->setPosition(bodies[i]->position() + Vec2{dx, 0});
        world.afterProcess(1.0 / 60.0);
    }
};

void BM_AreaPile(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Pile pile(count);
    for (auto _ : state) pile.step();
    const double frames = static_cast<double>(state.iterations());
    state.counters["per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Each glider's body lies in about every area of the pile and its area holds about every body.
    state.counters["per_pair"] = benchmark::Counter(frames * kGliders * count * 2,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AreaPile)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The same pile made of the level's real trees in an offline level scene: a whole frame of the tree, so the trees'
// own areas (rip, fire, alert) are what the figure measures.
struct TreePile {
    bench::LevelWithBodies scene{0, {0, 0}, [](game::SceneLibrary&) {}};
    std::vector<game::Tree*> trees;
    int frame = 0;

    explicit TreePile(int count) {
        std::mt19937 rng(99);
        std::uniform_real_distribution<double> spot(-60.0, 60.0);
        for (int i = 0; i < count; ++i) {
            auto t = std::make_unique<game::Tree>();
            t->treeType = i % 40;
            t->setPosition({4000 + spot(rng), 4000 + spot(rng)});
            trees.push_back(scene.level->portal()->addChild(std::move(t)));
        }
        step();
    }

    void step() {
        const double dx = (frame++ % 2 == 0) ? 3.0 : -3.0;
        const std::size_t from = trees.size() > kGliders ? trees.size() - kGliders : 0;
        for (std::size_t i = from; i < trees.size(); ++i) trees[i]->setPosition(trees[i]->position() + Vec2{dx, 0});
        scene.tree.frame(1.0 / 60);
    }
};

void BM_TreePile(benchmark::State& state) {
    TreePile pile(static_cast<int>(state.range(0)));
    for (auto _ : state) pile.step();
    const double frames = static_cast<double>(state.iterations());
    state.counters["per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TreePile)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
