// Actions, keyboard, mouse, touch, text and injected pads, driven frame by frame through a real scene tree.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/input/screen_mapping.h"

namespace rk {
namespace {

// Each test gets its own tree, and with it its own service, so keys, pads and focus never leak
// between tests. The members depend on their order: `input` is a reference initialised from
// `tree`, which must therefore be declared first. Injected input goes into a queue that `step`
// drains by running one frame, and `events` then holds what that single frame delivered.
struct InputTest : ::testing::Test {
    SceneTree tree;
    InputService& input = tree.service<InputService>();
    Object listener;
    std::vector<InputEvent> events;

    void SetUp() override {
        input.inputEvent.connect(&listener, [this](const InputEvent& e) { events.push_back(e); });
    }
    // Clearing comes first, so the counts and indices a test checks afterwards belong to this
    // frame alone. Nothing injected earlier is lost by it, because injected input reaches the
    // signal only inside `tree.frame`.
    void step() {
        events.clear();
        tree.frame(1.0 / 60);
    }
};

// One physical input as a value, so that a table can mix keys, mouse buttons and pad buttons.
// `pad` matters for `PadButton` alone; the other kinds leave it 0.
struct Source {
    InputSource kind;
    int code;
    int pad;
};

// The mouse position is an arbitrary fixed point, as action bindings look at the button and not at
// where it was pressed.
void press(InputService& in, const Source& s, bool down) {
    switch (s.kind) {
        case InputSource::Key: in.injectKey(s.code, down); break;
        case InputSource::MouseButton: in.injectMouseButton(s.code, down, {10, 10}); break;
        case InputSource::PadButton: in.injectPadButton(s.pad, s.code, down); break;
    }
}

TEST_F(InputTest, ActionsFollowTheirBindingsAcrossFrames) {
    // These three actions are added here because the other names in the table come with the
    // service. A pad binding without a pad number answers to any pad, while the trailing 1 ties
    // `p2_fire` to pad 1.
    input.actions().bindMouseButton(input.actions().add("click"), kMouseLeft);
    input.actions().bindPadButton(input.actions().add("pad_fire"), kPadBottom);
    input.actions().bindPadButton(input.actions().add("p2_fire"), kPadRightTrigger, 1);
    // Pads must exist before their buttons count. They take slots in order of arrival, so "one"
    // becomes pad 0 and "two" pad 1, the numbers used in the table.
    input.injectPadAdded("one");
    input.injectPadAdded("two");
    step();

    struct Case {
        const char* action;
        Source source;
    };
    // An action with several inputs has a row for each: `enter` for both Enter keys, `pad_fire`
    // for the same button on pads 0 and 1.
    const Case cases[] = {
        {"spacebar", {InputSource::Key, SDLK_SPACE, 0}},
        {"enter", {InputSource::Key, SDLK_RETURN, 0}},
        {"enter", {InputSource::Key, SDLK_KP_ENTER, 0}},
        {"t", {InputSource::Key, SDLK_t, 0}},
        {"r", {InputSource::Key, SDLK_r, 0}},
        {"toggle_fullscreen", {InputSource::Key, SDLK_F11, 0}},
        {"ui_accept", {InputSource::Key, SDLK_LCTRL, 0}},
        {"ui_accept_p2", {InputSource::Key, SDLK_RCTRL, 0}},
        {"ui_up", {InputSource::Key, SDLK_w, 0}},
        {"ui_left", {InputSource::Key, SDLK_a, 0}},
        {"ui_down", {InputSource::Key, SDLK_s, 0}},
        {"ui_right", {InputSource::Key, SDLK_d, 0}},
        {"shoot_up", {InputSource::Key, SDLK_UP, 0}},
        {"shoot_down", {InputSource::Key, SDLK_DOWN, 0}},
        {"shoot_left", {InputSource::Key, SDLK_LEFT, 0}},
        {"shoot_right", {InputSource::Key, SDLK_RIGHT, 0}},
        {"click", {InputSource::MouseButton, kMouseLeft, 0}},
        {"pad_fire", {InputSource::PadButton, kPadBottom, 0}},
        {"pad_fire", {InputSource::PadButton, kPadBottom, 1}},
        {"p2_fire", {InputSource::PadButton, kPadRightTrigger, 1}},
    };
    // Each row runs through four frames: down, held, up, idle. All rows share one service, so a
    // row has to end with its input released; otherwise the second `enter` row would find the
    // action already held and see no fresh press.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const ActionId id = input.actionId(c.action);
        ASSERT_NE(id, kNoAction);
        press(input, c.source, true);
        step();
        // Queries go by name in some places and by id in others, so both forms are checked against
        // the same state.
        EXPECT_TRUE(input.isActionPressed(c.action));
        EXPECT_TRUE(input.isActionJustPressed(id));
        EXPECT_FALSE(input.isActionJustReleased(id));
        // A frame without new input: the held state stays, but the just-pressed mark lasts one
        // frame only.
        step();
        EXPECT_TRUE(input.isActionPressed(id));
        EXPECT_FALSE(input.isActionJustPressed(c.action));
        press(input, c.source, false);
        step();
        EXPECT_FALSE(input.isActionPressed(id));
        EXPECT_TRUE(input.isActionJustReleased(c.action));
        step();
        EXPECT_FALSE(input.isActionJustReleased(id));
    }
}

TEST_F(InputTest, UnboundInputsRepeatsAndOtherPadsLeaveActionsAlone) {
    // The button is bound for pad 1 and pressed on pad 0, so a binding that ignored the pad number
    // would show up here.
    input.actions().bindPadButton(input.actions().add("p2_fire"), kPadBottom, 1);
    input.injectPadAdded("one");
    input.injectPadAdded("two");
    input.injectPadButton(0, kPadBottom, true);
    input.injectKey(SDLK_q, true);
    step();
    EXPECT_FALSE(input.isActionPressed("p2_fire"));
    for (const char* a : {"spacebar", "enter", "ui_up", "shoot_up"}) EXPECT_FALSE(input.isActionPressed(a)) << a;

    input.injectKey(SDLK_SPACE, true);
    step();
    input.injectKey(SDLK_SPACE, true, true);  // auto-repeat
    input.injectKey(SDLK_SPACE, true);        // a second down without an up is a repeat too
    step();
    // The repeats keep the action held without a second just-pressed mark, which would otherwise
    // make one long key press fire again and again. They are still delivered as events, with
    // `echo` set so that listeners can tell them apart.
    EXPECT_TRUE(input.isActionPressed("spacebar"));
    EXPECT_FALSE(input.isActionJustPressed("spacebar"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].echo);
    EXPECT_TRUE(events[1].echo);
}

// The key is up both before and after the frame, so comparing the two states would miss the tap.
// The marks have to come from the events themselves, and both can be true in one frame while the
// action reads as not pressed.
TEST_F(InputTest, ATapWithinOneFrameReadsAsJustPressedAndJustReleased) {
    input.injectKey(SDLK_SPACE, true);
    input.injectKey(SDLK_SPACE, false);
    step();
    EXPECT_FALSE(input.isActionPressed("spacebar"));
    EXPECT_TRUE(input.isActionJustPressed("spacebar"));
    EXPECT_TRUE(input.isActionJustReleased("spacebar"));
}

// Two keys share the action. Letting go of Enter while keypad Enter is still down must neither end
// the action nor mark it as released; that happens with the second release.
TEST_F(InputTest, AnActionStaysHeldUntilItsLastInputLetsGo) {
    input.injectKey(SDLK_RETURN, true);
    input.injectKey(SDLK_KP_ENTER, true);
    step();
    input.injectKey(SDLK_RETURN, false);
    step();
    EXPECT_TRUE(input.isActionPressed("enter"));
    EXPECT_FALSE(input.isActionJustReleased("enter"));
    input.injectKey(SDLK_KP_ENTER, false);
    step();
    EXPECT_FALSE(input.isActionPressed("enter"));
    EXPECT_TRUE(input.isActionJustReleased("enter"));
}

// An unknown name gives `kNoAction`, and that id or one far out of range can be passed to the
// queries and reads as false, so callers need no check of their own.
TEST_F(InputTest, UnknownActionsReadFalse) {
    EXPECT_EQ(input.actionId("jump"), kNoAction);
    EXPECT_FALSE(input.isActionPressed("jump"));
    EXPECT_FALSE(input.isActionJustPressed(kNoAction));
    EXPECT_FALSE(input.isActionJustReleased(12345));
}

// With text focus on, keys that type characters stop driving actions, so typing an "r" in a field
// does not trigger the action `r`. Enter, arrows and function keys keep working.
TEST_F(InputTest, TextFocusHidesTypingKeysButNotEnterOrArrows) {
    input.setTextFocus(true);
    input.injectKey(SDLK_r, true);
    input.injectKey(SDLK_SPACE, true);
    input.injectKey(SDLK_KP_5, true);
    input.injectKey(SDLK_RETURN, true);
    input.injectKey(SDLK_LEFT, true);
    input.injectKey(SDLK_F11, true);
    step();
    EXPECT_FALSE(input.isActionPressed("r"));
    EXPECT_FALSE(input.isActionJustPressed("r"));
    EXPECT_FALSE(input.isActionJustPressed("spacebar"));
    EXPECT_TRUE(input.isActionJustPressed("enter"));
    EXPECT_TRUE(input.isActionPressed("shoot_left"));
    EXPECT_TRUE(input.isActionJustPressed("toggle_fullscreen"));
    // The keys still reach listeners (the text field reads them).
    EXPECT_EQ(events.size(), 6u);

    // Once the field lets go, a key still held reads as held.
    input.setTextFocus(false);
    // Read without a frame in between: the key's state was tracked all along and focus merely hid
    // it. That is also why the later release still gives a just-released mark.
    EXPECT_TRUE(input.isActionPressed("r"));
    input.injectKey(SDLK_r, false);
    step();
    EXPECT_TRUE(input.isActionJustReleased("r"));
}

TEST(PrintableKeys, TypingKeysAreTheOnesThatMakeCharacters) {
    // Keypad keycodes carry SDL's scancode bit just as arrows and function keys do, so that bit
    // alone cannot decide. 0xE9 is é, a character key outside ASCII.
    for (int k : {int{SDLK_a}, int{SDLK_z}, int{SDLK_0}, int{SDLK_SPACE}, int{SDLK_SLASH}, int{SDLK_KP_0},
                  int{SDLK_KP_PLUS}, int{SDLK_KP_PERIOD}, 0xE9}) {
        EXPECT_TRUE(isPrintableKey(k)) << k;
    }
    // Enter, Escape, Backspace, Tab and Delete have codes within the ASCII range but are control
    // characters, so a plain "below 128" test would wrongly accept them.
    for (SDL_KeyCode k : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_TAB, SDLK_DELETE, SDLK_UP,
                          SDLK_F11, SDLK_LCTRL, SDLK_RCTRL}) {
        EXPECT_FALSE(isPrintableKey(k)) << k;
    }
}

