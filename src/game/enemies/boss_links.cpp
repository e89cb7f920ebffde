// The enemies' default links for the bosses' world objects: thrown objects, laser sparks, flying screens, hearts
// and team colours, made through the scene library where their subsystems have scenes, with stand-ins where not.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/particles_2d.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/level_player.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"

namespace game {
namespace {

// The stand-in spark burst: for half a second it burns the bodies that enter it.
class LaserSparks : public rk::Area2D {
public:
    explicit LaserSparks(Enemy& from) : rk::Area2D("Particles"), from_(&from) {
        setCollisionLayer(0);
        setCollisionMask(rk::kAllLayers);
        emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{36});
        bodyEntered.connect(this, "burn", [this](rk::Node* body) { burn(body); });
    }

    void ready() override {
        rk::after(*this, 0.5, this, [this] { queueFree(); });
    }

protected:
    std::string_view nameHint() const override { return "Particles"; }

private:
    void burn(rk::Node* body) {
        if (auto* p = dynamic_cast<LevelPlayer*>(body)) {
            if (p->name() == "Player" || p->name() == "Player2") enemyLinks().gotHit(*p, "laser", from_.get());
            return;
        }
        // The beam spares its own kind's bearer.
        if (Enemy* e = asEnemy(body); e && e->enemyType != 9) {
            e->gotShot("laser", (e->position() - position()).normalized(), 0);
        }
    }

    rk::NodeRef<Enemy> from_;
};

}  // namespace

rk::Node2D* EnemyLinks::launchThrown(Enemy& from, const ThrownLaunch& launch) {
    MainGame* level = from.masternode();
    rk::Node2D* portal = level ? level->portal() : nullptr;
    if (!portal) return nullptr;
    std::unique_ptr<rk::Node> made = level->library().get("Senate").instance();
    auto* node = dynamic_cast<rk::Node2D*>(made.get());
    if (!node) return nullptr;
    if (auto* prop = dynamic_cast<LoadedProp*>(made.get())) prop->propFields().which = launch.kind;
    if (auto* body = dynamic_cast<rk::PhysicsBody2D*>(made.get())) body->addCollisionExceptionWith(&from);
    node->setPosition(launch.position);
    node->setRotationDegrees(launch.rotationDegrees);
    node->setName("Senate_" + std::to_string(node->instanceId()));
    made.release();
    return portal->addChild(std::unique_ptr<rk::Node2D>(node));
}

void EnemyLinks::startRotation(rk::Node2D& object) {
    rk::logLine("Hurled " + object.name());
}

void EnemyLinks::addLateJoinObject(const nlohmann::ordered_json&) {}

rk::Node2D* EnemyLinks::laserSparks(Enemy& from, rk::Vec2 at, const rk::Color* tint) {
    MainGame* level = from.masternode();
    rk::Node2D* portal = level ? level->portal() : nullptr;
    if (!portal) return nullptr;
    std::unique_ptr<rk::Node2D> sparks;
    if (level->library().has("Particles")) {
        std::unique_ptr<rk::Node> made = level->library().get("Particles").instance();
        if (auto* n = dynamic_cast<rk::Node2D*>(made.get())) made.release(), sparks.reset(n);
    }
    if (!sparks) sparks = std::make_unique<LaserSparks>(from);
    if (auto* p = dynamic_cast<rk::Particles2D*>(sparks.get())) p->setEmitting(true);
    if (tint) sparks->setModulate(*tint);
    sparks->setPosition(at);
    return portal->addChild(std::move(sparks));
}

std::unique_ptr<rk::Node2D> EnemyLinks::flyingScreen(Enemy& from, std::string_view screenKind) {
    MainGame* level = from.masternode();
    if (!level) return nullptr;
    std::unique_ptr<rk::Node> made = level->library().get("Window").instance();
    auto* node = dynamic_cast<rk::Node2D*>(made.get());
    if (!node) return nullptr;
    if (auto* prop = dynamic_cast<LoadedProp*>(made.get())) {
        PropFields& f = prop->propFields();
        f.windowType = screenKind;
        f.items = "molotov,megaphone,bricks,pizza,soup,tea";
        f.friendly = "false";
    }
    made.release();
    return std::unique_ptr<rk::Node2D>(node);
}

void EnemyLinks::hearts(rk::Node2D& on) {
    MainGame* level = dynamic_cast<MainGame*>(on.ancestor(3));
    if (!level) return;
    on.addChildNode(level->library().get("Hearts").instance());
}

rk::Color EnemyLinks::teamColor(int team) const {
    if (team < 1 || team > 16) return rk::Color::white();
    // Sixteen hues around the wheel, never a zero channel.
    const double h = (team - 1) / 16.0 * 6.0;
    const double f = h - std::floor(h);
    const int k = static_cast<int>(h) % 6;
    const double hi = 1.6, lo = 0.6, up = lo + (hi - lo) * f, down = hi - (hi - lo) * f;
    switch (k) {
        case 0: return {hi, up, lo, 1};
        case 1: return {down, hi, lo, 1};
        case 2: return {lo, hi, up, 1};
        case 3: return {lo, down, hi, 1};
        case 4: return {up, lo, hi, 1};
        default: return {hi, lo, down, 1};
    }
}

}  // namespace game
