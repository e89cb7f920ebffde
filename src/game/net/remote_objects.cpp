// The avatar and replica nodes: they glide by their last velocity while updates keep them fresh.
#include "game/net/remote_objects.h"

namespace game {

void RemoteAvatar::gotShot(std::string_view byWhat, rk::Vec2, AttackerCode byWho) {
    lastHitKind = std::string(byWhat);
    lastHitBy = byWho;
    ++hitsTaken;
}

void RemoteAvatar::process(double dt) {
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