// The scale is the smaller of the two window-to-design ratios, and the rest is split into equal
// bars. For 2668x1600 the ratios are 2 and 2.13, so the scale is 2, the picture 1500 high and each
// bar (1600 - 1500) / 2 = 50.
TEST(ScreenMapping, DesignPixelsLetterboxIntoTheWindow) {
    struct Case {
        Vec2 window;
        Vec2 windowPoint;
        Vec2 design;
    };
    const Case cases[] = {
        {{1334, 750}, {667, 375}, {667, 375}},
        {{1334, 750}, {0, 0}, {0, 0}},
        {{2668, 1500}, {1334, 750}, {667, 375}},
        {{667, 375}, {667, 375}, {1334, 750}},
        // Taller window: bars of 50 px above and below.
        {{2668, 1600}, {0, 50}, {0, 0}},
        {{2668, 1600}, {2668, 1550}, {1334, 750}},
        {{2668, 1600}, {1334, 25}, {667, -12.5}},
        // Wider window: bars of 100 px left and right.
        {{1534, 750}, {100, 0}, {0, 0}},
        {{1534, 750}, {1434, 750}, {1334, 750}},
        // A degenerate size maps one to one.
        {{0, 0}, {5, 6}, {5, 6}},
    };
    // A point inside a bar is not clamped: window y 25 gives (25 - 50) / 2 = -12.5. The way back
    // must undo this exactly, also in the bars and for the empty window.
    for (const Case& c : cases) {
        const Vec2 d = designFromWindow(c.windowPoint, c.window);
        EXPECT_NEAR(d.x, c.design.x, 1e-9) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(d.y, c.design.y, 1e-9) << c.window.x << "x" << c.window.y;
        const Vec2 back = windowFromDesign(c.design, c.window);
        EXPECT_NEAR(back.x, c.windowPoint.x, 1e-9);
        EXPECT_NEAR(back.y, c.windowPoint.y, 1e-9);
    }
}

