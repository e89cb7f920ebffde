// The event pump and input state: SDL and injected events are applied in order at the start of each frame.
#include "engine/input/input_service.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/input/utf8.h"
#include "engine/render/display.h"

namespace rk {

namespace {

// SDL events and injected events end in the same state methods, which update the held state, pass
// edges to the action map and then emit an InputEvent. poll drives this: it raises the serial that
// dates the edges, handles SDL's events directly, then applies the queued injected ones. State is
// written before the event goes out, so a handler that queries the service sees the new value.
// Positions are converted from window to design pixels with the last known window size. A registry
// shared by all services maps a tree to its service.
struct Registration {
    const SceneTree* tree;
    InputService* service;
};
// Lets controls find an app-owned service, which the tree does not index by type.
std::vector<Registration>& registry() {
    static std::vector<Registration> r;
    return r;
}

// Gives the standard layout number, or -1, which handleSdl drops. The triggers have no case
// because SDL reports them as axes; handleSdl turns those into buttons.
int padButtonFromSdl(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return kPadBottom;
        case SDL_CONTROLLER_BUTTON_B: return kPadRight;
        case SDL_CONTROLLER_BUTTON_X: return kPadLeft;
        case SDL_CONTROLLER_BUTTON_Y: return kPadTop;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kPadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kPadRightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return kPadLeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return kPadRightStick;
        case SDL_CONTROLLER_BUTTON_BACK: return kPadSelect;
        case SDL_CONTROLLER_BUTTON_START: return kPadStart;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return kPadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kPadDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kPadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kPadDpadRight;
        default: return -1;  // guide, paddles, touchpad: not in the layout
    }
}

// A Sint16 reaches down to -32768, which divided by 32767 is slightly below -1; the clamp brings
// it back into range.
double axisFromSdl(Sint16 v) { return std::clamp(v / 32767.0, -1.0, 1.0); }

}  // namespace

// Until setWindowSize or an SDL window supplies a real size, positions are converted as if the
// window had the design size.
InputService::InputService(SceneTree& tree) : tree_(tree), windowSize_(kDesignSize) {
    actions_.addDefaults();
    heldKeys_.reserve(16);
    connected_.reserve(kMaxPads);
    pending_.reserve(32);
    applying_.reserve(32);
    // The entry holds plain pointers, so the destructor has to take it out again.
    registry().push_back({&tree_, this});
}

