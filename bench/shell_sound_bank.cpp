// Cost of one playSound call: the idle-player scan, the code lookup and a draw, on players that never sound.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/shell/audio.h"
#include "game/shell/silent_voices.h"

namespace {

// Every player busy but the last, so each call scans the whole pool.
class BusyVoices final : public game::SoundVoices {
public:
    int loadStream(const std::string&) override { return 0; }
    void createPlayers(int count) override { count_ = count; }
    bool playing(int p) const override { return p < count_ - 1; }
    void start(int, int, double) override {}

private:
    int count_ = 0;
};

void BM_PlaySoundIdlePool(benchmark::State& state) {
    game::SeededRandom random(1);
    game::Audio bank(std::make_unique<game::SilentVoices>(), random);
    for (auto _ : state) bank.playSound("footstep1");
}
BENCHMARK(BM_PlaySoundIdlePool);

void BM_PlaySoundScanFullPool(benchmark::State& state) {
    game::SeededRandom random(1);
    game::Audio bank(std::make_unique<BusyVoices>(), random);
    for (auto _ : state) bank.playSound("windowbreak");
}
BENCHMARK(BM_PlaySoundScanFullPool);

void BM_PlaySoundUnknownCode(benchmark::State& state) {
    game::SeededRandom random(1);
    game::Audio bank(std::make_unique<game::SilentVoices>(), random);
    for (auto _ : state) bank.playSound("no_such_code");
}
BENCHMARK(BM_PlaySoundUnknownCode);

}  // namespace