// With scale 2 and bars of 50 above and below, window point (1334, 850) is design point (1334 / 2,
// (850 - 50) / 2) = (667, 400).
TEST_F(InputTest, MouseReadsWindowAndDesignPixels) {
    input.setWindowSize({2668, 1600});
    input.injectMouseMotion({1334, 850});
    input.injectMouseButton(kMouseLeft, true, {1334, 850});
    step();
    EXPECT_TRUE(input.isMouseButtonPressed(kMouseLeft));
    EXPECT_FALSE(input.isMouseButtonPressed(kMouseRight));
    EXPECT_EQ(input.mousePosition(), Vec2(1334, 850));
    EXPECT_EQ(input.mouseDesignPosition(), Vec2(667, 400));
    // `relative` is in design pixels: 2 window pixels at scale 2 make 1. The left button is still
    // down, so a drag follows the motion, which is why only the first event is looked at.
    input.injectMouseMotion({1336, 850});
    step();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].type, InputEventType::MouseMotion);
    EXPECT_EQ(events[0].relative, Vec2(1, 0));
    input.injectMouseButton(kMouseLeft, false, {1336, 850});
    step();
    EXPECT_FALSE(input.isMouseButtonPressed(kMouseLeft));
    // Button numbers outside the known range read as released.
    EXPECT_FALSE(input.isMouseButtonPressed(0));
    EXPECT_FALSE(input.isMouseButtonPressed(99));
}

