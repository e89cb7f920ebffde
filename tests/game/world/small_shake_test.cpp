// The standard small shake on player 1's camera: always 0.2 s at 40 Hz and 5 px, never over a stronger shake.
#include <gtest/gtest.h>

#include "engine/render/camera_2d.h"
#include "world_fixture.h"

namespace game::testing {
namespace {

struct ShakeFixture : WorldFixture {
    rk::Camera2D* camera = nullptr;
    rk::CameraShake* shake = nullptr;
    WorldLinks links;

    ShakeFixture() {
        camera = player1()->cameraPosition()->emplaceChild<rk::Camera2D>("Camera2D");
        shake = camera->emplaceChild<rk::CameraShake>("ScreenShake");
        links.bind(*portal());
    }
};

TEST(SmallShake, StartsTheStandardShakeAndEndsItAfterAFifthOfASecond) {
    ShakeFixture f;
    f.links.small_shake();
    EXPECT_TRUE(f.shake->isShaking());
    EXPECT_EQ(f.shake->priority(), 0);
    f.frames(6);
    EXPECT_TRUE(f.shake->isShaking());
    EXPECT_LE(std::abs(f.camera->offset().x), 5.0);
    EXPECT_LE(std::abs(f.camera->offset().y), 5.0);
    // A second call restarts the 0.2 s: still shaking 0.25 s after the first call, over by 0.3 s after the second.
    f.links.small_shake();
    f.frames(9);
    EXPECT_TRUE(f.shake->isShaking());
    f.frames(9);
    EXPECT_FALSE(f.shake->isShaking());
    EXPECT_EQ(f.camera->offset(), rk::Vec2{});
}

TEST(SmallShake, NeverInterruptsAStrongerShake) {
    ShakeFixture f;
    f.shake->start(2.0, 10.0, 20.0, 1);
    f.links.small_shake();
    EXPECT_EQ(f.shake->priority(), 1);
    f.frames(30);
    EXPECT_TRUE(f.shake->isShaking());
}

}  // namespace
}  // namespace game::testing
