// Cost of starting sounds, of the players' frame clock, of cache lookups, and of making placeholder samples.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/placeholder_sound.h"
#include "engine/core/scene_tree.h"

namespace {

using rk::AudioBackendKind;

struct Rig {
    explicit Rig(AudioBackendKind kind, int players) {
        rk::AudioServer::setDefaultBackend(kind);
        tree = std::make_unique<rk::SceneTree>();
        audio = &tree->service<rk::AudioServer>();
        const char* names[] = {"Sounds/hurt1.wav", "Sounds/explosion1.wav", "Sounds/steps3.wav", "Sounds/laser 1 small.wav"};
        for (const char* n : names) streams.push_back(audio->load(n).looped());
        for (int i = 0; i < players; ++i) {
            auto* p = tree->root()->emplaceChild<rk::AudioStreamPlayer>();
            p->setStream(streams[static_cast<std::size_t>(i) % streams.size()]);
            p->setBus(i % 2 ? "audio2" : "audio1");
            pool.push_back(p);
        }
        tree->frame(1.0 / 60);
        rk::AudioServer::setDefaultBackend(AudioBackendKind::Null);
    }
    std::unique_ptr<rk::SceneTree> tree;
    rk::AudioServer* audio = nullptr;
    std::vector<rk::AudioStream> streams;
    std::vector<rk::AudioStreamPlayer*> pool;
};

// One sound-bank style start: set stream and level on a player, play it from the start.
void BM_StartSound(benchmark::State& state) {
    Rig rig(static_cast<AudioBackendKind>(state.range(0)), 40);
    std::size_t i = 0;
    for (auto _ : state) {
        rk::AudioStreamPlayer* p = rig.pool[i % rig.pool.size()];
        p->setStream(rig.streams[i % rig.streams.size()]);
        p->setVolumeDb(-4.0);
        p->play();
        ++i;
    }
    state.SetLabel(state.range(0) ? "mixer (dummy driver)" : "null");
}
BENCHMARK(BM_StartSound)->Arg(0)->Arg(1);

// The audio server's share of a frame with N players sounding (null back end: the clock only).
void BM_FrameWithPlayersSounding(benchmark::State& state) {
    Rig rig(AudioBackendKind::Null, static_cast<int>(state.range(0)));
    for (rk::AudioStreamPlayer* p : rig.pool) p->play();
    for (auto _ : state) rig.audio->afterProcess(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithPlayersSounding)->Arg(8)->Arg(64)->Arg(512);

// A cache hit by name (the players' setStream by name).
void BM_LoadCached(benchmark::State& state) {
    Rig rig(AudioBackendKind::Null, 0);
    for (auto _ : state) benchmark::DoNotOptimize(rig.audio->load("Sounds/explosion1.wav"));
}
BENCHMARK(BM_LoadCached);

// Making one placeholder's samples at the device rate: a short effect and a music loop.
void BM_SynthesizePlaceholder(benchmark::State& state) {
    const char* name = state.range(0) ? "Music/level8.ogg" : "Sounds/windowbreak3.wav";
    const rk::PlaceholderRecipe recipe = rk::placeholderRecipe(name);
    std::vector<float> out(rk::placeholderFrames(recipe, 44100));
    for (auto _ : state) {
        rk::synthesizePlaceholder(recipe, 44100, out);
        benchmark::ClobberMemory();
    }
    state.SetLabel(name);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_SynthesizePlaceholder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
