// The real player's moves in the boss fights: a brick or a mask shot at a point, and the living units of a kind.
#pragma once

#include <algorithm>
#include <vector>

#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/player/player_codes.h"
#include "game/player/player_parts.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "game/player/thrown_weapons.h"

namespace game::testing {

// The real player throws a brick at `at` when its throw has cooled down; returns whether it threw.
inline bool throwBrickAt(Player& p, rk::Vec2 at) {
    if (p.gunStatus != 0) return false;
    p.ammoBricks = std::max(p.ammoBricks, 5);
    p.jR = (at - p.position()).normalized();
    p.weaponTarget->setPosition(at - p.position());
    throwBrick(p);
    return true;
}

// The real player's mask gun fires a shot at `at` as its trigger does, when the gun has cooled down; returns
// whether it fired.
inline bool fireMaskAt(Player& p, rk::Vec2 at) {
    if (p.gunStatus != 0) return false;
    p.weaponEquipped = kWeaponMaskGun;
    p.jR = (at - p.position()).normalized();
    p.gunStatus = 1;
    p.GunTimer->start(0.3);
    MaskShot shot;
    shot.theDirection = p.jR * (3 * p.speed);
    shot.rotation = p.jR.angleDegrees();
    shot.position = p.globalPosition() + p.jR * 25;
    shot.team = p.team;
    p.arsenal().fireMaskShot(p, shot);
    return true;
}

// The living registered units of `kind`, in registry order.
inline std::vector<Enemy*> living(const MainGame& level, int kind) {
    std::vector<Enemy*> out;
    for (const RegistryEntry& e : level.registry.entries()) {
        Enemy* u = asEnemy(rk::instanceFromId(e.id));
        if (u && u->enemyType == kind && u->deathStatus == 0 && !u->isQueuedForDeletion()) out.push_back(u);
    }
    return out;
}

}  // namespace game::testing
