// Plain characters and props for level-file fixtures whose scene library lacks the character and prop scenes:
// they keep the fields the reader sets and nothing else. A fixture hands them out from its own level's
// `instance`, or registers them in its own library with `addStandIns`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node2d.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/loaded_objects.h"

namespace game::testing {

// The reader's character hooks, kept as fields (the umbrella as a plain child) for a fake character node.
class CharacterFieldHooks : public LoadedCharacter {
public:
    void showTriangle() override { characterFields().triangleShown = true; }
    void changeComradeColor(int player) override { characterFields().tint = player; }
    rk::Node* addUmbrella(bool rainbow) override {
        auto* self = dynamic_cast<rk::Node*>(this);
        if (!self) return nullptr;
        rk::Node* umbrella = self->emplaceChild<rk::Node2D>(rainbow ? "RainbowUmbrella" : "Umbrella");
        characterFields().umbrella = umbrella;
        return umbrella;
    }
    void setFacingAnimation(std::string_view animation) override { characterFields().facingAnimation = animation; }
};

class StandInCharacter : public rk::Node2D, public CharacterFieldHooks {
public:
    explicit StandInCharacter(std::string sceneName) : rk::Node2D(sceneName), sceneName_(std::move(sceneName)) {}
    CharacterFields& characterFields() override { return fields_; }
    const std::string& sceneName() const { return sceneName_; }

private:
    CharacterFields fields_;
    std::string sceneName_;
};

class StandInProp : public rk::Node2D, public LoadedProp {
public:
    explicit StandInProp(std::string sceneName) : rk::Node2D(sceneName), sceneName_(std::move(sceneName)) {}
    PropFields& propFields() override { return fields_; }
    const std::string& sceneName() const { return sceneName_; }

private:
    PropFields fields_;
    std::string sceneName_;
};

// The shell a level file's tank or riot truck item makes: it keeps the wreck it was told to become.
class StandInShell final : public StandInProp, public WreckItemSetup {
public:
    StandInShell() : StandInProp("Shell") {}
    void becomeTankItem(std::string_view turret, std::string_view hull) override {
        propFields().itemType = wreckKind = "tank";
        wreckFacing = {std::string(turret), std::string(hull)};
    }
    void becomeRiotTruckItem(std::string_view facing) override {
        propFields().itemType = wreckKind = "riottruck";
        wreckFacing = {std::string(facing)};
    }
    std::string wreckKind;
    std::vector<std::string> wreckFacing;
};

// The prop scenes a level file names (the characters are every other scene).
inline bool isPropScene(std::string_view scene) {
    for (std::string_view p : {"Trophy", "tree", "Senate", "BannerDrop", "Shell", "Item", "Tag", "Flag", "Movable",
                               "Window", "Car"}) {
        if (scene == p) return true;
    }
    return false;
}

inline std::unique_ptr<rk::Node> makeStandIn(std::string_view scene) {
    if (scene == "Shell") return std::make_unique<StandInShell>();
    if (isPropScene(scene)) return std::make_unique<StandInProp>(std::string(scene));
    return std::make_unique<StandInCharacter>(std::string(scene));
}

// Every character and prop scene that level files make.
inline constexpr std::string_view kLevelFileScenes[] = {
    "Trophy", "tree", "Senate", "BannerDrop", "Shell", "Item", "Tag", "Flag", "Movable", "Window", "Car", "NPC",
    "NPC_Liberal", "NPC_Liberal_PeacePatrol", "Nurse", "Enemy", "EnemyAgent", "EnemyBanner", "EnemyBikecop",
    "EnemyBoat", "EnemyBooger", "EnemyCamera", "EnemyCart", "EnemyConfed", "EnemyCop", "EnemyCopBoss",
    "EnemyCopDog", "EnemyCybersuck", "EnemyDarkcorvath", "EnemyDrone", "EnemyDroneQueen", "EnemyFlagwaver",
    "EnemyGator", "EnemyLegion", "EnemyLegionLeader", "EnemyLimo", "EnemyMilitia", "EnemyMurdek", "EnemyPatriot",
    "EnemyPelko", "EnemyProudBoy", "EnemyQAnon", "EnemyRiotCop", "EnemyRiotCopGun", "EnemyRipper", "EnemyTank",
    "EnemyVostrel"};

// Registers a stand-in in `library` for each level-file scene it lacks.
inline void addStandIns(SceneLibrary& library) {
    for (std::string_view s : kLevelFileScenes) {
        if (!library.has(s)) library.add(std::string(s), [name = std::string(s)] { return makeStandIn(name); });
    }
}

}  // namespace game::testing
