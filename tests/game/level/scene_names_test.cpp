// Every scene the program asks its library for by name, after the program's own start-up: the level scene's
// table, the names written in the code, and the scenes the shipped level files make through the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/offline_parts.h"
#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "game/game.h"
#include "game/level/chat_box.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/level_reader.h"
#include "game/shell/press_watchers.h"
#include "level_fakes.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The console lines of the library's "no scene" complaints while `body` runs.
template <class Body>
std::set<std::string> unknownScenesDuring(Body body) {
    std::set<std::string> unknown;
    rk::setLogSink([&](std::string_view text, bool) {
        constexpr std::string_view kPrefix = "Scene library has no scene ";
        // The rest of the line after the prefix is the scene's name, and other log lines are
        // dropped. The name is copied into the set because `text` is only a view; repeated
        // complaints about one scene collapse into one entry.
        if (text.starts_with(kPrefix)) unknown.emplace(text.substr(kPrefix.size()));
    });
    body();
    // The sink refers to the local set, so it has to be replaced before the function returns, or
    // later log lines would write to a destroyed object.
    rk::setLogSink({});
    return unknown;
}

std::string joined(const std::set<std::string>& names) {
    // The names come out in sorted order, with a comma only between them. An empty set gives an
    // empty string.
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

TEST(SceneNames, AnUnknownNameIsLoggedByName) {
    // Nothing has been registered in this library, yet instance() still returns a node. A missing
    // scene therefore shows only in the log, which is why the other checks capture it instead of
    // testing for null.
    SceneLibrary library;
    const auto unknown = unknownScenesDuring([&] { EXPECT_NE(library.get("NoSuchScene").instance(), nullptr); });
    EXPECT_EQ(unknown, std::set<std::string>{"NoSuchScene"});
}

TEST(SceneNames, TheLevelScenesTableResolvesAfterStartUp) {
    // Constructing the table is enough to bring out its unknown names. The call to
    // programLibrary() sits inside the captured body as well, so complaints made there would also
    // count.
    const auto unknown = unknownScenesDuring([] { PreparedScenes scenes(programLibrary()); });
    EXPECT_TRUE(unknown.empty()) << joined(unknown);
}

TEST(SceneNames, EveryNameWrittenInTheCodeResolvesToItsOwnClass) {
    const SceneLibrary& lib = programLibrary();
    // lib.get("X"), library().get("X"), library().has("X"), library_->get("X") in the game's sources.
    const std::regex asked(R"re((?:\blib\.|library\(\)\.|library_->)(?:get|has)\("([^"]+)"\))re");
    std::set<std::string> names, missing, plain;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(RK_TEST_DIR) / ".." / "src" / "game")) {
        // Only .cpp files are read, so a name asked for in a header is not collected.
        if (e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // Group 1 is the text between the quotes, so library_->get("Click") adds Click. A
        // default-constructed iterator marks the end of the matches. Names passed through a
        // variable do not match and are outside this check.
        for (std::sregex_iterator m(s.begin(), s.end(), asked), end; m != end; ++m) names.insert((*m)[1]);
    }
    // Without this the loops below would pass with nothing to look at, for example after the calls
    // were renamed and the pattern stopped matching.
    ASSERT_GT(names.size(), 50u) << "the sources were found";
    for (const std::string& name : names) {
        // Registration is tested before anything is made, because an unknown name also yields a
        // node and would otherwise be reported as a plain one.
        if (!lib.has(name)) {
            missing.insert(name);
            continue;
        }
        std::unique_ptr<rk::Node> node = lib.get(name).instance();
        // typeid compares the exact class, so a scene derived from Node2D passes and only a bare
        // Node or Node2D is listed. A dynamic_cast would accept the derived classes too and could
        // not tell them apart.
        if (!node || typeid(*node) == typeid(rk::Node2D) || typeid(*node) == typeid(rk::Node)) plain.insert(name);
    }
    EXPECT_TRUE(missing.empty()) << "not registered: " << joined(missing);
    EXPECT_TRUE(plain.empty()) << "an empty node: " << joined(plain);

    // The scenes whose class the callers cast to.
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers, and each row
        // can carry a cast to its own type.
        bool (*is)(rk::Node*);
    } cases[] = {
        {"Click", [](rk::Node* n) { return dynamic_cast<Click*>(n) != nullptr; }},
        {"wait", [](rk::Node* n) { return dynamic_cast<wait*>(n) != nullptr; }},
        {"ChatBox", [](rk::Node* n) { return dynamic_cast<ChatBox*>(n) != nullptr; }},
        {"Zelvik", [](rk::Node* n) { return dynamic_cast<Zelvik*>(n) != nullptr; }},
        {"signs", [](rk::Node* n) { return dynamic_cast<Sign*>(n) != nullptr; }},
        {"Indicate", [](rk::Node* n) { return dynamic_cast<Indicate*>(n) != nullptr; }},
        {"Message", [](rk::Node* n) { return dynamic_cast<Message*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<rk::Node> node = lib.get(c.name).instance();
        // A null node fails here without a crash, since dynamic_cast of a null pointer gives null.
        EXPECT_TRUE(c.is(node.get())) << c.name;
    }
}

TEST(SceneNames, EverySceneTheShippedLevelFilesMakeIsRegistered) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(levelFolder())) {
        // Just the file name is kept, because loadXML is called with a name and not with a path.
        if (e.path().extension() == ".xml") files.push_back(e.path().filename().string());
    }
    ASSERT_GT(files.size(), 100u);
    // Offline and as a host (the host's banner pass and its own lists), every file into one level scene.
    for (const int role : {0, 1}) {
        // The network is declared before the tree, so it is destroyed after it. The level in the
        // tree holds a pointer to it and must not outlive it.
        testing::FakeNetwork net;
        net.role = role;
        rk::SceneTree tree;
        auto scene = game::testing::offlineLevel();
        scene->whatLevel = 1;
        // The level number and network are set while the scene is still outside the tree, so both
        // are in place when it enters.
        scene->setNetwork(&net);
        MainGame* level = tree.root()->addChild(std::move(scene));
        std::set<std::string> unknown;
        for (const std::string& file : files) {
            for (const std::string& n : unknownScenesDuring([&] { level->loadXML(file); })) {
                // The complaint is tied to its level file, so a failure names both. The same scene
                // missing from two files gives two entries.
                unknown.insert(n + " (" + file + ")");
            }
        }
        EXPECT_TRUE(unknown.empty()) << "role " << role << ": " << joined(unknown);
    }
}

}  // namespace
}  // namespace game
