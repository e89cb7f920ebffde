// Caption buttons with a focus frame, and keyboard steering among them.
#include "game/shell/menu_button.h"

#include <limits>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/render/canvas.h"
#include "engine/ui/ui_service.h"

namespace game {

// Draws caption buttons with a focus frame and moves the focus among them by keyboard. Both focus
// functions gather the candidates afresh through collectButtons, so hidden or removed buttons drop
// out by themselves. steerFocus reads just-pressed actions and must therefore run once per frame
// while its panel is in use.
MenuButton::MenuButton(std::string_view name, std::string_view caption, rk::Rect2 rect, int fontSize)
    : rk::Button(name) {
    setText(caption);
    setRect(rect);
    setFontSize(fontSize);
    setFocusMode(rk::FocusMode::Click);
}

void MenuButton::draw(rk::Canvas& canvas) {
    rk::Button::draw(canvas);
    // Drawn after the button and 3 outside it on each side: a 100 by 40 button gets a 106 by 46
    // frame.
    if (hasFocus()) canvas.drawRectOutline({{-3, -3}, size() + rk::Vec2{6, 6}}, rk::Color::rgba8(250, 210, 60), 3.0);
}

namespace {

// Walks depth first in child order, which decides the button that counts as first. A hidden item
// cuts off its whole subtree, while nodes that are not canvas items are passed through.
void collectButtons(rk::Node& n, std::vector<rk::BaseButton*>& out) {
    for (std::size_t i = 0; i < n.childCount(); ++i) {
        rk::Node* c = n.child(i);
        auto* item = dynamic_cast<rk::CanvasItem*>(c);
        if (item && !item->visible()) continue;
        if (auto* b = dynamic_cast<rk::BaseButton*>(c); b && b->focusMode() != rk::FocusMode::None) {
            out.push_back(b);
        }
        collectButtons(*c, out);
    }
}

bool anyJust(const rk::InputService& in, std::string_view a, std::string_view b) {
    return in.isActionJustPressed(a) || in.isActionJustPressed(b);
}

}  // namespace

void focusFirstButton(rk::Node& panel) {
    std::vector<rk::BaseButton*> buttons;
    collectButtons(panel, buttons);
    if (!buttons.empty()) buttons.front()->grabFocus();
}

void steerFocus(rk::Node& panel) {
    rk::SceneTree* tree = panel.tree();
    if (!tree) return;
    const rk::InputService& in = rk::InputService::of(*tree);
    rk::Vec2 dir{};
    // The tests run in turn, so with several keys in one frame the last match wins, right over
    // left and left over down.
    if (anyJust(in, "ui_up", "shoot_up")) dir = {0, -1};
    if (anyJust(in, "ui_down", "shoot_down")) dir = {0, 1};
    if (anyJust(in, "ui_left", "shoot_left")) dir = {-1, 0};
    if (anyJust(in, "ui_right", "shoot_right")) dir = {1, 0};
    const bool accept = in.isActionJustPressed("enter") || in.isActionJustPressed("spacebar") ||
                        in.isActionJustPressed("ui_accept");
    if (dir == rk::Vec2{} && !accept) return;

    std::vector<rk::BaseButton*> buttons;
    collectButtons(panel, buttons);
    if (buttons.empty()) return;
    rk::Control* focused = rk::UiService::of(*tree).focusOwner();
    rk::BaseButton* current = nullptr;
    for (rk::BaseButton* b : buttons) {
        if (b == focused) current = b;
    }
    // With the focus outside this panel, the first key only brings it in; even an accept key
    // presses nothing yet.
    if (!current) {
        buttons.front()->grabFocus();
        return;
    }
    if (accept) {
        if (current->acceptsPress()) current->press();
        return;
    }
    // The nearest button whose centre lies that way, with sideways distance counted double.
    const rk::Vec2 from = current->globalRect().center();
    rk::BaseButton* best = nullptr;
    double bestScore = std::numeric_limits<double>::max();
    for (rk::BaseButton* b : buttons) {
        if (b == current) continue;
        const rk::Vec2 d = b->globalRect().center() - from;
        // Steering right, a button 100 straight across scores 100, while one 60 across and 40 down
        // scores 60 + 80 = 140 and loses. Buttons level with or behind the current one are
        // skipped, and a tie keeps the earlier in child order.
        const double along = d.dot(dir);
        if (along <= 1.0) continue;
        const double across = std::abs(d.cross(dir));
        const double score = along + 2.0 * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) best->grabFocus();
}

}  // namespace game
