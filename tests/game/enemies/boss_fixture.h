// A level scene whose library holds the enemy scenes and the world's effects, so bosses summon real units and
// throw real objects, with links that record the bosses' thrown objects, sparks and screens.
#pragma once

#include <string>
#include <vector>

#include "game/enemies/enemy_fixture.h"
#include "game/world/effect_scenes.h"

namespace game::testing {

class BossLinks : public RecordingLinks {
public:
    std::vector<ThrownLaunch> thrown;
    std::vector<nlohmann::ordered_json> lateJoin;
    std::vector<std::pair<rk::Vec2, bool>> sparks;  // where, tinted
    std::vector<rk::Color> sparkTints;
    std::vector<std::string> hurled;
    int heartsMade = 0;

    rk::Node2D* launchThrown(Enemy& from, const ThrownLaunch& l) override {
        thrown.push_back(l);
        return GameEnemyLinks::launchThrown(from, l);
    }
    void addLateJoinObject(const nlohmann::ordered_json& r) override { lateJoin.push_back(r); }
    rk::Node2D* laserSparks(Enemy& from, rk::Vec2 at, const rk::Color* tint) override {
        sparks.emplace_back(at, tint != nullptr);
        if (tint) sparkTints.push_back(*tint);
        return GameEnemyLinks::laserSparks(from, at, tint);
    }
    void startRotation(rk::Node2D& o) override { hurled.push_back(o.name()); }
    void hearts(rk::Node2D&) override { ++heartsMade; }
};

// EnemyFixture's level, opened again once the enemy scenes are in its library, with the bosses' links.
struct BossFixture : EnemyFixture {
    BossLinks links;

    explicit BossFixture(int whatLevel = 1, int role = 0, int twoPlayer = 0) : EnemyFixture(whatLevel, 2, twoPlayer) {
        level->queueFree();
        tree.frame(1.0 / 60);
        registerEnemyScenes(library);
        registerEffectScenes(library);
        net.role = role;
        useLinks(links);
        open(whatLevel);
        for (LevelPlayer* p : {player1(), player2()}) {
            if (p) p->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{14});
        }
        player1()->setPosition({0, 0});
    }
    ~BossFixture() {
        // The units go before the links they call.
        level->queueFree();
        tree.frame(1.0 / 60);
        level = nullptr;
    }

    Enemy* spawn(std::string_view scene, rk::Vec2 at, const std::function<void(Enemy&)>& configure = {}) {
        return EnemyFixture::spawn(scene, at, configure);
    }
    // Points `e` at player 1 as its decision tick would.
    void aimAtPlayer(Enemy& e) const {
        e.theTarget = player1();
        e.targetType = TargetType::Player;
        e.enemyTargetting = -1;
    }
    // The registered units of `kind`.
    std::vector<Enemy*> units(int kind) const {
        std::vector<Enemy*> out;
        for (const RegistryEntry& r : level->registry.entries()) {
            if (r.enemyType != kind) continue;
            if (Enemy* e = asEnemy(rk::instanceFromId(r.id))) out.push_back(e);
        }
        return out;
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
