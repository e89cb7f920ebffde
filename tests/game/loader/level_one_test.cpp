// Level 1 from its real files: the validator over every shipped level, broken copies that it must refuse, and the
// level loaded into a real scene tree and stepped.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/offline_parts.h"
#include "support/stand_in_objects.h"
#include "engine/render/polygon_2d.h"
#include "fake_level.h"
#include "game/loader/level_check.h"
#include "game/level/main_game.h"
#include "game/loader/level_map.h"
#include "game/loader/main_game_loader.h"
#include "engine/physics/physics_body_2d.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::FakeLevel;
using testing::LevelFixture;

// Tests level 1's data in stages: the validator on the shipped files, the validator on scratch
// copies with one edit each, the reader filling a FakeLevel, and finally the real MainGame scene
// with the loader installed. Expected values such as the start at (1390, 3350) and the six nurses
// come from the data files, so a change to those files may need a matching change here. The
// shipped folder is only read; edits happen in a BrokenCopy's temporary folder.
const fs::path kShipped = fs::path(RK_TEST_DIR) / ".." / "data" / "levels";

// Binary mode keeps line ends as they are on disk, so search strings containing "\n" match and an
// edited copy differs only where intended. A file that cannot be opened gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts the problems into one text, so a single substring search covers them all; a level without
// problems gives an empty string.
std::string joined(const LevelCheck& c) {
    std::string s;
    for (const auto& p : c.problems) s += p + "\n";
    return s;
}

TEST(LevelValidator, EveryShippedLevelPasses) {
    const auto checks = checkLevelFolder(kShipped);
    // Without this an empty result would pass the loop below unnoticed, and checks[0] would read
    // past the end.
    ASSERT_FALSE(checks.empty());
    for (const LevelCheck& c : checks) EXPECT_TRUE(c.ok()) << "level " << c.level << "\n" << joined(c);
    EXPECT_EQ(checks[0].files, (std::vector<std::string>{"level1.xml", "level1stage2.xml", "level1net.xml",
                                                          "level1map.json"}));
}

// A copy of the shipped level 1 in a scratch folder, with one change.
struct BrokenCopy {
    fs::path dir;
    explicit BrokenCopy(std::string_view tag) {
        // The tag separates the cases and the process id separates test runs going on at the same
        // time.
        dir = fs::temp_directory_path() / ("rk_levelcheck_" + std::string(tag) + "_" + std::to_string(::getpid()));
        // Clears leftovers under the same name first, because copy_file throws when the target
        // already exists.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : {"level1.xml", "level1stage2.xml", "level1net.xml", "level1map.json"}) {
            fs::copy_file(kShipped / f, dir / f);
        }
    }
    ~BrokenCopy() { fs::remove_all(dir); }
    // Changes the first occurrence only, so the search text must be specific enough to hit the
    // intended element. A text that is not found records a failure and leaves the file as it was;
    // the ASSERT returns from this method, not from the calling test.
    void replace(const char* file, std::string_view from, std::string_view to) {
        std::string text = slurp(dir / file);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The temporary stream closes at the end of the statement, so the new text is on disk
        // before the validator opens the file.
        std::ofstream(dir / file, std::ios::binary) << text;
    }
};

