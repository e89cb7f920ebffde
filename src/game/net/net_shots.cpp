// Shots and throw poses of remote players: the host replays them from "c_s" and "a_t", clients draw them from
// "shoot" and "at".
#include <array>
#include <memory>
#include <vector>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "game/level/main_game.h"
#include "game/net/net_guard.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/world/tear_gas.h"
#include "game/world/world_links.h"

namespace game {

namespace {

constexpr double kMaskSpeed = 750;

// How far from a player a canister it picks up may lie (its body and the player's, and the reports' lag), and
// how far a canister flies at most.
constexpr double kCanisterReach = 150 + MoveLimits::kMaxSpeed * MoveLimits::kLag;
constexpr double kThrowRange = MoveLimits::kThrowRange;

// A team that leaves the bolt's tint as it is.
constexpr int kUntinted = -1000;

// One bolt at `angle` degrees, excepted from its shooter and from the volley's earlier bolts `volley`, added at
// the end of the frame; false without the mask scene.
bool launchBolt(MainGame& g, rk::Node2D& port, rk::Vec2 from, double angle, double reach, RemoteAvatar& shooter,
                int team, std::vector<rk::KinematicBody2D*>& volley) {
    std::unique_ptr<rk::Node> node = g.library().get("Mask").instance();
    auto* mask = dynamic_cast<rk::KinematicBody2D*>(node.get());
    auto* setup = dynamic_cast<MaskSetup*>(node.get());
    if (!mask || !setup) {
        rk::logError("The scene library has no mask scene Mask");
        return false;
    }
    const rk::Vec2 d = rk::fromAngleDegrees(angle);
    setup->setShot(d * kMaskSpeed, -1);
    if (team != kUntinted) setup->setColor(team);
    mask->setRotationDegrees(angle);
    mask->setPosition(from + d * reach);
    mask->addCollisionExceptionWith(&shooter);
    for (rk::KinematicBody2D* other : volley) {
        mask->addCollisionExceptionWith(other);
        other->addCollisionExceptionWith(mask);
    }
    volley.push_back(mask);
    port.addChildNodeDeferred(std::move(node));
    return true;
}

}  // namespace

void Network::addMask(double x, double y, double z, RemoteAvatar& shooter) {
    MainGame* g = level();
    rk::Node2D* port = portal();
    if (!g || !port) return;
    const bool ctf = connectionGameMode == 2;
    const int team = ctf && shooter.team != -1 ? shooter.team : kUntinted;
    std::vector<rk::KinematicBody2D*> volley;
    if (!launchBolt(*g, *port, {x, y}, z, ctf ? 50 : 25, shooter, team, volley)) return;
    playSoundOnScreen(ctf ? "lasertag" : "shoot_mask", shooter.position());
}

void Network::addCrossbowMask(double x, double y, double z, RemoteAvatar& shooter) {
    MainGame* g = level();
    rk::Node2D* port = portal();
    if (!g || !port) return;
    const bool ctf = connectionGameMode == 2;
    const int team = ctf ? shooter.team : kUntinted;
    // The three bolts start close together: they fly through each other.
    std::vector<rk::KinematicBody2D*> volley;
    bool first = true;
    for (double turn : std::array<double, 3>{0, -15, 15}) {
        if (!launchBolt(*g, *port, {x, y}, z + turn, ctf ? 50 : 25, shooter, team, volley)) return;
        if (first) playSoundOnScreen(ctf ? "lasertag" : "shoot_crossbow", shooter.position());
        first = false;
    }
}

void Network::throwPose(RemoteAvatar& a, int w, int s, std::optional<std::int64_t> z, rk::Vec2 target) {
    rk::Node2D* port = portal();
    auto* canister = s == 3 && z && port ? dynamic_cast<Teargas*>(port->findChild("Teargas_" + std::to_string(*z)))
                                         : nullptr;
    const auto self = static_cast<std::int64_t>(a.instanceId());
    // On the host a canister is picked up where it lies within the player's reach and not from another hand;
    // only the one the player holds is thrown, and no further than a throw goes.
    const bool host = connectionType == 1;
    if (host && canister && w == 1 &&
        (canister->position().distanceTo(a.position()) > kCanisterReach ||
         (canister->pickedUp == 1 && canister->whoThrew != self))) {
        rk::logLine("Refused a canister pick-up by " + a.name() + ": out of its reach or in another hand");
        canister = nullptr;
    }
    if (host && canister && w == 2 && (canister->pickedUp != 1 || canister->whoThrew != self)) {
        rk::logLine("Refused a canister throw by " + a.name() + ": it holds no such canister");
        canister = nullptr;
    }
    if (host && target.distanceTo(a.position()) > kThrowRange) {
        target = a.position() + (target - a.position()).normalized() * kThrowRange;
    }
    if (w == 1) {
        a.isThrowing = 1;
        a.calcAngle(a.gunRotation);
        if (canister) {
            canister->pickedUp = 1;
            canister->whoThrew = static_cast<std::int64_t>(a.instanceId());
            canister->addCollisionExceptionWith(&a);
        }
    } else {
        a.isThrowing = 0;
    }
    a.holdThrowable(s);
    if (w != 2 || !canister) return;
    // The canister flies from the thrower's hand to the target.
    canister->targetPosition = target;
    canister->theAngle = rk::angleDegrees(target - a.position());
    canister->originalDistance = a.position().distanceTo(target);
    canister->originalLocation = a.position();
    canister->setPosition(a.position());
    canister->totalBounces = 0;
    canister->pickedUp = -2;
    canister->brickStatus = 0;
    a.calcAngle(canister->theAngle);
    a.playThrow();
}

}  // namespace game
