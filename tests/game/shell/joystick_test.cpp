// The touch sticks of a real level scene: radii, snapping, capture rules, the following base and right-stick taps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/offline_parts.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_event.h"
#include "engine/input/input_service.h"
#include "engine/ui/panel.h"
#include "game/level/level_player.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/shell/joystick.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60;

// Runs a whole level with a real player. The tests either hand events straight to a stick or send
// them through the input service.
struct Rig {
    rk::SceneTree tree;
    SceneLibrary library;
    MainGame* level = nullptr;
    Rig() {
        // The library is filled before the level is built from it.
        installPlayer(library);
        level = tree.root()->addChild(game::testing::offlineLevel(&library));
        // One frame runs before the sticks are looked up and shown.
        tree.frame(kFrame);
        // As the level shows them on a touch device.
        stick(false).show();
        stick(true).show();
    }
    Joystick& stick(bool right) {
        // The result is dereferenced unchecked, so both node paths must exist and hold a Joystick.
        return *dynamic_cast<Joystick*>(level->getNodeOrNull(right ? "UI/JoystickRight" : "UI/JoystickLeft"));
    }
    Player& player() { return *dynamic_cast<Player*>(level->player1()); }
    void step(double seconds) {
        // The small margin keeps rounding in the summed time from adding a frame: 0.15 s is 9
        // frames, and kFrame is exactly one.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) tree.frame(kFrame);
    }
    // Builds the event without sending it. The finger number is what ties later drags and the
    // release to this touch.
    static rk::InputEvent touch(int finger, bool pressed, rk::Vec2 at) {
        rk::InputEvent e;
        e.type = rk::InputEventType::Touch;
        e.index = finger;
        e.pressed = pressed;
        e.position = at;
        return e;
    }
    static rk::InputEvent drag(int finger, rk::Vec2 at) {
        rk::InputEvent e;
        e.type = rk::InputEventType::Drag;
        e.index = finger;
        e.position = at;
        return e;
    }
};

// Read from the base's current rectangle, so it must be asked again after the base has moved.
rk::Vec2 centreOf(const Joystick& j) { return j.base()->globalRect().center(); }

TEST(Joystick, RealOutputGrowsFromTheDeadRadiusToTheClampRadius) {
    Rig r;
    Joystick& j = r.stick(false);
    j.joystick_mode = Joystick::JoystickMode::FIXED;
    const rk::Vec2 c = centreOf(j);  // base 200 wide: radius 100, dead 10, clamp 100
    j.onTouch(Rig::touch(0, true, c));
    EXPECT_EQ(j.touchIndex(), 0);
    struct Case {
        double dx;
        bool working;
        double length;
    };
    // Output length is (distance - 10) / (100 - 10), held between 0 and 1: 55 px gives 45 / 90 =
    // 0.5 and 400 px gives 1. Exactly 10 px still counts as dead.
    for (const Case& k : {Case{5, false, 0}, Case{10, false, 0}, Case{55, true, 0.5}, Case{100, true, 1},
                          Case{400, true, 1}}) {
        j.onTouch(Rig::drag(0, c + rk::Vec2{k.dx, 0}));
        EXPECT_EQ(j.is_working, k.working) << k.dx;
        EXPECT_NEAR(j.output.length(), k.length, 1e-6) << k.dx;
        if (k.working) {
            EXPECT_NEAR(j.output.x, k.length, 1e-6);
        }
    }
    // The knob stops at the clamp radius.
    EXPECT_NEAR(j.handle()->globalRect().center().x - c.x, 100, 1e-6);
    // Lifting the finger resets everything: output to zero, touch index to -1 and the knob to the
    // centre.
    j.onTouch(Rig::touch(0, false, c));
    EXPECT_FALSE(j.is_working);
    EXPECT_EQ(j.output, rk::Vec2{});
    EXPECT_EQ(j.touchIndex(), -1);
    EXPECT_NEAR(j.handle()->globalRect().center().x, c.x, 1e-6);

    // Equal radii leave no span to scale by: past them the output is the unit vector, never NaN.
    j.dead_zone = 0.5;
    // Both radii are now 50 px, so the drag of 80 px lies past them and gives length 1.
    j.clamp_zone = 0.5;
    j.onTouch(Rig::touch(0, true, c));
    j.onTouch(Rig::drag(0, c + rk::Vec2{0, 80}));
    EXPECT_TRUE(j.is_working);
    EXPECT_NEAR(j.output.y, 1, 1e-9);
    EXPECT_NEAR(j.output.x, 0, 1e-9);
    j.onTouch(Rig::touch(0, false, c));
}

TEST(Joystick, NormalizedAndSnappedDirections) {
    Rig r;
    Joystick& j = r.stick(false);
    j.joystick_mode = Joystick::JoystickMode::FIXED;
    j.vector_mode = Joystick::VectorMode::NORMALIZED;
    // Four directions with a 90 degree symmetry angle snap to right, down, left and up.
    j.directions = 4;
    j.symmetry_angle = 90;
    const rk::Vec2 c = centreOf(j);
    j.onTouch(Rig::touch(0, true, c));
    struct Case {
        rk::Vec2 at;
        rk::Vec2 out;
    };
    // Points on either side of an axis snap to the same direction. (-30, 28) is close to the
    // diagonal, but x is larger, so it goes left. The distances of 40 to 60 px would give about
    // 0.33 to 0.56 unnormalized; here the length is 1.
    for (const Case& k : {Case{{3, -40}, {0, -1}}, Case{{-3, -40}, {0, -1}}, Case{{40, 5}, {1, 0}},
                          Case{{-30, 28}, {-1, 0}}, Case{{2, 60}, {0, 1}}}) {
        j.onTouch(Rig::drag(0, c + k.at));
        EXPECT_NEAR(j.output.x, k.out.x, 1e-6) << k.at.x << "," << k.at.y;
        EXPECT_NEAR(j.output.y, k.out.y, 1e-6) << k.at.x << "," << k.at.y;
    }
}

