// Weapon switching: the cycle skips what is not carried and the codes 5 and 8, the icon's cascade, the board.
#include <gtest/gtest.h>

#include "game/level/weapon_cycle.h"
#include "level_fakes.h"

namespace game {
namespace {

// Gives one of each of the nine kinds the cycle can land on besides the mask gun. With
// `everything` false the player keeps its starting ammo.
void kit(LevelPlayer& p, bool everything) {
    if (everything) {
        p.ammoCrossbow = p.ammoBricks = p.ammoMolotov = p.ammoAntifaShields = p.ammoMace = p.ammoMegaphones =
            p.ammoSpraypaint = p.ammoSoups = p.ammoFlowers = 1;
    }
}

// One step of the cycle: from weapon `from` in direction `dir`, expected to land on `to`. `setup`
// runs after the kit, so it can take a single weapon away again or add one to an empty player; it
// may be null.
struct ShiftCase {
    const char* name;
    bool everything;
    std::function<void(LevelPlayer&)> setup;
    int from, dir, to;
};

class WeaponShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(WeaponShift, LandsOnTheNextCarriedWeapon) {
    const ShiftCase& c = GetParam();
    testing::StandInPlayer p;
    kit(p, c.everything);
    if (c.setup) c.setup(p);
    EXPECT_EQ(weaponAfterShift(p, c.from, c.dir), c.to);
}

// Upwards the codes run 4, 6, 7, 9, 10, 11, 25 and back to 1. The way down is no mirror of this:
// from 1 it goes to 11, passing over the flowers. Codes 5 and 8 are never landed on, but 8 still
// works as a starting point and leads to its neighbours 9 and 7.
INSTANTIATE_TEST_SUITE_P(
    Level, WeaponShift,
    ::testing::Values(
        ShiftCase{"PreviousFromMaskGunPassesOverFlowers", true, nullptr, 1, -1, 11},
        ShiftCase{"NextFromSoupIsFlowers", true, nullptr, 11, 1, 25},
        ShiftCase{"NextFromFlowersIsMaskGun", true, nullptr, 25, 1, 1},
        ShiftCase{"PreviousFromFlowersIsSoup", true, nullptr, 25, -1, 11},
        ShiftCase{"NextFromMolotovSkipsCopShield", true, nullptr, 4, 1, 6},
        ShiftCase{"NextFromMaceSkipsTearGas", true, nullptr, 7, 1, 9},
        ShiftCase{"NextFromMaceWithoutMegaphone", true, [](LevelPlayer& p) { p.ammoMegaphones = 0; }, 7, 1, 10},
        ShiftCase{"PreviousFromShieldSkipsCopShield", true, nullptr, 6, -1, 4},
        ShiftCase{"NothingCarriedStaysOnMaskGun", false, nullptr, 1, 1, 1},
        ShiftCase{"NothingCarriedPreviousWrapsToMaskGun", false, nullptr, 1, -1, 1},
        ShiftCase{"FromTearGasUp", true, nullptr, 8, 1, 9},
        ShiftCase{"FromTearGasDown", true, nullptr, 8, -1, 7},
        ShiftCase{"FromSoupWithoutFlowersWraps", false, [](LevelPlayer& p) { p.ammoSoups = 1; }, 11, 1, 1}),
    [](const ::testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });

TEST(WeaponChange, CascadePassesEmptyWeaponsInOnePress) {
    testing::StandInPlayer p;
    p.ammoSoups = p.ammoSpraypaint = 1;
    // The step starts at the weapon given and moves on until something is carried: soup at 11
    // here. From 11 there are no flowers, so the next line falls back to the mask gun.
    EXPECT_EQ(weaponAfterChange(p, 10), 11);
    EXPECT_EQ(weaponAfterChange(p, 11), 1);
    testing::StandInPlayer q;
    q.ammoSpraypaint = 1;
    EXPECT_EQ(weaponAfterChange(q, 7), 10);  // no megaphone
    q.ammoFlowers = 4;
    // No soup is carried, so 11 is passed over and the flowers at 25 come up.
    EXPECT_EQ(weaponAfterChange(q, 10), 25);
    EXPECT_EQ(weaponAfterChange(q, 25), 1);
    EXPECT_EQ(weaponAfterChange(q, 4), 10);  // cop shield and tear gas never come up
}

TEST(WeaponBoard, SlotsAreSeventyPixelsWide) {
    // Slots count from 1, as x / 70 rounded down plus 1: 69 gives 1 and 70 gives 2. Rounding down
    // matters left of the board, where -36 must give 0; cutting towards zero would make it slot 1.
    const std::pair<double, int> cases[] = {{0, 1}, {69, 1}, {70, 2}, {699, 10}, {700, 11}, {-36, 0}};
    for (auto [x, slot] : cases) EXPECT_EQ(weaponBoardSlot(x), slot) << x;
}

// Keeps the open level and its first player at hand. Both belong to the scene and are only
// borrowed here.
struct BoardFixture : testing::LevelFixture {
    MainGame* level;
    LevelPlayer* p;
    BoardFixture() {
        level = open(3);
        p = level->player1();
    }
    // A tap at `x` along the board's first row.
    void touch(double x) {
        auto* board = testing::at<rk::Control>(level, "HUD/WeaponSelect");
        // Taps are in screen coordinates, so the board's own corner is added. A height of 20 stays
        // within the first row.
        tap(board->globalRect().position + rk::Vec2{x, 20});
    }
};

TEST(WeaponBoard, LegionShieldSlotEquipsTheShieldAndShowsItsIcon) {
    BoardFixture b;
    b.p->ammoAntifaShields = 3;
    // 290 / 70 rounds down to 4, so this is slot 5. Slot and weapon code are different numbers:
    // the slot equips code 6. It also has two icons, of which only the one for the carried shield
    // may show.
    b.touch(4 * 70 + 10);
    EXPECT_EQ(b.p->weaponEquipped, 6);
    EXPECT_TRUE(testing::shown(b.level, "HUD/WeaponSelect/w5legion"));
    EXPECT_FALSE(testing::shown(b.level, "HUD/WeaponSelect/w5"));
    EXPECT_TRUE(b.p->shield()->visible());
    EXPECT_FALSE(b.p->maskGun()->visible());
}

TEST(WeaponBoard, EmptySlotOrOutsideKeepsTheWeapon) {
    BoardFixture b;
    b.p->weaponEquipped = 1;
    b.touch(3 * 70 + 5);  // molotov slot, none carried
    EXPECT_EQ(b.p->weaponEquipped, 1);
    // This gives slot 11, one past the last on the board.
    b.touch(700);
    EXPECT_EQ(b.p->weaponEquipped, 1);
    const rk::InputEvent release = testing::touchEvent(false, {200 + 75, 580});
    b.level->_on_WeaponSelect_pressed(&release);  // a release does nothing
    EXPECT_EQ(b.p->weaponEquipped, 1);
}

TEST(WeaponBoard, HiddenSlotArmsThenGivesTheKitAndEverySixthTheTank) {
    BoardFixture b;
    // 635 falls in slot 10. The first tap only counts itself and stays silent, so a single stray
    // touch gives nothing.
    b.touch(9 * 70 + 5);
    EXPECT_EQ(b.level->enteredPassword, 1);
    EXPECT_EQ(b.level->enteredPasswordReal, 0);
    EXPECT_TRUE(b.shell.sounds.empty());
    b.touch(9 * 70 + 5);
    EXPECT_EQ(b.level->enteredPasswordReal, 1);
    EXPECT_EQ(b.p->health, 999999);
    EXPECT_EQ(b.p->ammoFlowers, 100);
    EXPECT_EQ(b.shell.sounds.back(), "explode");
    EXPECT_EQ(testing::fillOf(b.level, "HUD/Health"), "Graphics/healthbar.png");
    // Two taps are already made, so these four bring the count to six, which puts the player in
    // the tank.
    for (int i = 0; i < 4; ++i) b.touch(9 * 70 + 5);
    EXPECT_EQ(b.p->weaponEquipped, 15);
    EXPECT_EQ(b.p->isCart, 4);
    // Kept before the tap, to show that the counter itself stands still and not just the weapon.
    const int presses = b.level->enteredPassword;
    b.touch(9 * 70 + 5);  // nothing while the tank's code is held
    EXPECT_EQ(b.level->enteredPassword, presses);
}

TEST(WeaponBoard, HiddenSlotLeavesAVehicleFirstAndDoesNothingOnline) {
    BoardFixture b;
    // In a vehicle the same tap does two things: it takes the player out and still counts as the
    // first one.
    b.p->isCart = 1;
    b.touch(9 * 70 + 5);
    EXPECT_EQ(b.p->isCart, 0);
    EXPECT_EQ(b.level->enteredPassword, 1);

    BoardFixture online;
    online.net.role = 2;
    // Two taps would hand out the kit offline; here even the counter must not move.
    online.touch(9 * 70 + 5);
    online.touch(9 * 70 + 5);
    EXPECT_EQ(online.level->enteredPassword, 0);
    EXPECT_EQ(online.level->enteredPasswordReal, 0);
}

TEST(WeaponShiftScene, DeadPlayersAndVehicleWeaponsStay) {
    BoardFixture b;
    // Bricks are carried so that a shift would have somewhere to go. Without them the weapon would
    // stay at 1 even if the dead player weren't refused.
    b.p->ammoBricks = 1;
    b.p->isDead = 1;
    b.level->weaponShift(1, 1);
    EXPECT_EQ(b.p->weaponEquipped, 1);
    b.p->isDead = 0;
    // The player is alive again, so only the vehicle weapon can be what stops this shift.
    b.p->weaponEquipped = 16;
    b.level->weaponShift(1, 1);
    EXPECT_EQ(b.p->weaponEquipped, 16);
}

TEST(WeaponShiftScene, SecondPlayerShiftsOnlyItsOwnWeapon) {
    testing::LevelFixture f;
    // Set before the level opens, so that the second player and its HUD are there to test.
    f.shell.twoPlayer = 2;
    MainGame* level = f.open(3);
    // Both players carry bricks, so a shift applied to the wrong one, or to both, would show in
    // the weapons below.
    level->player2()->ammoBricks = 1;
    level->player1()->ammoBricks = 1;
    level->weaponShift(1, 2);
    EXPECT_EQ(level->player2()->weaponEquipped, 3);
    EXPECT_EQ(level->player1()->weaponEquipped, 1);
    EXPECT_EQ(testing::textOf(level, "HUD2/cover/WeaponLabel"), "Brick");
}

}  // namespace
}  // namespace game
