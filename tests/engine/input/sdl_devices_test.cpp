// Real SDL devices under the dummy video driver: a virtual gamepad plugged and pulled, window events, mouse events.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/input/screen_mapping.h"
#include "engine/render/display.h"

namespace rk {
namespace {

// The tree sits behind a pointer because its lifetime has to lie within SDL's: `SetUp` starts SDL
// video before creating it, and `TearDown` destroys it before `SDL_Quit`. Otherwise the service
// could outlive the devices it has opened.
struct SdlDevices : ::testing::Test {
    std::unique_ptr<SceneTree> tree;
    InputService* input = nullptr;
    Object listener;

    void SetUp() override {
        // This has to come before `SDL_Init`, which picks the driver. The final 0 keeps a driver
        // already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        tree = std::make_unique<SceneTree>();
        input = &tree->service<InputService>();
    }
    void TearDown() override {
        tree.reset();
        SDL_Quit();
    }
    void step() { tree->frame(1.0 / 60); }
};

TEST_F(SdlDevices, AVirtualGamepadIsCountedNamedReadAndRemoved) {
    std::vector<std::pair<int, bool>> changes;
    input->joyConnectionChanged.connect(&listener, [&](int pad, bool on) { changes.push_back({pad, on}); });
    // A first frame with nothing attached shows that the service reads devices when video is on,
    // and that the count starts from zero.
    step();
    EXPECT_TRUE(input->readsDeviceEvents());
    EXPECT_EQ(input->padCount(), 0);

    // Six axes, fifteen buttons and no hats. The result is a device index, which SDL keeps apart
    // from the instance id needed further down.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    const char* sdlName = SDL_GameControllerNameForIndex(device);
    step();
    ASSERT_EQ(input->padCount(), 1);
    ASSERT_TRUE(input->isPadConnected(0));
    EXPECT_EQ(input->padName(0), sdlName ? sdlName : "");
    EXPECT_FALSE(input->padName(0).empty());

    // SDL finds a joystick by instance id only if somebody has opened it, so a non-null result
    // also shows that the service opened the pad during the last frame.
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joy, nullptr);
    // The virtual pad's mapping follows SDL's button order: a, b, x, y, back, guide, start, ...
    SDL_JoystickSetVirtualButton(joy, 0, SDL_PRESSED);   // a: bottom face
    SDL_JoystickSetVirtualButton(joy, 6, SDL_PRESSED);   // start
    SDL_JoystickSetVirtualButton(joy, 11, SDL_PRESSED);  // d-pad up
    // The two ends of SDL's range are uneven, 32767 and -32768, yet both must read as exactly 1
    // and -1. The 16384 further down gives 16384 / 32767, slightly over 0.5, hence the tolerance
    // in its check.
    SDL_JoystickSetVirtualAxis(joy, 0, 32767);           // left x
    SDL_JoystickSetVirtualAxis(joy, 1, -32768);          // left y
    SDL_JoystickSetVirtualAxis(joy, 3, 16384);           // right y
    SDL_JoystickSetVirtualAxis(joy, 5, 32767);           // right trigger, fully in
    // A trigger travels the whole axis from -32768 to 32767, so -16384 is a quarter of the way.
    // That is too little to count as a button press, while fully in does count.
    SDL_JoystickSetVirtualAxis(joy, 4, -16384);          // left trigger, a quarter in
    step();
    EXPECT_TRUE(input->isPadButtonPressed(0, kPadBottom));
    EXPECT_TRUE(input->isPadButtonPressed(0, kPadStart));
    EXPECT_TRUE(input->isPadButtonPressed(0, kPadDpadUp));
    EXPECT_TRUE(input->isPadButtonPressed(0, kPadRightTrigger));
    EXPECT_FALSE(input->isPadButtonPressed(0, kPadLeftTrigger));
    EXPECT_FALSE(input->isPadButtonPressed(0, kPadTop));
    EXPECT_DOUBLE_EQ(input->padAxis(0, kPadLeftX), 1.0);
    EXPECT_DOUBLE_EQ(input->padAxis(0, kPadLeftY), -1.0);
    EXPECT_NEAR(input->padAxis(0, kPadRightY), 0.5, 1e-3);
    EXPECT_EQ(input->padAxis(0, kPadRightX), 0.0);
    // Menus read one index past the count: it reads as released and 0.
    EXPECT_FALSE(input->isPadButtonPressed(1, kPadBottom));
    EXPECT_EQ(input->padAxis(1, kPadLeftX), 0.0);
    EXPECT_EQ(input->padName(1), "");

    // The pad goes away with buttons held and the stick pushed over; the removal must clear them,
    // or the game would go on reading a held button from a pad that is gone.
    SDL_JoystickDetachVirtual(device);
    step();
    EXPECT_EQ(input->padCount(), 0);
    EXPECT_FALSE(input->isPadButtonPressed(0, kPadBottom));
    EXPECT_EQ(input->padAxis(0, kPadLeftX), 0.0);
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
}

TEST_F(SdlDevices, WindowEventsReachTheirListenersAndTrackTheSize) {
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 1334, 750, 0);
    ASSERT_NE(window, nullptr);
    std::vector<WindowEvent> seen;
    input->windowEvent.connect(&listener, [&](const WindowEvent& e) { seen.push_back(e); });

