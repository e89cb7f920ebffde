// The player's prepared scene.
#include "game/player/player_scene.h"

#include "game/level/prepared_scenes.h"
#include "game/player/player.h"
#include "game/world/item.h"

namespace game {

// Hands the library factories that build a new node on each call; an Item entry registered earlier
// is kept.
void installPlayer(SceneLibrary& library) {
    library.add("player", [] { return std::make_unique<Player>(); });
    if (!library.has("Item")) library.add("Item", [] { return std::make_unique<Item>(); });
}

}  // namespace game
