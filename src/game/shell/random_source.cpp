// Seeded draws for the shell.
#include "game/shell/random_source.h"

#include <cmath>

namespace game {

int roundDraw(RandomSource& random, int a, int b) {
    return static_cast<int>(std::lround(random.randReal(a, b)));
}

double SeededRandom::randReal(double a, double b) {
    // [a, b] closed: the upper end matters for the rounded draws only through rounding, so [a, b) serves.
    std::uniform_real_distribution<double> d(a, b);
    return d(engine_);
}

}  // namespace game
