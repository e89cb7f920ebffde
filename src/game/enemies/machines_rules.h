// The steering rule shared by every enemy vehicle, and the small helpers the machines' stage files share.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace rk {
class Node;
}

namespace game {

class Enemy;

// The heading `h` (degrees, -180 to 180) follows the desired angle `a` by at most `s` degrees, turning across the
// +-180 seam only when that is the shorter way.
double vehicleHeadingStep(double h, double a, double s);

namespace machines {

// Within `w` px horizontally and `h` px vertically, edges included.
bool within(rk::Vec2 a, rk::Vec2 b, double w, double h);
// Into -180 to 180 degrees.
double wrap180(double a);
std::int64_t idOf(const rk::Node& n);
// Appends `event` to the network node's batch on the host only.
void hostEvent(const Enemy& e, const nlohmann::ordered_json& event);

}  // namespace machines
}  // namespace game
