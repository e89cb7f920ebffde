// Every shipped level file read into the program's real level scene with the program's scene library: no element
// names a scene the library lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/offline_parts.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "game/game.h"
#include "game/level/main_game.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"
#include "game/world/tree.h"

namespace game {
namespace {

// The files of level `n`: "level<n>" followed by anything but a digit ("level1stage2.xml", not "level10.xml");
// the level -1 arenas go with level 1.
std::vector<std::string> filesOf(int n) {
    const std::string prefix = "level" + std::to_string(n);
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(levelFolder())) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".xml") continue;
        const bool mine = name.starts_with(prefix) && !std::isdigit(static_cast<unsigned char>(name[prefix.size()]));
        if (mine || (n == 1 && name.starts_with("level-1-"))) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        rk::setLogSink([this](std::string_view text, bool) { lines.emplace_back(text); });
    }
    ~LogCapture() { rk::setLogSink({}); }
    std::vector<std::string> missingScenes() const {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            if (l.find("is missing") != std::string::npos || l.find("has no scene") != std::string::npos) {
                out.push_back(l);
            }
        }
        return out;
    }
};

TEST(ShippedLevels, EveryFileOfEveryLevelFindsItsScenesInTheProgramsLibrary) {
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const std::vector<std::string> files = filesOf(n);
        ASSERT_FALSE(files.empty());
        LogCapture log;
        {
            rk::SceneTree tree;
            auto owned = game::testing::offlineLevel();
            owned->whatLevel = n;
            MainGame* level = tree.root()->addChild(std::move(owned));
            tree.frame(1.0 / 60);
            ASSERT_GT(level->registry.size() + level->objTrees.size(), 0u) << "the level's own file was read";
            for (const std::string& f : files) level->loadXML(f);
            tree.frame(1.0 / 60);
        }
        const auto loads = std::count_if(log.lines.begin(), log.lines.end(),
                                         [](const std::string& l) { return l.starts_with("Loading "); });
        EXPECT_GT(loads, static_cast<std::ptrdiff_t>(files.size())) << "the level's own file and every file read";
        const std::vector<std::string> missing = log.missingScenes();
        EXPECT_TRUE(missing.empty()) << missing.size() << " lines, first: " << (missing.empty() ? "" : missing[0]);
    }
}

// The reader's draws (tree pictures, sitters, skins) come from the level scene's own source: the same level seed
// gives the same level whatever its tree's source does, and another seed another one.
TEST(ShippedLevels, TheReaderDrawsFromItsLevelScenesSource) {
    const auto treesOf = [](std::uint64_t levelSeed, std::uint64_t treeSeed) {
        rk::SeededRandom draws(levelSeed);
        rk::SceneTree tree;
        tree.seedRandom(treeSeed);
        auto owned = game::testing::offlineLevel();
        owned->whatLevel = 1;
        owned->setRandom(&draws);
        MainGame* level = tree.root()->addChild(std::move(owned));
        tree.frame(1.0 / 60);
        std::vector<int> types;
        for (std::size_t i = 0; i < level->objTrees.size(); ++i) {
            if (auto* t = dynamic_cast<Tree*>(rk::instanceFromId(level->objTrees[i]))) types.push_back(t->treeType);
        }
        level->queueFree();
        tree.frame(1.0 / 60);
        return types;
    };
    const std::vector<int> first = treesOf(21, 1);
    ASSERT_GT(first.size(), 5u);
    EXPECT_EQ(treesOf(21, 99), first);
    EXPECT_NE(treesOf(22, 1), first);
}

// A level file naming a scene the library lacks: the console line names the scene and the file, and the element
// is skipped, never replaced by a placeholder.
TEST(ShippedLevels, AnElementWhoseSceneIsMissingIsSkippedWithALineNamingSceneAndFile) {
    SceneLibrary bare;
    installLevelLoader(bare);
    rk::SceneTree tree;
    LogCapture log;
    auto owned = game::testing::offlineLevel(&bare);
    owned->whatLevel = 1;
    MainGame* level = tree.root()->addChild(std::move(owned));
    tree.frame(1.0 / 60);
    EXPECT_EQ(level->registry.size(), 0u) << "no character without its scene";
    EXPECT_EQ(level->objTrees.size(), 0u) << "no tree without its scene";
    bool named = false;
    for (const std::string& l : log.lines) {
        named = named || (l.find("level1.xml") != std::string::npos && l.find("\"NPC\" is missing") != std::string::npos);
    }
    EXPECT_TRUE(named) << "a line names the scene and the file";
}

}  // namespace
}  // namespace game
