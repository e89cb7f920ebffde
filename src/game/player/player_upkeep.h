// The player's upkeep routines around the level: comrade portals, prisoner releases, the megaphone's call, item
// respawns, the two-player down-timer watchdog, tank boarding's console trace and the riot truck's engine loop.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace game {

class Player;

// Each portal with a free slot gets one waiting comrade (host, match modes 1 to 3).
void _on_PortalTimer_timeout(Player& p);
// A release of ten prisoners at `at`, the first after `seconds`.
void startPrisonerRelease(Player& p, rk::Vec2 at, double seconds);
// One prisoner per tick; the eleventh tick ends the release.
void _on_SpawnTimer_timeout(Player& p);
// Every respawn record whose pickup is gone gets a fresh one at its place.
void _on_ItemRespawn_timeout(Player& p);
// Restarts a stopped down-timer of a dead local player.
void twoplayerSanityCheck(Player& p);
// The megaphone's call: eight comrades around the player (the host or offline; a client asks the host).
void doMegaphone(Player& p);
void endMegaphone(Player& p);
// Loops the riot truck's engine sound while it moves.
void _on_vehiclesound1_finished(Player& p);
// The comrade respawn's hooks; they do nothing.
void respawnBig(Player& p);
void respawnSmall(Player& p);

// A number as the console lines print it: "0", "22.5", "0.983333" (six significant digits at most).
std::string consoleNumber(double v);

// Connects the player's upkeep handlers (called at its set-up).
void attachPlayerUpkeep(Player& p);

}  // namespace game
