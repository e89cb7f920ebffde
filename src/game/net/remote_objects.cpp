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
    // The sweep lasts the inverse of the ratio, so 5 gives 0.2 seconds. A ratio of zero or less
    // leaves no sweep, and `process` then keeps the present aim.
    sweepLeft = ratio > 0 ? 1 / ratio : 0;
}

namespace {

// Corrects by one turn at most: 190 becomes -170, while 180 and -180 stay as they are.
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
            // `x` falls from 1 to 0, so the turn is fast at first: halfway through, 0.5 to the
            // power 2.5 is about 0.18, and 82% of the arc is done.
            const double f = 1 - std::pow(x, 2.5);
            gunRotation = wrapDegrees(startRotation + (endRotation - startRotation) * f);
        }
        calcAngle(gunRotation);
    }
    // The move slides along walls and bodies; a standing avatar keeps its place without refreshing its bodies.
    if (velocity != rk::Vec2{}) {
        moveAndSlide(velocity);
        for (int i = 0; i < slideCollisionCount(); ++i) {
            if (rk::Node* body = slideCollision(i).collider) touched(*body);
        }
    }
    if (timeLeft > 0) {
        timeLeft -= dt;
        // The damping applies per call, whatever `dt` is. With a period of 0.15 it starts below
        // 0.9 seconds left, while speeds over 350 are cut to zero already below 1.1.
        if (timeLeft < 6 * hostPeriod) velocity = velocity * 0.9;
        if (timeLeft < 8 * hostPeriod - 0.1 && velocity.length() > 350) velocity = {};
        if (timeLeft <= 0) {
            timeLeft = 0;
            velocity = {};
        }
    }
}

void RemoteAvatar::touched(rk::Node& body) {
    const std::string_view name = body.name();
    if (name.starts_with("Player_")) {
        if (auto* other = dynamic_cast<RemoteAvatar*>(&body); other && other->team == team) {
            addCollisionExceptionWith(other);
        }
        return;
    }
    // `all_of` accepts an empty name, so that case is turned away here.
    if (!onClient || name.empty() || name == "0") return;
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) return;
    if (auto* replica = dynamic_cast<RemoteReplica*>(&body); replica && (replica->team == team || gameMode != 2)) {
        addCollisionExceptionWith(replica);
    }
}

void RemoteReplica::gotShot(std::string_view byWhat, rk::Vec2, AttackerCode) {
    lastHitKind = std::string(byWhat);
    ++hitsTaken;
}

void RemoteReplica::process(double dt) {
    // Once the clock has run out the replica stays put, though `velocity` keeps its value.
    if (timeLeft <= 0) return;
    timeLeft -= dt;
    if (velocity != rk::Vec2{}) setPosition(position() + velocity * dt);
}

}  // namespace game
