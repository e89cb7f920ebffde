// The player's prepared scene, registered in a scene library.
#pragma once

namespace game {

class SceneLibrary;

// Registers "player" (the real player), and "Item" (the pickup) when the library has none yet.
void installPlayer(SceneLibrary& library);

}  // namespace game
