// The names of the level scripting's routines, as the console and the tests print them.
#include "game/player/player_parts.h"

#include <array>

namespace game {

// Uses the enum value as an index into a fixed table, so the table must keep the enum's order:
// LevelTimer, value 0, gives "_on_LevelTimer_timeout". Count sets the array's size, so an
// enumerator added without a name gives an empty view rather than an error.
std::string_view levelRoutineName(LevelRoutine r) {
    static constexpr std::array<std::string_view, static_cast<std::size_t>(LevelRoutine::Count)> kNames = {
        "_on_LevelTimer_timeout", "doLevel10",        "doLevel13",       "doLevel14",       "doLevel19",
        "doLevel20",              "doRome",           "doLaserTagSpawn", "spawnLiberals",   "spawnAntifa18",
        "spawnBikeBomberZombies", "level1textbox",    "level2textbox",   "level8textbox",   "level9textbox",
        "level10textbox",         "level11textbox",   "level12textbox",  "level13textbox",  "level14textbox",
        "level14textbox2",        "level15textbox",   "level16textbox",  "level17textbox",  "level19textbox",
        "level19nexttextbox",     "_on_PortalTimer_timeout", "_on_ItemRespawn_timeout", "_on_Timer13_timeout",
        "_on_PigTimer_timeout",   "_on_SpawnTimer_timeout",  "_on_FireTimer_timeout",
    };
    const auto i = static_cast<std::size_t>(r);
    // Count itself and values above it fail the bounds test and give an empty view.
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace game
