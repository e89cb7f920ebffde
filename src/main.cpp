// Program entry: the game window, or the dedicated server with --server.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene_tree.h"
#include "game/shell/real_main.h"
#include "game/shell/silent_voices.h"

int main(int argc, char** argv) {
    game::ShellSetup setup;
    setup.args.assign(argv, argv + argc);
    setup.platformName = "X11";
    setup.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    setup.voices = std::make_unique<game::SilentVoices>();

    rk::SceneTree tree;
    auto* root = tree.root()->addChild(std::make_unique<game::REALMain>(std::move(setup)));

    using Clock = std::chrono::steady_clock;
    constexpr double kStep = 1.0 / 60;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kStep));
    auto next = Clock::now();
    while (!root->quitRequested()) {
        tree.frame(kStep);
        next += step;
        std::this_thread::sleep_until(next);
        if (Clock::now() - next > std::chrono::seconds(1)) next = Clock::now();
    }
    return root->exitCode();
}
