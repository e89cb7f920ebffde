// The crossbow volley, the ammunition display and the end of the muzzle flash.
#include "game/player/crossbow.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/label.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/world/world_links.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Fires the crossbow as a fan of three bolts, keeps the ammunition label current and ends the
// muzzle flash. A shot is announced to the network first, then its bolts are added to the level's
// portal node, sharing a volley list that stops them from colliding with each other. In laser mode
// the shot also starts the flash, whose finished animations lead to the handler at the end.
constexpr double kSideAngle = 15.0;

bool laserMode(const Player& p) { return p.network().connectionGameMode() == 2 || p.forceLaser == 1; }

// One bolt (the `Mask` scene) along `d`, released `out` px from the player; the player and the bolt stop
// colliding from the end of the frame, and the bolts of one volley never meet each other.
void addBolt(Player& p, rk::Vec2 d, double out, bool laser, std::vector<rk::PhysicsBody2D*>& volley) {
    MainGame* g = MainGame::above(p);
    rk::Node2D* portal = p.level().portal();
    // Without a game above the player or a portal to hold the bolt, nothing is spawned; the
    // announcement and timer in fireCrossbow have already happened by then.
    if (!g || !portal) return;
    std::unique_ptr<rk::Node> bolt = g->library().get("Mask").instance();
    if (!bolt) return;
    if (auto* n2 = dynamic_cast<rk::Node2D*>(bolt.get())) {
        n2->setPosition(p.position() + d * out);
        n2->setRotationDegrees(rk::angleDegrees(d));
    }
    // Only two-player mode credits the shot to the actual player number; otherwise the code is 1.
    const AttackerCode whoShot = p.level().TwoPlayerMode() != 0 ? p.whichPlayer : 1;
    auto* setup = dynamic_cast<MaskSetup*>(bolt.get());
    // The direction is scaled to three times the player's speed, so a speed of 300 sends the bolt
    // off at 900. Placement and shot are set before the bolt joins the portal.
    if (setup) setup->setShot(d * 3 * p.speed, whoShot);
    rk::Node* added = portal->addChildNode(std::move(bolt));
    if (setup && laser) setup->setColor(p.team);
    if (!added) return;
    if (auto* body = dynamic_cast<rk::PhysicsBody2D*>(added)) {
        // Exceptions are set in both directions against the bolts already in the list, so the
        // second bolt pairs with one and the third with two.
        for (rk::PhysicsBody2D* other : volley) {
            body->addCollisionExceptionWith(other);
            other->addCollisionExceptionWith(body);
        }
        volley.push_back(body);
    }
    // The deferred call holds a NodeRef rather than a raw pointer, so a bolt that is gone before
    // the call runs is skipped.
    const rk::NodeRef<rk::Node> ref(added);
    p.callDeferred([&p, ref] {
        if (rk::Node* b = ref.get()) p.addCollisionExceptionWith(b);
    });
}

}  // namespace

void fireCrossbow(Player& p, int rapidFire) {
    if (p.ammoCrossbow == 0) return;
    // A tap (0) aims along the stick vector jR, scaled to unit length; rapid fire uses the gun's
    // current rotation in degrees.
    const rk::Vec2 d = rapidFire == 0 ? p.jR.normalized() : rk::fromAngleDegrees(p.gunRotation);
    // The announced angle is the one the bolts fly, also for a tap volley.
    const std::int64_t z = rk::wholeTowardZero(rk::angleDegrees(d));
    // The host records an event and a client sends a request; any other connection type announces
    // nothing. Coordinates lose their fraction toward zero, so -12.9 is sent as -12.
    if (p.connectionType == kHost) {
        p.network().appendEvent({{"a", "shoot"}, {"w", "cross"}, {"x", rk::wholeTowardZero(p.position().x)},
                                 {"y", rk::wholeTowardZero(p.position().y)}, {"z", z}, {"i", 1}});
    } else if (p.connectionType == kClient) {
        p.network().client_send_request({{"ac", "c_s"}, {"x", rk::wholeTowardZero(p.position().x)}, {"y", rk::wholeTowardZero(p.position().y)},
                                         {"z", z}, {"i", 1}});
    }
    p.gunStatus = 1;
    p.GunTimer->start(0.3);

    const bool laser = laserMode(p);
    // On level 16 outside capture the flag each bolt steps the colour cycle; the volley steps it back so that
    // its three bolts share one colour.
    const bool colourCycle = p.forceLaser == 1 && p.network().connectionGameMode() != 2;
    std::vector<rk::PhysicsBody2D*> volley;
    addBolt(p, d, laser && rapidFire == 0 ? 50 : 25, laser, volley);
    if (laser) {
        // Back to full opacity, since the handler below fades the same sprite to alpha 0 and a
        // later flash would otherwise stay invisible.
        p.LaserFlash->setModulate({1, 1, 1, 1});
        p.LaserFlash->setPosition(d * 110);
        p.LaserFlash->show();
        p.LaserFlash->play("1");
        p.shell().playSound("lasertag");
    } else {
        p.shell().playSound("shoot_crossbow");
    }
    // Done before the second and third bolts but not after the third, so the cycle ends a single
    // step further on.
    if (colourCycle) --p.currentLaserColor;
    // The side bolts fly 15 degrees to either side of the aim: an aim of 40 gives 55 and 25.
    addBolt(p, d.rotated(rk::degToRad(kSideAngle)), laser ? 50 : 25, laser, volley);
    if (colourCycle) --p.currentLaserColor;
    addBolt(p, d.rotated(rk::degToRad(-kSideAngle)), laser ? 50 : 25, laser, volley);
}

