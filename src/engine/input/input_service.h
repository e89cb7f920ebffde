// InputService: the SDL event pump, window-event routing, and the frame's keyboard, mouse, pad and touch state.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/input/action_map.h"
#include "engine/input/input_event.h"
#include "engine/input/screen_mapping.h"

struct _SDL_GameController;
union SDL_Event;

namespace rk {

struct WindowEvent {
    enum class Kind : std::uint8_t { Resized, Close, Quit, FocusGained, FocusLost, Exposed };
    Kind kind = Kind::Resized;
    std::uint32_t windowId = 0;
    int width = 0;  // Resized: the new size in window pixels
    int height = 0;
};

// Reads SDL events only once SDL video is up (a dedicated server never starts it, so it reads none); injected
// events work either way. Events, injected or real, are applied at the start of the next frame, in order; a run
// of motions of one pointer arrives as its last motion, with the whole run's relative movement.
class InputService : public TreeService, public Object {
public:
    static constexpr int kMaxPads = 16;
    static constexpr int kMaxTouches = 10;

    explicit InputService(SceneTree& tree);
    ~InputService() override;
    InputService(const InputService&) = delete;
    InputService& operator=(const InputService&) = delete;

    // The service of `tree`: the app-owned one if one was made for it, else the tree's own.
    static InputService* find(const SceneTree& tree);
    static InputService& of(SceneTree& tree);

    void poll() override;
    // Number of the frame whose events were applied last (0 before the first poll).
    std::uint64_t frameSerial() const { return serial_; }

    // --- routing ---
    // Every input event, to every listener, after the state above took it in.
    Signal<const InputEvent&> inputEvent;
    Signal<const WindowEvent&> windowEvent;
    // (pad index, connected)
    Signal<int, bool> joyConnectionChanged;

    // --- injection (tests, scripted input); window pixels as SDL reports them ---
    void injectKey(std::int32_t keycode, bool pressed, bool echo = false);
    void injectMouseButton(int button, bool pressed, Vec2 windowPos);
    void injectMouseMotion(Vec2 windowPos);
    // `finger` is a device finger id; the service gives each held finger a small index.
    void injectTouch(std::int64_t finger, bool pressed, Vec2 windowPos);
    void injectTouchMotion(std::int64_t finger, Vec2 windowPos);
    void injectText(std::string_view utf8);
    void injectPadAdded(std::string_view name);
    void injectPadRemoved(int pad);
    void injectPadButton(int pad, int button, bool pressed);
    void injectPadAxis(int pad, int axis, double value);

    // --- actions ---
    ActionMap& actions() { return actions_; }
    const ActionMap& actions() const { return actions_; }
    ActionId actionId(std::string_view name) const { return actions_.find(name); }
    bool isActionPressed(ActionId id) const { return actions_.pressed(id, textFocus_); }
    bool isActionJustPressed(ActionId id) const { return actions_.justPressed(id, textFocus_, serial_); }
    bool isActionJustReleased(ActionId id) const { return actions_.justReleased(id, textFocus_, serial_); }
    // By name: a hash lookup without allocation; an unknown name reads false and is reported once.
    bool isActionPressed(std::string_view name) const { return isActionPressed(lookup(name)); }
    bool isActionJustPressed(std::string_view name) const { return isActionJustPressed(lookup(name)); }
    bool isActionJustReleased(std::string_view name) const { return isActionJustReleased(lookup(name)); }

    // --- mouse ---
    bool isMouseButtonPressed(int button) const;
    Vec2 mousePosition() const { return mouseWindow_; }  // real window pixels
    Vec2 mouseDesignPosition() const { return mouseDesign_; }
    // On desktop a left-button press, drag and release also arrive as touch events (finger index from the pool).
    bool mouseEmulatesTouch() const { return mouseEmulatesTouch_; }
    void setMouseEmulatesTouch(bool on) { mouseEmulatesTouch_ = on; }

    // --- window ---
    // Real window pixels; follows the window's resize events, or what the display sets.
    Vec2 windowSize() const { return windowSize_; }
    void setWindowSize(Vec2 size);

    // --- gamepads ---
    int padCount() const { return static_cast<int>(connected_.size()); }
    // Indices of the connected pads, ascending.
    std::span<const int> connectedPads() const { return connected_; }
    bool isPadConnected(int pad) const;
    std::string_view padName(int pad) const;
    // Released and 0 for an index with no pad.
    bool isPadButtonPressed(int pad, int button) const;
    double padAxis(int pad, int axis) const;