    // The events are built by hand and queued. `SDL_PushEvent` copies its argument, so the same
    // variable can be changed and pushed again for the close event.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1920;
    e.window.data2 = 1080;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    // Quit is an SDL event of its own type, without a window, but it arrives through the same
    // signal as the window events.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    step();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, WindowEvent::Kind::Resized);
    EXPECT_EQ(seen[0].width, 1920);
    EXPECT_EQ(seen[0].height, 1080);
    EXPECT_EQ(seen[1].kind, WindowEvent::Kind::Close);
    EXPECT_EQ(seen[2].kind, WindowEvent::Kind::Quit);
    // The window was created as 1334x750 and never resized, so this size can only have come from
    // the event.
    EXPECT_EQ(input->windowSize(), Vec2(1920, 1080));
    SDL_DestroyWindow(window);
}

TEST_F(SdlDevices, MouseEventsReadTheSameWithOrWithoutARendererLogicalSize) {
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 2668, 1600, 0);
    ASSERT_NE(window, nullptr);
    // Runs a frame after each motion, so that motions sent through it are not merged with each
    // other.
    const auto sendMotion = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        step();
    };
    sendMotion(1334, 850);
    EXPECT_EQ(input->mousePosition(), Vec2(1334, 850));
    EXPECT_EQ(input->mouseDesignPosition(), Vec2(667, 400));

    // Motions queued back to back reach listeners as the last one.
    int motions = 0;
    input->inputEvent.connect(&listener,
                              [&](const InputEvent& e) { motions += e.type == InputEventType::MouseMotion; });
    // Three motions are queued before a single frame runs, so one event with the last position is
    // expected.
    for (int x : {10, 20, 30}) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = 50;
        SDL_PushEvent(&e);
    }
    step();
    EXPECT_EQ(motions, 1);
    EXPECT_EQ(input->mousePosition(), Vec2(30, 50));
    input->inputEvent.disconnect(&listener);

    // SDL rewrites mouse events into the logical size when a renderer has one.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr);
    // From here on SDL itself turns the pushed (1334, 850) into logical coordinates, about (667,
    // 400), before the service sees it. The service has to undo this for the window position and
    // must not scale the design position twice. Rounding on the way costs up to one window pixel,
    // which is half a design pixel at scale 2.
    SDL_RenderSetLogicalSize(renderer, kDesignWidth, kDesignHeight);
    sendMotion(1334, 850);
    EXPECT_NEAR(input->mousePosition().x, 1334, 1.0);
    EXPECT_NEAR(input->mousePosition().y, 850, 1.0);
    EXPECT_NEAR(input->mouseDesignPosition().x, 667, 0.5);
    EXPECT_NEAR(input->mouseDesignPosition().y, 400, 0.5);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

// The sizes cover windows that are taller and wider than the design shape, so both kinds of bars
// are compared with SDL's own result. The corner (0, 0) often lies in a bar, where both sides must
// agree on a coordinate outside the design area.
TEST_F(SdlDevices, OurLetterboxAgreesWithSdlLogicalSize) {
    for (Vec2 size : {Vec2(1920, 1080), Vec2(1280, 1024), Vec2(800, 600), Vec2(3000, 1000), Vec2(1366, 768)}) {
        SDL_Window* window = SDL_CreateWindow("t", 0, 0, static_cast<int>(size.x), static_cast<int>(size.y), 0);
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr);
        SDL_RenderSetLogicalSize(renderer, kDesignWidth, kDesignHeight);
        for (Vec2 p : {Vec2(0, 0), size * 0.5, size - Vec2(1, 1)}) {
            float lx = 0, ly = 0;
            SDL_RenderWindowToLogical(renderer, static_cast<int>(p.x), static_cast<int>(p.y), &lx, &ly);
            const Vec2 d = designFromWindow(p, size);
            EXPECT_NEAR(d.x, lx, 0.01) << size.x << "x" << size.y;
            EXPECT_NEAR(d.y, ly, 0.01) << size.x << "x" << size.y;
        }
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
}

TEST_F(SdlDevices, TouchesFromTheScreenAreMappedAndSdlMouseCopiesIgnored) {
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 2668, 1500, 0);
    ASSERT_NE(window, nullptr);
    std::vector<InputEvent> events;
    input->inputEvent.connect(&listener, [&](const InputEvent& e) { events.push_back(e); });
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.windowID = SDL_GetWindowID(window);
    f.tfinger.touchId = 3;
    f.tfinger.fingerId = 11;
    // SDL gives finger positions as fractions of the window: 0.25 * 2668 = 667 and 0.5 * 1500 =
    // 750 window pixels, which are 333.5 and 375 design pixels at scale 2.
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.5f;
    SDL_PushEvent(&f);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks the mouse events it makes out of touches with this id. They have to be dropped,
    // since the finger has already arrived as a touch and would otherwise be counted twice, with
    // the left button reading as held.
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&m);
    step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].isTouchPress());
    EXPECT_EQ(events[0].index, 0);
    EXPECT_NEAR(events[0].position.x, 333.5, 1e-3);
    EXPECT_NEAR(events[0].position.y, 375, 1e-3);
    EXPECT_FALSE(input->isMouseButtonPressed(kMouseLeft));
    SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace rk
