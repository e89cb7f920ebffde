// Control: a rectangle in screen space (design pixels) that takes pointer presses, focus and typed input.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/core/signal.h"
#include "engine/input/input_event.h"
#include "engine/render/canvas.h"

namespace rk {

class UiService;

// How a control takes pointer events over it: Stop takes them, Pass takes them and lets the controls beneath
// have them too, Ignore lets them through untouched.
enum class MouseFilter : std::uint8_t { Stop, Pass, Ignore };
// None: never focused; Click: focused by a press or by code; All: the same (kept for scene files).
enum class FocusMode : std::uint8_t { None, Click, All };

class Control : public ScreenSpaceItem {
public:
    explicit Control(std::string_view name = {});
    ~Control() override;

    // --- rectangle, relative to the parent control (or Node2D) ---
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    // Never smaller than the minimum size.
    Vec2 size() const;
    void setSize(Vec2 s) { size_ = s; }
    // The size as set, before the content's minimum widens it.
    Vec2 givenSize() const { return size_; }
    // Scales about the top-left corner; hit tests and drawing use size x scale.
    Vec2 scale() const { return scale_; }
    void setScale(Vec2 s) { scale_ = s; }
    Rect2 rect() const { return {position_, size()}; }
    void setRect(const Rect2& r) {
        position_ = r.position;
        size_ = r.size;
    }
    Vec2 customMinimumSize() const { return customMinimumSize_; }
    void setCustomMinimumSize(Vec2 s) { customMinimumSize_ = s; }
    // The custom minimum, grown by what the control's content needs (a label's text).
    virtual Vec2 minimumSize() const { return customMinimumSize_; }

    // Parent space to this control's space: translate by the position, scale by the scale.
    Transform2D localTransform() const { return {{scale_.x, 0}, {0, scale_.y}, position_}; }
    Transform2D screenTransform() const override { return localTransform(); }
    // Screen space (design pixels): the transform the renderer draws the control with (screenTransformOf).
    Transform2D globalTransform() const;
    Vec2 globalPosition() const { return globalTransform().origin; }
    // The screen rectangle covered: position and size x scale (for a positive scale).
    Rect2 globalRect() const;
    // True when the design-pixel point lies inside the rectangle (size x scale in screen space).
    bool hasPoint(Vec2 designPoint) const;
    // Engine use (hit tests): the screen transform and whether the control shows (it and every canvas item and
    // canvas layer above it visible), memoised under `stamp` so controls sharing ancestors compute them once
    // (screenPlacementOf).
    bool screenState(std::uint64_t stamp, Transform2D& out) const;
    // A stamp no memo holds yet.
    static std::uint64_t freshStamp();
    // The canvas the control draws on, for stacking: its canvas layer's number (0 without one), and whether it
    // is on a canvas layer at all (layered canvases draw over unlayered controls of the same number).
    void canvasRank(int& layer, bool& layered) const;
    // True when `designPoint` lies inside the control placed by `global`.
    bool containsPoint(const Transform2D& global, Vec2 designPoint) const;
    Vec2 toLocal(Vec2 designPoint) const { return globalTransform().xformInv(designPoint); }

    // --- input ---
    MouseFilter mouseFilter() const { return mouseFilter_; }
    void setMouseFilter(MouseFilter f) { mouseFilter_ = f; }
    FocusMode focusMode() const { return focusMode_; }
    void setFocusMode(FocusMode m) { focusMode_ = m; }
    bool hasFocus() const;
    // Takes focus (when the focus mode allows and the control is in a tree); the previous owner loses it.
    void grabFocus();
    void releaseFocus();

    // Code presses the control: `pressed` is emitted with no event.
    void press();

    // Every input event that reaches the control: pointer events over it, keys and text while it has focus.
    Signal<const InputEvent&> guiInput;
    // A touch press on the control, or a left mouse press when mouse presses do not arrive as touches; the event
    // is null for a press made by code.
    Signal<const InputEvent*> pressed;
    Signal<> focusEntered;
    Signal<> focusExited;

    // --- engine hooks for control kinds ---
    // Called before guiInput's handlers.
    virtual void onGuiInput(const InputEvent& event) { (void)event; }
    virtual void onFocusChanged(bool focused) { (void)focused; }
    // A text field: focus turns typed text on and hides typing keys from actions.
    virtual bool wantsTextInput() const { return false; }
    // False while presses must not count (a disabled button).
    virtual bool acceptsPress() const { return true; }

    // Subclasses that override these call the base.
    void enterTree() override;
    void exitTree() override;

    // Position in the registry of live controls (engine use).
    std::size_t registrySlot() const { return slot_; }

protected:
    std::string_view nameHint() const override { return "Control"; }

private:
    friend class UiService;

    Vec2 position_{};
    Vec2 size_{};
    Vec2 scale_{1, 1};
    Vec2 customMinimumSize_{};
    MouseFilter mouseFilter_ = MouseFilter::Stop;
    FocusMode focusMode_ = FocusMode::None;
    std::size_t slot_ = 0;
};

}  // namespace rk
