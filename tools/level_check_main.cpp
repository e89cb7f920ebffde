// rk_levelcheck [FOLDER]: checks every level in FOLDER (data/levels by default) and, from each start point of a
// level with a map, floods its walkable space with the doors shut; exits 1 when any check fails or a place the
// map declares sealed can be reached.
#include <cstdio>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/data_path.h"
#include "game/loader/level_check.h"
#include "game/loader/level_map.h"
#include "level_reach.h"

namespace {

template <class T>
std::string listed(const std::vector<T>& items) {
    std::string s;
    for (const T& v : items) {
        if (!s.empty()) s += ", ";
        if constexpr (std::is_same_v<T, std::string>) {
            s += v;
        } else {
            s += std::to_string(v);
        }
    }
    return s.empty() ? "none" : s;
}

// Prints what each start reaches; false when a start is in a wall or reaches a sealed place.
bool checkReach(const std::filesystem::path& folder, int level) {
    if (!std::filesystem::exists(folder / game::levelMapFileName(level))) return true;
    game::reach::LevelLayout layout;
    std::vector<std::string> problems;
    bool ok = game::reach::readLevelLayout(folder, level, layout, problems);
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    if (!ok) return false;
    // Starts that reach the same places share one line; a sealed place reached is told once, with the first start.
    std::string lastLine;
    std::set<std::string> reported;
    for (const game::reach::StartReach& r : game::reach::reachFromStarts(layout)) {
        if (!r.placed) {
            std::printf("level %d %s (%g, %g): no walkable ground at the start point\n", level, r.start.c_str(),
                        r.at.x, r.at.y);
            ok = false;
            continue;
        }
        const std::string line = "doors " + listed(r.doors) + "; exits " + listed(r.exits) + "; story zones " +
                                 listed(r.zones);
        if (line != lastLine) std::printf("level %d from %s: %s\n", level, r.start.c_str(), line.c_str());
        lastLine = line;
        for (const std::string& s : r.sealedReached) {
            if (!reported.insert(s).second) continue;
            std::printf("level %d: %s is reachable on foot from %s before the story opens it\n", level, s.c_str(),
                        r.start.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : rk::dataRoot() / "levels";
    const auto checks = game::checkLevelFolder(folder);
    if (checks.empty()) {
        std::printf("no level files in %s\n", folder.string().c_str());
        return 1;
    }
    int failed = 0;
    for (const game::LevelCheck& c : checks) {
        for (const std::string& p : c.problems) std::printf("%s\n", p.c_str());
        const bool reachOk = checkReach(folder, c.level);
        const bool ok = c.ok() && reachOk;
        std::printf("level %d: %zu files, %s\n", c.level, c.files.size(), ok ? "ok" : "FAILED");
        failed += ok ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
