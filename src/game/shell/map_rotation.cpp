// The host's choice of the next map after a match.
#include "game/shell/map_rotation.h"

namespace game {

// Starts from the current level and mode, so a script value without a case repeats them; a host's
// step from 17 to 18 is decided first and bypasses the script.
MapChoice chooseNextMap(int connectionType, int level, int mode, int defaultScript, rk::RandomSource& random) {
    MapChoice c{level, mode, false};
    if (connectionType == 1 && level == 17) {
        c.level = 18;
        c.skippedTo18 = true;
        return c;
    }
    switch (defaultScript) {
        case 2:
            c.level = static_cast<int>(rk::roundDraw(random, 1, 13));
            if (c.level == 7 && mode != 2) c.level = 10;
            break;
        case 0:
            // The level is drawn before the mode; swapping the draws would change what a given
            // seed yields.
            c.level = static_cast<int>(rk::roundDraw(random, 1, 13));
            c.mode = static_cast<int>(rk::roundDraw(random, 0, 3));
            break;
        default:
            break;
    }
    return c;
}

}  // namespace game
