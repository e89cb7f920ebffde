// The real player in the real level scene with level 1 loaded from its files: walking with the camera leading,
// walls blocking, boarding and driving a golf cart, leaving it, and a door that ends the level.
#include <gtest/gtest.h>

#include "stand_in_pickup.h"
#include "engine/render/animated_sprite.h"
#include "game/loader/loaded_objects.h"
#include "level_one_world.h"

namespace game {
namespace {

using LevelOne = testing::LevelOneWorld;

TEST(PlayerInLevelOne, WalksDrivesAndLeavesThroughADoorAtTheLevelsEnd) {
    LevelOne L;
    ASSERT_NE(L.p, nullptr) << "the level scene creates the real player";
    Player& p = *L.p;
    EXPECT_EQ(L.level->player1(), &p);
    EXPECT_EQ(p.position(), (rk::Vec2{1390, 3350}));
    EXPECT_EQ(p.ammoBricks, 0) << "difficulty 2 starts empty-handed";

    // Walking south down the street: 100 px/s, the camera leading 70 px ahead.
    L.pad.hold(Act::Down);
    L.frames(60);
    EXPECT_NEAR(p.position().y, 3450, 1.0);
    EXPECT_EQ(p.cameraPosition()->position(), (rk::Vec2{0, 70}));
    EXPECT_EQ(p.Legs->animation(), "down");
    L.pad.hold(Act::Down, false);

    // Walls block: the main-street stores east of the street begin at x 1540.
    p.setPosition({1390, 2680});
    L.pad.hold(Act::Right);
    L.frames(180);
    L.pad.hold(Act::Right, false);
    EXPECT_NEAR(p.position().x, 1540 - 11, 0.5) << "the body's circle against the wall";
    EXPECT_EQ(p.position().y, 2680);
    p.setPosition({1390, 3450});
    const double streetX = 1390;

    // A golf cart lies ahead: walking into it boards it.
    auto cart = std::make_unique<StandInPickup>();
    cart->propFields().itemType = "cartdown";
    const std::uint64_t cartId = L.put(std::move(cart), {streetX, 3560})->instanceId();
    L.pad.hold(Act::Down);
    L.frames(90);
    EXPECT_EQ(p.isCart, kGolfCart);
    EXPECT_FALSE(rk::isInstanceIdValid(cartId)) << "the pickup is gone";
    EXPECT_DOUBLE_EQ(p.speedFactor, 1.35);

    // Driving on south: the heading swings to the input and the cart runs at 135 px/s.
    const double before = p.position().y;
    L.frames(120);
    EXPECT_NEAR(p.cartDeg, 90, 1e-9);
    EXPECT_EQ(p.Cart->animation(), "down");
    EXPECT_GT(p.position().y - before, 200);
    EXPECT_NEAR(p.cameraPosition()->position().y, 100 * 1.0, 1e-6) << "the lead follows the heading";
    L.pad.hold(Act::Down, false);

    // "r" leaves the cart through the level scene's exit handler.
    L.pad.press(Act::LeaveVehicle);
    L.frames(2);
    EXPECT_EQ(p.isCart, 0);
    EXPECT_EQ(p.speedFactor, 1);
    EXPECT_FALSE(p.Cart->visible());

    // A door whose destination is off the map ends the level once the fade is over.
    auto door = std::make_unique<Door>();
    door->destination = {-1, 0};
    L.put(std::move(door), p.position() + rk::Vec2{0, 120});
    L.pad.hold(Act::Down);
    L.frames(60);
    EXPECT_EQ(L.level->levelCompleted, 1);
    EXPECT_TRUE(L.level->element("complete")->visible());
}

}  // namespace
}  // namespace game
