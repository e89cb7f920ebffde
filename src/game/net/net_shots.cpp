// Mask and crossbow shots of remote players: the host replays them from "c_s", clients draw them from "shoot".
#include <array>
#include <memory>
#include <vector>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/world/world_links.h"

namespace game {

namespace {

constexpr double kMaskSpeed = 750;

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

}  // namespace game
