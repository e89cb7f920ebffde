// Which weapon comes next: the keyboard and gamepad cycle, the touch icon's cascade and the touch board's slots.
#pragma once

namespace game {

class LevelPlayer;

// Weapon codes.
inline constexpr int kMaskGun = 1, kCrossbow = 2, kBrick = 3, kMolotov = 4, kCopShield = 5, kShield = 6,
                     kBearMace = 7, kGasCannister = 8, kMegaphone = 9, kSpraypaint = 10, kSoup = 11, kTank = 15,
                     kRiotTruck = 16, kFlowerBombs = 25;

// Place 1 to 12 of the cycle (12 is flower bombs): whether the player carries that weapon.
bool cyclePlaceAvailable(const LevelPlayer& p, int place);
// The weapon one step from `code` in direction `dir` (+1 or -1), passing over what is not carried and the
// codes 5 and 8.
int weaponAfterShift(const LevelPlayer& p, int code, int dir);
// The weapon the touch icon's "next" gives from `code` (the caller has already refused codes 8, 15 and 16).
int weaponAfterChange(const LevelPlayer& p, int code);
// The board slot under a touch at `x` within the board: slot k covers [70(k - 1), 70k).
int weaponBoardSlot(double x);
// The weapon of board slot 1 to 9 when carried (slot 1 always), else 0.
int weaponOfBoardSlot(const LevelPlayer& p, int slot);

}  // namespace game
