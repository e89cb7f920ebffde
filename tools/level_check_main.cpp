// rk_levelcheck [FOLDER]: checks every level in FOLDER (data/levels by default); exits 1 when any check fails.
#include <cstdio>

#include "engine/assets/data_path.h"
#include "game/loader/level_check.h"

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
        std::printf("level %d: %zu files, %s\n", c.level, c.files.size(), c.ok() ? "ok" : "FAILED");
        failed += c.ok() ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
