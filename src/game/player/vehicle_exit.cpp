// Leaving a vehicle: back on foot with the health and weapon from before, and the vehicle left behind as a pickup
// (the small ones) or an enterable shell (tank, riot truck); a client only asks the host.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/node_ref.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player.h"
#include "game/player/player_angles.h"
#include "game/world/world_links.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// How long recentlyExited stays set before unsetRecently clears it.
constexpr double kRecentlySeconds = 1.5;
constexpr double kPushSeconds = 0.2;

// The picture's facing without the vehicle's own prefix ("bikeupleft" -> "upleft", "riottruck11" -> "11").
std::string facingOf(const std::string& animation, std::string_view prefix) {
    // A name without the prefix comes back unchanged.
    return animation.starts_with(prefix) ? animation.substr(prefix.size()) : animation;
}

}  // namespace

// Restores the figure first, then either asks the host or leaves the vehicle behind, and clears
// isCart near the end. On foot it does nothing, so a repeated call is harmless.
void Player::exitVehicle() {
    if (isCart == 0) return;
    const int kind = isCart;
    const bool host = connectionType == 1;
    const bool client = connectionType == 2;
    // Only the host's first player writes its own exit to the network; the flag is passed on so
    // that leaveBehind follows the same rule.
    const bool recordsOwn = host && isPlayerOne();
    if (recordsOwn) network().setHostRecordVehicle(0);
    // Both picture names are copied now, before the sprites are hidden and the vehicle state is
    // cleared, because leaveBehind builds the leftover's facing from them.
    const std::string body = Cart->animation();
    const std::string turret = Turret->animation();
    // These three give back health and weapon on exit; the golf cart, bike and air vehicle leave
    // both untouched.
    if (kind == kTank || kind == kRiotTruck || kind == kCybersuck) {
        health = tankHealth;
        weaponEquipped = previousWeapon;
        Arms->show();
        Head->show();
        if (kind == kTank) Turret->hide();
        if (kind != kTank) Hose->hide();
        if (kind == kRiotTruck) {
            RiotTruckShield->hide();
            setShapeEnabled(shieldShape_, false);
        }
    }
    // The vehicle's own shape goes with it (the golf cart's "Cart_<dir>", the hulls, the cybersuck's).
    waitingToClick = true;
    Cart->hide();
    switchShape(vehicleShape_, {});
    speedFactor = 1;
    recentlyExited = 1;
    level().hideExitVehicleButton(whichPlayer);
    rk::after(*this, kRecentlySeconds, this, [this] { unsetRecently(); });
    Legs->show();
    // Only the leftover is left to the host. The client's own figure still goes back on foot
    // locally, without waiting for an answer.
    if (client && isPlayerOne()) {
        network().client_send_request(Json{{"ac", "e_c"}});
    } else {
        leaveBehind(kind, body, turret, recordsOwn);
    }
    // leaveBehind gets the kind as an argument, so it does not depend on this field.
    isCart = 0;
    leftVehicle();
    if (alwaysShowCircle) respawncircle->show();
    level().updateHUD();
}

