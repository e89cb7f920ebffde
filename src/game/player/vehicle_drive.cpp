// Vehicle driving rules: speeds, steering and release.
#include "game/player/vehicle_drive.h"

#include "game/player/player_codes.h"

namespace game {

VehicleSpec vehicleSpec(int isCart) {
    switch (isCart) {
        case kGolfCart: return {kGolfCart, 1.35, 180};
        case kBike: return {kBike, 1.25, 180};
        case kAir: return {kAir, 1.35, 180};
        case kTank: return {kTank, 0.65, 55};
        case kRiotTruck: return {kRiotTruck, 0.55, 45};
        case kCybersuck: return {kCybersuck, 1.5, 180};
        default: return {kOnFoot, 1, 180};
    }
}

SteerResult steerVehicle(rk::Vec2 velocity, double h, int r, double s, double speed) {
    const double theta = velocity.angleDegrees();
    // Reversing turns the other way, so that the back swings toward the input.
    const double up = r ? h - s : h + s;
    const double down = r ? h + s : h - s;
    double n;
    // The input lies across the ±180 seam. Heading 170 with input -170 satisfies -170 < -10, so
    // the heading grows through 180 instead of swinging back the long way.
    if (h > 0 && theta < -90 && theta < h - 180) {
        n = up;
    } else if (h < 0 && theta > 90 && theta > h + 180) {
        n = down;
    } else if (theta > h + s) {
        n = up;
    } else if (theta < h - s) {
        n = down;
    } else {
        n = theta;
    }
    // Brings a step over the seam back into range: 178 + 5 = 183 becomes -177.
    if (n < -180) n += 360;
    if (n > 180) n -= 360;

    SteerResult out{n, velocity, r};
    if (n != theta) {
        out.velocity = unitAt(n) * speed;
        // For a heading d degrees off the input, the two vectors lie d - 47 and d + 47 away. Both
        // dot products are negative only once d passes 137.
        if (out.backwards == 0 && out.velocity.dot(unitAt(theta - 47)) < 0 &&
            out.velocity.dot(unitAt(theta + 47)) < 0) {
            out.backwards = 1;
        }
        // The flag is set here but not cleared; releaseVehicle returns it to 0.
        if (out.backwards == 1) out.velocity = -out.velocity;
    }
    return out;
}

ReleaseResult releaseVehicle(double heading, rk::Vec2 lastVelocity, int backwards) {
    if (backwards == 1) return {{}, 0};
    return {unitAt(heading) * (0.9 * lastVelocity.length()), 0};
}

}  // namespace game
