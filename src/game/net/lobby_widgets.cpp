// Builders for the online screens' controls.
#include "game/net/lobby_widgets.h"

#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"

namespace game::widgets {
namespace {
// Each builder creates its control as a child of the given parent, sets it up and returns a plain
// pointer, so the parent keeps ownership and the caller must not delete it. The rectangle controls
// go through `placed`, which hands back the concrete type so that set-up can go on in the same
// function. The turning pair works on a tween and an icon the caller supplies, and both clear the
// tween completely, so that tween should not carry other animations.
template <class T>
T* placed(T* c, const rk::Rect2& r) {
    c->setRect(r);
    return c;
}
}  // namespace

// The group ignores the mouse, so its empty area does not take presses meant for what lies behind
// it.
rk::Control* group(rk::Node* parent, std::string_view name, const rk::Rect2& r) {
    auto* c = placed(parent->emplaceChild<rk::Control>(name), r);
    c->setMouseFilter(rk::MouseFilter::Ignore);
    return c;
}

rk::Panel* backdrop(rk::Node* parent, const rk::Rect2& r) {
    auto* p = placed(parent->emplaceChild<rk::Panel>("backdrop"), r);
    p->setStyle({rk::Color::rgba8(16, 18, 26, 255), rk::Color::rgba8(150, 156, 180), 2.0});
    return p;
}

rk::Label* label(rk::Node* parent, std::string_view name, std::string_view text, const rk::Rect2& r, int size,
                 bool mono) {
    auto* l = placed(parent->emplaceChild<rk::Label>(name), r);
    l->setText(text);
    l->setFontSize(size);
    l->setMono(mono);
    l->setMouseFilter(rk::MouseFilter::Ignore);
    return l;
}

rk::Button* button(rk::Node* parent, std::string_view name, std::string_view caption, const rk::Rect2& r, int size) {
    auto* b = placed(parent->emplaceChild<rk::Button>(name), r);
    b->setText(caption);
    b->setFontSize(size);
    return b;
}

rk::LineEdit* field(rk::Node* parent, std::string_view name, const rk::Rect2& r, std::size_t cap, bool secret) {
    auto* e = placed(parent->emplaceChild<rk::LineEdit>(name), r);
    e->setFontSize(22);
    e->setMaxLength(cap);
    e->setSecret(secret);
    e->setFocusMode(rk::FocusMode::Click);
    return e;
}

rk::AnimatedSprite* spinner(rk::Node* parent, std::string_view name, rk::Vec2 at, std::string_view animation) {
    auto* s = parent->emplaceChild<rk::AnimatedSprite>(name);
    s->setFrames("Graphics/spinner");
    s->setAnimation(animation);
    s->setPosition(at);
    return s;
}

// Old animations go first, so a repeated call restarts the turn instead of adding a second one.
// -10000 degrees in 30 s is about -333 degrees a second, a little under one revolution.
void startTurning(rk::Tween& tween, rk::AnimatedSprite& icon) {
    tween.stopAll();
    tween.removeAll();
    tween.interpolateRotationDegrees(&icon, 0, -10000, 30, rk::Transition::Linear);
    tween.start();
}

// The angle is reset after the tween is emptied; a running tween would overwrite it.
void stopTurning(rk::Tween& tween, rk::AnimatedSprite& icon) {
    tween.stopAll();
    tween.removeAll();
    icon.setRotationDegrees(0);
}

}  // namespace game::widgets
