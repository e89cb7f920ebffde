// Client events of vehicles: items taken, vehicles left, enemy tanks and riot trucks, hoses and players' tank shots.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/io/json.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/net/net_parts.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/item_pickup.h"
#include "game/player/player.h"
#include "game/replicas/enemy_replica.h"
#include "game/world/item.h"
#include "game/world/shell.h"
#include "game/world/world_links.h"

namespace game {

namespace {

using netparts::animationOf;
using netparts::disableShape;
using netparts::part;
using netparts::setShown;

// A direction frame as received: a number, or a text that is or ends in one ("7", "riottruck7"), from 0 to 99;
// else `fallback`.
std::string frameText(const NetJson& e, std::string_view key, std::string_view fallback) {
    // A plain number is the quick path. The text path below takes the trailing digits:
    // "riottruck7" has 10 characters, the scan stops at 9 and the result is "7".
    if (const auto v = netread::wholeIn(e, key, 0, 99)) return std::to_string(*v);
    const auto it = e.find(key);
    if (it == e.end() || !it->is_string()) return std::string(fallback);
    const std::string& text = it->get_ref<const std::string&>();
    std::size_t from = text.size();
    while (from > 0 && text[from - 1] >= '0' && text[from - 1] <= '9') --from;
    const std::size_t digits = text.size() - from;
    // Three or more trailing digits are refused, not cut, so "tank123" gives the fallback. With
    // one or two digits left, stoi can neither throw nor overflow.
    if (digits == 0 || digits > 2 || text.size() > 24) return std::string(fallback);
    // Going through a number drops a leading zero: "07" becomes "7", which matches the frame
    // names.
    return std::to_string(std::stoi(text.substr(from)));
}

// Puts an avatar into a vehicle. `kind` goes into isCart, which the vehicle-left event reads
// later: 1 to 3 are carts, 4 is a tank, 5 a riot truck. An empty `cart` keeps the animation the
// sprite already has.
void showVehicle(RemoteAvatar& a, int kind, const std::string& cart, rk::Vec2 offset, double scale) {
    a.isCart = kind;
    if (rk::AnimatedSprite* c = part(a, "Cart")) {
        c->setOffset(offset);
        if (!cart.empty()) c->setAnimation(cart);
        c->setScale({scale, scale});
        c->show();
    }
}

// The 60 glass shards of a broken truck shield, within 175 px of `at`.
void scatterShards(rk::Node2D& port, rk::Vec2 at) {
    rk::RandomSource& rnd = levelRandom(port);
    const MainGame* g = MainGame::above(port);
    if (!g) return;
    // The scene is looked up once and instanced for each shard.
    const PreparedScene shard = g->library().get("shard");
    for (int n = 0; n < 60; ++n) {
        std::unique_ptr<rk::Node> s = shard.instance();
        if (!s) return;
        if (auto* n2 = dynamic_cast<rk::Node2D*>(s.get())) {
            // Each axis is drawn on its own, so the shards fill a square 350 px wide around the
            // point.
            n2->setPosition(at + rk::Vec2{rk::randReal(rnd, -175, 175), rk::randReal(rnd, -175, 175)});
        }
        if (auto* setup = dynamic_cast<ShardSetup*>(s.get())) setup->setShardKind("shard");
        port.addChildNode(std::move(s));
    }
}

}  // namespace

// Handles one event by its code. True means the code belongs here, even if the event was
// incomplete or its target is not present and nothing was done. False means there is no level or
// portal, or the code is not a vehicle event.
bool Network::applyVehicleEvent(std::string_view code, const NetJson& e) {
    rk::Node2D* port = portal();
    MainGame* g = level();
    if (!port || !g) return false;
    Player* me = localPlayer();

    if (code == "pi") {
        const auto who = netread::id(e, "w");
        const auto id = netread::id(e, "i");
        if (!who || !id) return true;
        const std::string kind = netread::plainText(rk::getText(e, "t"), netread::kNameCap);
        // The local player's own pickup runs through the pickup routine; the rest of this branch
        // only dresses the avatar of another player.
        if (*who == myNetworkID) {
            if (!me) return true;
            if (kind == "riottruck") {
                game::client_pickup_item(*me, kind, frameText(e, "tt", "7"));
            } else if (kind == "tank") {
                game::client_pickup_item(*me, kind, frameText(e, "tt", "5"), frameText(e, "ta", "7"));
            } else {
                game::client_pickup_item(*me, kind);
            }
            return true;
        }
        RemoteAvatar* a = avatar(*who);
        // Banner drops from the join snapshot carry the same "Item_" name, so they are found here
        // as well.
        rk::Node* item = port->findChild("Item_" + std::to_string(*id));
        if (!a || !item) return true;
        auto* shell = dynamic_cast<Shell*>(item);
        // The kind in the event is only the starting value: what the local item says about itself
        // takes precedence.
        std::string itemKind = kind;
        if (shell) itemKind = shell->itemType;
        if (auto* it = dynamic_cast<Item*>(item)) itemKind = it->itemType;
        // Matches the prefix followed by exactly one of the eight directions. "cartbikeup" fails
        // for "cart", because "bikeup" is no direction, and passes for "cartbike".
        const auto cartKind = [&](std::string_view prefix) {
            if (!itemKind.starts_with(prefix)) return false;
            const std::string_view dir = std::string_view(itemKind).substr(prefix.size());
            for (std::string_view d : {"up", "down", "left", "right", "upleft", "upright", "downleft", "downright"}) {
                if (dir == d) return true;
            }
            return false;
        };
        if (itemKind == "anon") a->startAnonMask();
        if (itemKind == "tea") a->startTea();
        if (itemKind == "riottruck" || itemKind == "tank") {
            const bool tank = itemKind == "tank";
            if (shell) shell->killSprites();
            // Undoes the exception that the vehicle-left event may have added for this avatar, so
            // the local player collides with it again while it drives.
            if (me) me->removeCollisionExceptionWith(a);
            // A tank's "tt" is its turret frame and "ta" its body frame; a riot truck's "tt" is its facing.
            std::string cart;
            // Without the field the text stays empty, and showVehicle then leaves the current
            // animation alone.
            if (tank && e.contains("ta")) cart = "tank" + frameText(e, "ta", "7");
            if (!tank && e.contains("tt")) cart = "riottruck" + frameText(e, "tt", "7");
            showVehicle(*a, tank ? 4 : 5, cart, {0, 0}, 1);
            if (rk::AnimatedSprite* shield = part(*a, "RiotTruckShield")) {
                if (!tank && e.contains("tt")) shield->setAnimation(frameText(e, "tt", "7"));
                // Shield and turret are both set for either vehicle, since the avatar may still
                // show the parts of the one it drove before.
                tank ? shield->hide() : shield->show();
            }
            if (rk::AnimatedSprite* turret = part(*a, "Turret")) {
                if (tank && e.contains("tt")) turret->setAnimation(frameText(e, "tt", "5"));
                tank ? turret->show() : turret->hide();
            }
        } else if (cartKind("cartbike") || cartKind("cartair") || cartKind("cart")) {
            const int k = cartKind("cartbike") ? 2 : cartKind("cartair") ? 3 : 1;
            // Carts sit 10 px lower than tanks and trucks, and the bike is drawn a tenth larger.
            showVehicle(*a, k, itemKind, {0, 10}, k == 2 ? 1.1 : 1);
            setShown(a->findChild("RiotTruckShield"), false);
            setShown(a->findChild("Turret"), false);
            if (rk::AnimatedSprite* c = part(*a, "Cart")) {
                // White over the avatar's tint: the vehicle keeps its own colours.
                const rk::Color t = a->modulate();
                // The avatar's tint multiplies the cart's, so the inverse cancels it: a channel of
                // 0.5 gives 2, and 0.5 times 2 is 1. A channel of 0 cannot be inverted and gets 1.
                const auto inv = [](double v) { return v > 0 ? 1 / v : 1; };
                c->setModulate({inv(t.r), inv(t.g), inv(t.b), 1});
            }
        }
        // Runs for each kind of item, also for those that change nothing on the avatar. The shell
        // and its kind are read above, before the removal.
        item->queueFree();
        return true;
    }

    if (code == "ec") {
        const auto who = netread::id(e, "i");
        if (!who) return true;
        const auto c = netread::id(e, "c");
        // Drops a wreck at `at` and lets `become` turn it into the vehicle's item in a deferred
        // call. The position is taken now, as the driver may have moved by then.
        auto makeShell = [&](rk::Vec2 at, auto become) {
            std::unique_ptr<Shell> s = g->library().get("Shell").instanceAs<Shell>();
            // A library without the scene still yields a bare shell, so the vehicle is not lost.
            if (!s) s = std::make_unique<Shell>();
            s->setPosition(at);
            if (c) s->newID = *c;
            auto pending = std::make_shared<std::unique_ptr<Shell>>(std::move(s));
            // Captured by value, because the event and the locals of this call no longer exist
            // when the lambda runs. For the same reason the `become` lambdas copy their frame
            // texts.
            callDeferred([this, pending, become] {
                rk::Node2D* p = portal();
                if (!p || !*pending) return;
                if (Shell* added = p->addChild(std::move(*pending))) become(*added);
            });
        };
        if (*who != myNetworkID) {
            RemoteAvatar* a = avatar(*who);
            if (!a) return true;
            // Read before the cart is hidden: the animation's name is also the name of the
            // collision shape to switch off.
            const std::string cart = animationOf(*a, "Cart");
            if ((a->isCart == 4 || a->isCart == 5) && me && (connectionGameMode == 0 || me->team == a->team)) {
                // On foot again, the avatar no longer blocks the local player, if they play
                // together: in mode 0, or on the same team in the other modes.
                me->addCollisionExceptionWith(a);
            }
            if (a->isCart == 4) {
                setShown(a->findChild("Turret"), false);
                disableShape(*a, cart);
                const std::string tt = e.contains("tt") ? frameText(e, "tt", "7") : "7";
                const std::string ta = e.contains("tt") ? frameText(e, "ta", "5") : "5";
                makeShell(a->position(), [tt, ta](Shell& s) { s.becomeTankItem(tt, ta); });
            } else if (a->isCart == 5) {
                setShown(a->findChild("RiotTruckShield"), false);
                disableShape(*a, cart);
                std::string dir = cart;
                // "riottruck" has 9 letters, so "riottruck7" leaves "7" and the shape switched off
                // next is "Shield_7".
                if (dir.starts_with("riottruck")) dir.erase(0, 9);
                disableShape(*a, "Shield_" + dir);
                const std::string tt = frameText(e, "tt", "7");
                makeShell(a->position(), [tt](Shell& s) { s.becomeRiotTruckItem(tt); });
            }
            // Reset only now, since the branches above choose the wreck by the old value.
            a->isCart = 0;
            setShown(a->findChild("Cart"), false);
            setShown(a->findChild("Legs"), true);
            return true;
        }
        if (!me) return true;
        // For the local player the vehicle comes from the event and not from isCart; a missing "k"
        // counts as 0, which means no push and no wreck.
        const auto k = netread::whole(e, "k").value_or(0);
        if (k != 0) {
            // Pushes the player away against the vehicle's heading for 0.2 seconds.
            me->setDirection = me->setDirection - rk::fromAngleDegrees(me->cartDeg);
            if (me->PushTimer) me->PushTimer->start(0.2);
        }
        if (k == 4 || k == 5) {
            // Leaving a tank or riot truck puts the player back on weapon 1, and the HUD must be
            // refreshed to show it. Carts leave the weapon as it is.
            me->weaponEquipped = 1;
            g->updateHUD();
            const std::string tt = frameText(e, "tt", "7");
            const std::string ta = frameText(e, "ta", "5");
            if (k == 4) {
                makeShell(me->position(), [tt, ta](Shell& s) { s.becomeTankItem(tt, ta); });
            } else {
                makeShell(me->position(), [tt](Shell& s) { s.becomeRiotTruckItem(tt); });
                setShown(me->RiotTruckShield, false);
            }
        }
        // Done for each vehicle: the player is on foot again, with its legs in place of the cart.
        me->isCart = 0;
        if (me->alwaysShowCircle) setShown(me->respawncircle, true);
        setShown(me->Cart, false);
        setShown(me->Legs, true);
        return true;
    }

    if (code == "pv") {
        const auto who = netread::id(e, "i");
        RemoteAvatar* a = who ? avatar(*who) : nullptr;
        const auto l = netread::wholeIn(e, "l", -100000, 100000);
        const auto md = netread::wholeIn(e, "md", 0, 100000);
        // A missing "t" is an empty optional, which is unequal to 1, so such an event is dropped
        // like one with another type.
        if (!a || netread::whole(e, "t") != 1 || !l || !md) return true;
        a->gunRotation = static_cast<double>(*l);
        // The angle is applied before the shot, so the turret frame handed to the shell is read
        // after the avatar has turned.
        a->calcAngle(a->gunRotation);
        fireTankShell(*a, a->gunRotation, static_cast<double>(*md), animationOf(*a, "Turret"), "shotsfired");
        return true;
    }

    if (code == "tk") {
        const auto id = netread::id(e, "i");
        // Enemy replicas are named by their bare id, unlike items with their "Item_" prefix.
        auto* r = id ? dynamic_cast<RemoteReplica*>(port->findChild(std::to_string(*id))) : nullptr;
        if (!r) return true;
        // If "t" is missing it equals none of the numbers below, and the event has no effect.
        const auto t = netread::whole(e, "t");
        if (t == 5) {
            // The cast goes through the node base because HitFlashing is a separate interface that
            // not every replica has to implement.
            if (auto* f = dynamic_cast<HitFlashing*>(static_cast<rk::Node*>(r))) f->doTween("banner");
        } else if (t == 3) {
            r->smokeTime = 0.01;
        } else if (t == 1) {
            const auto l = netread::wholeIn(e, "l", -100000, 100000);
            const auto md = netread::wholeIn(e, "md", 0, 100000);
            if (!l || !md) return true;
            r->turretAngle = static_cast<double>(*l);
            r->calcAngle(r->turretAngle);
            fireTankShell(*r, r->turretAngle, static_cast<double>(*md), animationOf(*r, "Shield"), "tankshoot");
        } else if (t == 11) {
            // A player takes over an enemy's vehicle. Only types 55, the riot truck, and 60, the
            // tank, can be taken; other replicas stay untouched.
            const auto w = netread::id(e, "w");
            if (!w || (r->enemyType != 55 && r->enemyType != 60)) return true;
            const bool tank = r->enemyType == 60;
            // Both frames are read while the replica still exists. Its "Shield" sprite shows the
            // turret on a tank and the shield on a riot truck.
            const std::string body = animationOf(*r, "AnimatedSprite");
            const std::string shield = animationOf(*r, "Shield");
            if (*w == myNetworkID) {
                if (me && tank) game::client_pickup_item(*me, "tank", shield, body);  // turret, then body
                if (me && !tank) game::client_pickup_item(*me, "riottruck", shield);
                r->queueFree();
                return true;
            }
            RemoteAvatar* a = avatar(*w);
            if (!a) return true;  // the replica fades when the updates stop naming it
            // The body animation holds just the frame, so a tank with body "3" becomes "tank3" on
            // the avatar.
            showVehicle(*a, tank ? 4 : 5, (tank ? "tank" : "riottruck") + body, {0, 0}, 1);
            if (rk::AnimatedSprite* turret = part(*a, "Turret")) {
                if (tank) turret->setAnimation(shield);
                tank ? turret->show() : turret->hide();
            }
            if (rk::AnimatedSprite* s = part(*a, "RiotTruckShield")) {
                if (!tank) s->setAnimation(body);
                tank ? s->hide() : s->show();
            }
            // As with a vehicle picked up from the ground, the avatar collides with the local
            // player again once it drives.
            if (me) me->removeCollisionExceptionWith(a);
            r->queueFree();
        }
        return true;
    }

    if (code == "rt") {
        const auto t = netread::whole(e, "t");
        const auto id = netread::id(e, "i");
        if (!t || !id) return true;
        // The number decides whom the id names: from 7 up it is a player's avatar, below that an
        // enemy replica.
        if (*t >= 7) {
            RemoteAvatar* a = avatar(*id);
            if (!a) return true;
            if (*t == 7) {
                a->hasRiotTruckShield = 0;
                setShown(a->findChild("Hose"), false);
                // The shape belongs to the facing shown at this moment: with the shield at "7" it
                // is "Shield_7". The name therefore has to come from the current animation.
                disableShape(*a, "Shield_" + animationOf(*a, "RiotTruckShield"));
                playSoundOnScreen("windowbreak", a->position());
                scatterShards(*port, a->position());
                setShown(a->findChild("Shield"), false);
            } else if (*t == 8 || *t == 9) {
                // 8 starts the spray and 9 ends it. The state is kept for a truck off screen too,
                // although its hose is not drawn.
                a->isSpraying = *t == 8;
                // The hose is drawn only for a truck on screen when it starts.
                WorldLinks links;
                links.bind(*a);
                setShown(a->findChild("Hose"), a->isSpraying && links.isOnScreen(a->position()));
            }
            return true;
        }
        auto* r = dynamic_cast<RemoteReplica*>(port->findChild(std::to_string(*id)));
        if (!r) return true;
        if (*t == 1) {
            setShown(r->findChild("Hose"), false);
            r->shieldUp = 0;
            // Same naming as for avatars, but a replica's shield sprite is called "Shield".
            disableShape(*r, "Shield_" + animationOf(*r, "Shield"));
            playSoundOnScreen("windowbreak", r->position());
            scatterShards(*port, r->position());
            setShown(r->findChild("Shield"), false);
        } else if (*t == 4) {
            r->lungeTime = 1;
        } else if (*t == 5) {
            r->shieldFlash();
        } else if (*t == 2 || *t == 3) {
            // For a replica truck the ammo serves as a switch: 1 while it sprays, 0 when it stops.
            r->weaponAmmo = *t == 2 ? 1 : 0;
            setShown(r->findChild("Hose"), *t == 2);
            WorldLinks links;
            links.bind(*port);
            auto* truck = dynamic_cast<EnemyReplica*>(r);
            // The water sound plays only at the start of a spray, and only for a truck that is on
            // screen then.
            if (*t == 2 && truck && links.isOnScreen(r->position())) truck->playOnAudio("Sounds/rt - water.wav");
        }
        return true;
    }
    // Reached only by a code that none of the branches above knows, which tells the caller the
    // event is still unhandled.
    return false;
}

}  // namespace game
