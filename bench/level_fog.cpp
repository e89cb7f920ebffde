// The map fog: the redraw from player 1's grid (on opening the map and on each new cell while it is open) and the
// replay of the recorded fog that an open map costs every frame, for grids of the levels' sizes and fog patterns.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/render/canvas.h"
#include "game/level/map_panel.h"

namespace {

using Grid = std::vector<std::vector<std::uint8_t>>;

// Pattern 0: all fog; 1: a band explored through the middle; 2: every other cell seen (the worst case).
Grid makeGrid(int columns, int rows, int pattern) {
    Grid g(static_cast<std::size_t>(columns), std::vector<std::uint8_t>(static_cast<std::size_t>(rows), 0));
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const bool seen = pattern == 1 ? (y > rows / 3 && y < 2 * rows / 3) : pattern == 2 && (x + y) % 2 == 0;
            g[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = seen ? 1 : 0;
        }
    }
    return g;
}

void BM_FogRedraw(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = 50;
    const Grid grid = makeGrid(columns, rows, static_cast<int>(state.range(1)));
    const game::FogLayout layout = game::fogLayout(columns == 80 ? 13 : 1);
    const rk::TextureRef square = rk::loadTexture(layout.large ? "Graphics/black28.png" : "Graphics/black14.png");
    std::vector<rk::Rect2> rects;
    rects.reserve(static_cast<std::size_t>(columns * rows));
    rk::CanvasRecording recording;
    rk::Canvas canvas;
    for (auto _ : state) {
        rects.clear();
        game::FogCanvas::fogRects(grid, columns, rows, layout, square->size(), rects);
        canvas.beginRecording(&recording);
        for (const rk::Rect2& r : rects) canvas.drawTextureRect(*square, r);
        canvas.endRecording();
        benchmark::DoNotOptimize(recording);
    }
    state.counters["squares"] = static_cast<double>(rects.size());
}
BENCHMARK(BM_FogRedraw)->ArgsProduct({{50, 80}, {0, 1, 2}});

// Takes the batches as a device back end would, counting vertices.
class CountingSink final : public rk::CanvasSink {
public:
    std::size_t vertices = 0;
    void drawTriangles(const rk::Texture*, rk::BlendMode, std::span<const rk::CanvasVertex> v,
                       std::span<const int>) override {
        vertices += v.size();
    }
    void setClip(const rk::Rect2&) override {}
};

// What an open map costs per frame: replaying the recording into a back end, no grid walk.
void BM_FogReplay(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = 50;
    const Grid grid = makeGrid(columns, rows, static_cast<int>(state.range(1)));
    const game::FogLayout layout = game::fogLayout(1);
    const rk::TextureRef square = rk::loadTexture("Graphics/black14.png");
    std::vector<rk::Rect2> rects;
    game::FogCanvas::fogRects(grid, columns, rows, layout, square->size(), rects);
    rk::CanvasRecording recording;
    CountingSink sink;
    rk::Canvas canvas(&sink);
    canvas.beginRecording(&recording);
    for (const rk::Rect2& r : rects) canvas.drawTextureRect(*square, r);
    canvas.endRecording();
    for (auto _ : state) {
        canvas.replay(recording);
        canvas.flush();
    }
    benchmark::DoNotOptimize(sink.vertices);
    state.counters["squares"] = static_cast<double>(rects.size());
}
BENCHMARK(BM_FogReplay)->ArgsProduct({{50, 80}, {0, 1, 2}});

}  // namespace