TEST(LevelValidator, RefusesBrokenCopies) {
    struct Case {
        const char* tag;
        const char* file;
        const char* from;
        const char* to;
        const char* problem;
    };
    // Each row names an edit and part of the message it must cause. The parity row, for example,
    // inserts a comment node that moves the elements after it along by one, and the dupe row gives
    // a stage 2 element the id 10001 that level1.xml already uses.
    const Case cases[] = {
        {"parity", "level1stage2.xml", "<level>\n", "<level><!-- shift -->\n", "on an even node"},
        {"dupe", "level1stage2.xml", "id=\"12001\"", "id=\"10001\"", "id already used by level1.xml"},
        {"runtime", "level1stage2.xml", "id=\"12001\"", "id=\"640\"", "run-time range"},
        {"route", "level1.xml", "name=\"ATTACK\"", "name=\"ATACK\"", "is not on route ATACK"},
        {"next", "level1.xml", "nextpointid=\"10102\"", "nextpointid=\"10199\"", "is not on route ATTACK"},
        {"nurse", "level1.xml", "type=\"NURSE\"", "type=\"NURSEX\"", "unknown type"},
        {"start", "level1.xml", "type=\"STARTPOSITION\" ", "type=\"STARTPOSITION5\" ", "no STARTPOSITION element"},
        {"online", "level1.xml", "type=\"STARTPOSITION3\"", "type=\"STARTPOSITION5\"", "no STARTPOSITION3 element"},
        {"door", "level1stage2.xml", "<object type=\"SPAWNCOP\"",
         "<object type=\"DOOR\" id=\"12990\" x=\"6000\" y=\"6900\" dx=\"2800\" dy=\"2400\"/>\n  <object "
         "type=\"SPAWNCOP\"",
         "coded door-event point"},
        {"solid", "level1.xml", "x=\"1390\" y=\"3350\"", "x=\"5500\" y=\"800\"", "inside a building"},
        {"map", "level1map.json", "\"poly\": [", "\"poly\": [[5000, 700], [5050, 900], [5020, 800], ", "not convex"},
        {"xml", "level1stage2.xml", "</level>", "</levl>", "broken after node"},
    };
    for (const Case& c : cases) {
        // A new copy for each row keeps the edits from adding up.
        BrokenCopy copy(c.tag);
        copy.replace(c.file, c.from, c.to);
        const LevelCheck check = checkLevel(copy.dir, 1);
        // Searches for the expected message instead of comparing the whole list, since one edit
        // may cause more than one problem.
        EXPECT_NE(joined(check).find(c.problem), std::string::npos) << c.tag << "\n" << joined(check);
    }
    BrokenCopy missing("missing");
    fs::remove(missing.dir / "level1stage2.xml");
    EXPECT_NE(joined(checkLevel(missing.dir, 1)).find("level1stage2.xml: missing"), std::string::npos);
}

TEST(LevelOne, LoadsFromItsFilesIntoARunningTree) {
    LevelFixture f;
    FakeLevel& L = *f.level;
    L.difficulty = 2;
    loadXML(L, levelFileName(1));
    EXPECT_TRUE(f.printed("Loading level1.xml"));
    EXPECT_FALSE(f.printed("Level file")) << "no complaint about the shipped file";

    EXPECT_EQ(L.p1->position(), (rk::Vec2{1390, 3350}));
    EXPECT_EQ(L.storySlot(1), 6);  // six nurses placed
    int nurses = 0, hostilesNearSite = 0, storyComrades = 0;
    for (const auto& r : L.registry) {
        auto* node = dynamic_cast<rk::Node2D*>(rk::instanceFromId(r.id));
        // The registry holds only ids, so this also proves that each registered character still
        // exists as a node in the tree.
        ASSERT_NE(node, nullptr);
        const CharacterFields& c = FakeLevel::fieldsOf(node);
        if (r.enemyType == -3) {
            ++nurses;
            EXPECT_TRUE(c.triangleShown);
        }
        const rk::Vec2 d = node->position() - rk::Vec2{6005, 1279};
        // Compares squared distances, which saves the root: the limit is a radius of about 1371
        // px. An enemy offset by (1000, 900) gives 1810000 and counts; one offset by (1000, 1000)
        // gives 2000000 and does not. Types 4, 5 and 6 and the non-positive types are left out.
        if (r.enemyType > 0 && r.enemyType != 4 && r.enemyType != 5 && r.enemyType != 6 &&
            d.x * d.x + d.y * d.y < 1880201) {
            ++hostilesNearSite;
        }
        if (c.storyStatus == "1") ++storyComrades;
    }
    EXPECT_EQ(nurses, 6);
    EXPECT_GE(hostilesNearSite, 10);
    EXPECT_EQ(storyComrades, 1);
    // Route points repeat their path's name, so a set reduces them to the distinct routes.
    std::set<std::string> routes;
    for (const auto& p : L.routePoints) routes.insert(p.pathname);
    EXPECT_TRUE(routes.count("ATTACK") && routes.count("NURSE1"));

    LevelMap map;
    ASSERT_TRUE(loadLevelMap(1, map));
    rk::Node2D* mapNode = buildLevelMap(map, L);
    EXPECT_EQ(mapNode->getNode("Solids")->childCount(), map.solids.size());
    // The rally vans drive in along open road from their start points to their stop lines.
    const std::pair<rk::Vec2, double> vans[] = {{{3330, 530}, 4900}, {{3100, 6270}, 4900}, {{4427, 1018}, 4900},
                                                {{3620, 2279}, 4900}, {{7818, 1481}, 7288}, {{7855, 570}, 7318}};
    for (const auto& [from, stop] : vans) {
        // Vans come from both sides, hence min and max: the first goes right from 3330 to 4900,
        // the fifth left from 7818 to 7288. Sampling every 20 px tests the first at 3330, 3350 and
        // so on up to 4890; a null from solidAt means open road.
        for (double x = std::min(from.x, stop); x <= std::max(from.x, stop); x += 20) {
            EXPECT_EQ(map.solidAt({x, from.y}), nullptr) << from.x << "," << from.y << " at x " << x;
        }
    }

    // The alarm stage on top of the running level, then frames.
    const std::size_t before = L.registry.size();
    // Lets the level run before the stage file is read, so the stage is added to a live tree and
    // not to a fresh one.
    for (int i = 0; i < 10; ++i) f.tree.frame(1.0 / 60);
    loadXML(L, levelFileName(1, "stage2"));
    EXPECT_GT(L.registry.size(), before);
    loadXML(L, levelFileName(1, "stage2"));  // a second read creates nothing new
    const std::size_t after = L.registry.size();
    for (int i = 0; i < 10; ++i) f.tree.frame(1.0 / 60);
    EXPECT_EQ(L.registry.size(), after);
}

