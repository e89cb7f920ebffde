// Input and UI hot paths: action reads by name, an idle poll, and routing a pointer event among many controls.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_service.h"

namespace {

constexpr const char* kActions[] = {"toggle_fullscreen", "spacebar", "enter", "t", "r", "ui_accept", "ui_accept_p2",
                                    "shoot_up", "shoot_down", "shoot_left", "shoot_right", "ui_up", "ui_down",
                                    "ui_left", "ui_right"};

// What a player's frame reads: every action once, by name.
void BM_ActionReadsByName(benchmark::State& state) {
    rk::SceneTree tree;
    rk::InputService& input = tree.service<rk::InputService>();
    for (auto _ : state) {
        int n = 0;
        for (const char* a : kActions) n += input.isActionPressed(a) + input.isActionJustPressed(a);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(BM_ActionReadsByName);

void BM_IdleFramePoll(benchmark::State& state) {
    rk::SceneTree tree;
    tree.service<rk::InputService>();
    tree.service<rk::UiService>();
    for (auto _ : state) tree.frame(1.0 / 60);
}
BENCHMARK(BM_IdleFramePoll);

// `count` buttons in panels three deep over the design screen.
void addControls(rk::SceneTree& tree, int count) {
    rk::Control* screen = tree.root()->emplaceChild<rk::Control>("screen");
    screen->setSize({1334, 750});
    for (int i = 0; i < count / 10; ++i) {
        auto* panel = screen->emplaceChild<rk::Control>("panel" + std::to_string(i));
        panel->setRect({static_cast<double>(i % 13) * 100, static_cast<double>(i / 13 % 7) * 100, 100, 100});
        for (int j = 0; j < 10; ++j) {
            auto* b = panel->emplaceChild<rk::Button>("b" + std::to_string(j));
            b->setRect({static_cast<double>(j) * 10, 0, 40, 40});
        }
    }
}

// The hit query alone: the topmost control under a moving point.
void BM_ControlAt(benchmark::State& state) {
    rk::SceneTree tree;
    addControls(tree, static_cast<int>(state.range(0)));
    rk::UiService& ui = tree.service<rk::UiService>();
    double x = 0;
    for (auto _ : state) {
        x = x > 1300 ? 0 : x + 7;
        benchmark::DoNotOptimize(ui.controlAt({x, 20}));
    }
}
BENCHMARK(BM_ControlAt)->Arg(100)->Arg(1000);

// A whole frame with one pointer motion routed among the controls (the frame also processes every node).
void BM_FrameWithPointerMotion(benchmark::State& state) {
    rk::SceneTree tree;
    rk::InputService& input = tree.service<rk::InputService>();
    addControls(tree, static_cast<int>(state.range(0)));
    double x = 0;
    for (auto _ : state) {
        x = x > 1300 ? 0 : x + 7;
        input.injectMouseMotion({x, 20});
        tree.frame(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithPointerMotion)->Arg(100)->Arg(1000);

}  // namespace
