// Frame cost of drawing N sprites with the software renderer: gathering and ordering alone, and the whole frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace {

struct SpriteScene {
    rk::SceneTree tree;
    std::unique_ptr<rk::Display> display;
    std::unique_ptr<rk::Renderer> renderer;

    explicit SpriteScene(int count, bool onScreen = true, bool tinted = false) {
        rk::DisplayConfig c;
        c.backend = rk::DisplayBackend::Offscreen;
        display = rk::Display::create(c);
        renderer = std::make_unique<rk::Renderer>(*display);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 80, 40, 255));
        rk::TextureRef tex = rk::Texture::fromSurface("bench", s);
        auto* world = tree.root()->emplaceChild<rk::Node2D>("Portal");
        std::uint32_t seed = 12345;
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int i = 0; i < count; ++i) {
            auto* sp = world->emplaceChild<rk::Sprite>();
            sp->setTexture(tex);
            const double spread = onScreen ? 1.0 : 20.0;
            sp->setPosition({static_cast<double>(next() % 1334) * spread, static_cast<double>(next() % 750) * spread});
            sp->setZIndex(static_cast<int>(next() % 100));
            if (tinted && i % 7 == 0) sp->setModulate({1.5, 1, 1});
        }
    }
};

void BM_GatherAndSort(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.renderer->collect(scene.tree);
        benchmark::DoNotOptimize(scene.renderer->drawOrder().data());
    }
    state.counters["sprites/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
}

void BM_RenderFrame(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.renderer->renderFrame(scene.tree);
    state.counters["sprites/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
}

// Every seventh sprite brightened: a colour change per sprite and an added pass. SDL's software blitter rebuilds
// its blit mapping on each colour change, so this costs far more here than on an accelerated renderer.
void BM_RenderFrameTinted(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)), true, true);
    for (auto _ : state) scene.renderer->renderFrame(scene.tree);
}

// Sprites spread over a level twenty screens wide: most are culled before they reach the rasteriser.
void BM_RenderFrameMostlyOffScreen(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)), false);
    for (auto _ : state) scene.renderer->renderFrame(scene.tree);
}

// The floor: the same sprites as bare SDL_RenderCopy calls, without the engine.
void BM_SdlRenderCopyBaseline(benchmark::State& state) {
    SpriteScene scene(0);
    SDL_Renderer* r = scene.display->sdlRenderer();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 80, 40, 255));
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    std::vector<SDL_FRect> rects(static_cast<std::size_t>(state.range(0)));
    for (auto& rc : rects) rc = {static_cast<float>(next() % 1334) - 16, static_cast<float>(next() % 750) - 16, 32, 32};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const auto& rc : rects) SDL_RenderCopyF(r, t, nullptr, &rc);
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(t);
}

BENCHMARK(BM_SdlRenderCopyBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GatherAndSort)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameTinted)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameMostlyOffScreen)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
