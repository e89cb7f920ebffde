// The avatar and replica nodes: they glide by their last velocity while updates keep them fresh.
#include "game/net/remote_objects.h"

#include <cmath>

namespace game {

void RemoteAvatar::gotShot(std::string_view byWhat, rk::Vec2, AttackerCode byWho) {
    lastHitKind = std::string(byWhat);
    lastHitBy = byWho;
    ++hitsTaken;
}

void RemoteAvatar::process(double dt) {
    if (maskRatio > 0) {
        const double step = (endRotation - startRotation) * maskRatio * dt;
        const double left = endRotation - gunRotation;
        if (std::fabs(step) >= std::fabs(left) || step == 0) {
            gunRotation = endRotation > 180 ? endRotation - 360 : endRotation < -180 ? endRotation + 360 : endRotation;
            maskRatio = 0;
        } else {
            gunRotation += step;
        }
        calcAngle(gunRotation);
    }
    if (timeLeft <= 0) return;
    timeLeft -= dt;
    setPosition(position() + velocity * dt);
}

void RemoteReplica::gotShot(std::string_view byWhat, rk::Vec2, AttackerCode) {
    lastHitKind = std::string(byWhat);
    ++hitsTaken;
}

void RemoteReplica::process(double dt) {
    if (timeLeft <= 0) return;
    timeLeft -= dt;
    setPosition(position() + velocity * dt);
}

}  // namespace game
