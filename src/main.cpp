// Program entry: the game window, or the dedicated server with --server (no window, no audio device).
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/core/clock.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "engine/input/display_events.h"
#include "engine/input/input_service.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "game/shell/platform.h"
#include "game/shell/real_main.h"
#include "game/shell/server_options.h"

// Collects the start-up settings from arguments, environment and platform, builds the scene tree
// around one `REALMain` node and returns the main loop's result as the exit code. A server run
// creates no display, so input hookup and drawing are skipped while the same loop runs.
int main(int argc, char** argv) {
    game::ShellSetup setup;
    setup.args.assign(argv, argv + argc);
    const bool server = game::hasServerFlag(setup.args);
    setup.platformName = game::platformName();
    setup.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    setup.settingsPath = game::settingsFilePath();
    setup.settingsPassphrase = RK_SETTINGS_PASSPHRASE;
    // RK_WINDOWED=1 keeps the window out of fullscreen (tests and screenshots under Xvfb).
    const char* windowed = std::getenv("RK_WINDOWED");
    // Only the first character counts; unset or empty leaves this false.
    setup.keepWindowed = windowed && *windowed == '1';

    // Set before the tree exists, so that an audio service made in it starts with this back end.
    rk::AudioServer::setDefaultBackend(server ? rk::AudioBackendKind::Null : rk::AudioBackendKind::Mixer);
    std::unique_ptr<rk::Display> display;
    if (!server) display = rk::Display::create(rk::DisplayConfig{});
    // A borrowed pointer, null on a server. `display` is declared before `tree`, so it is
    // destroyed after it.
    setup.display = display.get();

    rk::SceneTree tree;
    rk::InputService& input = rk::InputService::of(tree);
    if (display) rk::connectDisplayToInput(*display, input, tree);
    tree.root()->addChild(std::make_unique<game::REALMain>(std::move(setup)));

    rk::MainLoop loop(tree);
    std::unique_ptr<rk::Renderer> renderer;
    if (display && !display->isNull()) {
        renderer = std::make_unique<rk::Renderer>(*display);
        // Captures by reference, which holds because the loop runs inside this scope.
        loop.setDrawCallback([&] { renderer->renderFrame(tree); });
    }
    return loop.run(rk::systemClock());
}
