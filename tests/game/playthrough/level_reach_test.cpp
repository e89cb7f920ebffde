// The validator's walk reach: the grid's body size and doors, and the shipped levels' sealed places, shown to be
// found when the walls that close them are taken out again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/data_path.h"
#include "level_reach.h"

namespace game::reach {
namespace {

namespace fs = std::filesystem;

// A wall across a 400 x 400 field at y 200 with a gap from x 200 to 200 + `gap`.
WalkGrid wallWithGap(double gap) {
    // With `gap` 0 the two slabs meet at x 200 and close the field from edge to edge, so nothing
    // can walk round the wall's ends.
    WalkGrid g({400, 400});
    const rk::Vec2 left[4] = {{0, 190}, {200, 190}, {200, 210}, {0, 210}};
    const rk::Vec2 right[4] = {{200 + gap, 190}, {400, 190}, {400, 210}, {200 + gap, 210}};
    g.blockPolygon(left);
    g.blockPolygon(right);
    return g;
}

TEST(WalkReach, AGapPassesOnlyWhenThePlayersBodyFitsThroughIt) {
    struct Case {
        double gap;
        // The cases put the narrowest passable gap above 21 px and at most 40 px, without fixing
        // it more exactly.
        bool passes;
    } const cases[] = {{0, false}, {15, false}, {21, false}, {40, true}, {120, true}};
    for (const Case& c : cases) {
        WalkGrid g = wallWithGap(c.gap);
        ASSERT_TRUE(g.flood({100, 100}));
        EXPECT_EQ(g.reached({100, 300}), c.passes) << "gap " << c.gap;
        // Shows that a far side not reached is the wall's doing, not a flood that went nowhere.
        EXPECT_TRUE(g.reached({300, 100})) << "gap " << c.gap << ": the near side is open";
    }
}

TEST(WalkReach, ADoorLeadsThroughAWallAndIsTouchedFromTheOpenSide) {
    WalkGrid g = wallWithGap(0);
    // The door spans y 120 to 200 and the wall y 190 to 210, so they overlap by 10 px and leave no
    // slit between them.
    const rk::Rect2 door{{60, 120}, {80, 80}};  // standing against the wall's north face
    const rk::Vec2 box[4] = {door.position, {door.end().x, door.position.y}, door.end(), {door.position.x, door.end().y}};
    g.blockPolygon(box);
    ASSERT_TRUE(g.flood({300, 100}));
    EXPECT_TRUE(g.touches(door));
    EXPECT_FALSE(g.reached({100, 300})) << "a shut door is a wall";
    const Link through[] = {{door, {100, 320}}};
    // Same grid and same start as the flood before, so the link alone accounts for the far side
    // now being reached. It lands at y 320, well below the wall's lower edge at 210.
    ASSERT_TRUE(g.flood({300, 100}, through));
    EXPECT_TRUE(g.reached({300, 300})) << "through the door, the far side";
    EXPECT_FALSE(g.flood({100, 160})) << "a start inside the door and the wall has no ground";
}

// The shipped level files in a folder of their own, to be changed.
struct LevelCopy {
    fs::path folder;
    explicit LevelCopy(const char* tag) {
        // The tag separates copies within one process, the process id those of test programs
        // running at once.
        folder = fs::temp_directory_path() / ("rk_reach_" + std::string(tag) + "_" + std::to_string(::getpid()));
        // A leftover folder would make the copy below throw, since it is not told to overwrite
        // existing files.
        fs::remove_all(folder);
        fs::copy(rk::dataRoot() / "levels", folder, fs::copy_options::recursive);
    }
    ~LevelCopy() {
        // With an error code a failed removal is ignored; an exception leaving the destructor
        // would end the whole test program.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Drops the map's solids whose rectangle is one of `rects`.
    void dropSolids(int level, const std::vector<std::array<double, 4>>& rects) {
        const fs::path file = folder / ("level" + std::to_string(level) + "map.json");
        std::ifstream in(file);
        nlohmann::json map = nlohmann::json::parse(in);
        auto& solids = map["solids"];
        for (const auto& r : rects) {
            const auto before = solids.size();
            for (auto it = solids.begin(); it != solids.end(); ++it) {
                // JSON numbers compare by value, so a whole number in the file still equals the
                // double given here.
                if ((*it)["rect"] == nlohmann::json(r)) {
                    solids.erase(it);
                    // Erasing invalidates the iterator, so the search has to stop here; one solid
                    // at most goes per rectangle.
                    break;
                }
            }
            // A rectangle that matches nothing returns from this method before the write, leaving
            // the copied file unchanged; the calling test still runs on.
            ASSERT_EQ(solids.size(), before - 1) << "level " << level << " has the wall";
        }
        std::ofstream(file) << map.dump(1);
    }
};

// Gathers the sealed places reached from any start, each listed once. An empty list alone could
// also come from a layout that failed to load, so the read and each start's placing are checked
// here too.
std::vector<std::string> sealedReached(const fs::path& folder, int level) {
    LevelLayout layout;
    std::vector<std::string> problems;
    EXPECT_TRUE(readLevelLayout(folder, level, layout, problems)) << (problems.empty() ? "" : problems.front());
    std::vector<std::string> out;
    for (const StartReach& r : reachFromStarts(layout)) {
        EXPECT_TRUE(r.placed) << "level " << level << " " << r.start;
        for (const std::string& s : r.sealedReached) {
            if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
        }
    }
    return out;
}

TEST(WalkReach, EveryShippedLevelKeepsItsSealedPlacesOutOfReachOfEveryStart) {
    for (int level = 1; level <= 20; ++level) {
        EXPECT_TRUE(sealedReached(rk::dataRoot() / "levels", level).empty()) << "level " << level;
    }
}

TEST(WalkReach, WithoutTheirWallsTheHangarAndTheSiloExitCanBeWalkedTo) {
    struct Case {
        const char* tag;
        int level;
        // Each is x, y, width, height. The silo's four form a closed ring: x 1110 to 1460, y 9810
        // to 10150.
        std::vector<std::array<double, 4>> dropped;
        std::string sealed;  // one of the places then reached
    } const cases[] = {
        {"east", 6, {{2060, 7400, 240, 60}}, "the hangar exit, after the rocket"},
        // Nothing stops a player at the map's edge: without the edge walls the hangar is walked into from the west.
        {"edge", 6, {{0, 4640, 40, 5760}, {0, 10360, 5710, 40}}, "the hangar, after the rocket"},
        {"silo", 13, {{1110, 9810, 350, 40}, {1110, 10110, 350, 40}, {1110, 9850, 40, 260}, {1420, 9850, 40, 260}},
         "the silo exit, through the silo tunnel"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the walls dropped for "east" standing for "edge", which
        // changes the same level.
        LevelCopy copy(c.tag);
        copy.dropSolids(c.level, c.dropped);
        const std::vector<std::string> reached = sealedReached(copy.folder, c.level);
        EXPECT_NE(std::find(reached.begin(), reached.end(), c.sealed), reached.end()) << c.tag;
    }
}

TEST(WalkReach, ASealedEntryNamingNoDoorOfTheLevelIsAProblem) {
    LevelCopy copy("bad");
    const fs::path file = copy.folder / "level6map.json";
    std::ifstream in(file);
    nlohmann::json map = nlohmann::json::parse(in);
    map["sealed"].push_back({{"what", "nowhere"}, {"door", 999}});
    map["sealed"].push_back({{"what", "no place"}});
    std::ofstream(file) << map.dump(1);
    LevelLayout layout;
    std::vector<std::string> problems;
    EXPECT_FALSE(readLevelLayout(copy.folder, 6, layout, problems));
    // Exactly two also means the level's own sealed entries raise no problem. The order is the
    // reverse of the pushes: the entry lacking both door and rect is reported before the unknown
    // door.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("needs a door id or a rect"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("no door 999"), std::string::npos) << problems[1];
}

}  // namespace
}  // namespace game::reach