void rapidFire(Player& p) { fireCrossbow(p, 1); }

void updateAmmo(Player& p) {
    MainGame* g = MainGame::above(p);
    if (!g) return;
    // -1 stands for a weapon without a count in this switch, such as the flower bomb, so only a
    // real 0 triggers the refresh below.
    int empty = -1;
    switch (p.weaponEquipped) {
        case kWeaponCrossbow: empty = p.ammoCrossbow; break;
        case kWeaponBricks: empty = p.ammoBricks; break;
        case kWeaponMolotov: empty = p.ammoMolotov; break;
        case kWeaponShield: empty = p.ammoAntifaShields; break;
        case kWeaponMace: empty = p.ammoMace; break;
        case kWeaponMegaphone: empty = p.ammoMegaphones; break;
        case kWeaponSpraypaint: empty = p.ammoSpraypaint; break;
        case kWeaponSoup: empty = p.ammoSoups; break;
        default: break;
    }
    if (empty == 0) {
        g->updateWeaponBoard();
        p.weaponChanged = 1;
    }
    std::string text;
    // Crossbow and shield have a count above but no text here, so they can refresh the weapon
    // board without changing the label.
    switch (p.weaponEquipped) {
        case kWeaponBricks: text = p.hasWendal ? "Unlimited" : std::to_string(p.ammoBricks); break;
        case kWeaponMolotov: text = std::to_string(p.ammoMolotov); break;
        case kWeaponMace: text = std::to_string(p.ammoMace); break;
        case kWeaponMegaphone: text = std::to_string(p.ammoMegaphones); break;
        case kWeaponSpraypaint: text = std::to_string(p.ammoSpraypaint); break;
        case kWeaponSoup: text = std::to_string(p.ammoSoups); break;
        case kWeaponFlowerBomb: text = std::to_string(p.ammoFlowers); break;
        default: return;  // the label keeps its text
    }
    if (rk::Label* label = g->ammoLabel(p.whichPlayer)) label->setText(text);
}

// Runs the flash in two stages: the end of "1" starts "2" with a 0.2-second fade, and the end of
// "2" hides the sprite. Without a child named "tween", "2" still plays but does not fade.
void _on_LaserFlash_animation_finished(Player& p) {
    rk::AnimatedSprite* flash = p.LaserFlash;
    if (flash->animation() == "1") {
        flash->play("2");
        if (auto* fade = flash->findChildAs<rk::Tween>("tween")) {
            fade->interpolateAlpha(flash, 1, 0, 0.2, rk::Transition::Linear);
            fade->start();
        }
        // Needed because play has just switched the animation to "2"; falling through could match
        // the next test and hide the flash at once.
        return;
    }
    if (flash->animation() == "2") {
        // With the tank equipped, the sprite's animation, scale and layer are also set back before
        // it is hidden.
        if (p.weaponEquipped == kWeaponTank) {
            flash->setAnimation("1");
            flash->setScale({0.2, 0.2});
            flash->setZIndex(0);
        }
        flash->hide();
    }
}

}  // namespace game