// Only neighbouring motions of the same kind are merged, so the order between mouse and finger
// survives. The merged event carries the whole distance: the mouse goes from (0, 0) to (30, 15) in
// three motions and reports (30, 15), not the last hop of (10, 5). The touch motions in between
// end that run, so the fourth mouse motion stands alone with (10, 0).
TEST_F(InputTest, ARunOfMotionsArrivesAsItsLastMotion) {
    input.injectTouch(5, true, {0, 0});
    step();
    input.injectMouseMotion({10, 10});
    input.injectMouseMotion({20, 10});
    input.injectMouseMotion({30, 15});
    input.injectTouchMotion(5, {1, 0});
    input.injectTouchMotion(5, {2, 0});
    input.injectMouseMotion({40, 15});
    step();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEventType::MouseMotion);
    EXPECT_EQ(events[0].position, Vec2(30, 15));
    EXPECT_EQ(events[0].relative, Vec2(30, 15));
    EXPECT_EQ(events[1].type, InputEventType::Drag);
    EXPECT_EQ(events[1].relative, Vec2(2, 0));
    EXPECT_EQ(events[2].relative, Vec2(10, 0));
}

// Each left-button event is followed directly by its touch copy: press, drag while held, release.
// The right button has no copy, which makes seven events out of four.
TEST_F(InputTest, LeftMouseAlsoArrivesAsATouchWhenEmulationIsOn) {
    input.injectMouseButton(kMouseLeft, true, {100, 200});
    input.injectMouseMotion({110, 200});
    input.injectMouseButton(kMouseLeft, false, {110, 200});
    input.injectMouseButton(kMouseRight, true, {110, 200});
    step();
    std::vector<InputEventType> types;
    for (const InputEvent& e : events) types.push_back(e.type);
    using T = InputEventType;
    EXPECT_EQ(types, (std::vector<T>{T::MouseButton, T::Touch, T::MouseMotion, T::Drag, T::MouseButton, T::Touch,
                                     T::MouseButton}));
    EXPECT_TRUE(events[1].isTouchPress());
    EXPECT_EQ(events[1].position, Vec2(100, 200));
    EXPECT_EQ(events[3].relative, Vec2(10, 0));
    EXPECT_FALSE(events[5].pressed);

    // The left button was released above, so this is a fresh press and not a repeat. Without
    // emulation it comes once, and `isPointerPress` still accepts it, so code that takes either
    // kind of press works in both settings.
    input.setMouseEmulatesTouch(false);
    input.injectMouseButton(kMouseLeft, true, {100, 200});
    step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].isPointerPress());
    EXPECT_FALSE(events[0].isTouchPress());
}

