// A real level scene with the real player and real units from their prepared scenes, the scene's links faked:
// the world of the contact, mask, pizza and aura tests.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/offline_parts.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/level_links.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/player/player.h"
#include "game/player/player_encounters.h"
#include "game/player/player_scene.h"

namespace game::people {

// The shell above the level scene: two-player mode and the sounds played.
class Shell final : public testing::OfflineShell {
public:
    int twoPlayer = 0;
    std::vector<std::string> sounds;
    int TwoPlayerMode() const override { return twoPlayer; }
    void playSound(std::string_view code) override { sounds.emplace_back(code); }
};

// The online node: the role, the mode and the host's events.
class Network final : public testing::OfflineNetwork {
public:
    int role = 0, mode = 0;
    // Kept in the order they were appended and never cleared here, so a test interested in later
    // events must remember the size first.
    std::vector<nlohmann::ordered_json> events;
    int connectionType() const override { return role; }
    int connectionGameMode() const override { return mode; }
    int connectionHeadless() const override { return 0; }
    rk::Vec2 startPosition(int) const override { return {}; }
    void appendEvent(const nlohmann::ordered_json& e) override { events.push_back(e); }
};

// Loads nothing, so the level has no content from a file although whatLevel is 1. The units in a
// test are then the ones it spawns itself.
class NoFiles final : public LevelLoaderLink {
public:
    void loadXML(MainGame&, std::string_view, bool, bool) override {}
};

struct PeopleWorld {
    rk::SceneTree tree;
    Shell shell;
    Network net;
    NoFiles loader;
    SceneLibrary library;
    MainGame* level = nullptr;
    ScriptedController pad, pad2;
    // The level draws from this script instead of a seeded source, so a test can decide the
    // outcome of a draw.
    rk::ScriptedRandom draws{{0.5}};
    Player* p = nullptr;
    Player* p2 = nullptr;

    // The arguments go into the fakes before the level is built and added, because the scene may
    // read them while it is being set up. p2 can be null, hence the checks on it.
    explicit PeopleWorld(int role = 0, int mode = 0, int twoPlayer = 0) {
        installPlayer(library);
        registerEnemyScenes(library);
        net.role = role;
        net.mode = mode;
        shell.twoPlayer = twoPlayer;
        auto scene = game::testing::offlineLevel(&library);
        scene->setLevelLoader(&loader);
        scene->whatLevel = 1;
        scene->setShell(&shell);
        scene->setNetwork(&net);
        scene->setRandom(&draws);
        level = tree.root()->addChild(std::move(scene));
        p = dynamic_cast<Player*>(level->player1());
        p2 = dynamic_cast<Player*>(level->player2());
        if (p) p->setController(&pad);
        if (p2) p2->setController(&pad2);
        if (p) p->setPosition({0, 0});
        if (p2) p2->setPosition({0, 400});
        frames(2);
    }
    ~PeopleWorld() {
        // Frees the level and runs a frame so that the removal happens now. The fakes are declared
        // after the tree and so are destroyed before it, while the level holds plain pointers to
        // them.
        if (level) level->queueFree();
        tree.frame(1.0 / 60);
    }

    // Position and configure are applied before the unit enters the tree, so its entry code sees
    // the final values. The portal owns the unit; the returned pointer is only for looking at it
    // and ends with the unit.
    Enemy* spawn(std::string_view scene, rk::Vec2 at, const std::function<void(Enemy&)>& configure = {}) {
        std::unique_ptr<Enemy> unit = makeEnemy(scene);
        unit->setPosition(at);
        if (configure) configure(*unit);
        Enemy* e = level->portal()->addChild(std::move(unit));
        // Registered after configure has run, so the entry carries the type the unit ended up
        // with.
        level->registry.add(e->instanceId(), e->enemyType);
        return e;
    }
    // A recruitable comrade waiting at `at`.
    Enemy* waitingComrade(rk::Vec2 at) {
        // enemyNPCActivated starts false and turns true on recruiting, which is how a test can
        // tell that the contact worked.
        return spawn("NPC", at, [](Enemy& u) {
            u.enemyNPCActivated = false;
            u.movementMode = 1;
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.frame(1.0 / 60);
    }
    int eventCount(std::string_view code) const {
        int n = 0;
        // The comparison adds 0 or 1. With codes "xe", "tb", "xe" in the list, eventCount("xe")
        // gives 2; an event without "a" counts as "".
        for (const auto& e : net.events) n += e.value("a", "") == code;
        return n;
    }
};

}  // namespace game::people