    // --- touch ---
    bool isTouchPressed(int index) const;
    Vec2 touchPosition(int index) const;  // design pixels
    // False on desktop.
    bool hasTouchScreen() const { return touchScreen_; }
    void setTouchScreenHint(bool on) { touchScreen_ = on; }

    // --- text ---
    // Set by the focused text field; starts SDL text input when video is up.
    void setTextFocus(bool on);
    bool hasTextFocus() const { return textFocus_; }
    // Stand-in for a phone's on-screen keyboard: only remembered on desktop.
    void showVirtualKeyboard() { virtualKeyboard_ = true; }
    void hideVirtualKeyboard() { virtualKeyboard_ = false; }
    bool isVirtualKeyboardVisible() const { return virtualKeyboard_; }

    // True while SDL video is up, so that SDL's events are read.
    bool readsDeviceEvents() const;

private:
    struct Pad {
        bool connected = false;
        _SDL_GameController* controller = nullptr;
        std::int32_t instance = -1;  // SDL joystick instance id; -1 for an injected pad
        std::string name;
        std::uint32_t buttons = 0;
        std::array<double, kPadAxisCount> axes{};
    };
    struct Touch {
        bool held = false;
        std::int64_t finger = 0;
        Vec2 position;
    };
    // An injected event waiting for the next poll.
    struct Pending {
        enum class Kind : std::uint8_t {
            Key, MouseButton, MouseMotion, TouchDown, TouchUp, TouchMove, Text, PadAdded, PadRemoved, PadButton,
            PadAxis,
        };
        Kind kind = Kind::Key;
        bool pressed = false;
        bool echo = false;
        std::int32_t code = 0;  // keycode, mouse or pad button, axis
        int pad = 0;
        std::int64_t finger = 0;
        double value = 0.0;
        Vec2 position{};
        std::string text{};  // typed text or pad name
    };

    ActionId lookup(std::string_view name) const;
    void pumpSdl();
    void handleSdl(const SDL_Event& e);
    void apply(const Pending& p);
    // Motions of one pointer back to back: only the last is applied.
    static bool supersededBy(const Pending& p, const Pending& next);
    void queue(Pending p);
    void dispatch(const InputEvent& ev);
    void keyEdge(std::int32_t keycode, bool pressed, bool echo);
    void mouseButton(int button, bool pressed, Vec2 windowPos);
    void mouseMotion(Vec2 windowPos);
    void touchDown(std::int64_t finger, Vec2 windowPos);
    void touchUp(std::int64_t finger, Vec2 windowPos);
    void touchMove(std::int64_t finger, Vec2 windowPos);
    // A held finger's press or release at `windowPos`, to the slot's state and the listeners.
    void touchEdge(int index, bool pressed, Vec2 windowPos);
    int padAdded(std::string_view name, _SDL_GameController* controller, std::int32_t instance);
    void padRemoved(int pad);
    void padButton(int pad, int button, bool pressed);
    void padAxisMoved(int pad, int axis, double value);
    void text(std::string_view utf8);
    int padByInstance(std::int32_t instance) const;
    int touchByFinger(std::int64_t finger) const;
    Vec2 sdlPointer(std::uint32_t windowId, double x, double y);
    Vec2 sdlWindowSize(std::uint32_t windowId);
    void closeControllers();

    SceneTree& tree_;
    ActionMap actions_;
    std::uint64_t serial_ = 0;

    std::vector<Pending> pending_;
    std::vector<Pending> applying_;

    // Keycodes of held keys: a second press of a held key is a repeat.
    std::vector<std::int32_t> heldKeys_;
    std::uint32_t mouseButtons_ = 0;
    Vec2 mouseWindow_;
    Vec2 mouseDesign_;
    bool mouseEmulatesTouch_ = true;
    static constexpr std::int64_t kMouseFinger = -1;

    Vec2 windowSize_;  // the design size until a window reports its own
    std::array<Pad, kMaxPads> pads_;
    std::vector<int> connected_;
    std::array<Touch, kMaxTouches> touches_;
    bool touchScreen_ = false;
    bool textFocus_ = false;
    bool virtualKeyboard_ = false;
    bool controllersUp_ = false;
    bool controllerFailureReported_ = false;
    mutable std::vector<std::string> unknownActions_;
};

}  // namespace rk