// Tank and riot truck become a "Shell", the other kinds a tossed "Item". Without a level or portal
// the vehicle disappears with nothing left in its place.
void Player::leaveBehind(int kind, const std::string& body, const std::string& turret, bool recordsOwn) {
    MainGame* g = MainGame::above(*this);
    rk::Node2D* portal = level().portal();
    if (!g || !portal) return;
    const rk::Vec2 at = position();
    if (kind == kTank || kind == kRiotTruck) {
        std::unique_ptr<rk::Node> made = g->library().get("Shell").instance();
        auto* shell = dynamic_cast<rk::Node2D*>(made.get());
        // The shell must be both placeable and a WreckItemSetup. This is checked before anything
        // is added, and on failure `made` destroys the node.
        if (!shell || !dynamic_cast<WreckItemSetup*>(made.get())) {
            rk::logLine("The scene library's \"Shell\" makes no enterable wreck; the vehicle is left without one");
            return;
        }
        shell->setPosition(at);
        // The id is read before ownership moves, and it goes into both the item record and the
        // event so that they name the same shell.
        const std::uint64_t id = shell->instanceId();
        // "tank7" gives "7" and "riottruck11" gives "11".
        const std::string hull = facingOf(body, kind == kTank ? "tank" : "riottruck");
        const std::string top = facingOf(turret, "tank");
        const rk::NodeRef<rk::Node> added(portal->addChildDeferred(std::move(made)));
        // The shell takes its frames once it is in the level, at the end of the frame (after its deferred add).
        portal->callDeferred([added, kind, top, hull] {
            // By the time this runs the locals are gone, hence the captures by value, and the
            // shell is looked up again through the reference and tested.
            if (auto* prop = dynamic_cast<WreckItemSetup*>(added.get())) {
                if (kind == kTank) {
                    prop->becomeTankItem(top, hull);
                } else {
                    prop->becomeRiotTruckItem(hull);
                }
            }
        });
        // Points opposite to the vehicle's heading: cartDeg 0 gives (-1, 0).
        setDirection = -rk::Vec2{std::cos(rk::degToRad(cartDeg)), std::sin(rk::degToRad(cartDeg))};
        PushTimer->start(kPushSeconds);
        if (recordsOwn) {
            Json record{{"j", "2"}, {"i", id}, {"x", rk::wholeTowardZero(at.x)}, {"y", rk::wholeTowardZero(at.y)}};
            Json event{{"a", "ec"}, {"i", 1}, {"c", id}};
            if (kind == kTank) {
                record["t"] = "tank";
                record["tt"] = hull;
                record["ta"] = hull;
                event["k"] = 4;
                event["tt"] = top;
                event["ta"] = hull;
            } else {
                record["t"] = "riottruck";
                event["k"] = 5;
                event["tt"] = hull;
            }
            network().addItemRecord(record);
            network().appendEvent(event);
        }
        return;
    }
    // The item name carries kind and facing: golf cart "downleft" gives "cartdownleft",
    // "bikeupleft" gives "cartbikeupleft" and "cyberleft" gives "cybersuckleft".
    std::string item;
    switch (kind) {
        case kGolfCart: item = "cart" + body; break;
        case kBike: item = "cartbike" + facingOf(body, "bike"); break;
        case kAir: item = "cartair" + facingOf(body, "air"); break;
        case kCybersuck: item = "cybersuck" + facingOf(body, "cyber"); break;
        default: return;
    }
    std::unique_ptr<rk::Node> made = g->library().get("Item").instance();
    if (!made) return;
    // A short hop along the aim (degrees, as the pickup takes its heading).
    const double howLong = 0.2 + rk::randReal(levelRandom(*this), -0.1, 0.1);
    // Both interfaces are optional: a scene that lacks one just skips that set-up.
    if (auto* prop = dynamic_cast<LoadedProp*>(made.get())) {
        prop->propFields().itemType = item;
        prop->propFields().moveAngle = gunRotation;
    }
    // The random part makes the hop's duration argument fall between 0.1 and 0.3.
    if (auto* toss = dynamic_cast<TossSetup*>(made.get())) toss->setToss(item, howLong, 0.3, gunRotation);
    if (auto* n2 = dynamic_cast<rk::Node2D*>(made.get())) n2->setPosition(at);
    // The instance id makes the name unique, so several items left in one portal do not clash.
    made->setName("Item_" + std::to_string(made->instanceId()));
    const std::uint64_t id = made->instanceId();
    portal->addChildDeferred(std::move(made));
    if (recordsOwn) {
        // The event for the new item goes out before the one for the exit. The id was read earlier
        // because `made` is empty by now.
        network().appendEvent(Json{{"a", "ci"}, {"i", id}, {"t", item}, {"x", rk::wholeTowardZero(at.x)}, {"y", rk::wholeTowardZero(at.y)}});
        network().appendEvent(Json{{"a", "ec"}, {"i", 1}});
    }
}

// Clears the flag on this player first, which works without a level, and then on both of the
// level's players, whichever of them had left a vehicle.
void Player::unsetRecently() {
    recentlyExited = 0;
    if (MainGame* g = MainGame::above(*this)) {
        for (LevelPlayer* other : {g->player1(), g->player2()}) {
            if (auto* p = dynamic_cast<Player*>(other)) p->recentlyExited = 0;
        }
    }
}

}  // namespace game
