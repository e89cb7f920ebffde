// The steering rule shared by every enemy vehicle.
#pragma once

namespace game {

// The heading `h` (degrees, -180 to 180) follows the desired angle `a` by at most `s` degrees, turning across the
// +-180 seam only when that is the shorter way.
double vehicleHeadingStep(double h, double a, double s);

}  // namespace game
