// The player's view of its level scene (MainGame, three levels up).
#pragma once

#include <memory>

#include "game/player/player_links.h"

namespace game {

class MainGame;

std::unique_ptr<PlayerLevel> levelViewOf(MainGame& level);

}  // namespace game