InputService::~InputService() {
    closeControllers();
    // The controllers are closed before their subsystem. SDL counts the starts of a subsystem, so
    // it is stopped only if this service started it, and only while it is still up.
    if (controllersUp_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    std::erase_if(registry(), [this](const Registration& r) { return r.service == this; });
}

InputService* InputService::find(const SceneTree& tree) {
    auto& r = registry();
    // Searched from the back: of two services made for one tree the newer is found, and once that
    // one is destroyed the older is found again.
    for (auto it = r.rbegin(); it != r.rend(); ++it) {
        if (it->tree == &tree) return it->service;
    }
    return nullptr;
}

InputService& InputService::of(SceneTree& tree) {
    // A registered service wins; only without one is the tree asked for its own.
    if (InputService* s = find(tree)) return *s;
    return tree.service<InputService>();
}

// Without SDL video, poll applies injected events alone and setTextFocus only records its flag.
bool InputService::readsDeviceEvents() const { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void InputService::poll() {
    // Raised before any event is handled, so all edges of this pass bear the same serial, and a
    // justPressed check against it holds until the next poll.
    ++serial_;
    // Device events are handled inside this call and not queued, so they come before the injected
    // ones.
    if (readsDeviceEvents()) pumpSdl();
    // Events injected by handlers during this pass wait for the next frame.
    applying_.swap(pending_);
    for (std::size_t i = 0; i < applying_.size(); ++i) {
        // A move is skipped only when the very next event replaces it. Of motion A, motion B,
        // press, motion C, the pass applies B, the press and C, so no move crosses the press.
        if (i + 1 < applying_.size() && supersededBy(applying_[i], applying_[i + 1])) continue;
        apply(applying_[i]);
    }
    // Clearing keeps the capacity, and the next swap hands this buffer back for queueing.
    applying_.clear();
}

// --- injection ---

void InputService::queue(Pending p) { pending_.push_back(std::move(p)); }

// Like the other inject methods, this only queues: state and listeners change at a later poll, in
// the order of the calls.
void InputService::injectKey(std::int32_t keycode, bool pressed, bool echo) {
    queue({.kind = Pending::Kind::Key, .pressed = pressed, .echo = echo, .code = keycode});
}

void InputService::injectMouseButton(int button, bool pressed, Vec2 windowPos) {
    queue({.kind = Pending::Kind::MouseButton, .pressed = pressed, .code = button, .position = windowPos});
}

void InputService::injectMouseMotion(Vec2 windowPos) {
    queue({.kind = Pending::Kind::MouseMotion, .position = windowPos});
}

void InputService::injectTouch(std::int64_t finger, bool pressed, Vec2 windowPos) {
    // The finger is the caller's own id, not the slot index that listeners see; touchDown picks
    // the slot. Later moves and the release must use the same id to find it.
    queue({.kind = pressed ? Pending::Kind::TouchDown : Pending::Kind::TouchUp, .finger = finger,
           .position = windowPos});
}

void InputService::injectTouchMotion(std::int64_t finger, Vec2 windowPos) {
    queue({.kind = Pending::Kind::TouchMove, .finger = finger, .position = windowPos});
}

void InputService::injectText(std::string_view utf8) {
    // The text is copied, as the caller's view may be gone by the time poll applies it. Its length
    // is not limited here because text() splits it into events.
    queue({.kind = Pending::Kind::Text, .text = std::string(utf8)});
}

void InputService::injectPadAdded(std::string_view name) {
    queue({.kind = Pending::Kind::PadAdded, .text = std::string(name)});
}

void InputService::injectPadRemoved(int pad) { queue({.kind = Pending::Kind::PadRemoved, .pad = pad}); }

void InputService::injectPadButton(int pad, int button, bool pressed) {
    queue({.kind = Pending::Kind::PadButton, .pressed = pressed, .code = button, .pad = pad});
}

void InputService::injectPadAxis(int pad, int axis, double value) {
    queue({.kind = Pending::Kind::PadAxis, .code = axis, .pad = pad, .value = value});
}

// Moves of two fingers that alternate are all kept, because the ids of neighbours differ. Dropping
// a move loses no distance: steps from 0 to 5 to 9 become one step of 9.
bool InputService::supersededBy(const Pending& p, const Pending& next) {
    if (p.kind != next.kind) return false;
    if (p.kind == Pending::Kind::MouseMotion) return true;
    return p.kind == Pending::Kind::TouchMove && p.finger == next.finger;
}

void InputService::apply(const Pending& p) {
    switch (p.kind) {
        case Pending::Kind::Key: keyEdge(p.code, p.pressed, p.echo); break;
        case Pending::Kind::MouseButton: mouseButton(p.code, p.pressed, p.position); break;
        case Pending::Kind::MouseMotion: mouseMotion(p.position); break;
        case Pending::Kind::TouchDown: touchDown(p.finger, p.position); break;
        case Pending::Kind::TouchUp: touchUp(p.finger, p.position); break;
        case Pending::Kind::TouchMove: touchMove(p.finger, p.position); break;
        case Pending::Kind::Text: text(p.text); break;
        // An injected pad has no SDL controller: the null pointer leaves padRemoved nothing to
        // close, and padByInstance does not match instance -1.
        case Pending::Kind::PadAdded: padAdded(p.text, nullptr, -1); break;
        case Pending::Kind::PadRemoved:
            // padRemoved indexes pads_ without a range check, so the caller's number is tested
            // first.
            if (isPadConnected(p.pad)) padRemoved(p.pad);
            break;
        case Pending::Kind::PadButton: padButton(p.pad, p.code, p.pressed); break;
        case Pending::Kind::PadAxis: padAxisMoved(p.pad, p.code, p.value); break;
    }
}

// --- SDL ---

void InputService::pumpSdl() {
    // Tried again at each pump until it succeeds, so the service may be built before SDL is
    // started; the failure is logged only once.
    if (!controllersUp_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            controllersUp_ = true;
            // SDL starts with text input on; it follows the text focus from here.
            if (textFocus_) SDL_StartTextInput();
            else SDL_StopTextInput();
        } else if (!controllerFailureReported_) {
            controllerFailureReported_ = true;
            logLine(std::string("input: gamepads unavailable: ") + SDL_GetError());
        }
    }
    SDL_Event e;
    SDL_Event next;
    while (SDL_PollEvent(&e)) {
        // A motion followed at once by another of the same pointer is dropped: the later one has the newer
        // position, and relative motion is measured from the last position applied.
        if ((e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION) &&
            SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == e.type) {
            // The peek leaves the next event in the queue. Window and device must both match,
            // since a position in one window cannot replace one in another.
            if (e.type == SDL_MOUSEMOTION && next.motion.which == e.motion.which &&
                next.motion.windowID == e.motion.windowID) {
                continue;
            }
            if (e.type == SDL_FINGERMOTION && next.tfinger.touchId == e.tfinger.touchId &&
                next.tfinger.fingerId == e.tfinger.fingerId) {
                continue;
            }
        }
        handleSdl(e);
    }
}

Vec2 InputService::sdlWindowSize(std::uint32_t windowId) {
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        // Asking for the size at each pointer event covers a resize whose window event is still
        // waiting in the queue. An unknown window or a zero size keeps the last known size.
        if (ww > 0 && wh > 0) windowSize_ = {static_cast<double>(ww), static_cast<double>(wh)};
    }
    return windowSize_;
}

