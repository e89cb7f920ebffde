// Reads and calls on the player script.
#include "game/enemies/player_reads.h"

#include "engine/core/timer.h"
#include "game/player/player.h"

namespace game::player_reads {

// Each function here checks with dynamic_cast that the level player is a Player before touching
// it. For a bare level player the calls that act do nothing, and the reads give a fixed answer: 0
// for the numbers, true for isVulnerable and enemysAttack.
bool isPlayerScript(const LevelPlayer& player) { return dynamic_cast<const Player*>(&player) != nullptr; }

void gotHit(LevelPlayer& player, std::string_view byWhat, rk::Node* attacker, rk::Vec2 push) {
    if (auto* p = dynamic_cast<Player*>(&player)) p->life().gotHit(*p, byWhat, HitSource{attacker, 0}, push, 0);
}

double gunRotation(const LevelPlayer& player) {
    auto* p = dynamic_cast<const Player*>(&player);
    return p ? p->gunRotation : 0;
}

bool isVulnerable(const LevelPlayer& player) {
    auto* p = dynamic_cast<const Player*>(&player);
    return p ? p->isVulnerable : true;
}

void setVulnerable(LevelPlayer& player, bool on) {
    if (auto* p = dynamic_cast<Player*>(&player)) p->isVulnerable = on;
}

bool enemysAttack(const LevelPlayer& player) {
    auto* p = dynamic_cast<const Player*>(&player);
    return p ? p->enemysAttack : true;
}

int forceLaser(const LevelPlayer& player) {
    auto* p = dynamic_cast<const Player*>(&player);
    return p ? p->forceLaser : 0;
}

void makeLevelTimer2OneShot(LevelPlayer& player) {
    // The pointer from the cast must be tested first, since the timer is read through it; a Player
    // whose LevelTimer2 is null is left alone as well.
    if (auto* p = dynamic_cast<Player*>(&player); p && p->LevelTimer2) p->LevelTimer2->setOneShot(true);
}

bool startTimer(LevelPlayer& player, std::string_view name, double seconds) {
    auto* p = dynamic_cast<Player*>(&player);
    // Null stands for both a bare level player and a name without a timer, so one test covers
    // them.
    rk::Timer* t = p ? p->timer(name) : nullptr;
    if (!t) return false;
    t->start(seconds);
    return true;
}

}  // namespace game::player_reads
