// Joystick: the on-screen stick of touch devices. A base with a knob that follows one finger and reports a
// direction; a short tap on the right stick fires the crossbow's volley or calls the comrades.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/ui/control.h"

namespace rk {
struct InputEvent;
class TextureRect;
}  // namespace rk

namespace game {

class Joystick : public rk::Control {
public:
    enum class JoystickMode : std::uint8_t { FIXED, DYNAMIC, FOLLOWING };
    enum class VectorMode : std::uint8_t { REAL, NORMALIZED };
    enum class VisibilityMode : std::uint8_t { ALWAYS, TOUCHSCREEN_ONLY };

    static constexpr double kTapSeconds = 0.18;

    // `baseSize` is the base's unscaled width and height; the base rests at `baseAt` inside the stick.
    explicit Joystick(std::string_view name = {}, rk::Vec2 baseSize = {200, 200}, rk::Vec2 baseAt = {0, 0});

    // --- settings ---
    JoystickMode joystick_mode = JoystickMode::FIXED;
    VectorMode vector_mode = VectorMode::REAL;
    int directions = 0;        // 0 free; n snaps to n directions
    int symmetry_angle = 90;   // degrees, turns the snapping directions
    double dead_zone = 0.1;    // fraction of the base's radius
    double clamp_zone = 1.0;   // fraction of the base's radius
    VisibilityMode visibility_mode = VisibilityMode::ALWAYS;
    rk::Color pressed_color{0.5, 0.5, 0.5, 1};

    // --- outputs ---
    bool is_working = false;
    rk::Vec2 output;
    int touchIndex() const { return touch_; }

    rk::TextureRect* base() const { return base_; }
    rk::TextureRect* handle() const { return handle_; }

    // Every touch and drag of the screen (design pixels); the stick keys them by finger.
    void onTouch(const rk::InputEvent& event);

protected:
    void enterTree() override;
    std::string_view nameHint() const override { return "Joystick"; }

private:
    void press(int finger, rk::Vec2 at);
    void release();
    void update(rk::Vec2 at);
    void centreKnob();
    rk::Vec2 baseCentre() const;
    // The weapon player 1 holds, or 0 without a level player.
    int playerWeapon() const;
    double nowSeconds() const;

    rk::TextureRect* base_ = nullptr;
    rk::TextureRect* handle_ = nullptr;
    int touch_ = -1;
    double tapStart_ = -9999;
    rk::Color restingTint_{1, 1, 1, 1};
    rk::Vec2 restingBase_;
};

}  // namespace game
