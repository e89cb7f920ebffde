// Player health and death: every gain and loss of health, the death of a player (its vehicle wrecked, its kit
// scattered, a kill credited), and the way back through the death states: a comrade taken over, a respawn
// countdown, or the game over.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/hits/hit_codes.h"
#include "game/player/player_parts.h"

namespace game {

class Player;

// A comrade (enemy types -1 and -2) as a downed player searches for it and takes it over; its type, team and
// life are read through ShotFacts.
struct TakeoverComrade {
    virtual ~TakeoverComrade() = default;
    virtual int comradeMovementMode() const = 0;   // `movementMode`
    virtual bool comradeActivated() const = 0;     // `enemyNPCActivated`
    virtual bool comradeAppearing() const = 0;     // `isAppearing` not 0
    virtual double comradeHealth() const = 0;      // `enemyHealth`
    virtual double comradeMaxHealth() const = 0;   // `enemyMaxHealth`
    // Chosen: a comrade at a statue rope lets go and waits for `p` (`movementMode` -1, targeting the player);
    // one holding a banner drops it.
    virtual void holdForTakeover(Player& p) = 0;
    // The comrade stands and waits for the walking body (`becomePlayer`).
    virtual void becomePlayer() = 0;
};

// The online node's kill accounting on the host (`pk`): `killed` 1 is the host's own player.
struct KillAccounting {
    virtual ~KillAccounting() = default;
    virtual void pk(std::int64_t killed, std::int64_t killer) = 0;
};

// The banner message of the level scene (`newMessage`).
struct LevelMessages {
    virtual ~LevelMessages() = default;
    virtual void newMessage(std::string_view text) = 0;
};

// A capture-the-flag team flag dropped by its carrier (`carriedBy` 0, `dropTimer` 0, animation "dead").
struct DroppableFlag {
    virtual ~DroppableFlag() = default;
    virtual void dropFlag() = 0;
};

class PlayerHealth final : public PlayerLife {
public:
    void attach(Player& p) override;
    void gotHit(Player& p, std::string_view byWhat, const HitSource& byWho, rk::Vec2 netPushDir,
                std::int64_t realByWho) override;
    void updateHealth(Player& p, double change, std::int64_t realByWho) override;
    void deathWalk(Player& p, double delta) override;
};

// The nearest eligible comrade into `comradeID` (-1 none).
void findComrade(Player& p);
// The one-second death tick (and the end of a coffee boost of a living player).
void _on_TimerCoffee_timeout(Player& p);
// One second of a respawn countdown.
void _on_RespawnTimer_timeout(Player& p);

// The clamp rule: above 100 and below 9000 becomes 100, except while driving the tank or the cybersuck.
double clampedHealth(double health, int isCart);

}  // namespace game
