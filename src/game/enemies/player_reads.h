// What units read and call on the player script and the shell, kept in files of their own: the player's
// headers and the shared hit interfaces both declare `Role` and `HitSource`, and the shell's and the world's
// both declare `ShellSetup`, so no file may include both of a pair.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rk {
class Node;
struct Vec2;
}

namespace game {

class LevelPlayer;

namespace player_reads {

// False when the node is not the player script (a bare level player).
bool isPlayerScript(const LevelPlayer& player);
// The player's hit routine, with the hitting unit as the source; `push` is the push of a "watercannon" hit.
void gotHit(LevelPlayer& player, std::string_view byWhat, rk::Node* attacker, rk::Vec2 push);
double gunRotation(const LevelPlayer& player);
bool isVulnerable(const LevelPlayer& player);
void setVulnerable(LevelPlayer& player, bool on);
bool enemysAttack(const LevelPlayer& player);
int forceLaser(const LevelPlayer& player);
void makeLevelTimer2OneShot(LevelPlayer& player);
// Starts the player's timer of that name; false when it has none.
bool startTimer(LevelPlayer& player, std::string_view name, double seconds);

}  // namespace player_reads
}  // namespace game

namespace game {

class MainGame;

// The shell's first-time markers (`previousItems`) above `level`; null when the level has no shell above it.
std::string* shellMarkers(MainGame& level);

}  // namespace game
