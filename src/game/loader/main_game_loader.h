// The level file reader of the level scene (MainGame's loadXML reaches it), and each level's map as the prepared
// scene "level<N>".
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "game/level/level_links.h"
#include "game/loader/level_reader.h"
#include "game/loader/loader_level.h"

namespace game {

class SceneLibrary;

// The level's records that the reader starts and the network node reads: start and flag points, the host's
// late-join lists (the one home of each, read by the join snapshot and the periodic update) and the current
// boss. A child "LoaderRecords" of the level scene, gone with it.
class LoaderRecords : public rk::Node {
public:
    LoaderRecords() : rk::Node("LoaderRecords") {
        for (auto& list : lateJoin) list = nlohmann::ordered_json::array();
    }
    std::array<std::optional<rk::Vec2>, 10> startPositions{};
    std::array<rk::Vec2, 5> flagPositions{};
    std::array<nlohmann::ordered_json, 10> lateJoin{};  // by LateJoinList, each an array
    std::uint64_t theBoss = 0;                          // instance id, 0 for none

    static LoaderRecords& of(MainGame& level);
};

// The program's level file reader, reading from `folder` (the shipped levels unless given).
class MainGameLoader final : public LevelLoaderLink {
public:
    explicit MainGameLoader(std::filesystem::path folder = levelFolder()) : folder_(std::move(folder)) {}
    const std::filesystem::path& folder() const { return folder_; }
    void loadXML(MainGame& level, std::string_view file, bool alsoAdd, bool overwrite) override;

private:
    std::filesystem::path folder_;
};

// Registers "Door" and the map scenes "level1" to "level20" that have a map file in the level folder. Call once
// at start, before the first level scene is created.
void installLevelLoader(SceneLibrary& library);

}  // namespace game
