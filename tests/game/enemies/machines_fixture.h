// The enemy fixture with the machines' links recorded, fixed draws on request and trees to saw.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/enemy_fixture.h"
#include "game/enemies/machines_links.h"
#include "game/world/tree.h"

namespace game::testing {

class RecordingMachineLinks : public GameMachineLinks {
public:
    std::vector<double> shots;
    int smiles = 0, angers = 0, zaps = 0, chatChecks = 0;
    std::vector<std::string> trucks;
    std::vector<std::pair<std::string, std::string>> tanks;

    void vostrelShoot(Enemy&, double angleMod) override { shots.push_back(angleMod); }
    void vostrelSmile(Enemy& b) override {
        ++smiles;
        GameMachineLinks::vostrelSmile(b);
    }
    void vostrelAngry(Enemy& b) override {
        ++angers;
        GameMachineLinks::vostrelAngry(b);
    }
    void checkForChatbox(Enemy&) override { ++chatChecks; }
    void becomeRiotTruck(LevelPlayer&, std::string_view frame) override { trucks.emplace_back(frame); }
    void becomeTank(LevelPlayer&, std::string_view turret, std::string_view hull) override {
        tanks.emplace_back(turret, hull);
    }
    void startZap(LevelPlayer&) override { ++zaps; }
};

struct MachineFixture : EnemyFixture {
    RecordingMachineLinks machines;
    // Every draw 0.5 when fixed: no heading wobble, middle values for every choice.
    rk::ScriptedRandom middle{{0.5}};

    explicit MachineFixture(int whatLevel = 1, bool fixedDraws = true, int twoPlayer = 0)
        : EnemyFixture(whatLevel, 2, twoPlayer) {
        level->setMachineLinks(&machines);
        useLinks(links, &machines);
        if (fixedDraws) level->setRandom(&middle);
    }
    ~MachineFixture() {
        // The units go first (with the level), then the links they call.
        if (level) level->queueFree();
        tree.frame(1.0 / 60);
        level = nullptr;
    }

    // A tree of `kind` (43 and up are flowers) in the level's list of trees.
    Tree* plant(rk::Vec2 at, int kind = 1) {
        auto t = std::make_unique<Tree>();
        t->treeType = kind;
        t->setPosition(at);
        Tree* added = level->portal()->addChild(std::move(t));
        added->setName("Tree_" + std::to_string(added->instanceId()));
        level->objTrees.add(added->instanceId());
        return added;
    }

    // The host's events of kind `a` (and code `t` when given).
    std::vector<nlohmann::ordered_json> events(std::string_view a, int t = -1000) const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : net.events) {
            if (e.value("a", "") != a) continue;
            if (t != -1000 && (!e.contains("t") || !e["t"].is_number() || e["t"].get<int>() != t)) continue;
            out.push_back(e);
        }
        return out;
    }

    double seconds(int frames) const { return frames / 60.0; }
};

}  // namespace game::testing
