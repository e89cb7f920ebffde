// Resolves the game's asset names ("Graphics/x.png", "Sounds/y.wav") to files inside the data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace rk {

// The data folder: $RK_DATA_DIR when set, else "data" beside the executable, else the source tree's data folder.
const std::filesystem::path& dataRoot();
void setDataRoot(std::filesystem::path root);

// True when `name` is a relative name of plain segments: no "..", no "." segments, no absolute or drive form,
// no backslash, no control characters. Names can come from messages, so everything else is refused.
bool isSafeAssetName(std::string_view name);

// The file for `name` inside the data folder when the name is safe and the file exists.
std::optional<std::filesystem::path> findDataFile(std::string_view name);

}  // namespace rk
