// The display follows window events from the real SDL event queue (dummy video driver): size at start-up,
// resizes, closing and quitting.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/input/display_events.h"
#include "engine/input/input_service.h"
#include "engine/render/display.h"

namespace rk {
namespace {

// Pushes hand-made window events into SDL's queue and checks how they reach the input service and
// the scene tree. The fixture creates a small software-rendered display, connectDisplayToInput()
// links it to a tree's input, and a tree frame then takes the queued events in. Tests therefore
// link first, push next and step last, before looking at sizes or the quit flag.
struct DisplayEvents : ::testing::Test {
    SceneTree tree;
    InputService& input = tree.service<InputService>();
    std::unique_ptr<Display> display;

    void SetUp() override {
        // Must come before the display is created, since SDL picks its video driver on
        // initialisation. The final 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        DisplayConfig c;
        c.width = 1000;
        c.height = 600;
        c.softwareRenderer = true;
        c.vsync = false;
        display = Display::create(c);
        ASSERT_EQ(display->backend(), DisplayBackend::Sdl);
    }
    void push(Uint8 windowEvent, int w = 0, int h = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(display->sdlWindow());
        e.window.event = windowEvent;
        e.window.data1 = w;
        e.window.data2 = h;
        // SDL copies the event into its queue, so a local is enough.
        SDL_PushEvent(&e);
    }
    void step() { tree.frame(1.0 / 60); }
};

TEST_F(DisplayEvents, TheInputStartsAtTheWindowsSizeAndResizesKeepTheLetterbox) {
    connectDisplayToInput(*display, input, tree);
    connectDisplayToInput(*display, input, tree);  // a second link changes nothing
    EXPECT_EQ(input.windowSize(), Vec2(1000, 600));
    int resizes = 0;
    Object counter;
    input.windowEvent.connect(&counter, [&](const WindowEvent& e) { resizes += e.kind == WindowEvent::Kind::Resized; });
    // Spoils the logical size on purpose, so the checks below pass only if the resize puts the
    // design size back.
    SDL_RenderSetLogicalSize(display->sdlRenderer(), 10, 10);
    // Pushing the event does not resize the real window, so 1200 by 700 can only come from its
    // data fields.
    push(SDL_WINDOWEVENT_SIZE_CHANGED, 1200, 700);
    step();
    EXPECT_EQ(resizes, 1);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(display->sdlRenderer(), &lw, &lh);
    EXPECT_EQ(lw, kDesignWidth);
    EXPECT_EQ(lh, kDesignHeight);
    EXPECT_EQ(input.windowSize(), Vec2(1200, 700));
    EXPECT_FALSE(tree.quitRequested());
}

TEST_F(DisplayEvents, ClosingTheWindowOrQuittingEndsTheLoop) {
    connectDisplayToInput(*display, input, tree);
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    step();
    EXPECT_FALSE(tree.quitRequested());
    push(SDL_WINDOWEVENT_CLOSE);
    step();
    EXPECT_TRUE(tree.quitRequested());

    // A fresh tree is needed because the first one already has its quit flag set.
    SceneTree other;
    InputService& otherInput = other.service<InputService>();
    connectDisplayToInput(*display, otherInput, other);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    other.frame(1.0 / 60);
    EXPECT_TRUE(other.quitRequested());
}

TEST_F(DisplayEvents, TheLinkEndsWithTheDisplay) {
    connectDisplayToInput(*display, input, tree);
    display.reset();
    // Emitted directly, as no display is left to pass events on; a link that outlived it would
    // request the quit here.
    input.windowEvent.emit({WindowEvent::Kind::Close});
    EXPECT_FALSE(tree.quitRequested());
}

}  // namespace
}  // namespace rk
