// What the machines, the legion, the dogs, the main boss's roaming stage and the tree ripper ask of neighbours
// that are built elsewhere: the set-up interfaces of the world objects they create or saw, and one link class
// whose defaults stand in until the real routines are installed.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace rk {
class AudioStreamPlayer;
class Node;
}  // namespace rk

namespace game {

class Enemy;
class LevelPlayer;

// A tree or flower that a tree ripper saws (`Tree_<id>`); the world's tree offers it.
struct CuttableTree {
    virtual ~CuttableTree() = default;
    // 0 standing, above 0 being sawn by that many cutters, below 0 felled.
    virtual int treeStatus() const = 0;
    virtual void setTreeStatus(int status) = 0;
    // 43 to 60 are flowers grown from flower bombs.
    virtual int treeType() const = 0;
    // A cutter starts sawing; `side` is -1 when the tree stands left of it (it falls away from the cutter).
    virtual void startCut(int side) = 0;
    virtual void stopCut() = 0;
};

inline bool isFlower(int treeType) { return treeType >= 43 && treeType <= 60; }

// Set-up of a boss-thrown object (`Senate`): its kind ("chud"), its status (2 launched) and velocity in px/s.
struct HurledSetup {
    virtual ~HurledSetup() = default;
    virtual void setHurled(std::string_view which, int status, rk::Vec2 velocity) = 0;
};

// Set-up of a spray puff (`PepperspraySmoke`): "watercannon" from an enemy riot truck, its velocity, the
// attacker code and the instance id the puff passes through.
struct SprayPuffSetup {
    virtual ~SprayPuffSetup() = default;
    virtual void setSprayPuff(std::string_view theType, rk::Vec2 theDirection, int byWho,
                              std::uint64_t exceptInstanceID) = 0;
};

class MachineLinks {
public:
    virtual ~MachineLinks() = default;

    // --- the main boss's shots and faces (built with the other bosses) ---
    // One flying rioter from the boss at the nearest player, turned by `angleMod` degrees.
    virtual void vostrelShoot(Enemy& boss, double angleMod);
    virtual void vostrelSmile(Enemy& boss);
    virtual void vostrelAngry(Enemy& boss);
    // A story chat box due when the unit wakes.
    virtual void checkForChatbox(Enemy& unit);

    // --- the player ---
    // The player boards a captured riot truck facing `frame`, or a tank with its turret and hull frames.
    virtual void becomeRiotTruck(LevelPlayer& player, std::string_view frame);
    virtual void becomeTank(LevelPlayer& player, std::string_view turret, std::string_view hull);
    // The screen's short darkening flash.
    virtual void startZap(LevelPlayer& player);
    // Player 1's march music player (`march`).
    virtual rk::AudioStreamPlayer* marchPlayer(LevelPlayer& player);
};

// The installed links; the stand-ins until their subsystems install theirs (null restores them).
MachineLinks& machineLinks();
void setMachineLinks(MachineLinks* links);

}  // namespace game
