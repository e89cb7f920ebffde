// The avatar and replica nodes: they glide by their last velocity while updates keep them fresh.
#include "game/net/remote_objects.h"

#include <algorithm>
#include <cmath>

namespace game {

void RemoteAvatar::gotShot(std::string_view byWhat, rk::Vec2, AttackerCode byWho) {
    lastHitKind = std::string(byWhat);
    lastHitBy = byWho;
    ++hitsTaken;
}

void RemoteAvatar::startGunSweep(double to, double ratio) {
    startRotation = gunRotation;
    endRotation = to;
    maskRatio = ratio;
    sweepLeft = ratio > 0 ? 1 / ratio : 0;
}

namespace {

double wrapDegrees(double a) { return a < -180 ? a + 360 : a > 180 ? a - 360 : a; }

}  // namespace

void RemoteAvatar::process(double dt) {
    if (sweepLeft > 0) {
        sweepLeft -= dt;
        if (sweepLeft <= 0) {
            sweepLeft = 0;
            gunRotation = wrapDegrees(endRotation);
        } else {
            const double x = std::clamp(sweepLeft * maskRatio, 0.0, 1.0);
            const double f = 1 - std::pow(x, 2.5);
            gunRotation = wrapDegrees(startRotation + (endRotation - startRotation) * f);
        }
        calcAngle(gunRotation);
    }
    // A standing avatar keeps its place without refreshing its bodies.
    if (velocity != rk::Vec2{}) setPosition(position() + velocity * dt);
    if (timeLeft > 0) {
        timeLeft -= dt;
        if (timeLeft < 6 * hostPeriod) velocity = velocity * 0.9;
        if (timeLeft < 8 * hostPeriod - 0.1 && velocity.length() > 350) velocity = {};
        if (timeLeft <= 0) {
            timeLeft = 0;
            velocity = {};
        }
    }
}

void RemoteReplica::gotShot(std::string_view byWhat, rk::Vec2, AttackerCode) {
    lastHitKind = std::string(byWhat);
    ++hitsTaken;
}

void RemoteReplica::process(double dt) {
    if (timeLeft <= 0) return;
    timeLeft -= dt;
    if (velocity != rk::Vec2{}) setPosition(position() + velocity * dt);
}

}  // namespace game
