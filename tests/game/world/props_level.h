// Level 1 (or another level) from its real files with the real player and the real props, for the prop tests: the role, game mode
// and two-player flag are chosen, the network is a recording fake, blasts and shards are probes.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "support/stand_in_objects.h"
#include "support/offline_parts.h"
#include "engine/core/scene_tree.h"
#include "game/enemies/enemy_scenes.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player_controller.h"
#include "game/world/prop_scenes.h"
#include "world_fixture.h"

namespace game::testing {

struct PropsLevel {
    testing::QuietStory quietStory;  // the level scripting stays out of the props' rules
    SceneLibrary library;
    rk::SceneTree tree;
    FakeShell shell;
    WorldFakeNetwork net;
    FakePlayerNetwork playerNet{net};
    ScriptedController pad;
    MainGame* level = nullptr;
    Player* p = nullptr;

    explicit PropsLevel(int role = 0, int mode = 0, int twoPlayer = 0, int difficulty = 2, int whatLevel = 1) {
        installLevelLoader(library);
        installPlayer(library);
        installWeaponsAndHits(library);
        registerEnemyScenes(library);
        for (const char* kind : {"ExplosionBigger", "shard", "Smoker"}) {
            library.add(kind, [kind] { return std::make_unique<SceneProbe>(kind); });
        }
        addStandIns(library);
        net.role = role;
        net.mode = mode;
        shell.twoPlayer = twoPlayer;
        auto owned = game::testing::offlineLevel(&library);
        owned->whatLevel = whatLevel;
        owned->difficultyRating = difficulty;
        owned->setShell(&shell);
        owned->setNetwork(&net);
        p = dynamic_cast<Player*>(owned->portal()->findChild("Player"));
        if (p) {
            p->setController(&pad);
            p->setNetwork(&playerNet);
            p->setStory(&quietStory);
        }
        level = tree.root()->addChild(std::move(owned));
        frames(2);
    }
    ~PropsLevel() {
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.frame(1.0 / 60);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    rk::Node2D* portal() const { return level->portal(); }

    // Every object of type T under the portal, in tree order.
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (std::size_t i = 0; i < portal()->childCount(); ++i) {
            if (auto* t = dynamic_cast<T*>(portal()->child(i))) out.push_back(t);
        }
        return out;
    }
    // The object of type T placed nearest to `at`.
    template <class T>
    T* near(rk::Vec2 at) const {
        T* best = nullptr;
        for (T* t : all<T>()) {
            if (!best || t->position().distanceTo(at) < best->position().distanceTo(at)) best = t;
        }
        return best;
    }
    // A prepared prop set up by `setUp` and added at `at`.
    template <class T, class F>
    T* make(std::string_view scene, rk::Vec2 at, F setUp) {
        std::unique_ptr<T> t = library.get(scene).instanceAs<T>();
        if (!t) return nullptr;
        t->setPosition(at);
        setUp(*t);
        return portal()->addChild(std::move(t));
    }
    std::vector<SceneProbe*> probes(std::string_view kind) const {
        std::vector<SceneProbe*> out;
        for (SceneProbe* s : all<SceneProbe>()) {
            if (s->kind == kind) out.push_back(s);
        }
        return out;
    }
    int heard(std::string_view code) const {
        int n = 0;
        for (const auto& s : shell.sounds) n += s == code ? 1 : 0;
        return n;
    }
    std::vector<nlohmann::ordered_json> events(std::string_view a) const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : net.events) {
            if (e.contains("a") && e["a"] == a) out.push_back(e);
        }
        return out;
    }
};

}  // namespace game::testing
