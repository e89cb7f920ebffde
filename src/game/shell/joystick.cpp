// The touch stick: finger capture, dead and clamp radii, direction snapping, the following base and right-stick taps.
#include "game/shell/joystick.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/texture.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_event.h"
#include "engine/input/input_service.h"
#include "engine/ui/panel.h"
#include "game/level/level_player.h"
#include "game/level/main_game.h"
#include "game/player/player.h"

namespace game {
namespace {

// Turns one finger's touches into a direction and draws the knob to match. onTouch sorts events
// into press, update and release; touch_ holds the owning finger, or -1 when the stick is free.
// update writes output and is_working, and release clears both. In the moving modes press, and in
// FOLLOWING also update, shift the base; release returns it to the place enterTree noted. On the
// right stick press notes the time, which release compares to tell a tap from a hold.
constexpr int kCrossbow = 2;
constexpr int kMegaphone = 9;

}  // namespace

Joystick::Joystick(std::string_view name, rk::Vec2 baseSize, rk::Vec2 baseAt) : rk::Control(name) {
    setMouseFilter(rk::MouseFilter::Ignore);
    base_ = emplaceChild<rk::TextureRect>("Background");
    base_->setTexture(rk::loadTexture("Graphics/Joystick/grey128.png"));
    base_->setExpand(true);
    base_->setRect({baseAt, baseSize});
    base_->setModulate({1, 1, 1, 0.35});
    base_->setMouseFilter(rk::MouseFilter::Ignore);
    // The knob is a child of the base, so it travels with a moved base and its position is in the
    // base's own coordinates.
    handle_ = base_->emplaceChild<rk::TextureRect>("Handle");
    handle_->setTexture(rk::loadTexture("Graphics/Joystick/white64.png"));
    handle_->setExpand(true);
    handle_->setSize(baseSize * 0.4);
    handle_->setMouseFilter(rk::MouseFilter::Ignore);
    centreKnob();
}

void Joystick::enterTree() {
    // Tint and place are read on entering the tree, so changes made to them after construction
    // become the resting state that release restores.
    restingTint_ = handle_->modulate();
    restingBase_ = base_->position();
    rk::InputService& in = rk::InputService::of(*tree());
    if (visibility_mode == VisibilityMode::TOUCHSCREEN_ONLY && !in.hasTouchScreen()) hide();
    in.inputEvent.connect(this, "stick", [this](const rk::InputEvent& e) { onTouch(e); });
}

void Joystick::onTouch(const rk::InputEvent& e) {
    if (e.type == rk::InputEventType::Touch) {
        // A second finger cannot take a held stick, and only the owner's lift frees it. When press
        // refuses a finger, touch_ stays -1 and its drags match nothing.
        if (e.pressed && touch_ == -1) {
            press(static_cast<int>(e.index), e.position);
        } else if (!e.pressed && static_cast<int>(e.index) == touch_) {
            release();
        }
    } else if (e.type == rk::InputEventType::Drag && static_cast<int>(e.index) == touch_) {
        update(e.position);
    }
}

void Joystick::press(int finger, rk::Vec2 at) {
    // A hidden stick (a desktop's) takes no finger.
    if (!isVisibleInTree()) return;
    // The stick's own rectangle, strictly inside.
    const rk::Rect2 r = globalRect();
    if (!(at.x > r.position.x && at.y > r.position.y && at.x < r.end().x && at.y < r.end().y)) return;
    if (name() == "JoystickRight") {
        const int w = playerWeapon();
        if (w == kCrossbow || w == kMegaphone) tapStart_ = nowSeconds();
    }
    if (joystick_mode == JoystickMode::DYNAMIC || joystick_mode == JoystickMode::FOLLOWING) {
        // The base is centred under the finger before the radius test below, so that test measures
        // from the new place.
        const rk::Vec2 scaled = base_->size() * base_->scale();
        base_->setPosition(toLocal(at) - scaled * 0.5);
    }
    const rk::Rect2 b = base_->globalRect();
    const double radius = b.size.x / 2;
    const rk::Vec2 centre = b.position + rk::Vec2{radius, radius};
    // The base counts as a circle: with a 200 by 200 base, a touch 90 left of and 90 above the
    // centre is about 127 away, past the radius of 100.
    if (at.distanceTo(centre) < radius) {
        touch_ = finger;
        handle_->setModulate(pressed_color);
        update(at);
    }
}

void Joystick::release() {
    if (name() == "JoystickRight") {
        const int w = playerWeapon();
        // Pressed at 10.00 and lifted at 10.15 is a tap. The weapon is read again here, so the one
        // held at the lift decides the action.
        const bool quick = nowSeconds() - tapStart_ < kTapSeconds;
        if (quick && (w == kCrossbow || w == kMegaphone)) {
            if (MainGame* level = dynamic_cast<MainGame*>(ancestor(2))) {
                // The player character's own routines: the megaphone's call or the crossbow's quick volley.
                if (auto* p = dynamic_cast<Player*>(level->player1())) w == kMegaphone ? p->doMegaphone() : p->rapidFire();
            }
        }
    }
    touch_ = -1;
    is_working = false;
    output = {};
    handle_->setModulate(restingTint_);
    base_->setPosition(restingBase_);
    centreKnob();
}

rk::Vec2 Joystick::baseCentre() const {
    const rk::Rect2 b = base_->globalRect();
    return b.position + b.size * 0.5;
}

void Joystick::update(rk::Vec2 at) {
    const double r = base_->size().x / 2;
    const double d = dead_zone * r;
    const double c = clamp_zone * r;
    const rk::Vec2 centre = baseCentre();
    rk::Vec2 v = at - centre;
    // The finger keeps the stick while it rests in the dead radius. The test includes equality, so
    // even with a dead zone of 0 no zero-length vector reaches normalized below.
    if (v.length() <= d) {
        is_working = false;
        output = {};
        centreKnob();
        return;
    }
    if (directions > 0) {
        // A step is half a sector. With 4 directions and symmetry 90, a step is 45 degrees: a drag
        // at 50 degrees gives (50 + 90) / 45, cut to 3, and odd values move away from zero to 4,
        // so the result is 4 * 45 - 90 = 90 degrees. At 10 degrees the value is 2, giving 0.
        const double step = std::numbers::pi / directions;
        const double sym = symmetry_angle * std::numbers::pi / 180.0;
        double a = std::trunc((std::atan2(v.y, v.x) + sym) / step);
        if (std::fmod(std::abs(a), 2.0) == 1.0) a += a > 0 ? 1 : -1;
        const double snapped = a * step - sym;
        // The length survives the snap, so the radii below still work on the finger's true
        // distance.
        v = rk::Vec2{std::cos(snapped), std::sin(snapped)} * v.length();
    }
    rk::Vec2 knobAt;
    if (vector_mode == VectorMode::NORMALIZED) {
        output = v.normalized();
        knobAt = centre + output * c;
    } else {
        // With dead radius 10 and clamp radius 100, a finger 55 away gives an output of length (55
        // - 10) / (100 - 10) = 0.5. Beyond 100 both knob and output stop growing.
        const rk::Vec2 w = v.length() > c ? v.normalized() * c : v;
        // With no span between the radii (clamp at or inside dead) the stick is full on past the dead radius.
        output = c > d ? v.normalized() * ((w.length() - d) / (c - d)) : v.normalized();
        knobAt = centre + w;
    }
    // Reported in single precision, as the stick's output is.
    output = {static_cast<float>(output.x), static_cast<float>(output.y)};
    // knobAt is on the screen, while the handle is placed inside the scaled base: take off the
    // base's corner, divide by the scale, then step back half a handle to centre it.
    const rk::Vec2 bScale = base_->scale();
    const rk::Vec2 rel = knobAt - base_->globalRect().position;
    handle_->setPosition(rk::Vec2{rel.x / bScale.x, rel.y / bScale.y} - handle_->size() * 0.5);
    is_working = true;
    if (joystick_mode == JoystickMode::FOLLOWING) {
        const double cFollow = clamp_zone * base_->size().x / 2;
        if (v.length() > cFollow) {
            // Only the overshoot moves the base: a finger 130 away with clamp radius 100 pulls it
            // 30. The limits keep the unscaled base's centre within the stick's rectangle. The
            // output above was measured from the old place.
            rk::Vec2 p = base_->position() + (v - v.normalized() * cFollow);
            const rk::Vec2 half = base_->size() * 0.5;
            p.x = std::clamp(p.x, -half.x, size().x - half.x);
            p.y = std::clamp(p.y, -half.y, size().y - half.y);
            base_->setPosition(p);
        }
    }
}

void Joystick::centreKnob() { handle_->setPosition(base_->size() * 0.5 - handle_->size() * 0.5); }

int Joystick::playerWeapon() const {
    // The sticks sit under the level scene's UI group.
    auto* level = dynamic_cast<MainGame*>(ancestor(2));
    // Under another kind of parent the cast gives null and the weapon reads as 0, which matches
    // neither tap weapon.
    LevelPlayer* p = level ? level->player1() : nullptr;
    return p ? p->weaponEquipped : 0;
}

double Joystick::nowSeconds() const { return tree() ? tree()->time() : 0.0; }

}  // namespace game
