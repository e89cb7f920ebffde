// The level file reader `loadXML`: reads a level, stage, wave or capture-the-flag file node by node and creates
// every object it lists under the level portal, with its registry entries, late-join records and events.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

class LoaderLevel;

// The shipped level folder, data/levels of the data root; level maps are read from it.
std::filesystem::path levelFolder();

// "level<N><part>.xml". `part` is one of the program's own constant names ("stage2", "net", ...), never
// received text.
std::string levelFileName(int level, std::string_view part = {});
// True for a plain file name of letters, digits, '-' and '_' ending in ".xml": nothing that leaves the folder.
bool isPlainLevelFileName(std::string_view name);

// Reads `file` (a plain name inside `folder`) into the level. A missing, unreadable or broken file gives a
// console line naming it; what was read stays and the steps after the loop still run.
void loadXML(const std::filesystem::path& folder, LoaderLevel& level, std::string_view file, bool alsoAdd = false,
             bool overwrite = false);
// The same from the shipped level folder.
void loadXML(LoaderLevel& level, std::string_view file, bool alsoAdd = false, bool overwrite = false);
// The same over text in memory; `file` is the name the rules and console lines see.
void loadXMLText(LoaderLevel& level, std::string_view file, std::string_view text, bool alsoAdd = false,
                 bool overwrite = false);

}  // namespace game
