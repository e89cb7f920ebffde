/*
 * Leaves a wreck under the port node at the body's position, with the form chosen by isCart. Kinds
 * 4 and 5 put in a Shell that takes over the look read from the body's animations, while the
 * body's own vehicle shape and parts are switched off. Kinds 1, 2 and 3 leave a plain picture, and
 * kind 1 adds a blast. Pictures and the blast are added deferred, the Shell directly. If a scene
 * can't be made, a log line is written and that piece is left out.
 */
#include "game/net/vehicle_wrecks.h"

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "game/level/main_game.h"
#include "game/net/net_parts.h"
#include "game/world/shell.h"
#include "game/world/world_links.h"

namespace game {

namespace {

// A picture of a wrecked vehicle lying where its driver died.
void addWreckPicture(rk::Node2D& port, rk::Vec2 at, const std::string& texture) {
    auto picture = std::make_unique<rk::Sprite>();
    // The instance id keeps names apart when several wrecks lie under the same port.
    picture->setName("Wreck_" + std::to_string(picture->instanceId()));
    picture->setTexture(texture);
    picture->setPosition(at);
    port.addChildDeferred(std::move(picture));
}

}  // namespace

void leaveDriverWreck(MainGame& g, rk::Node2D& port, rk::Node2D& body, int isCart) {
    const std::string cart = netparts::animationOf(body, "Cart");
    const rk::Vec2 at = body.position();
    switch (isCart) {
        case 4:
        case 5: {
            netparts::disableShape(body, cart);
            std::unique_ptr<Shell> s = g.library().get("Shell").instanceAs<Shell>();
            if (!s) {
                rk::logLine(body.name() + ": no wreck scene for its vehicle");
                break;
            }
            s->setPosition(at);
            Shell* wreck = port.addChild(std::move(s));
            if (isCart == 4) {
                // The turret's animation is read before the turret is hidden. The prefix is cut
                // because the Shell wants only the rest: a cart animation "tankleft" would give
                // "left".
                if (wreck) wreck->becomeTank(netparts::animationOf(body, "Turret"), netparts::withoutPrefix(cart, "tank"));
                netparts::setShown(body.findChild("Turret"), false);
            } else {
                if (wreck) wreck->becomeRiotTruck(netparts::withoutPrefix(cart, "riottruck"));
                netparts::disableShape(body, "Shield_" + netparts::animationOf(body, "RiotTruckShield"));
                netparts::setShown(body.findChild("RiotTruckShield"), false);
                netparts::setShown(body.findChild("Hose"), false);
            }
            break;
        }
        case 2: addWreckPicture(port, at, "Graphics/wrecks/bike.png"); break;
        case 3: addWreckPicture(port, at, "Graphics/wrecks/cartupright.png"); break;
        case 1: {
            // The animation name is part of the file name, so "left" would load "cartleft.png".
            // The picture is added before the blast is tried and stays if that fails.
            addWreckPicture(port, at, "Graphics/wrecks/cart" + cart + ".png");
            std::unique_ptr<rk::Node> blast = g.library().get("ExplosionBigger").instance();
            // Both pointers look at the one object that blast owns. It has to offer both types,
            // and it is placed and set up before ownership moves to the port.
            auto* setup = dynamic_cast<BiggerBlastSetup*>(blast.get());
            auto* placed = dynamic_cast<rk::Node2D*>(blast.get());
            if (!setup || !placed) {
                rk::logLine(body.name() + ": no blast scene for its golf cart");
                break;
            }
            placed->setPosition(at);
            setup->setBiggerBlast(50, -1);
            port.addChildNodeDeferred(std::move(blast));
            break;
        }
        default: break;
    }
}

}  // namespace game
