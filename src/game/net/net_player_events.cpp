// Client events of players: deaths, takeovers of comrades, hits, colour flashes, door travel and masks taken off.
// Each acts on the own player when it names it, else on the avatar of the named player.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/io/json.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/level/main_game.h"
#include "game/net/net_parts.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/net/vehicle_wrecks.h"
#include "game/player/player.h"
#include "game/player/player_codes.h"
#include "game/player/player_health.h"
#include "game/player/player_hits.h"
#include "game/player/mask_stealth.h"
#include "game/world/team_flag.h"

namespace game {

namespace {

using netparts::disableShape;
using netparts::setShown;

// Drops every team flag `carrying` holds: the flag lies free.
void dropFlags(rk::Node2D& port, std::array<int, 5>& carrying) {
    for (std::size_t t = 0; t < carrying.size(); ++t) {
        if (carrying[t] == 0) continue;
        // Cleared even when the flag node is missing, so the carrier never keeps a slot for a flag
        // that is gone. A set slot 3 releases Trophy_3.
        carrying[t] = 0;
        if (auto* flag = dynamic_cast<Trophy*>(port.findChild("Trophy_" + std::to_string(t)))) {
            flag->carriedBy = 0;
            if (flag->picture()) flag->picture()->setAnimation("dead");
        }
    }
}

void flash(rk::Node* n, std::string_view look) {
    // A null node is fine here: the cast gives null and nothing flashes. The "tw" event relies on
    // this when its target does not exist.
    if (auto* f = dynamic_cast<HitFlashing*>(n)) f->doTween(look);
}

void startTimer(rk::Node& owner, std::string_view name, double seconds) {
    // An owner without the named timer is left as it is.
    if (auto* t = dynamic_cast<rk::Timer*>(owner.findChild(name))) t->start(seconds);
}

}  // namespace

// True means that the code was recognised, even if the event was then ignored; false means another
// code or no portal.
bool Network::applyPlayerEvent(std::string_view code, const NetJson& e) {
    rk::Node2D* port = portal();
    if (!port) return false;
    if (code == "pd") {
        const auto who = netread::id(e, "i");
        if (!who) return true;
        if (*who == myNetworkID) {
            if (Player* me = localPlayer()) ownPlayerDied(*me, e);
            return true;
        }
        RemoteAvatar* a = avatar(*who);
        if (!a) return true;
        if (a->isCart != 0) {
            setShown(a->findChild("Cart"), false);
            // The wreck is chosen by isCart, so it has to be left before isCart is reset.
            if (MainGame* g = level()) leaveDriverWreck(*g, *port, *a, a->isCart);
            a->isCart = 0;
        }
        dropFlags(*port, a->carryingFlag);
        a->hide();
        const auto x = netread::real(e, "x"), y = netread::real(e, "y");
        // Coordinates mean a respawn at that place: the hidden avatar is moved there and waits 5
        // seconds. Without both of them, "w" may name a comrade's replica, which is marked with
        // deathStatus 1.
        if (x && y) {
            a->setPosition({*x, *y});
            startTimer(*a, "RespawnTimer", 5);
        } else if (const auto w = netread::id(e, "w")) {
            if (auto* r = dynamic_cast<RemoteReplica*>(port->findChild(std::to_string(*w)))) r->deathStatus = 1;
        }
        return true;
    }
    if (code == "pa") {
        const auto who = netread::id(e, "i");
        if (!who || *who == myNetworkID) return true;
        if (RemoteAvatar* a = avatar(*who)) {
            a->show();
            setShown(a->findChild("fire"), false);
            a->deathStatus = 0;
            // In this event "s" is the x and "d" the y of the new position; a missing one counts
            // as 0.
            a->setPosition({static_cast<double>(netread::whole(e, "s").value_or(0)),
                            static_cast<double>(netread::whole(e, "d").value_or(0))});
        }
        // The replica named by "z" is removed even when the avatar was not found.
        if (const auto z = netread::id(e, "z")) {
            if (auto* r = dynamic_cast<RemoteReplica*>(port->findChild(std::to_string(*z)))) r->queueFree();
        }
        return true;
    }
    if (code == "gs") {
        const auto who = netread::whole(e, "i");
        const std::string kind = rk::getText(e, "w");
        if (!who) return true;
        if (*who == myNetworkID) {
            if (kind == "exla" || kind == "wclw") return true;  // found and applied here already
            Player* me = localPlayer();
            if (!me) return true;
            // A missing coordinate counts as 0, so a hit without a place is taken as coming from
            // the origin.
            const rk::Vec2 from{netread::realOr(e, "x", 0), netread::realOr(e, "y", 0)};
            me->gotHit(netread::plainText(kind, netread::kNameCap), HitSource{nullptr, -1}, from);
            return true;
        }
        RemoteAvatar* a = avatar(*who);
        if (!a) return true;
        const bool burns = kind == "explode" || kind == "exla";
        // Id 1 reacts to burning hits only, while other avatars also flash for the listed blows. A
        // "bullet" on id 1 shows nothing, on id 3 it flashes, and "explode" makes either one flash
        // and burn.
        if (*who == 1) {
            if (!burns) return true;
        } else {
            // A hit on a riot truck's shield flashes the shield only, which the avatar's own script draws.
            if (a->weaponEquipped == 16 && e.contains("sh")) return true;
            const bool punch = kind == "punch" || kind == "bite" || kind == "car" || kind == "bullet" ||
                               kind == "brick" || kind == "wclw";
            if (!punch && !burns) return true;
        }
        flash(a, "punch");
        if (burns) {
            setShown(a->findChild("fire"), true);
            // The fire stays lit for one second, until the avatar's timer runs out.
            startTimer(*a, "FireTimer", 1);
        }
        return true;
    }
    if (code == "tw") {
        const auto who = netread::whole(e, "i");
        if (!who) return true;
        const std::string look = netread::plainText(rk::getText(e, "t"), netread::kNameCap);
        // The sign tells the two kinds of target apart: 57 is the portal's child named "57", and
        // -3 is the avatar of player 3.
        rk::Node* target = *who > 0 ? port->findChild(std::to_string(*who)) : static_cast<rk::Node*>(avatar(-*who));
        flash(target, look);
        return true;
    }
    if (code == "cd") {
        const auto who = netread::id(e, "i");
        const auto x = netread::real(e, "x"), y = netread::real(e, "y");
        // Both coordinates are needed, and the own player is not moved by this event.
        if (!who || *who == myNetworkID || !x || !y) return true;
        if (RemoteAvatar* a = avatar(*who)) a->setPosition({*x, *y});
        return true;
    }
    if (code == "mr") {
        const auto it = e.find("w");
        if (it == e.end()) return true;
        // A lone number is turned into text, so 57 and "57" read the same.
        const std::string list = it->is_string() ? it->get<std::string>() : it->dump();
        std::size_t from = 0, seen = 0;
        // Each piece counts towards the limit, including the empty and unreadable ones, so a long
        // list ends after kMaxIdList pieces.
        while (from <= list.size() && seen++ < netread::kMaxIdList) {
            const std::size_t comma = std::min(list.find(',', from), list.size());
            // The piece is wrapped in an object because whole reads by key. From "-3,57" the first
            // round unmasks the avatar of player 3 and the second the replica named "57".
            const NetJson piece = {{"v", list.substr(from, comma - from)}};
            from = comma + 1;
            const auto n = netread::whole(piece, "v");
            if (!n) continue;
            if (*n < 0) {
                if (-*n == myNetworkID) continue;  // the own mask ends by its own timer
                if (RemoteAvatar* a = avatar(-*n)) {
                    a->isHidden = 0;
                    rk::Color c = a->modulate();
                    c.a = 1;
                    a->setModulate(c);
                    // An avatar also gets its plain head and arms back; a replica below only
                    // becomes visible again.
                    if (auto* head = dynamic_cast<rk::AnimatedSprite*>(a->findChild("Head"))) head->setFrames("Graphics/player/head");
                    if (auto* arms = dynamic_cast<rk::AnimatedSprite*>(a->findChild("Arms"))) arms->setFrames("Graphics/player/arms");
                }
            } else if (auto* r = dynamic_cast<RemoteReplica*>(port->findChild(std::to_string(*n)))) {
                r->isHidden = 0;
                rk::Color c = r->modulate();
                c.a = 1;
                r->setModulate(c);
            }
        }
        return true;
    }
    return false;
}

void Network::ownPlayerDied(Player& me, const NetJson& e) {
    me.weaponEquipped = 1;
    // A repeated death event stops here, so flags, vehicle and countdown are handled once for each
    // death. Only the weapon reset above runs again.
    if (me.isDead != 0) return;
    // Ends a running mask at once by calling the handler of its timer.
    if (me.isHidden == 1) _on_MaskTimer_timeout(me);
    me.speedFactor = 1;
    if (me.isCart != 0) {
        setShown(me.Cart, false);
        MainGame* g = level();
        rk::Node2D* port = portal();
        // Needs isCart as it was at death, so the reset to 0 comes after this block.
        if (g && port) leaveDriverWreck(*g, *port, me, me.isCart);
        if (me.isCart == 1 || me.isCart == 2) setShown(me.Legs, true);
        // The shape's name is built from the cart's current animation, so it has to match a child
        // called "Cart_" plus that animation.
        if (me.isCart == 1 && me.Cart) disableShape(me, "Cart_" + me.Cart->animation());
    }
    me.isCart = 0;
    MainGame* g = level();
    if (g) {
        setShown(g->getNodeOrNull("HUD/exitcart"), false);
        g->joystickHide();
    }
    me.startAim = 0;
    setShown(me.weaponTarget, false);
    me.setDirection = {};
    me.defaultAmmo();
    if (g) g->updateHUD();
    // The flags are released before either way of coming back is chosen, so both start with empty
    // slots.
    if (rk::Node2D* port = portal()) dropFlags(*port, me.carryingFlag);

    const auto x = netread::real(e, "x"), y = netread::real(e, "y");
    // With a place in the event the player comes back there. The count starts at 5 while the timer
    // is started for 1 second, unlike the avatar's single wait of 5.
    if (x && y) {
        hidePlayer(me);
        me.connectionRespawnPosition = {*x, *y};
        me.isDead = kClientRespawnCountdown;
        me.respawnSeconds = 5;
        // The name comes from the kill feed event; while none has been stored, the plain text is
        // used.
        const std::string text = me.lastKilledBy.empty() ? "Comrade Down!\nRespawning in 5"
                                                         : "Defeated by " + me.lastKilledBy + "\nRespawning in 5";
        // Without a level the cast gives null, and the text goes to the log instead.
        if (auto* m = dynamic_cast<LevelMessages*>(g)) {
            m->newMessage(text);
        } else {
            rk::logLine(text);
        }
        if (rk::Timer* t = me.timer("RespawnTimer")) t->start(1);
        return;
    }
    const auto w = netread::id(e, "w");
    if (!w) return;
    rk::Node2D* port = portal();
    auto* r = port ? dynamic_cast<RemoteReplica*>(port->findChild(std::to_string(*w))) : nullptr;
    hidePlayer(me);
    // A comrade this client does not hold is taken over where the player stands.
    if (r) r->deathStatus = 1;
    // The comrade's id is stored even when its replica is not here, so the takeover can still
    // refer to it.
    me.connectionRespawnNPC = *w;
    me.connectionRespawnPosition = r ? r->position() : me.position();
    me.isDead = kClientTakeoverPending;
    // The body stops colliding at the end of the frame, while the takeover is pending.
    if (me.bodyShape) me.bodyShape->setDisabledDeferred(true);
    me.respawnSeconds = 1;
    if (rk::Timer* t = me.timer("RespawnTimer")) t->start(1);
}

}  // namespace game
