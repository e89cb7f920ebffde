// UiService: routes input events to controls (topmost under the pointer; the focused one for keys and text).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node_ref.h"
#include "engine/core/object.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_event.h"

namespace rk {

class Control;
class InputService;

class UiService : public TreeService, public Object {
public:
    explicit UiService(SceneTree& tree);
    ~UiService() override;
    UiService(const UiService&) = delete;
    UiService& operator=(const UiService&) = delete;

    static UiService& of(SceneTree& tree) { return tree.service<UiService>(); }

    Control* focusOwner() const;
    // Null clears the focus.
    void setFocus(Control* control);

    // The topmost control that takes pointer input at a design-pixel point, or null.
    Control* controlAt(Vec2 designPoint);

    // Drops the focus of a control that left the tree, was hidden or freed during the frame.
    void endOfFrame() override;

    // Every live control of the process (engine use: controls add and remove themselves).
    static std::span<Control* const> allControls();
    static void registerControl(Control* control);
    static void unregisterControl(Control* control);

private:
    void onInput(const InputEvent& event);
    void routePointer(const InputEvent& event);
    void routeFocused(const InputEvent& event);
    // Fills hits_ with the controls that take pointer input at the point, topmost first.
    void collectHits(Vec2 designPoint);
    void validateFocus();

    SceneTree& tree_;
    NodeRef<Control> focus_;
    struct Hit {
        std::uint64_t id;
        const Control* control;
        std::uint32_t chainBegin, chainEnd;  // the control's ancestry in chains_, root first
    };
    // True when `a` is drawn after (over) `b`.
    bool drawnAfter(const Hit& a, const Hit& b) const;
    std::vector<Hit> hits_;
    std::vector<std::uint64_t> targets_;
    std::vector<const Node*> chains_;
};

}  // namespace rk