// The window is exactly twice the design size, so there are no bars and design pixels are half the
// window pixels: (400, 600) becomes (200, 300). The raw point stays available in `windowPosition`.
TEST_F(InputTest, FingersTakeTheLowestFreeIndexAndReportDesignPixels) {
    input.setWindowSize({2668, 1500});
    input.injectTouch(100, true, {200, 200});
    input.injectTouch(200, true, {400, 600});
    step();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].index, 0);
    EXPECT_EQ(events[1].index, 1);
    EXPECT_EQ(events[1].position, Vec2(200, 300));
    EXPECT_EQ(events[1].windowPosition, Vec2(400, 600));
    EXPECT_TRUE(input.isTouchPressed(1));
    EXPECT_EQ(input.touchPosition(1), Vec2(200, 300));

    // Within one frame finger 100 frees index 0, finger 300 takes it, and finger 200 keeps index
    // 1, so an index is stable for as long as its finger is down. Its move of 20 window pixels is
    // a drag of 10.
    input.injectTouch(100, false, {200, 200});
    input.injectTouch(300, true, {0, 0});
    input.injectTouchMotion(200, {420, 600});
    input.injectTouchMotion(999, {1, 1});  // never went down
    input.injectTouch(999, false, {1, 1});
    step();
    // Exactly three events: finger 999 never had an index, so its motion and its release are
    // dropped.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEventType::Touch);
    EXPECT_FALSE(events[0].pressed);
    EXPECT_EQ(events[0].index, 0);
    EXPECT_EQ(events[1].index, 0);  // finger 300 reuses the freed slot
    EXPECT_EQ(events[2].type, InputEventType::Drag);
    EXPECT_EQ(events[2].index, 1);
    EXPECT_EQ(events[2].relative, Vec2(10, 0));
    EXPECT_FALSE(input.isTouchPressed(-1));
    EXPECT_FALSE(input.isTouchPressed(InputService::kMaxTouches));
    // Injected touches do not make the service claim that a touch screen is present.
    EXPECT_FALSE(input.hasTouchScreen());
}

// The last two fingers find no free index and give no event at all, rather than one with an index
// out of range.
TEST_F(InputTest, TouchesBeyondTheSlotsAreDropped) {
    for (int f = 0; f < InputService::kMaxTouches + 2; ++f) input.injectTouch(f, true, {1, 1});
    step();
    EXPECT_EQ(events.size(), static_cast<std::size_t>(InputService::kMaxTouches));
}

TEST_F(InputTest, TypedTextIsCleanedAndSplitIntoEventSizedChunks) {
    // The control characters 0x01 and newline and the invalid byte 0xFF are removed, while the two
    // bytes of é stay together.
    input.injectText("h\xC3\xA9llo\x01\n\xFF!");
    step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].textView(), "h\xC3\xA9llo!");

    // 73 bytes in total, 70 letters and the three bytes of a euro sign, which is more than one
    // event holds. Listeners get the text by appending the pieces in order.
    const std::string longText(70, 'x');
    input.injectText(longText + "\xE2\x82\xAC");
    step();
    std::string joined;
    for (const InputEvent& e : events) {
        EXPECT_LT(e.textLength, InputEvent::kTextCapacity);
        joined += e.textView();
    }
    EXPECT_GT(events.size(), 1u);
    EXPECT_EQ(joined, longText + "\xE2\x82\xAC");
}

