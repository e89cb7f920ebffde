// The level-file validator: checks every file of a level against the reader's rules and what the level's scripts
// need (node counting, ids, start points, routes, door-event points, referenced files, the map).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct LevelCheck {
    int level = 0;
    std::vector<std::string> files;     // checked, in order
    std::vector<std::string> problems;  // each names the file and element
    bool ok() const { return problems.empty(); }
};

// Run-time spawns take 200 plus a running counter that stays below this span in any level, so level ids must
// lie outside [200, 200 + kRuntimeIdSpan) (ids the scripts name, such as level 2's statue, are allowed).
inline constexpr long kRuntimeIdSpan = 9800;

// Checks level `level` in `folder`: its own file, the files its scripts load and every other file whose name
// starts with "level<N>" followed by a letter.
LevelCheck checkLevel(const std::filesystem::path& folder, int level);
// Every level 1 to 20 that has a level<N>.xml in `folder`.
std::vector<LevelCheck> checkLevelFolder(const std::filesystem::path& folder);

}  // namespace game
