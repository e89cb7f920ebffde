// Frame cost of the scene tree (process, timers, tweens, spawn churn) and of its hot lookups.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"

namespace {

using namespace rk;

constexpr double kDt = 1.0 / 60;

// A level unit: moves a little each frame and reads its global position, as bodies and sprites do.
struct Unit : Node2D {
    using Node2D::Node2D;
    double sum = 0;
    void process(double dt) override {
        setPosition(position() + Vec2{dt, 0});
        sum += globalPosition().x;
    }
};

// Ten nodes per unit: the unit, six drawn parts, a running repeating timer, a stopped one and a plain node.
void buildLevel(SceneTree& tree, int nodes, int* timeouts) {
    Node* portal = tree.root()->emplaceChild<Node2D>("MainGame")->emplaceChild<Node2D>("GamePortal");
    for (int u = 0; u < nodes / 10; ++u) {
        auto* unit = portal->emplaceChild<Unit>("Enemy_" + std::to_string(u));
        for (int p = 0; p < 6; ++p) unit->emplaceChild<Node2D>();
        auto* ai = unit->emplaceChild<Timer>("AITimer");
        ai->timeout.connect(unit, "_on_AITimer_timeout", [timeouts] { ++*timeouts; });
        ai->start(0.25 + 0.001 * (u % 100));
        unit->emplaceChild<Timer>("deathTimer")->setOneShot(true);
        unit->emplaceChild<Node>("audio");
    }
}

void BM_FrameProcessAndTimers(benchmark::State& state) {
    SceneTree tree;
    int timeouts = 0;
    buildLevel(tree, static_cast<int>(state.range(0)), &timeouts);
    tree.frame(kDt);
    for (auto _ : state) tree.frame(kDt);
    state.counters["nodes"] = static_cast<double>(state.range(0));
    state.counters["timeouts/frame"] =
        benchmark::Counter(static_cast<double>(timeouts) / static_cast<double>(tree.frameCount()));
}
BENCHMARK(BM_FrameProcessAndTimers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same level while paused with a menu branch running: the stopped nodes cost only the skip.
void BM_FramePaused(benchmark::State& state) {
    SceneTree tree;
    int timeouts = 0;
    buildLevel(tree, static_cast<int>(state.range(0)), &timeouts);
    auto* menu = tree.root()->emplaceChild<Node>("Menu");
    menu->setPauseMode(PauseMode::Process);
    menu->emplaceChild<Unit>("Cursor");
    tree.setPaused(true);
    tree.frame(kDt);
    for (auto _ : state) tree.frame(kDt);
}
BENCHMARK(BM_FramePaused)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One bullet spawned and one freed every frame: the order is rebuilt each frame.
void BM_FrameWithSpawnChurn(benchmark::State& state) {
    SceneTree tree;
    int timeouts = 0;
    buildLevel(tree, static_cast<int>(state.range(0)), &timeouts);
    Node* portal = tree.root()->getNode("MainGame/GamePortal");
    std::vector<NodeRef<Node>> bullets;
    tree.frame(kDt);
    std::size_t next = 0;
    for (auto _ : state) {
        bullets.emplace_back(portal->emplaceChild<Unit>());
        if (bullets.size() > 20) {
            if (Node* old = bullets[next].get()) old->queueFree();
            ++next;
        }
        tree.frame(kDt);
    }
}
BENCHMARK(BM_FrameWithSpawnChurn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The order rebuild alone, as after any change of structure.
void BM_FrameWithOrderRebuild(benchmark::State& state) {
    SceneTree tree;
    int timeouts = 0;
    buildLevel(tree, static_cast<int>(state.range(0)), &timeouts);
    tree.frame(kDt);
    for (auto _ : state) {
        tree.invalidateOrder();
        tree.frame(kDt);
    }
}
BENCHMARK(BM_FrameWithOrderRebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Many running tweens, each on its own node.
void BM_FrameTweens(benchmark::State& state) {
    SceneTree tree;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* sprite = tree.root()->emplaceChild<Node2D>();
        auto* tween = sprite->emplaceChild<Tween>();
        tween->interpolatePosition(sprite, {0, 0}, {100, 100}, 1e9, Transition::Quad, Ease::Out);
        tween->interpolateModulate(sprite, Color{1, 1, 1, 1}, Color{1, 0, 0, 1}, 1e9);
        tween->start();
    }
    tree.frame(kDt);
    for (auto _ : state) tree.frame(kDt);
}
BENCHMARK(BM_FrameTweens)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FindChildAmongMany(benchmark::State& state) {
    SceneTree tree;
    Node* portal = tree.root()->emplaceChild<Node>("Portal");
    std::vector<std::string> names;
    for (int i = 0; i < state.range(0); ++i) {
        names.push_back("Item_" + std::to_string(4294967296ull + static_cast<unsigned>(i)));
        portal->emplaceChild<Node>(names.back());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(portal->findChild(names[i]));
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_FindChildAmongMany)->Arg(500);

void BM_GlobalTransformDepth6(benchmark::State& state) {
    SceneTree tree;
    Node* n = tree.root();
    for (int d = 0; d < 6; ++d) {
        auto* c = n->emplaceChild<Node2D>();
        c->setPosition({1.0 * d, 2.0});
        c->setRotationDegrees(10.0 * d);
        n = c;
    }
    auto* leaf = static_cast<Node2D*>(n);
    for (auto _ : state) benchmark::DoNotOptimize(leaf->globalTransform());
}
BENCHMARK(BM_GlobalTransformDepth6);

void BM_InstanceFromId(benchmark::State& state) {
    SceneTree tree;
    std::vector<NodeRef<Node2D>> refs;
    for (int i = 0; i < 10000; ++i) refs.emplace_back(tree.root()->emplaceChild<Node2D>());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(refs[i].get());
        i = (i + 1) % refs.size();
    }
}
BENCHMARK(BM_InstanceFromId);

}  // namespace
