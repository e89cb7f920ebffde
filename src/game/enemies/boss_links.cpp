// The program's enemy links for the bosses' world objects: thrown objects, laser sparks, flying screens, hearts
// and team colours, made through the level's scene library.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/particles_2d.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/net/network.h"
#include "game/world/boss_throwables.h"
#include "game/world/prop_support.h"

namespace game {

// Turns a boss's requests into nodes made from the level's scene library. Thrown objects and
// sparks are put under the level's portal and returned as plain pointers the tree owns, or null
// when there is no level, portal or usable scene. A flying screen is handed back still owned by
// the caller, who has to place it. The remaining calls act on a node or list that already exists.
rk::Node2D* GameEnemyLinks::launchThrown(Enemy& from, const ThrownLaunch& launch) {
    MainGame* level = from.masternode();
    rk::Node2D* portal = level ? level->portal() : nullptr;
    if (!portal) return nullptr;
    std::unique_ptr<Senate> thrown = level->library().get("Senate").instanceAs<Senate>();
    if (!thrown) {
        rk::logLine("No scene for thrown objects: " + launch.kind + " not thrown");
        return nullptr;
    }
    // The kind is stored on the object and again in its prop fields, and the two must agree.
    // Everything is set before addChild, so the object enters the tree complete.
    thrown->which = launch.kind;
    thrown->propFields().which = launch.kind;
    thrown->status = launch.status;
    thrown->direction = launch.velocity;
    // A throw can start at the thrower's own position, so without this exception it could collide
    // with the thrower at once.
    thrown->addCollisionExceptionWith(&from);
    thrown->setPosition(launch.position);
    thrown->setRotationDegrees(launch.rotationDegrees);
    thrown->rk::Node::setName("Senate_" + std::to_string(thrown->instanceId()));
    return portal->addChild(std::move(thrown));
}

void GameEnemyLinks::startRotation(rk::Node2D& object) {
    if (auto* liftable = dynamic_cast<Senate*>(&object)) {
        liftable->startRotation();
    } else {
        rk::logLine("Not a liftable object: " + object.name());
    }
}

void GameEnemyLinks::addLateJoinObject(const nlohmann::ordered_json& record) {
    // With no list to hold it, the record is dropped silently.
    if (nlohmann::ordered_json* list = lateJoinList(level_, LateJoinList::totalSenate)) list->push_back(record);
}

rk::Node2D* GameEnemyLinks::laserSparks(Enemy& from, rk::Vec2 at, const rk::Color* tint) {
    MainGame* level = from.masternode();
    rk::Node2D* portal = level ? level->portal() : nullptr;
    if (!portal) return nullptr;
    std::unique_ptr<rk::Node2D> sparks;
    if (level->library().has("Particles")) {
        std::unique_ptr<rk::Node> made = level->library().get("Particles").instance();
        // Ownership moves to the Node2D pointer only if the cast succeeds; otherwise `made` keeps
        // the node and destroys it, and the log line below follows.
        if (auto* n = dynamic_cast<rk::Node2D*>(made.get())) made.release(), sparks.reset(n);
    }
    if (!sparks) {
        rk::logLine("No scene for laser sparks");
        return nullptr;
    }
    if (auto* p = dynamic_cast<rk::Particles2D*>(sparks.get())) p->setEmitting(true);
    // A null tint leaves the sparks in their scene's colour.
    if (tint) sparks->setModulate(*tint);
    sparks->setPosition(at);
    return portal->addChild(std::move(sparks));
}

std::unique_ptr<rk::Node2D> GameEnemyLinks::flyingScreen(Enemy& from, std::string_view screenKind) {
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
    // Released only now, so the early return above still frees a node of the wrong type.
    made.release();
    return std::unique_ptr<rk::Node2D>(node);
}

void GameEnemyLinks::hearts(rk::Node2D& on) {
    MainGame* level = dynamic_cast<MainGame*>(on.ancestor(3));
    if (!level) return;
    on.addChildNode(level->library().get("Hearts").instance());
}

rk::Color GameEnemyLinks::teamColor(int team) const {
    // Teams 1 to 16 index the table directly; 0, 17 or a negative number gives white. The range
    // test comes before the cast, which would turn -1 into a huge index.
    return team >= 1 && team <= 16 ? Network::colorTeam[static_cast<std::size_t>(team)] : rk::Color::white();
}

}  // namespace game
