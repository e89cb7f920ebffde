// A level scene in a real tree with units spawned from their prepared scenes, links (set on that level scene) that
// record what the units ask of their neighbours, and frame stepping.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/level_fakes.h"
#include "game/level/main_game.h"

namespace game::testing {

// Links that keep what units asked for; everything else as the program's links do.
class RecordingLinks : public GameEnemyLinks {
public:
    struct Hit {
        std::string byWhat;
        std::uint64_t attacker = 0;
    };
    std::vector<Hit> playerHits;
    std::vector<std::string> drops;
    std::vector<std::string> feed;
    std::vector<rk::Vec2> alerts;
    std::vector<PlayerRecordView> records;
    std::vector<std::pair<std::int64_t, std::string>> credits;
    std::vector<std::string> markers;
    std::vector<std::pair<std::string, bool>> blasts;
    int pigTimers = 0;
    double gun = 0;

    void gotHit(LevelPlayer& p, std::string_view byWhat, rk::Node* attacker, rk::Vec2 push) override {
        playerHits.push_back({std::string(byWhat), attacker ? attacker->instanceId() : 0});
        GameEnemyLinks::gotHit(p, byWhat, attacker, push);
    }
    void illegal(LevelPlayer&, rk::Vec2 at) override { alerts.push_back(at); }
    double gunRotation(const LevelPlayer&) const override { return gun; }
    void startPigTimer(LevelPlayer&) override { ++pigTimers; }
    bool hasMarker(const rk::Node&, std::string_view m) const override {
        for (const std::string& k : markers) {
            if (k.find(m) != std::string::npos) return true;
        }
        return false;
    }
    void addMarker(const rk::Node&, std::string_view m) override { markers.emplace_back(m); }
    void feedAdd(Enemy&, std::string_view kind, std::string_view payload) override {
        feed.push_back(std::string(kind) + ":" + std::string(payload));
    }
    std::uint64_t dropItem(Enemy& from, const ItemDrop& d) override {
        drops.push_back(d.itemType);
        return GameEnemyLinks::dropItem(from, d);
    }
    void explosion(Enemy&, std::string_view scene, rk::Vec2, int, bool whichDir, bool = true) override {
        blasts.emplace_back(scene, whichDir);
    }
    std::span<const PlayerRecordView> playerRecords() const override { return records; }
    void creditRecord(std::int64_t id, std::string_view counter, int) override {
        credits.emplace_back(id, std::string(counter));
    }
};

struct EnemyFixture : LevelFixture {
    RecordingLinks links;
    rk::SeededRandom draws{12345};

    explicit EnemyFixture(int whatLevel = 1, int difficulty = 2, int twoPlayer = 0) {
        start(whatLevel, difficulty, twoPlayer);
    }
    // `prepare` fills the scene library (world objects, the player character) before the level opens.
    EnemyFixture(const std::function<void(SceneLibrary&)>& prepare, int whatLevel, int twoPlayer = 0) {
        prepare(library);
        start(whatLevel, 2, twoPlayer);
    }
    void start(int whatLevel, int difficulty, int twoPlayer) {
        shell.twoPlayer = twoPlayer;
        useLinks(links);
        open(whatLevel);
        level->difficultyRating = difficulty;
        // The level scene's own player has no body shape; the player script gives it one.
        for (LevelPlayer* p : {player1(), player2()}) {
            if (p) p->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{14});
        }
        player1()->setPosition({0, 0});
    }
    ~EnemyFixture() {
        // Units go with the tree; the links and draws must outlive them.
        if (level) level->queueFree();
        tree.frame(1.0 / 60);
    }

    // The open level's units use `enemy` for their links from now on.
    void chooseLinks(GameEnemyLinks& enemy) {
        enemy.attach(*level);
        level->setEnemyLinks(&enemy);
    }
    // Every level scene opened from now on uses `enemy` (and `machine`, when given) for its units' links, and
    // `draws` as its one random source (its units, loader and story draw from it).
    void useLinks(GameEnemyLinks& enemy, MachineLinks* machine = nullptr) {
        beforeReady = [this, &enemy, machine](MainGame& g) {
            enemy.attach(g);
            g.setEnemyLinks(&enemy);
            if (machine) g.setMachineLinks(machine);
            g.setRandom(&draws);
        };
    }

    LevelPlayer* player1() const { return level->player1(); }
    LevelPlayer* player2() const { return level->player2(); }

    // A unit of `scene` at `at`, set up by `configure` before it enters the level, and registered.
    Enemy* spawn(std::string_view scene, rk::Vec2 at, const std::function<void(Enemy&)>& configure = {},
                 LevelId mapId = kRuntimeSpawn) {
        std::unique_ptr<Enemy> unit = makeEnemy(scene);
        unit->setPosition(at);
        if (configure) configure(*unit);
        Enemy* e = level->portal()->addChild(std::move(unit));
        level->registry.add(e->instanceId(), e->enemyType, mapId);
        return e;
    }

    // Points `e` at another unit, as its decision tick would.
    static void aim(Enemy& e, Enemy& at) {
        e.theTarget = &at;
        e.enemyTargetting = static_cast<std::int64_t>(at.instanceId());
        e.targetType = at.enemyType <= 0 ? TargetType::NPC : TargetType::Enemy;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.frame(1.0 / 60);
    }
    bool alive(std::uint64_t id) const { return rk::instanceFromId(id) != nullptr; }
};

}  // namespace game::testing
