// Cost of one playSound call on the null audio back end: the idle-player scan, the code lookup, a draw and the
// start of a player.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "game/shell/audio.h"

namespace {

struct Bank {
    rk::SceneTree tree;
    rk::SeededRandom random{1};
    game::Audio* audio = tree.root()->addChild(std::make_unique<game::Audio>(&random));
    rk::AudioStreamPlayer& player(int i) { return *audio->theBus()[static_cast<std::size_t>(i)]; }
};

void BM_PlaySoundIdlePool(benchmark::State& state) {
    Bank b;
    for (auto _ : state) {
        b.audio->playSound("footstep1");
        b.player(0).stop();
    }
}
BENCHMARK(BM_PlaySoundIdlePool);

// Every player busy but the last, so each call scans the whole pool.
void BM_PlaySoundScanFullPool(benchmark::State& state) {
    Bank b;
    for (int i = 0; i < game::Audio::numberOfBuses - 1; ++i) b.audio->playSound("get_item");
    for (auto _ : state) {
        b.audio->playSound("windowbreak");
        b.player(game::Audio::numberOfBuses - 1).stop();
    }
}
BENCHMARK(BM_PlaySoundScanFullPool);

void BM_PlaySoundAllBusy(benchmark::State& state) {
    Bank b;
    for (int i = 0; i < game::Audio::numberOfBuses; ++i) b.audio->playSound("get_item");
    for (auto _ : state) b.audio->playSound("hurt");
}
BENCHMARK(BM_PlaySoundAllBusy);

void BM_PlaySoundUnknownCode(benchmark::State& state) {
    Bank b;
    for (auto _ : state) {
        b.audio->playSound("no_such_code");
        b.player(0).stop();
    }
}
BENCHMARK(BM_PlaySoundUnknownCode);

}  // namespace
