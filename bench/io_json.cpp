// Cost of parsing, reading and printing the JSON messages the game exchanges every network tick.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/json.h"

namespace {

// A host position update: one record per entity, every number a real as it arrives from the wire.
std::string positionUpdate(int entities) {
    rk::Json list = rk::Json::array();
    for (int i = 0; i < entities; ++i) {
        // The id starts at 2^32, too wide for 32 bits yet exact as a double. "t" is a number held
        // as text, and "p" is a point already formatted to a string, so readers meet mixed types.
        list.push_back({{"i", 4294967296.0 + i}, {"x", 1234.5 + i}, {"y", -88.25}, {"t", "7"}, {"h", 100.0},
                        {"p", rk::formatPoint(12.5, i)}});
    }
    return rk::dumpJson(list);
}

void BM_ParseUpdate(benchmark::State& state) {
    const std::string text = positionUpdate(static_cast<int>(state.range(0)));
    // The text is built once outside the loop, so only parsing is timed; the byte rate below is
    // measured against its length.
    for (auto _ : state) benchmark::DoNotOptimize(rk::parseJson(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseUpdate)->Arg(1)->Arg(32)->Arg(256);

void BM_ReadUpdate(benchmark::State& state) {
    // Going through text gives the reads the value types the parser produces, not those
    // positionUpdate stored. The result is dereferenced unchecked, which relies on dumpJson output
    // parsing.
    const rk::Json update = *rk::parseJson(positionUpdate(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& e : update) {
            // The sum must be 64-bit, since one "i" alone exceeds 32 bits. "x" has a fraction and
            // "t" is a string, so getInt is timed on more than whole numbers.
            sum += rk::getInt(e, "i") + rk::getInt(e, "x") + rk::getInt(e, "t");
            sum += static_cast<std::int64_t>(rk::getReal(e, "y") + rk::getReal(e, "h"));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadUpdate)->Arg(32)->Arg(256);

void BM_DumpUpdate(benchmark::State& state) {
    const rk::Json update = *rk::parseJson(positionUpdate(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(rk::dumpJson(update));
}
BENCHMARK(BM_DumpUpdate)->Arg(32)->Arg(256);

void BM_ParsePoint(benchmark::State& state) {
    const std::string text = rk::formatPoint(1234.5, -88.25);
    for (auto _ : state) benchmark::DoNotOptimize(rk::parsePoint(text));
}
BENCHMARK(BM_ParsePoint);

}  // namespace
