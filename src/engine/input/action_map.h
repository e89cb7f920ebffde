// ActionMap: named actions interned to ids, their key, mouse and pad bindings, and their held and edge state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rk {

using ActionId = std::int32_t;
inline constexpr ActionId kNoAction = -1;
inline constexpr int kAnyPad = -1;

enum class InputSource : std::uint8_t { Key, MouseButton, PadButton };

class ActionMap {
public:
    // Interns `name`; returns the existing id when the name is known.
    ActionId add(std::string_view name);
    // kNoAction when unknown; never allocates.
    ActionId find(std::string_view name) const;
    std::string_view name(ActionId id) const;
    std::size_t size() const { return names_.size(); }

    void bindKey(ActionId id, std::int32_t keycode);
    void bindMouseButton(ActionId id, int button);
    void bindPadButton(ActionId id, int button, int pad = kAnyPad);
    // Drops the bindings and the held state of the action.
    void clearBindings(ActionId id);

    // The game's actions and their keys: WASD walks, the arrows shoot.
    void addDefaults();

    // One press or release of an input (repeats excluded). A typing key counts only towards the full view.
    void inputEdge(InputSource source, std::int32_t code, int pad, bool pressed, bool typingKey,
                   std::uint64_t serial);

    // `typing`: a text field has focus, so typing keys do not count.
    bool pressed(ActionId id, bool typing) const;
    bool justPressed(ActionId id, bool typing, std::uint64_t serial) const;
    bool justReleased(ActionId id, bool typing, std::uint64_t serial) const;

private:
    struct Binding {
        InputSource source;
        std::int32_t code;
        int pad;
        ActionId action;
    };
    // View 0 counts every bound input, view 1 every bound input but typing keys.
    struct State {
        int held[2] = {0, 0};
        std::uint64_t pressedAt[2] = {0, 0};
        std::uint64_t releasedAt[2] = {0, 0};
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    bool valid(ActionId id) const { return id >= 0 && static_cast<std::size_t>(id) < states_.size(); }

    std::vector<std::string> names_;
    std::unordered_map<std::string, ActionId, NameHash, std::equal_to<>> ids_;
    std::vector<State> states_;
    std::vector<Binding> bindings_;
};

}  // namespace rk
