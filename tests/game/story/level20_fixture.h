// Helpers for the last levels' tests: which stage files a step loaded, told by the level-file ids of the objects
// that entered the registry.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/io/xml_reader.h"
#include "game/level/main_game.h"
#include "game/loader/level_check.h"

namespace game::testing {

inline const std::filesystem::path kShippedLevels = std::filesystem::path(RK_TEST_DIR) / ".." / "data" / "levels";

// The level-file ids of a shipped file.
inline std::set<std::int64_t> idsOf(const std::string& file) {
    std::set<std::int64_t> ids;
    rk::XmlReader xml;
    EXPECT_TRUE(xml.open((kShippedLevels / file).string())) << file;
    while (xml.read()) {
        if (xml.kind() == rk::XmlNodeKind::Element && !xml.attribute("id").empty()) {
            ids.insert(std::stoll(std::string(xml.attribute("id"))));
        }
    }
    return ids;
}

// The validator passes on a shipped level, which has `files` files with its map.
inline void expectShippedLevelValid(int level, std::size_t files) {
    const LevelCheck check = checkLevel(kShippedLevels, level);
    std::string problems;
    for (const std::string& p : check.problems) problems += p + "\n";
    EXPECT_TRUE(check.ok()) << problems;
    EXPECT_EQ(check.files.size(), files) << "level " << level;
}

using StageFiles = std::map<std::string, std::set<std::int64_t>>;
inline StageFiles stageFiles(std::initializer_list<std::string> names) {
    StageFiles out;
    for (const std::string& n : names) out[n] = idsOf(n);
    return out;
}

// Watches the registry: the files whose objects entered it since the last look.
class StageWatch {
public:
    StageWatch(const MainGame& level, StageFiles files) : level_(level), files_(std::move(files)) { look(); }
    std::set<std::string> look() {
        std::set<std::string> loaded;
        std::set<InstanceId> now;
        for (const RegistryEntry& e : level_.registry.entries()) {
            now.insert(e.id);
            if (seen_.count(e.id)) continue;
            for (const auto& [name, ids] : files_) {
                if (ids.count(e.mapId)) loaded.insert(name);
            }
        }
        seen_ = std::move(now);
        return loaded;
    }

private:
    const MainGame& level_;
    StageFiles files_;
    std::set<InstanceId> seen_;
};

// Whether a live registered object of `type` exists.
inline bool hasType(const MainGame& level, int type) {
    for (const RegistryEntry& e : level.registry.entries()) {
        if (e.enemyType == type && rk::instanceFromId(e.id)) return true;
    }
    return false;
}

}  // namespace game::testing
