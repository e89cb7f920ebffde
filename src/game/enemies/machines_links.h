// What the machines, the legion, the dogs, the main boss's roaming stage and the tree ripper ask of the Enemy's
// own routines, the player and the story: an interface held by the level scene (`MainGame::machineLinks`), filled
// with the program's `GameMachineLinks` unless a test set its own to record the calls.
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
    virtual void vostrelShoot(Enemy& boss, double angleMod) = 0;
    virtual void vostrelSmile(Enemy& boss) = 0;
    virtual void vostrelAngry(Enemy& boss) = 0;
    // A story chat box due when the unit wakes.
    virtual void checkForChatbox(Enemy& unit) = 0;

    // --- the player ---
    // The player boards a captured riot truck facing `frame`, or a tank with its turret and hull frames.
    virtual void becomeRiotTruck(LevelPlayer& player, std::string_view frame) = 0;
    virtual void becomeTank(LevelPlayer& player, std::string_view turret, std::string_view hull) = 0;
    // The screen's short darkening flash.
    virtual void startZap(LevelPlayer& player) = 0;
    // Player 1's march music player (`march`).
    virtual rk::AudioStreamPlayer* marchPlayer(LevelPlayer& player) = 0;
};

// The program's machine links: the Enemy's own routines, the player script and the level story.
class GameMachineLinks : public MachineLinks {
public:
    void vostrelShoot(Enemy& boss, double angleMod) override;
    void vostrelSmile(Enemy& boss) override;
    void vostrelAngry(Enemy& boss) override;
    void checkForChatbox(Enemy& unit) override;
    void becomeRiotTruck(LevelPlayer& player, std::string_view frame) override;
    void becomeTank(LevelPlayer& player, std::string_view turret, std::string_view hull) override;
    void startZap(LevelPlayer& player) override;
    rk::AudioStreamPlayer* marchPlayer(LevelPlayer& player) override;
};

}  // namespace game
