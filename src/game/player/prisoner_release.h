// The enemies' links with the jail banners' release point handed to the player's own prisoner release.
#pragma once

#include "game/enemies/enemy_links.h"

namespace game {

// Installed by installPlayerUpkeep; links that other subsystems install in their place derive from these.
class PrisonerReleaseLinks : public EnemyLinks {
public:
    void startSpawnTimer(LevelPlayer& player, rk::Vec2 at, double seconds) override;
};

}  // namespace game