Vec2 InputService::sdlPointer(std::uint32_t windowId, double x, double y) {
    // Called for its effect: mouseButton and mouseMotion convert the result with the windowSize_
    // it refreshes.
    sdlWindowSize(windowId);
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    SDL_Renderer* r = w ? SDL_GetRenderer(w) : nullptr;
    int lw = 0, lh = 0;
    if (r) SDL_RenderGetLogicalSize(r, &lw, &lh);
    if (lw > 0 && lh > 0) {
        // A renderer with a logical size rewrites mouse events into its own coordinates: undo that.
        int wx = 0, wy = 0;
        SDL_RenderLogicalToWindow(r, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
        return {static_cast<double>(wx), static_cast<double>(wy)};
    }
    return {x, y};
}

void InputService::handleSdl(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeats pass through as well; keyEdge decides what counts as an edge.
            keyEdge(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            // The text sits in a fixed array, and strnlen stops at its end even if it finds no
            // terminator.
            text(std::string_view(e.text.text, strnlen(e.text.text, sizeof e.text.text)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as touches; SDL's mouse copies of them are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            mouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN,
                        sdlPointer(e.button.windowID, e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouseMotion(sdlPointer(e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // The reverse case: touches that SDL makes from the mouse. Mouse emulation is done by
            // mouseButton, so these would be a second copy.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const Vec2 size = sdlWindowSize(e.tfinger.windowID);
            // SDL gives finger positions as fractions of the window: x = 0.25 in a window 800 wide
            // is 200.
            const Vec2 pos{e.tfinger.x * size.x, e.tfinger.y * size.y};
            // Finger ids are per touch device; fold the device in.
            const std::int64_t finger =
                static_cast<std::int64_t>(e.tfinger.fingerId) ^ (static_cast<std::int64_t>(e.tfinger.touchId) << 20);
            if (e.type == SDL_FINGERDOWN) touchDown(finger, pos);
            else if (e.type == SDL_FINGERUP) touchUp(finger, pos);
            else touchMove(finger, pos);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device this is a device index, while the other controller events carry
            // an instance id; hence the conversion before the lookup.
            const int device = e.cdevice.which;
            if (padByInstance(SDL_JoystickGetDeviceInstanceID(device)) >= 0) break;  // opened already
            SDL_GameController* gc = SDL_GameControllerOpen(device);
            if (!gc) {
                logLine(std::string("input: cannot open gamepad: ") + SDL_GetError());
                break;
            }
            const char* name = SDL_GameControllerName(gc);
            const int pad =
                padAdded(name ? name : "", gc, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)));
            // With all slots taken no pad owns the handle, so it is closed here.
            if (pad < 0) SDL_GameControllerClose(gc);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            if (int pad = padByInstance(e.cdevice.which); pad >= 0) padRemoved(pad);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int pad = padByInstance(e.cbutton.which);
            const int button = padButtonFromSdl(e.cbutton.button);
            // Either may be -1: a controller that got no slot, or a button outside the layout.
            if (pad >= 0 && button >= 0) padButton(pad, button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int pad = padByInstance(e.caxis.which);
            if (pad < 0) break;
            const double v = axisFromSdl(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: padAxisMoved(pad, kPadLeftX, v); break;
                case SDL_CONTROLLER_AXIS_LEFTY: padAxisMoved(pad, kPadLeftY, v); break;
                case SDL_CONTROLLER_AXIS_RIGHTX: padAxisMoved(pad, kPadRightX, v); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: padAxisMoved(pad, kPadRightY, v); break;
                // Sent on each axis event, because padButton ignores a call that changes nothing:
                // values 0.6, 0.8 and 0.4 give one press and one release.
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: padButton(pad, kPadLeftTrigger, v > kTriggerThreshold); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    padButton(pad, kPadRightTrigger, v > kTriggerThreshold);
                    break;
                default: break;
            }
            break;
        }
        case SDL_WINDOWEVENT: {
            WindowEvent we;
            we.windowId = e.window.windowID;
            switch (e.window.event) {
                // SDL sends this one also when the program itself changes the size, unlike its
                // plain resized event.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    we.kind = WindowEvent::Kind::Resized;
                    we.width = e.window.data1;
                    we.height = e.window.data2;
                    if (we.width > 0 && we.height > 0) {
                        // Stored before the emit, so handlers and the pointer events that follow
                        // work with the new size.
                        windowSize_ = {static_cast<double>(we.width), static_cast<double>(we.height)};
                    }
                    break;
                case SDL_WINDOWEVENT_CLOSE: we.kind = WindowEvent::Kind::Close; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: we.kind = WindowEvent::Kind::FocusGained; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: we.kind = WindowEvent::Kind::FocusLost; break;
                case SDL_WINDOWEVENT_EXPOSED: we.kind = WindowEvent::Kind::Exposed; break;
                // A return, not a break, as a break would reach the emit below and report an event
                // with its default kind.
                default: return;
            }
            windowEvent.emit(we);
            break;
        }
        case SDL_QUIT: {
            WindowEvent we;
            we.kind = WindowEvent::Kind::Quit;
            windowEvent.emit(we);
            break;
        }
        default: break;
    }
}

void InputService::closeControllers() {
    // After SDL_Quit the controllers are gone already; only close what SDL still holds open.
    const bool up = SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
    for (Pad& p : pads_) {
        if (up && p.instance >= 0) {
            // Looked up by instance id instead of through the stored pointer, which dangles if SDL
            // has already closed that controller.
            if (SDL_GameController* gc = SDL_GameControllerFromInstanceID(p.instance)) SDL_GameControllerClose(gc);
        }
        // A quiet reset: unlike padRemoved, it emits no releases and no joyConnectionChanged.
        p = Pad{};
    }
    connected_.clear();
}

// --- state ---

void InputService::dispatch(const InputEvent& ev) { inputEvent.emit(ev); }

// heldKeys_ decides what is a real edge. Only the press of a key not yet held and the release of a
// held one reach the action map, which keeps its counts balanced; listeners get the event in
// either case.
void InputService::keyEdge(std::int32_t keycode, bool pressed, bool echo) {
    InputEvent ev;
    ev.type = InputEventType::Key;
    ev.key = keycode;
    ev.pressed = pressed;
    auto held = std::find(heldKeys_.begin(), heldKeys_.end(), keycode);
    if (pressed) {
        if (held == heldKeys_.end()) {
            heldKeys_.push_back(keycode);
            actions_.inputEdge(InputSource::Key, keycode, kAnyPad, true, isPrintableKey(keycode), serial_);
        } else {
            // A second press with no release between is a repeat, even if its source did not flag
            // it.
            echo = true;
        }
        ev.echo = echo;
    } else if (held != heldKeys_.end()) {
        heldKeys_.erase(held);
        actions_.inputEdge(InputSource::Key, keycode, kAnyPad, false, isPrintableKey(keycode), serial_);
    }
    dispatch(ev);
}

bool InputService::isMouseButtonPressed(int button) const {
    // Bit n stands for button n, so the left button, 1, has mask 2 and bit 0 is unused. The range
    // check keeps the shift within the 32 bits.
    return button >= 1 && button < 32 && (mouseButtons_ & (1u << button)) != 0;
}

void InputService::mouseButton(int button, bool pressed, Vec2 windowPos) {
    if (button < 1 || button >= 32) return;
    // Taken before the overwrite: a click at a spot that no motion had reported carries the jump
    // as its relative movement.
    const Vec2 before = mouseDesign_;
    mouseWindow_ = windowPos;
    mouseDesign_ = designFromWindow(windowPos, windowSize_);
    const std::uint32_t bit = 1u << button;
    const bool was = (mouseButtons_ & bit) != 0;
    // A repeated press or release leaves the bits and the action counts alone, though listeners
    // still get the event.
    if (pressed != was) {
        mouseButtons_ ^= bit;
        actions_.inputEdge(InputSource::MouseButton, button, kAnyPad, pressed, false, serial_);
    }
    InputEvent ev;
    ev.type = InputEventType::MouseButton;
    ev.button = button;
    ev.pressed = pressed;
    ev.position = mouseDesign_;
    ev.windowPosition = mouseWindow_;
    ev.relative = mouseDesign_ - before;
    dispatch(ev);
    // The touch follows the mouse event and comes only with a real change. It holds a slot under
    // the fixed id kMouseFinger, just as a finger would.
    if (mouseEmulatesTouch_ && button == kMouseLeft && pressed != was) {
        if (pressed) touchDown(kMouseFinger, windowPos);
        else touchUp(kMouseFinger, windowPos);
    }
}

void InputService::mouseMotion(Vec2 windowPos) {
    const Vec2 before = mouseDesign_;
    mouseWindow_ = windowPos;
    mouseDesign_ = designFromWindow(windowPos, windowSize_);
    InputEvent ev;
    ev.type = InputEventType::MouseMotion;
    ev.position = mouseDesign_;
    ev.windowPosition = mouseWindow_;
    ev.relative = mouseDesign_ - before;
    dispatch(ev);
    // Only a mouse that holds its emulated touch drags; plain hovering finds no slot.
    if (touchByFinger(kMouseFinger) >= 0) touchMove(kMouseFinger, windowPos);
}

int InputService::touchByFinger(std::int64_t finger) const {
    for (int i = 0; i < kMaxTouches; ++i) {
        // The held test matters because touchUp leaves the old finger id in the slot.
        if (touches_[i].held && touches_[i].finger == finger) return i;
    }
    return -1;
}

bool InputService::isTouchPressed(int index) const {
    return index >= 0 && index < kMaxTouches && touches_[index].held;
}

Vec2 InputService::touchPosition(int index) const {
    // A lifted finger still answers with its last position, as the slot is not cleared.
    return index >= 0 && index < kMaxTouches ? touches_[index].position : Vec2{};
}

void InputService::touchDown(std::int64_t finger, Vec2 windowPos) {
    if (touchByFinger(finger) >= 0) return;  // a second down of a held finger
    int index = -1;
    for (int i = 0; i < kMaxTouches; ++i) {
        // The lowest free slot is taken: with fingers in 0 and 1, lifting the first and touching
        // again gives 0 back. A finger keeps its index while it is held.
        if (!touches_[i].held) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        logLine("input: touch dropped: every finger slot is held");
        return;
    }
    touches_[index].held = true;
    touches_[index].finger = finger;
    touchEdge(index, true, windowPos);
}

void InputService::touchUp(std::int64_t finger, Vec2 windowPos) {
    const int index = touchByFinger(finger);
    if (index < 0) return;
    // Freed before the event goes out, so a handler already reads the slot as not pressed, while
    // touchEdge still stores the release position.
    touches_[index].held = false;
    touchEdge(index, false, windowPos);
}

void InputService::touchEdge(int index, bool pressed, Vec2 windowPos) {
    Touch& t = touches_[index];
    t.position = designFromWindow(windowPos, windowSize_);
    InputEvent ev;
    ev.type = InputEventType::Touch;
    ev.pressed = pressed;
    ev.index = index;
    ev.position = t.position;
    ev.windowPosition = windowPos;
    dispatch(ev);
}

void InputService::touchMove(std::int64_t finger, Vec2 windowPos) {
    const int index = touchByFinger(finger);
    // A finger dropped in touchDown for want of a slot stays silent through its moves and its
    // release.
    if (index < 0) return;
    Touch& t = touches_[index];
    const Vec2 before = t.position;
    t.position = designFromWindow(windowPos, windowSize_);
    InputEvent ev;
    ev.type = InputEventType::Drag;
    ev.index = index;
    ev.position = t.position;
    ev.windowPosition = windowPos;
    ev.relative = t.position - before;
    dispatch(ev);
}

void InputService::text(std::string_view utf8) {
    // Typed text is plain: control characters and invalid bytes never reach a field.
    const std::string clean = utf8StripControls(utf8);
    for (std::size_t at = 0; at < clean.size();) {
        // Chunks end on character bounds and fit the event's buffer.
        std::size_t end = at;
        while (end < clean.size()) {
            const std::size_t len = utf8SequenceLength(clean, end);
            // The >= leaves the last byte of the 32 unused. With 30 bytes taken, a two-byte
            // character would make 32 and starts the next event, while a one-byte character makes
            // 31 and still fits.
            if (end + len - at >= InputEvent::kTextCapacity) break;
            end += len;
        }
        InputEvent ev;
        ev.type = InputEventType::Text;
        std::copy(clean.begin() + static_cast<std::ptrdiff_t>(at), clean.begin() + static_cast<std::ptrdiff_t>(end),
                  ev.text);
        ev.textLength = static_cast<std::uint8_t>(end - at);
        dispatch(ev);
        at = end;
    }
}

void InputService::setWindowSize(Vec2 size) {
    // Written as a test for positive values, so NaN is refused along with zero and negative sizes,
    // and the last size stays.
    if (size.x > 0 && size.y > 0) windowSize_ = size;
}

void InputService::setTextFocus(bool on) {
    if (on == textFocus_) return;
    // Recorded even when SDL is not up; pumpSdl passes it on once it has started the controllers.
    textFocus_ = on;
    if (!readsDeviceEvents()) return;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// --- pads ---

int InputService::padByInstance(std::int32_t instance) const {
    // Injected pads are stored with instance -1, and SDL also returns -1 for a failed lookup;
    // without this line the two would match.
    if (instance < 0) return -1;
    for (int i = 0; i < kMaxPads; ++i) {
        if (pads_[i].connected && pads_[i].instance == instance) return i;
    }
    return -1;
}

bool InputService::isPadConnected(int pad) const { return pad >= 0 && pad < kMaxPads && pads_[pad].connected; }

std::string_view InputService::padName(int pad) const {
    // The view points into the slot's own string, so it must not be kept beyond the pad's removal.
    return isPadConnected(pad) ? std::string_view(pads_[pad].name) : std::string_view();
}

bool InputService::isPadButtonPressed(int pad, int button) const {
    if (!isPadConnected(pad) || button < 0 || button >= kPadButtonCount) return false;
    return (pads_[pad].buttons & (1u << button)) != 0;
}

double InputService::padAxis(int pad, int axis) const {
    if (!isPadConnected(pad) || axis < 0 || axis >= kPadAxisCount) return 0.0;
    return pads_[pad].axes[axis];
}

int InputService::padAdded(std::string_view name, _SDL_GameController* controller, std::int32_t instance) {
    int pad = -1;
    for (int i = 0; i < kMaxPads; ++i) {
        // The first free slot is used: after pad 0 leaves, the next pad to arrive becomes pad 0,
        // even while pad 1 is connected.
        if (!pads_[i].connected) {
            pad = i;
            break;
        }
    }
    if (pad < 0) {
        logLine("input: gamepad ignored: every pad slot is taken");
        return -1;
    }
    Pad& p = pads_[pad];
    p = Pad{};
    p.connected = true;
    p.controller = controller;
    p.instance = instance;
    p.name = std::string(name);
    // Inserting at the upper bound keeps the list sorted: adding 1 to 0, 2 gives 0, 1, 2.
    connected_.insert(std::upper_bound(connected_.begin(), connected_.end(), pad), pad);
    joyConnectionChanged.emit(pad, true);
    return pad;
}

void InputService::padRemoved(int pad) {
    // Held buttons and deflected sticks let go first, so actions and listeners see the releases.
    for (int b = 0; b < kPadButtonCount; ++b) {
        // This has to run before the slot is reset, because padButton refuses a pad that is not
        // connected.
        if (isPadButtonPressed(pad, b)) padButton(pad, b, false);
    }
    for (int a = 0; a < kPadAxisCount; ++a) {
        if (pads_[pad].axes[a] != 0.0) padAxisMoved(pad, a, 0.0);
    }
    Pad& p = pads_[pad];
    // Once the subsystem is down, SDL has closed the handle itself.
    if (p.controller && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(p.controller);
    p = Pad{};
    std::erase(connected_, pad);
    // The slot is already empty here, so a handler that asks for the pad's name gets an empty one.
    joyConnectionChanged.emit(pad, false);
}

void InputService::padButton(int pad, int button, bool pressed) {
    if (!isPadConnected(pad) || button < 0 || button >= kPadButtonCount) return;
    const std::uint32_t bit = 1u << button;
    // Only a change passes, which is what lets the next line flip the bit and keeps the action
    // counts in balance.
    if (((pads_[pad].buttons & bit) != 0) == pressed) return;
    pads_[pad].buttons ^= bit;
    // The pad number goes along for bindings tied to a single pad. Pad buttons type nothing, so
    // they count in both views.
    actions_.inputEdge(InputSource::PadButton, button, pad, pressed, false, serial_);
    InputEvent ev;
    ev.type = InputEventType::PadButton;
    ev.index = pad;
    ev.button = button;
    ev.pressed = pressed;
    dispatch(ev);
}

void InputService::padAxisMoved(int pad, int axis, double value) {
    // NaN would pass through the clamp below, so it is refused here together with infinities.
    if (!isPadConnected(pad) || axis < 0 || axis >= kPadAxisCount || !std::isfinite(value)) return;
    value = std::clamp(value, -1.0, 1.0);
    // Axis values reach padAxis and the listeners but not the action map. There is no dead zone
    // and no test for change, so small drift is sent out too.
    pads_[pad].axes[axis] = value;
    InputEvent ev;
    ev.type = InputEventType::PadAxis;
    ev.index = pad;
    ev.axis = axis;
    ev.axisValue = value;
    dispatch(ev);
}

ActionId InputService::lookup(std::string_view name) const {
    const ActionId id = actions_.find(name);
    // Each unknown name is remembered and logged once, so asking for it every frame does not flood
    // the log. The id returned is kNoAction, for which the action map's state queries answer
    // false.
    if (id == kNoAction && std::find(unknownActions_.begin(), unknownActions_.end(), name) == unknownActions_.end()) {
        unknownActions_.emplace_back(name);
        logLine(std::string("input: unknown action \"") + std::string(name) + "\"");
    }
    return id;
}

}  // namespace rk
