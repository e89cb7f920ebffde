// The host's choice of the next map after a match.
#pragma once

#include "engine/core/random.h"

namespace game {

struct MapChoice {
    int level = 1;
    int mode = 0;
    bool skippedTo18 = false;  // level 17 always goes on to 18
};

// `defaultScript`: 1 the same level; 2 a random level 1 to 13 (7 only in capture the flag, else 10); 0 a random
// level 1 to 13 and a random mode 0 to 3; any other value the same level. A host on level 17 goes on to 18.
MapChoice chooseNextMap(int connectionType, int level, int mode, int defaultScript, rk::RandomSource& random);

}  // namespace game
