// What the machines, the legion, the dogs, the main boss's roaming stage and the tree ripper ask of neighbours
// that are built elsewhere, in one link class whose defaults call the real routines (tests record them).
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

class MachineLinks {
public:
    virtual ~MachineLinks() = default;

    // --- the main boss's shots and faces, and the story's chat box check (the Enemy's own routines) ---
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
