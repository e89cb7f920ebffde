// The prepared scenes of every enemy, comrade and bystander kind: the node tree a kind needs (sprites, shapes,
// timers, notifier) kept apart from the behaviour, so a replica can take the same tree.
#pragma once

#include <memory>
#include <string_view>

namespace rk {
class Node2D;
}

namespace game {

class Enemy;
class SceneLibrary;

// One prepared scene: its name, its kind code and the look of its body.
struct UnitLook {
    std::string_view scene;
    int enemyType = 1;
    std::string_view frames;     // the body's frame set
    std::string_view animation;  // its first animation
    std::string_view shield;     // the held sprite's frame set ("" none)
    double radius = 12;          // the body's collision circle
    int machine = 0;             // 0 on foot; 8 eight-way vehicle shapes, 16 sixteen-way shapes, 55 riot truck
};

// The look of a scene name; null for a name that is not an enemy scene.
const UnitLook* unitLook(std::string_view scene);

// Adds the children of `look` to `root` (the body of an Enemy or of a replica).
void buildUnitTree(rk::Node2D& root, const UnitLook& look);

// A fresh unit of the scene, with its tree; null for an unknown name.
std::unique_ptr<Enemy> makeEnemy(std::string_view scene);

// Registers every enemy scene ("Enemy", "EnemyRiotCop", "NPC", "Nurse", ...) in the library.
void registerEnemyScenes(SceneLibrary& library);

}  // namespace game
