// A level scene holding `bodies` static bodies on a grid away from where a benchmark works: the setting of the
// cost-per-object benchmarks, whose figure should stay flat as the level fills up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "support/offline_parts.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"

namespace bench {

struct LevelWithBodies {
    rk::SceneTree tree;
    game::SceneLibrary library;
    game::MainGame* level = nullptr;

    // `fill` registers the scenes before the level opens; the bodies stand 60 px apart, 200 a row, from `corner`.
    LevelWithBodies(int bodies, rk::Vec2 corner, const std::function<void(game::SceneLibrary&)>& fill) {
        fill(library);
        level = tree.root()->addChild(game::testing::offlineLevel(&library));
        for (int i = 0; i < bodies; ++i) {
            auto* b = level->portal()->emplaceChild<rk::StaticBody2D>("Enemy_" + std::to_string(i));
            b->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::RectangleShape{{12, 12}});
            b->setPosition({corner.x + 60.0 * (i % 200), corner.y + 60.0 * (i / 200)});
        }
        tree.frame(1.0 / 60);
    }
};

}  // namespace bench
