// Window events to the display and the tree.
#include "engine/input/display_events.h"

#include <SDL2/SDL.h>

#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/render/display.h"

namespace rk {

void connectDisplayToInput(Display& display, InputService& input, SceneTree& tree) {
    // Pointers arrive in window points, which a high-density screen's drawable size would not match.
    int w = display.windowWidth(), h = display.windowHeight();
    if (SDL_Window* window = display.sdlWindow()) SDL_GetWindowSize(window, &w, &h);
    input.setWindowSize({static_cast<double>(w), static_cast<double>(h)});
    const std::weak_ptr<const void> treeAlive = tree.root()->lifeToken();
    input.windowEvent.connect(&display, "display", [&display, &tree, treeAlive](const WindowEvent& e) {
        switch (e.kind) {
            case WindowEvent::Kind::Resized: display.onWindowResized(); break;
            case WindowEvent::Kind::Close:
            case WindowEvent::Kind::Quit:
                if (!treeAlive.expired()) tree.quit(0);
                break;
            default: break;
        }
    });
}

}  // namespace rk
