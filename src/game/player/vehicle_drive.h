// Vehicle driving rules that need nothing but numbers: the speeds and turn rates per vehicle, the steering step
// toward the input with its reverse test, and the release (coast or stop).
#pragma once

#include "engine/core/math.h"

namespace game {

struct VehicleSpec {
    int isCart = 0;
    double speedFactor = 1;
    double turnRate = 180;  // degrees per second
};

// The table of drivable vehicles; on foot (and unknown codes) gives factor 1, turn rate 180.
VehicleSpec vehicleSpec(int isCart);

struct SteerResult {
    double heading = 0;  // the new `cartDeg`, within -180..180
    rk::Vec2 velocity;
    int backwards = 0;
};

// One steering step: the heading follows the input direction of `velocity` by at most `step` degrees (across the
// ±180 seam the short way), the velocity takes the heading at `speed`, and a heading more than 137 degrees off
// the input puts the vehicle into reverse (turning the other way, moving backwards).
SteerResult steerVehicle(rk::Vec2 velocity, double heading, int backwards, double step, double speed);

struct ReleaseResult {
    rk::Vec2 velocity;
    int backwards = 0;
};

// The first frames without input: coast along the heading losing a tenth of the speed per frame; a reversing
// vehicle stops at once instead.
ReleaseResult releaseVehicle(double heading, rk::Vec2 lastVelocity, int backwards);

// The unit vector at an angle in degrees.
inline rk::Vec2 unitAt(double degrees) { return rk::Vec2::fromAngle(rk::degToRad(degrees)); }

}  // namespace game