TEST(Joystick, CaptureNeedsTheBaseCircleAndIgnoresASecondFinger) {
    Rig r;
    Joystick& j = r.stick(false);
    j.joystick_mode = Joystick::JoystickMode::FIXED;
    const rk::Rect2 b = j.base()->globalRect();
    // Inside the stick and the base's square, outside its circle: nothing.
    j.onTouch(Rig::touch(0, true, b.position + rk::Vec2{4, 4}));
    // The point is 96 px from the centre on both axes, about 136 px away, while the circle's
    // radius is 100.
    EXPECT_EQ(j.touchIndex(), -1);
    // Outside the stick's own rectangle (the other half of the screen): nothing.
    j.onTouch(Rig::touch(0, true, {900, 600}));
    EXPECT_EQ(j.touchIndex(), -1);
    // Finger 1 lands 50 px below the centre, inside the circle, and captures the stick with a
    // downward output.
    j.onTouch(Rig::touch(1, true, b.center() + rk::Vec2{0, 50}));
    EXPECT_EQ(j.touchIndex(), 1);
    j.onTouch(Rig::touch(2, true, b.center()));
    // Had this drag been accepted, the output would point straight left and its y would be 0.
    j.onTouch(Rig::drag(2, b.center() + rk::Vec2{-80, 0}));
    EXPECT_EQ(j.touchIndex(), 1);
    EXPECT_GT(j.output.y, 0) << "the second finger moved nothing";
}

TEST(Joystick, DynamicBaseJumpsUnderTheFingerAndFollowingDragsIt) {
    Rig r;
    Joystick& j = r.stick(false);
    // Saved before any touch, since the base is expected to return exactly here on release.
    const rk::Vec2 rest = j.base()->position();
    j.joystick_mode = Joystick::JoystickMode::FOLLOWING;
    j.onTouch(Rig::touch(0, true, {300, 300}));
    EXPECT_NEAR(centreOf(j).x, 300, 1e-6);
    EXPECT_EQ(j.output, rk::Vec2{});
    // The finger is 150 px from the centre at 300, and the clamp radius is 100, so the centre
    // moves by 50 to 350.
    j.onTouch(Rig::drag(0, {450, 300}));
    EXPECT_NEAR(centreOf(j).x, 350, 1e-6) << "dragged along by the 50 px past the clamp radius";
    j.onTouch(Rig::drag(0, {-500, 300}));
    // The position is the base's left edge. At -100 the 200 px wide base has its centre on the
    // stick's left edge.
    EXPECT_GE(j.base()->position().x, -100) << "kept inside the stick";
    j.onTouch(Rig::touch(0, false, {0, 0}));
    EXPECT_EQ(j.base()->position(), rest);
}

TEST(Joystick, AQuickTapOnTheRightStickFiresTheVolleyOrCallsTheComrades) {
    struct Case {
        int weapon;
        double heldSeconds;
        bool volley, call;
    };
    // With weapon 2, 0.15 s is still a tap and 0.2 s no longer is. Weapon 9 calls, and weapon 1
    // does nothing even on the shortest tap.
    for (const Case& k : {Case{2, 0.15, true, false}, Case{2, 0.2, false, false}, Case{9, 0.1, false, true},
                          Case{1, 0.05, false, false}}) {
        Rig r;
        Joystick& j = r.stick(true);
        Player& p = r.player();
        p.weaponEquipped = k.weapon;
        // Both supplies are stocked for every case, so a missing volley or call cannot come from
        // empty ammunition.
        p.ammoCrossbow = 5;
        p.ammoMegaphones = 3;
        const rk::Vec2 at = centreOf(j);
        j.onTouch(Rig::touch(0, true, at));
        r.step(k.heldSeconds);
        // The gun must be idle up to the release, so a held gun found afterwards was caused by the
        // tap.
        ASSERT_EQ(p.gunStatus, 0);
        j.onTouch(Rig::touch(0, false, at));
        // The player's own routines ran: the volley holds the gun for 0.3 s, the call spends a megaphone.
        const bool gunHeld = p.gunStatus == 1 && !p.GunTimer->isStopped();
        // The timer limit tells the volley's hold from a longer one, with a margin for rounding.
        EXPECT_EQ(gunHeld && p.GunTimer->timeLeft() <= 0.3 + 1e-9, k.volley) << k.weapon << " " << k.heldSeconds;
        EXPECT_EQ(p.ammoMegaphones == 2, k.call) << k.weapon << " " << k.heldSeconds;
    }
}

TEST(Joystick, HearsTheScreensTouchesThroughTheInputService) {
    Rig r;
    Joystick& j = r.stick(false);
    rk::InputService& in = rk::InputService::of(r.tree);
    in.injectTouch(0, true, {200, 400});
    // Injected events reach the stick when a frame runs, so each one is followed by a step.
    r.step(kFrame);
    in.injectTouchMotion(0, {200, 300});
    r.step(kFrame);
    EXPECT_TRUE(j.is_working);
    EXPECT_LT(j.output.y, -0.5);
    // Released before the stick is hidden, so the last check starts with no finger captured.
    in.injectTouch(0, false, {200, 300});
    r.step(kFrame);
    // Hidden, as on a desktop, it takes no finger.
    j.hide();
    // The same point that was accepted above, so being hidden is the only difference.
    in.injectTouch(0, true, {200, 400});
    r.step(kFrame);
    EXPECT_EQ(j.touchIndex(), -1);
}

}  // namespace
}  // namespace game
