// The level-2 statue's ropes: the free ropes hang from the statue to their grab points, and the held ones make
// the pull on it.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/line_2d.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"

namespace game {
namespace {

constexpr double kRopeReach = 145;
constexpr rk::Vec2 kFallenEnd{145, 145};

}  // namespace

void MainGame::placeStatueRope(int which, bool anyLevel) {
    const int number = std::abs(which);
    if (number < 1 || number > 4 || !portal_) return;
    const std::string n = std::to_string(number);
    auto* rope = portal_->findChildAs<rk::Line2D>("Rope" + n);
    if (!rope) return;
    rope->clearPoints();
    if (!anyLevel && whatLevel != 2) return;
    const auto* statue = dynamic_cast<const Enemy*>(orvantis.get());
    const auto* grab = portal_->findChildAs<rk::Node2D>("Rope" + n + "Target");
    if (!statue || !grab) return;

    rk::Vec2 a = portal_->toLocal(statue->globalPosition());
    if (which < 0 || statue->enemyHealth <= 0) {
        a += kFallenEnd;
    } else {
        const double theta = rk::degToRad(-44.0 - static_cast<double>(statue->attachedID));
        a += rk::Vec2{std::cos(theta), std::sin(theta)} * kRopeReach;
    }
    const rk::Vec2 end = grab->position();
    const rk::Vec2 d = end - a;
    // From the statue's top the rope drops steeply, then flattens out toward the grab point on the ground.
    rope->addPoint(a);
    for (int l = 0; l <= 5; ++l) {
        rope->addPoint(a + rk::Vec2{d.x * l / 6.0, d.y * std::cos(rk::degToRad(15.0 * (6 - l)))});
    }
    rope->addPoint(end);
}

void MainGame::doRopePoints(int which) { placeStatueRope(which, false); }

void MainGame::doNetRopePoints(int which, rk::Node*) { placeStatueRope(which, true); }

void MainGame::updateOrvantis() {
    orvantisHealth = 1;
    for (int n = 1; n <= 4; ++n) {
        if (ropeHolder[static_cast<std::size_t>(n - 1)] != -1) {
            orvantisHealth -= 1;
            continue;
        }
        auto* grab = portal_ ? portal_->findChild("Rope" + std::to_string(n) + "Target") : nullptr;
        if (!grab) continue;
        for (std::size_t i = 0; i < grab->childCount(); ++i) {
            if (auto* shape = dynamic_cast<rk::CollisionShape2D*>(grab->child(i))) shape->setDisabledDeferred(false);
        }
    }
}

}  // namespace game