TEST(LevelOne, HostAnnouncesAndCaptureTheFlagFileSetsTeams) {
    LevelFixture f;
    FakeLevel& L = *f.level;
    // Role and mode are set before the first read because the reader asks the level for them while
    // it loads.
    L.role = 1;
    L.mode = 2;
    loadXML(L, levelFileName(1, "net"));
    loadXML(L, levelFileName(1));
    for (int team = 1; team <= 4; ++team) {
        // Flags and start points begin at the origin, so any other value shows that the reader set
        // this team's entry.
        EXPECT_NE(L.flags[team], (rk::Vec2{0, 0})) << team;
        EXPECT_NE(L.startPoints[team], (rk::Vec2{0, 0})) << team;
        EXPECT_EQ(f.level->objects("Trophy_" + std::to_string(team)).size(), 1u);
    }
    EXPECT_EQ(L.lateJoin[LateJoinList::totalTrophies].size(), 4u);
    EXPECT_EQ(L.p1->position(), (rk::Vec2{0, 0}));  // capture the flag places players by team, not here
    loadXML(L, levelFileName(1, "stage2"), true);
    // Checked first, since the loop below would also pass with no events at all.
    EXPECT_FALSE(L.flush.empty());
    for (const auto& e : L.flush) EXPECT_TRUE(e["a"] == "ce" || e["a"] == "ca") << e.dump();
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(LevelOne, OpensInTheRealLevelScene) {
    SceneLibrary library;
    installLevelLoader(library);
    game::testing::addStandIns(library);
    rk::SceneTree tree;
    auto owned = game::testing::offlineLevel(&library);
    // Set while the test still owns the level, before it enters the tree and frames start to run.
    owned->whatLevel = 1;
    MainGame* level = tree.root()->addChild(std::move(owned));
    // Thirty frames at 1/60 s give the scene half a second to load and settle before anything is
    // checked.
    for (int i = 0; i < 30; ++i) tree.frame(1.0 / 60);

    ASSERT_NE(level->player1(), nullptr);
    EXPECT_EQ(level->player1()->position(), (rk::Vec2{1390, 3350}));
    EXPECT_TRUE(level->paths.find("ATTACK") && level->paths.find("NURSE1"));
    int nurses = 0;
    // Each comparison adds 1 or 0, so the sum is the number of characters of type -3, the nurses.
    for (int t : level->registry.objEnemyType) nurses += t == -3;
    EXPECT_EQ(nurses, 6);
    // The real scene keeps in this slot the nurse count that the fake level reports as
    // storySlot(1).
    EXPECT_EQ(level->player1()->storyCompleted[1].value, 6);
    EXPECT_GE(level->registry.size(), 38u);  // 37 characters and the sure tree sitter; other sitters are random
    EXPECT_EQ(level->spawnCop.size(), 3u);
    EXPECT_FALSE(level->respawnItems.empty());
    // The map came in as the level's scene, its solids as static bodies.
    rk::Node* map = level->portal()->findChild("Map");
    ASSERT_NE(map, nullptr);
    rk::Node* solids = map->findChild("Solids");
    ASSERT_NE(solids, nullptr);
    EXPECT_NE(dynamic_cast<rk::StaticBody2D*>(solids->child(0)), nullptr);

    level->loadXML(levelFileName(1, "stage2"));
    // Taken right after the stage is read, so the comparison at the end shows that half a second
    // of play neither adds nor removes characters.
    const std::size_t withPolice = level->registry.size();
    EXPECT_GT(level->objPoliceID.size(), 3u);
    for (int i = 0; i < 30; ++i) tree.frame(1.0 / 60);
    EXPECT_EQ(level->registry.size(), withPolice);
}

}  // namespace
}  // namespace game
