// Leaving a vehicle in the real level 1: health and weapon from before, the vehicle left behind as a pickup or an
// enterable shell, the push away from a wreck, and the short while in which the vehicle just left is not taken.
#include <gtest/gtest.h>

#include "engine/render/animated_sprite.h"
#include "game/world/item.h"
#include "game/world/shell.h"
#include "game/world/world_scenes.h"
#include "level_one_world.h"

namespace game {
namespace {

using testing::LevelOneWorld;

template <class T>
std::vector<T*> allOf(LevelOneWorld& w) {
    std::vector<T*> out;
    for (std::size_t i = 0; i < w.level->portal()->childCount(); ++i) {
        if (auto* t = dynamic_cast<T*>(w.level->portal()->child(i))) out.push_back(t);
    }
    return out;
}

TEST(VehicleExit, LeavingATankRestoresTheHealthFromBeforeAndLeavesAShell) {
    LevelOneWorld w;
    installWeaponsAndHits(w.library);
    Player& p = *w.p;
    p.health = 60;
    p.weaponEquipped = 1;
    p.becomeTank("5", "7");
    ASSERT_EQ(p.isCart, kTank);
    EXPECT_EQ(p.health, 3200);
    const std::size_t shellsBefore = allOf<Shell>(w).size();
    w.level->_on_exitcart_pressed(nullptr, "gamepad");
    EXPECT_EQ(p.isCart, 0);
    EXPECT_EQ(p.health, 60) << "the health kept on getting in, not the tank's";
    EXPECT_EQ(p.weaponEquipped, 1);
    EXPECT_FALSE(p.Turret->visible());
    EXPECT_TRUE(p.Head->visible());
    EXPECT_NE(p.setDirection, rk::Vec2{}) << "pushed away from the wreck";
    EXPECT_EQ(p.recentlyExited, 1);
    w.frames(2);
    std::vector<Shell*> shells = allOf<Shell>(w);
    ASSERT_EQ(shells.size(), shellsBefore + 1);
    EXPECT_LT(shells.back()->position().distanceTo(p.position()), 60);
    EXPECT_EQ(shells.back()->itemType, "tank") << "an intact tank to enter again, not a burning wreck";
    w.frames(100);
    EXPECT_EQ(p.recentlyExited, 0);
}

TEST(VehicleExit, AGolfCartJustLeftIsNotTakenAgainAtOnceButIsLater) {
    LevelOneWorld w;
    installWeaponsAndHits(w.library);
    Player& p = *w.p;
    p.boardVehicle(kGolfCart, "right");
    ASSERT_EQ(p.isCart, kGolfCart);
    w.level->_on_exitcart_pressed(nullptr, "gamepad");
    EXPECT_EQ(p.isCart, 0);
    EXPECT_EQ(p.speedFactor, 1);
    w.frames(30);  // the hop is over
    Item* cart = nullptr;
    for (Item* i : allOf<Item>(w)) {
        if (i->itemType == "cartright") cart = i;
    }
    ASSERT_NE(cart, nullptr);
    EXPECT_TRUE(cart->name().starts_with("Item_"));
    // Walked over within 1.5 s of leaving it: ignored.
    p.setPosition(cart->position());
    w.frames(10);
    EXPECT_EQ(p.isCart, 0);
    // Afterwards it is taken again.
    w.frames(60);
    p.setPosition(cart->position() + rk::Vec2{200, 0});
    w.frames(2);
    p.setPosition(cart->position());
    w.frames(5);
    EXPECT_EQ(p.isCart, kGolfCart);
}

TEST(VehicleExit, PressingExitOnFootDoesNothing) {
    LevelOneWorld w;
    installWeaponsAndHits(w.library);
    Player& p = *w.p;
    const std::size_t items = allOf<Item>(w).size();
    const double health = p.health;
    w.level->_on_exitcart_pressed(nullptr, "gamepad");
    w.frames(2);
    EXPECT_EQ(allOf<Item>(w).size(), items);
    EXPECT_EQ(p.recentlyExited, 0);
    EXPECT_EQ(p.health, health);
}

}  // namespace
}  // namespace game
