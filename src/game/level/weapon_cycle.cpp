// Weapon cycle rules.
#include "game/level/weapon_cycle.h"

#include <cmath>

#include "game/level/level_player.h"

namespace game {

// Works out which weapon a player moves to, for three separate controls. The step cycle and the
// touch board share one test of what is carried, while the touch icon's cascade reads the ammo
// counts itself. Availability means a count that is not zero, so a negative count passes as
// carried.
bool cyclePlaceAvailable(const LevelPlayer& p, int place) {
    switch (place) {
        case 1: return true;
        case 2: return p.ammoCrossbow != 0;
        case 3: return p.ammoBricks != 0;
        case 4: return p.ammoMolotov != 0;
        case 6: return p.ammoAntifaShields != 0;
        case 7: return p.ammoMace != 0;
        case 9: return p.ammoMegaphones != 0;
        case 10: return p.ammoSpraypaint != 0;
        case 11: return p.ammoSoups != 0;
        case 12: return p.ammoFlowers != 0;
        default: return false;  // 5 (cop shield) and 8 (tear gas) are never chosen
    }
}

int weaponAfterShift(const LevelPlayer& p, int code, int dir) {
    // A direction of 0 counts as forward.
    dir = dir < 0 ? -1 : 1;
    int candidate = (code == kFlowerBombs ? 12 : code) + dir;
    if (candidate == 8) candidate = dir > 0 ? 9 : 7;
    if (candidate == 5) candidate = dir > 0 ? 6 : 4;
    // The mask gun is always carried, so the search ends.
    for (;;) {
        // No ammo check is needed at place 1. This also catches codes 15 and 16 in either
        // direction, since 15 - 1 = 14 is past the end.
        if (candidate > 12) {
            candidate = 1;
            break;
        }
        if (candidate < 1) candidate = 11;
        if (cyclePlaceAvailable(p, candidate)) break;
        candidate += dir;
    }
    return candidate == 12 ? kFlowerBombs : candidate;
}

int weaponAfterChange(const LevelPlayer& p, int code) {
    // The tests must stay in ascending order, because each one hands its result to the next. From
    // 7 with no megaphones but some spray paint, c goes 8, 9, 10 and stops.
    int c = code + 1;
    if (c == 2 && p.ammoCrossbow == 0) c = 3;
    if (c == 3 && p.ammoBricks == 0) c = 4;
    if (c == 4 && p.ammoMolotov == 0) c = 5;
    if (c == 5) c = 6;
    if (c == 6 && p.ammoAntifaShields == 0) c = 7;
    if (c == 7 && p.ammoMace == 0) c = 8;
    if (c == 8) c = 9;
    if (c == 9 && p.ammoMegaphones == 0) c = 10;
    if (c == 10 && p.ammoSpraypaint == 0) c = 11;
    if (c == 11 && p.ammoSoups == 0) c = 25;
    if (c == 25 && p.ammoFlowers == 0) c = 26;
    if (c > 11 && c != kTank && c != kFlowerBombs) c = kMaskGun;
    return c;
}

// Adding half a slot centres the rounding: x = 69 gives 1.49 and slot 1, x = 70 gives 1.5 and slot
// 2.
int weaponBoardSlot(double x) { return static_cast<int>(std::round((x + 35.0) / 70.0)); }

int weaponOfBoardSlot(const LevelPlayer& p, int slot) {
    // Index 0 only pads the table so that slots count from 1. Codes 5 and 8 are left out, so slot
    // 5 gives code 6 and slot 7 gives code 9.
    static constexpr int kCodes[] = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11};
    if (slot < 1 || slot > 9) return 0;
    const int code = kCodes[slot];
    return cyclePlaceAvailable(p, code) ? code : 0;
}

}  // namespace game
