// Start-up of the game library: installs the content every level scene draws on.
#pragma once

namespace game {

// Installs the level file reader and registers the prepared scenes (level maps, object kinds). Call once at start,
// before the first level scene is created.
void installGameContent();

}  // namespace game
