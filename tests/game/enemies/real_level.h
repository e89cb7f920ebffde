// A level opened from its shipped files (data/levels) with the program's own scenes, links, player and units.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/stand_in_objects.h"
#include "engine/core/random.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/level_fakes.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/world/world_scenes.h"

namespace game::testing {

// A level opened from data/levels with the program's scenes and links.
struct RealLevel {
    LevelFixture f;
    rk::SeededRandom draws{3};
    MainGame* level = nullptr;

    explicit RealLevel(int whatLevel, std::uint64_t seed = 3, int role = 0) : draws(seed) {
        // The level's draws and its tree's come from the same seeded source.
        f.tree.setRandomSource(&draws);
        f.beforeReady = [this](MainGame& g) { g.setRandom(&draws); };
        f.net.role = role;
        installLevelLoader(f.library);
        f.reader = &f.shippedFiles;
        installPlayer(f.library);
        installWeaponsAndHits(f.library);
        registerEnemyScenes(f.library);
        installLevelWidgets(f.library);
        addStandIns(f.library);
        level = f.open(whatLevel);
    }
    ~RealLevel() {
        level->queueFree();
        f.tree.frame(1.0 / 60);
        f.tree.setRandomSource(nullptr);
    }

    Player* player() const { return dynamic_cast<Player*>(level->player1()); }
    Enemy* spawn(std::string_view scene, rk::Vec2 at) {
        std::unique_ptr<Enemy> unit = makeEnemy(scene);
        unit->setPosition(at);
        unit->processRegardless = 1;
        Enemy* e = level->portal()->addChild(std::move(unit));
        level->registry.add(e->instanceId(), e->enemyType, kRuntimeSpawn);
        return e;
    }
    template <class T>
    std::vector<T*> under() const {
        std::vector<T*> out;
        for (std::size_t i = 0; i < level->portal()->childCount(); ++i) {
            if (auto* n = dynamic_cast<T*>(level->portal()->child(i)); n && !n->isQueuedForDeletion()) out.push_back(n);
        }
        return out;
    }
    // Steps whole frames until `done` holds, at most `seconds`.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (done()) return true;
            f.tree.frame(1.0 / 60);
        }
        return done();
    }
};

}  // namespace game::testing
