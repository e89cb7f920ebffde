// Stands in for the bike-bomber chase tick until the chase of levels 11 and 15 is built: each tick is a line.
#include "engine/core/log.h"
#include "game/story/level_story.h"

namespace game {

void LevelStory::spawnBikeBomberZombies() {
    static bool told = false;
    if (!told) rk::logLine("Story: the bike-bomber chase is not built yet");
    told = true;
}

}  // namespace game
