// Player hits: the one entry every attack on a local player ends in (`gotHit`), its vehicle and shield filters,
// the push, the hit flash, and the short timers and sprite helpers that end a hit.
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "game/hits/hit_routines.h"

namespace game {

class Player;

// Applies one hit of kind `byWhat` (the push runs from the hitting object, or from `netPushDir` when a hit came
// over the network; `realByWho` is credited with a kill).
void applyPlayerHit(Player& p, std::string_view byWhat, const HitSource& byWho, rk::Vec2 netPushDir,
                    AttackerCode realByWho);

// The hit flash by look ("punch", "pepperspray", "virus", "laser"); every look but "punch" fades back.
void doTween(Player& p, std::string_view whichTween);
void theTweenFadeOut(Player& p);

void showPlayer(Player& p);
void hidePlayer(Player& p);

// Timer handlers: the end of the invulnerability window and its blink.
void _on_VulnTimer_timeout(Player& p);
void _on_VulnTimerFlash_timeout(Player& p);
// The end of the flames of an explosion and of a stun.
void _on_FireTimer_timeout(Player& p);

// Connects the timers these routines own on the player's scene; called once at the player's set-up.
void attachPlayerHits(Player& p);

}  // namespace game
