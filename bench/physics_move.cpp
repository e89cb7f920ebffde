// Cost of moveAndSlide per body as the level fills: 100, 1,000 and 10,000 bodies at the same local density
// (10,000 on 8000 x 8000 px), with static map tiles and pickup areas in the same grid. A frame is every body's
// move plus the world's after-process step (area reports); the tree's own walk over its nodes is left out.
// The figure to compare is per_body: at 10,000 bodies it should stay within twice the figure at 100.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/physics/physics_world.h"

namespace {

using namespace rk;

constexpr double kDt = 1.0 / 60.0;

struct Level {
    SceneTree tree;
    Node2D* portal = nullptr;
    std::vector<KinematicBody2D*> bodies;
    std::vector<Vec2> velocities;

    explicit Level(int count) {
        const double side = 80.0 * std::sqrt(static_cast<double>(count));
        std::mt19937 rng(1234);
        std::uniform_real_distribution<double> pos(20.0, side - 20.0);
        std::uniform_real_distribution<double> angle(-kPi, kPi);
        std::uniform_real_distribution<double> speed(60.0, 300.0);

        auto map = std::make_unique<StaticBody2D>("tilemap");
        auto edge = [&](const char* name, Vec2 at, Vec2 extents) {
            auto* s = map->emplaceChild<CollisionShape2D>(name, RectangleShape{extents});
            s->setPosition(at);
        };
        edge("north", {side / 2, -10}, {side / 2 + 20, 10});
        edge("south", {side / 2, side + 10}, {side / 2 + 20, 10});
        edge("west", {-10, side / 2}, {10, side / 2 + 20});
        edge("east", {side + 10, side / 2}, {10, side / 2 + 20});
        for (int i = 0; i < count / 4; ++i) {
            auto* s = map->emplaceChild<CollisionShape2D>("tile" + std::to_string(i), RectangleShape{{16, 16}});
            s->setPosition({pos(rng), pos(rng)});
        }
        // Level objects live under a plain Node2D, as in the game's portal.
        portal = tree.root()->emplaceChild<Node2D>("Portal");
        portal->addChild(std::move(map));

        for (int i = 0; i < count / 20 + 1; ++i) {
            auto pickup = std::make_unique<Area2D>("Item_" + std::to_string(i));
            pickup->setPosition({pos(rng), pos(rng)});
            pickup->emplaceChild<CollisionShape2D>("Shape", CircleShape{12});
            portal->addChild(std::move(pickup));
        }

        for (int i = 0; i < count; ++i) {
            auto b = std::make_unique<KinematicBody2D>("Enemy_" + std::to_string(i));
            b->setPosition({pos(rng), pos(rng)});
            b->emplaceChild<CollisionShape2D>("CollisionShape2D", CircleShape{10});
            bodies.push_back(portal->addChild(std::move(b)));
            velocities.push_back(Vec2::fromAngle(angle(rng)) * speed(rng));
        }
    }

    // One frame: every body moves and bounces off what it met, then the world settles the area reports.
    void step() {
        PhysicsWorld& world = tree.service<PhysicsWorld>();
        world.poll();
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            KinematicBody2D* b = bodies[i];
            b->moveAndSlide(velocities[i]);
            if (b->slideCollisionCount() > 0) {
                Vec2 n = b->slideCollision(0).normal;
                Vec2& v = velocities[i];
                if (v.dot(n) < 0) v = v - n * (2 * v.dot(n));
            }
        }
        world.afterProcess(kDt);
    }
};

void BM_MoveAndSlide(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    for (int i = 0; i < 60; ++i) level.step();  // settle overlaps from the random start and warm the grid
    for (auto _ : state) level.step();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_body"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A crowd at one spot: `count` units walk at a ring of 16 standing bodies (players' avatars) and keep pushing into
// it, so most moves meet a body, slide and meet another. A frame is every unit's move towards the middle plus the
// world's after-process step.
struct Crowd {
    SceneTree tree;
    std::vector<KinematicBody2D*> units;

    explicit Crowd(int count) {
        Node2D* portal = tree.root()->emplaceChild<Node2D>("Portal");
        for (int i = 0; i < 16; ++i) {
            auto b = std::make_unique<KinematicBody2D>("Player_" + std::to_string(i));
            b->setPosition(Vec2{500, 500} + Vec2::fromAngle(i * kPi / 8) * (i % 2 ? 30.0 : 55.0));
            b->emplaceChild<CollisionShape2D>("CollisionShape2D", CircleShape{11});
            portal->addChild(std::move(b));
        }
        for (int i = 0; i < count; ++i) {
            auto b = std::make_unique<KinematicBody2D>("Enemy_" + std::to_string(i));
            b->setPosition(Vec2{500, 500} + Vec2::fromAngle(i * 2 * kPi / count) * (120.0 + 25.0 * (i % 3)));
            b->emplaceChild<CollisionShape2D>("CollisionShape2D", CircleShape{10});
            units.push_back(portal->addChild(std::move(b)));
        }
    }

    void step() {
        PhysicsWorld& world = tree.service<PhysicsWorld>();
        world.poll();
        for (KinematicBody2D* u : units) u->moveAndSlide((Vec2{500, 500} - u->position()).normalized() * 150.0);
        world.afterProcess(kDt);
    }
};

void BM_MoveAndSlideCrowd(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Crowd crowd(count);
    for (int i = 0; i < 120; ++i) crowd.step();  // the units reach the ring and pack around it
    for (auto _ : state) crowd.step();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_body"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_MoveAndSlide)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveAndSlideCrowd)->Arg(20)->Arg(60)->Unit(benchmark::kMicrosecond);
