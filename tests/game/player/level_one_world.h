// The real level 1 from its files with the real player (and, when asked, the real units), driven by a script.
#pragma once

#include <filesystem>
#include <memory>

#include "support/stand_in_objects.h"
#include "support/offline_parts.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/player/player_encounters.h"
#include "game/player/player_scene.h"

namespace game::testing {

struct LevelOneWorld {
    SceneLibrary library;
    rk::SeededRandom random{11};  // the level's draws, the same on every run
    rk::SceneTree tree;
    ScriptedController pad;
    MainGame* level = nullptr;
    Player* p = nullptr;

    // `units`: the level's characters are real units with the player's real contacts; `settle` frames first.
    explicit LevelOneWorld(bool units = false, int settle = 30) {
        tree.setRandomSource(&random);
        installLevelLoader(library);
        installPlayer(library);
        if (units) {
            registerEnemyScenes(library);
        }
        addStandIns(library);
        auto owned = game::testing::offlineLevel(&library);
        owned->whatLevel = 1;
        p = dynamic_cast<Player*>(owned->portal()->findChild("Player"));
        if (p) p->setController(&pad);
        level = tree.root()->addChild(std::move(owned));
        frames(settle);
        passOpeningCutScene();
    }
    // The level opens with the hospital cut-scene 2 s in, which holds the level paused while the camera travels.
    void passOpeningCutScene() {
        for (int i = 0; i < 240 && !tree.isPaused(); ++i) frames(1);
        for (int i = 0; i < 600 && tree.isPaused(); ++i) frames(1);
    }
    ~LevelOneWorld() {
        level->queueFree();
        tree.frame(1.0 / 60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.frame(1.0 / 60);
    }
    // Walks toward `a` until `done()` holds; returns the frames of play it took (the level's cut-scenes hold it
    // paused on the way, and those frames do not count), `limit` when it never held.
    template <class Done>
    int walkUntil(Act a, int limit, Done done) {
        pad.hold(a);
        int played = 0;
        for (int total = 0; !done() && played < limit && total < limit + 900; ++total) {
            frames(1);
            if (!tree.isPaused()) ++played;
        }
        pad.hold(a, false);
        return played;
    }
    template <class T>
    T* put(std::unique_ptr<T> node, rk::Vec2 at) {
        node->setPosition(at);
        return level->portal()->addChild(std::move(node));
    }
    // The unit the level file created with level id `id`.
    Enemy* byLevelId(LevelId id) const {
        for (const RegistryEntry& e : level->registry.entries()) {
            if (e.mapId == id) return dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        }
        return nullptr;
    }
};

}  // namespace game::testing
