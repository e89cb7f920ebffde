// Action bindings and state: each action counts its held inputs, so two keys on one action release cleanly.
#include "engine/input/action_map.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>

#include "engine/input/input_event.h"

namespace rk {

// Action names become ids that index names_ and states_ alike, and each binding ties one input
// code to one id. inputEdge walks the bindings and keeps, for each action, a held count and the
// serials of its last press and release, in two views: one counts every bound input, the other
// leaves out typing keys. The queries only read those counts and serials, so a caller has to pass
// the serial that the edges of the current frame were given.
ActionId ActionMap::add(std::string_view name) {
    if (ActionId id = find(name); id != kNoAction) return id;
    const auto id = static_cast<ActionId>(names_.size());
    names_.emplace_back(name);
    ids_.emplace(std::string(name), id);
    states_.emplace_back();
    return id;
}

ActionId ActionMap::find(std::string_view name) const {
    auto it = ids_.find(name);
    return it == ids_.end() ? kNoAction : it->second;
}

std::string_view ActionMap::name(ActionId id) const { return valid(id) ? std::string_view(names_[id]) : ""; }

void ActionMap::bindKey(ActionId id, std::int32_t keycode) {
    if (valid(id)) bindings_.push_back({InputSource::Key, keycode, kAnyPad, id});
}

void ActionMap::bindMouseButton(ActionId id, int button) {
    if (valid(id)) bindings_.push_back({InputSource::MouseButton, button, kAnyPad, id});
}

void ActionMap::bindPadButton(ActionId id, int button, int pad) {
    if (valid(id)) bindings_.push_back({InputSource::PadButton, button, pad, id});
}

void ActionMap::clearBindings(ActionId id) {
    if (!valid(id)) return;
    std::erase_if(bindings_, [id](const Binding& b) { return b.action == id; });
    State& s = states_[id];
    // A key still down has no binding left to bring the count down on its release, so the count is
    // zeroed here.
    s.held[0] = s.held[1] = 0;
}

void ActionMap::addDefaults() {
    struct Default {
        const char* name;
        std::int32_t keys[2];
    };
    // Gamepads are read directly by the game, so no action takes a pad button by default: a second player's
    // pad must not steer the first player through "ui_up".
    static constexpr Default kDefaults[] = {
        {"toggle_fullscreen", {SDLK_F11, 0}},
        {"spacebar", {SDLK_SPACE, 0}},
        {"enter", {SDLK_RETURN, SDLK_KP_ENTER}},
        {"t", {SDLK_t, 0}},
        {"r", {SDLK_r, 0}},
        {"ui_accept", {SDLK_LCTRL, 0}},
        {"ui_accept_p2", {SDLK_RCTRL, 0}},
        {"shoot_up", {SDLK_UP, 0}},
        {"shoot_down", {SDLK_DOWN, 0}},
        {"shoot_left", {SDLK_LEFT, 0}},
        {"shoot_right", {SDLK_RIGHT, 0}},
        {"ui_up", {SDLK_w, 0}},
        {"ui_down", {SDLK_s, 0}},
        {"ui_left", {SDLK_a, 0}},
        {"ui_right", {SDLK_d, 0}},
    };
    for (const Default& d : kDefaults) {
        const ActionId id = add(d.name);
        for (std::int32_t k : d.keys) {
            // A 0 marks an unused slot; only "enter" fills both.
            if (k != 0) bindKey(id, k);
        }
    }
}

void ActionMap::inputEdge(InputSource source, std::int32_t code, int pad, bool pressed, bool typingKey,
                          std::uint64_t serial) {
    for (const Binding& b : bindings_) {
        if (b.source != source || b.code != code) continue;
        if (b.pad != kAnyPad && b.pad != pad) continue;
        State& s = states_[b.action];
        for (int view = 0; view < 2; ++view) {
            if (view == 1 && typingKey) continue;
            if (pressed) {
                // Only the step from 0 to 1 stamps the press: with Return and keypad Enter both
                // down, the count goes to 2 and the first serial stays.
                if (s.held[view]++ == 0) s.pressedAt[view] = serial;
            } else if (s.held[view] > 0 && --s.held[view] == 0) {
                // Reached when the last held input lets go. A release at count 0 is ignored, so
                // the count cannot turn negative.
                s.releasedAt[view] = serial;
            }
        }
    }
}

bool ActionMap::pressed(ActionId id, bool typing) const { return valid(id) && states_[id].held[typing ? 1 : 0] > 0; }

bool ActionMap::justPressed(ActionId id, bool typing, std::uint64_t serial) const {
    // Stamps start at 0, so serial 0 would match an action that was never pressed.
    return valid(id) && serial != 0 && states_[id].pressedAt[typing ? 1 : 0] == serial;
}

bool ActionMap::justReleased(ActionId id, bool typing, std::uint64_t serial) const {
    return valid(id) && serial != 0 && states_[id].releasedAt[typing ? 1 : 0] == serial;
}

bool isPrintableKey(std::int32_t keycode) {
    // Keypad codes carry the scancode mask too, so they are tested before the next line rejects
    // arrows and function keys.
    if (keycode >= SDLK_KP_DIVIDE && keycode <= SDLK_KP_PERIOD) return keycode != SDLK_KP_ENTER;
    if (keycode & SDLK_SCANCODE_MASK) return false;
    // Return, Tab, Escape and Backspace lie below space and so count as not printable.
    return keycode >= SDLK_SPACE && keycode != SDLK_DELETE;
}

}  // namespace rk