TEST_F(InputTest, InjectedPadsTakeTheLowestFreeSlot) {
    std::vector<std::pair<int, bool>> changes;
    input.joyConnectionChanged.connect(&listener, [&](int pad, bool on) { changes.push_back({pad, on}); });
    input.actions().bindPadButton(input.actions().add("pad_fire"), kPadBottom);
    input.injectPadAdded("P1 Joystick left side k");
    input.injectPadAdded("second");
    step();
    EXPECT_EQ(input.padCount(), 2);
    EXPECT_EQ(input.padName(0), "P1 Joystick left side k");

    input.injectPadButton(0, kPadBottom, true);
    // Axis values are clamped to -1..1, so -3 reads as -1.
    input.injectPadAxis(0, kPadRightY, -3.0);
    step();
    EXPECT_EQ(input.padAxis(0, kPadRightY), -1.0);
    input.injectPadRemoved(0);
    step();
    // The removal lets go of what the pad held.
    EXPECT_TRUE(input.isActionJustReleased("pad_fire"));
    EXPECT_FALSE(input.isPadButtonPressed(0, kPadBottom));
    EXPECT_EQ(input.padAxis(0, kPadRightY), 0.0);
    EXPECT_EQ(input.padCount(), 1);
    // Pad numbers are slots, not positions in a list: after pad 0 has gone, the remaining pad is
    // still number 1. Code that loops from 0 to `padCount()` would miss it.
    EXPECT_EQ(std::vector<int>(input.connectedPads().begin(), input.connectedPads().end()), std::vector<int>{1});

    input.injectPadAdded("third");
    // Removing a pad that does not exist is ignored and sends no signal, so `changes` ends with
    // four entries. The third pad takes the freed slot 0.
    input.injectPadRemoved(7);  // no such pad
    step();
    EXPECT_EQ(input.padName(0), "third");
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {0, false}, {0, true}}));
}

TEST_F(InputTest, PadIndicesWithoutAPadReadReleasedAndZero) {
    input.injectPadAdded("one");
    // Three inputs that name nothing real: an unknown button, a pad that is not connected and an
    // unknown axis. They must be dropped without touching any stored state.
    input.injectPadButton(0, 99, true);
    input.injectPadButton(3, kPadBottom, true);
    input.injectPadAxis(0, 9, 1.0);
    step();
    for (int pad : {-1, 1, 3, InputService::kMaxPads, 1000}) {
        EXPECT_FALSE(input.isPadConnected(pad));
        EXPECT_EQ(input.padName(pad), "");
        EXPECT_EQ(input.padAxis(pad, kPadLeftX), 0.0);
        for (int b = 0; b < kPadButtonCount; ++b) EXPECT_FALSE(input.isPadButtonPressed(pad, b));
    }
    EXPECT_FALSE(input.isPadButtonPressed(0, 99));
    EXPECT_EQ(input.padAxis(0, 9), 0.0);
}

TEST_F(InputTest, WithoutSdlVideoNothingIsStartedOrRead) {
    // This test is only meaningful while SDL video is off, hence the hard check. The service must
    // then not start SDL's controller support by itself, yet injected input keeps working.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    input.injectKey(SDLK_t, true);
    step();
    EXPECT_FALSE(input.readsDeviceEvents());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    EXPECT_TRUE(input.isActionJustPressed("t"));
}

TEST_F(InputTest, HandlersInjectingDuringDispatchWaitForTheNextFrame) {
    int presses = 0;
    // The handler answers each press with another release and press. If those were handled in the
    // same frame, the dispatch would feed itself without end; held back until the next frame, they
    // add one press per `step`.
    input.inputEvent.connect(&listener, [&](const InputEvent& e) {
        if (e.type == InputEventType::Key && e.pressed && e.key == SDLK_t) {
            ++presses;
            input.injectKey(SDLK_t, false);
            input.injectKey(SDLK_t, true);
        }
    });
    input.injectKey(SDLK_t, true);
    step();
    EXPECT_EQ(presses, 1);
    step();
    EXPECT_EQ(presses, 2);
}

TEST(InputServiceLookup, AnAppOwnedServiceIsFoundForItsTree) {
    SceneTree tree;
    {
        // The tree is given a pointer to a service that lives on the stack, so it is taken out
        // again before the block ends its life.
        InputService own(tree);
        tree.addService(&own);
        EXPECT_EQ(&InputService::of(tree), &own);
        tree.removeService(&own);
    }
    // `find` only looks and may return null, while `of` creates the service when there is none.
    // The one it makes is the same object that `tree.service` returns.
    EXPECT_EQ(InputService::find(tree), nullptr);
    InputService& made = InputService::of(tree);
    EXPECT_EQ(&made, &tree.service<InputService>());
    EXPECT_EQ(InputService::find(tree), &made);
}

}  // namespace
}  // namespace rk
