// Cost of reading the largest shipped level file into a level scene (fresh tree per read).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/assets/data_path.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "support/offline_parts.h"
#include "game/level/main_game.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"

namespace {

// Looks only at the folder's own entries, not at subfolders. The comparison is strict, so of two
// equal sizes the first one met stays, and the name comes back empty when no .xml file has any
// bytes.
std::string largestLevelFile() {
    std::string best;
    std::uintmax_t size = 0;
    for (const auto& e : std::filesystem::directory_iterator(game::levelFolder())) {
        const std::string name = e.path().filename().string();
        if (name.ends_with(".xml") && e.file_size() > size) {
            size = e.file_size();
            best = name;
        }
    }
    return best;
}

void BM_LoadLargestLevelFile(benchmark::State& state) {
    // Log text is dropped for the whole run, so writing it out adds nothing to the timed read.
    rk::setLogSink([](std::string_view, bool) {});
    const std::string file = largestLevelFile();
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rk::SceneTree tree;
        auto* level = tree.root()->addChild(game::testing::offlineLevel());
        level->whatLevel = 99;  // no level start files: only the read below is timed
        // Runs one frame with the clock stopped, so the level's first-frame work stays out of the
        // figure.
        tree.frame(1.0 / 60);
        state.ResumeTiming();
        level->loadXML(file);
        // Overwritten on each pass: the counter shows the last read's child count, not a sum.
        objects = level->portal()->childCount();
        state.PauseTiming();
        tree.root()->removeChild(level);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetLabel(file);
    rk::setLogSink({});
}
BENCHMARK(BM_LoadLargestLevelFile)->Unit(benchmark::kMicrosecond);

}  // namespace
