// The host's handling of client pickups, vehicles, comrades, hand-overs, pushes, doors, banners and tags. The
// sender is always the transport's peer id; every named object is resolved under the level portal or through the
// registry, and a request naming nothing that exists does nothing.
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/net/net_guard.h"
#include "game/net/net_parts.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/world/bullet.h"
#include "game/world/graffiti.h"
#include "game/world/hostile_flag.h"
#include "game/world/item.h"
#include "game/world/shell.h"

namespace game {

namespace {

using netparts::animationOf;
using netparts::withoutPrefix;

void showChild(rk::Node& a, std::string_view name, bool on) { netparts::setShown(a.findChild(name), on); }
void disableShapeDeferred(rk::Node& a, const std::string& name) { netparts::disableShape(a, name); }

using netread::cut;

// The tank's cool-down in seconds; how long and how far a point the host sent a player to stays a landing.
constexpr double kTankCoolDown = 0.5;
constexpr double kLandingLife = 10;
constexpr double kTakeoverLandingReach = 300;
// How far from its avatar a unit a player pushes may stand: a vehicle's body and the unit's, and the lag of the
// player's reports.
constexpr double kPushReach = 250 + MoveLimits::kMaxSpeed * MoveLimits::kLag;

// Returns void, so that a handler can log and leave in a single `return dropped(...)`. The
// handlers use it for requests that are malformed or name the wrong kind of thing; a target that
// is merely gone ends without a line.
void dropped(std::string_view code, std::string_view why) {
    rk::logLine("Dropped \"" + std::string(code) + "\": " + std::string(why));
}

// The portal's child `prefix` + id, or else the live object with that instance id when the portal holds it.
rk::Node* portalObject(rk::Node2D& port, std::string_view prefix, std::int64_t id) {
    // A negative id would turn into a huge instance id in the unsigned cast below.
    if (id < 0) return nullptr;
    if (rk::Node* n = port.findChild(std::string(prefix) + std::to_string(id))) return n;
    rk::Node* n = rk::instanceFromId(static_cast<std::uint64_t>(id));
    // The instance lookup is not tied to the portal, so the parent is compared: an object
    // elsewhere in the tree, or one nested deeper than a direct child, gives null.
    return n && n->parent() == &port ? n : nullptr;
}

// A registered unit (enemy, NPC or comrade) by instance id, never a remote player's avatar.
Enemy* registeredUnit(MainGame& g, std::int64_t id) {
    // The registry is asked before the instance lookup, so an id that belongs to some other kind
    // of object ends here. Callers get null for every failure and treat it as a unit that is gone.
    if (id <= 0 || !g.registry.contains(static_cast<InstanceId>(id))) return nullptr;
    auto* e = asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(id)));
    // A unit waiting for deletion can still be looked up by id, but counts as gone, so no request
    // acts on it in its last moments.
    return e && !e->isQueuedForDeletion() ? e : nullptr;
}

// Muzzle-flash offsets by turret frame 1 to 16.
constexpr std::array<rk::Vec2, 16> kFlashOffsets{{{-3, -82},
                                                  {21, -81},
                                                  {70, -74},
                                                  {126, -29},
                                                  {126, -11},
                                                  {105, 25},
                                                  {65, -59},
                                                  {47, 62},
                                                  {-4, 54},
                                                  {-48, 61},
                                                  {-64, 40},
                                                  {-110, 26},
                                                  {-129, -14},
                                                  {-130, -28},
                                                  {-73, 23},
                                                  {-20, -84}}};

}  // namespace

rk::Vec2 Network::tankFlashOffset(std::string_view turretFrame) {
    // The frame name is wrapped in a one-field object so that the reader used for message fields
    // can parse it and check its range. Frame "1" gives index 0, the offset (-3, -82); a name that
    // is not a whole number from 1 to 16 gives a zero offset.
    const NetJson probe = {{"v", std::string(turretFrame)}};
    const auto f = netread::wholeIn(probe, "v", 1, 16);
    return f ? kFlashOffsets[static_cast<std::size_t>(*f - 1)] : rk::Vec2{};
}

// Each line runs its handler, which returns void, and the comma then yields true. True therefore
// means that the code belongs to this group, not that the request was granted; false leaves the
// code to the caller.
bool Network::hostItemRequest(int sender, std::string_view code, const NetJson& m) {
    if (code == "p_i") return requestPickup(sender, m), true;
    if (code == "e_c") return requestLeaveVehicle(sender), true;
    if (code == "t_k") return requestCapture(sender, m), true;
    if (code == "p_v") return requestTankShot(sender, m), true;
    if (code == "r_t") return requestHose(sender, m), true;
    if (code == "c_t") return requestRecruit(sender, m), true;
    if (code == "p_d") return requestTakeover(sender, m), true;
    if (code == "m_a") return requestMutualAid(sender, m), true;
    if (code == "p_o") return requestPush(sender, m), true;
    if (code == "c_d") return requestDoor(sender, m), true;
    if (code == "b_f") return requestBanner(sender, m), true;
    if (code == "t_a") return requestTag(sender, m), true;
    return false;
}

void Network::requestPickup(int sender, const NetJson& m) {
    RemoteAvatar* a = avatar(sender);
    rk::Node2D* port = portal();
    const auto id = netread::id(m, "i");
    if (!a || !port) return;
    if (!id) return dropped("p_i", "bad item id");
    rk::Node* node = port->findChild("Item_" + std::to_string(*id));
    if (!node || node->isQueuedForDeletion()) return;  // already taken
    std::string kind;
    auto* shell = dynamic_cast<Shell*>(node);
    // The node's own type decides where the kind comes from: a wreck is a Shell, anything tossed
    // or placed is an Item, and another node that happens to bear the name is ignored. The kind is
    // never read from the message.
    if (shell) {
        kind = shell->itemType;
    } else if (auto* item = dynamic_cast<Item*>(node)) {
        kind = item->itemType;
    } else {
        return;
    }
    if (kind.empty()) return;  // a plain wreck is not taken

    // A vehicle is taken as the wreck stands: a tank's "tt" its turret frame and "ta" its body frame, a riot
    // truck's "tt" its facing.
    NetJson e = {{"a", "pi"}, {"i", *id}, {"t", kind}, {"w", sender}};
    if (kind == "tank") {
        if (shell) shell->killSprites();
        // An Item of this kind has no frames of its own, so fixed ones go into the event; the same
        // holds for the riot truck below.
        e["tt"] = shell ? shell->tt : std::string("5");
        e["ta"] = shell ? shell->ta : std::string("6");
    } else if (kind == "riottruck") {
        if (shell) shell->killSprites();
        e["tt"] = shell ? shell->tt : std::string("7");
    }
    appendEvent(e);
    client_pickup_item(kind, sender);
    NetJson& items = lateJoin(LateJoinList::totalItems);
    // The list entry must go along with the node, or the list would still name an item that was
    // taken. Erasing makes the iterator invalid, so the loop has to stop right there.
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (netread::whole(*it, "i") == *id) {
            items.erase(it);
            break;
        }
    }
    // Until the deletion is carried out the node can still be found by name. The
    // isQueuedForDeletion() test above is what turns away a second sender asking for the same item
    // in the meantime, so that one item is not given out twice.
    node->queueFree();
}

// An isCart of 4 (tank) or 5 (riot truck) leaves a Shell behind as an enterable wreck, while any
// other value except 0 tosses the cart out as an Item. With 0 there is nothing to leave and the
// request ends silently.
void Network::requestLeaveVehicle(int sender) {
    RemoteAvatar* a = avatar(sender);
    rk::Node2D* port = portal();
    MainGame* g = level();
    const int index = find_client_index(sender);
    if (!a || !port || !g || index < 0 || a->isCart == 0) return;
    NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    // Only the record is cleared here. The avatar's own isCart has to keep its value for now,
    // because the branches below choose the wreck by it.
    r["isCart"] = 0;
    showChild(*a, "Cart", false);
    const std::string cartAnim = animationOf(*a, "Cart");
    const rk::Vec2 at = a->position();

    if (a->isCart == 4 || a->isCart == 5) {
        const bool tank = a->isCart == 4;
        std::unique_ptr<Shell> s = g->library().get("Shell").instanceAs<Shell>();
        if (!s) s = std::make_unique<Shell>();
        s->setPosition(at);
        // Taken now because `s` is moved away below, while the list entry and the event still need
        // the id of this very wreck.
        const std::uint64_t wreck = s->instanceId();
        r["health"] = 100;
        // Leaves the bare direction: "riottruck7" becomes "7", which the shape names below are
        // built from again.
        const std::string dir = withoutPrefix(cartAnim, tank ? "tank" : "riottruck");
        const std::string turret = animationOf(*a, "Turret");
        // At the end of the frame the wreck joins the portal and becomes enterable.
        auto pending = std::make_shared<std::unique_ptr<Shell>>(std::move(s));
        auto place = [this, pending](auto become) {
            // Looked up anew when the deferred call runs, since the level may have closed by then.
            // The wreck is converted only once it has been added to the portal.
            rk::Node2D* p = portal();
            if (!p || !*pending) return;
            if (Shell* added = p->addChild(std::move(*pending))) become(*added);
        };
        NetJson item = {{"j", "2"}, {"i", wreck}, {"x", cut(at.x)}, {"y", cut(at.y)}};
        if (tank) {
            showChild(*a, "Turret", false);
            disableShapeDeferred(*a, cartAnim);
            callDeferred([place, turret, dir] { place([&](Shell& w) { w.becomeTankItem(turret, dir); }); });
            item["t"] = "tank";
            item["tt"] = withoutPrefix(dir, "riottruck");
            item["ta"] = dir;
            appendEvent({{"a", "ec"}, {"i", sender}, {"c", wreck}, {"k", 4}, {"tt", turret}, {"ta", dir}});
        } else {
            callDeferred([place, dir] { place([&](Shell& w) { w.becomeRiotTruckItem(dir); }); });
            item["t"] = "riottruck";
            item["tt"] = dir;
            showChild(*a, "RiotTruckShield", false);
            disableShapeDeferred(*a, "riottruck" + dir);
            disableShapeDeferred(*a, "Shield_" + dir);
            appendEvent({{"a", "ec"}, {"i", sender}, {"c", wreck}, {"k", 5}, {"tt", dir}});
        }
        lateJoin(LateJoinList::totalItems).push_back(std::move(item));
    } else {
        std::unique_ptr<Item> p = g->library().get("Item").instanceAs<Item>();
        if (!p) p = std::make_unique<Item>();
        const std::string kind = pickupAlias("cart" + cartAnim);
        // requestPickup() finds an item by "Item_" plus its id, so the name has to carry the same
        // id that the "ci" event sends to the clients.
        p->setName("Item_" + std::to_string(p->instanceId()));
        // The random part spreads the second argument between 0.1 and 0.3, so that carts left at
        // the same spot do not all fly alike.
        p->setToss(kind, 0.2 + rk::randReal(rk::randomOf(*this), -0.1, 0.1), 0.3, a->gunRotation);
        p->setPosition(at);
        // Read before `p` is handed to the portal below; after that move the pointer is empty and
        // the id could no longer be asked for.
        const std::uint64_t id = p->instanceId();
        a->isCart = 0;
        showChild(*a, "Legs", true);
        port->addChildDeferred(std::move(p));
        appendEvent({{"a", "ci"}, {"i", id}, {"t", kind}, {"x", cut(at.x)}, {"y", cut(at.y)}});
        appendEvent({{"a", "ec"}, {"i", sender}, {"k", 0}});
    }
    a->isCart = 0;
}

void Network::requestCapture(int sender, const NetJson& m) {
    MainGame* g = level();
    const auto id = netread::id(m, "i");
    if (!avatar(sender) || !g) return;
    // An absent or unreadable "t" is an empty optional, which compares unequal to 11 and is
    // dropped here too.
    if (netread::whole(m, "t") != 11) return dropped("t_k", "not a vehicle capture");
    if (!id) return dropped("t_k", "bad enemy id");
    Enemy* unit = registeredUnit(*g, *id);
    if (!unit) return;  // already captured or gone
    // Only a live tank or riot truck is taken over.
    if ((unit->enemyType != 55 && unit->enemyType != 60) || unit->deathStatus != 0) {
        return dropped("t_k", "not a live tank or riot truck");
    }
    appendEvent({{"a", "tk"}, {"i", unit->instanceId()}, {"t", 11}, {"w", sender}});
    // Type 60 is the tank and 55 the riot truck; the test above let no other type through, so
    // exactly one of these two lines runs.
    if (unit->enemyType == 60) client_pickup_item("tank", sender);
    if (unit->enemyType == 55) client_pickup_item("riottruck", sender);
    // Comes last, because the event and the type tests above still read the unit. Once it is gone,
    // a second capture of the same id finds no registered unit and ends silently.
    unit->delete_enemy();
}

void Network::requestTankShot(int sender, const NetJson& m) {
    RemoteAvatar* a = avatar(sender);
    rk::Node2D* port = portal();
    MainGame* g = level();
    if (!a || !port || !g) return;
    const auto l = netread::wholeIn(m, "l", -100000, 100000);
    const auto md = netread::wholeIn(m, "md", 0, 100000);
    if (!l || !md) return dropped("p_v", "angle or range out of bounds");
    // Only a tank fires, at the tank's cool-down of 0.5 s.
    if (a->isCart != 4) return static_cast<void>(refuse(sender, "p_v", "the sender drives no tank"));
    // The cool-down is asked last: a shot with bad numbers, or from a sender without a tank, has
    // already been turned away and uses up none of the tank's firing time.
    if (!withinRate(sender, "p_v", kTankCoolDown)) return;
    appendEvent({{"a", "pv"}, {"t", 1}, {"i", std::to_string(sender)}, {"l", *l}, {"md", *md}});
    a->gunRotation = static_cast<double>(*l);
    a->calcAngle(a->gunRotation);
    fireTankShell(*a, a->gunRotation, static_cast<double>(*md), animationOf(*a, "Shield"), "shotsfired");
}

// Works for any node that fires a tank shell: flash, recoil and sprite are each looked up and
// skipped when the shooter or the shell lacks them. `degrees` gives the direction, `range` the
// distance the shell may fly.
void Network::fireTankShell(rk::Node2D& shooter, double degrees, double range, std::string_view turretFrame,
                            std::string_view sound) {
    rk::Node2D* port = portal();
    MainGame* g = level();
    if (!port || !g) return;
    const rk::Vec2 d = rk::fromAngleDegrees(degrees);
    if (auto* flash = dynamic_cast<rk::AnimatedSprite*>(shooter.findChild("LaserFlash"))) {
        flash->setPosition(tankFlashOffset(turretFrame));
        flash->setModulate({7, 7, 1, 1});
        flash->show();
        flash->play();
    }
    // The shooter may be a replica or an avatar. A cast that does not fit gives null, so a shooter
    // that is neither simply has no recoil.
    if (auto* r = dynamic_cast<RemoteReplica*>(&shooter)) r->tankRecoil(d);
    if (auto* a = dynamic_cast<RemoteAvatar*>(&shooter)) a->tankRecoil(d);
    playSoundOnScreen(sound, shooter.position());
    std::unique_ptr<Bullet> b = g->library().get("Bullet").instanceAs<Bullet>();
    if (!b) b = std::make_unique<Bullet>();
    b->whatType = Bullet::kShell;
    b->theDirection = d * 750;
    b->setRotationDegrees(degrees);
    b->maxDistance = range;
    // This is the shooter's instance id, not the peer id of the player who drives the tank.
    b->whoShot = static_cast<AttackerCode>(shooter.instanceId());
    // The shell starts 100 px ahead of the shooter: with d = (1, 0) and a tank at (500, 300), it
    // appears at (600, 300).
    b->setPosition(shooter.position() + d * 100);
    if (Bullet* added = port->addChild(std::move(b))) {
        showChild(*added, "bodySprite", true);
        if (auto* s = dynamic_cast<rk::AnimatedSprite*>(added->findChild("bodySprite"))) s->play();
        // The shell starts close to the tank's own body and would otherwise be able to collide
        // with it. The exception is set on the pointer that addChild() returned, as `b` is empty
        // by then.
        added->addCollisionExceptionWith(&shooter);
    }
}

void Network::requestHose(int sender, const NetJson& m) {
    RemoteAvatar* a = avatar(sender);
    if (!a) return;
    const auto t = netread::whole(m, "t");
    // An absent "t" differs from both numbers, so past this line `*t` is 8 (on) or 9 (off).
    if (t != 8 && t != 9) return dropped("r_t", "unknown hose switch");
    // Only a riot truck's hose comes on.
    if (*t == 8 && a->isCart != 5) return static_cast<void>(refuse(sender, "r_t", "the sender drives no riot truck"));
    // The vehicle is checked for switching on only. Off is accepted whatever the sender drives, so
    // a hose still running can be closed after its player has left the truck.
    a->isSpraying = *t == 8;
    showChild(*a, "Hose", a->isSpraying);
    appendEvent({{"a", "rt"}, {"t", *t}, {"i", sender}});
}

void Network::requestRecruit(int sender, const NetJson& m) {
    RemoteAvatar* a = avatar(sender);
    MainGame* g = level();
    const int index = find_client_index(sender);
    const auto id = netread::id(m, "i");
    if (!a || !g || index < 0) return;
    if (!id) return dropped("c_t", "bad NPC id");
    Enemy* npc = registeredUnit(*g, *id);
    if (!npc) return;
    if (npc->enemyType != -1 && npc->enemyType != -2) return dropped("c_t", "not a comrade");
    Player* host = localPlayer();
    // A story step of level 1: recruiting the NPC of story status "1" alerts the police and loads
    // the next stage. The flag at index 11 is set inside, so the step runs once even if more
    // requests follow.
    if (host && g->whatLevel == 1 && npc->storyStatus == "1" && host->storyCompleted[11].value == 0) {
        host->illegal(host->position());
        host->storyCompleted[11].setValue(1);
        const int p = host->policeStatus;
        // Raises the alert by a fixed table: 0 becomes 1, 1 becomes 3, 2 becomes 4, and 3 or above
        // stays as it is.
        host->policeStatus = p == 0 ? 1 : p == 1 ? 3 : p == 2 ? 4 : p;
        g->updateHUD();
        g->loadXML("level1stage2.xml", true);
    }
    // Only a living NPC without a team that nobody has activated can be recruited. When two
    // players ask for the same one, the first request handled wins and the second ends here.
    if (npc->team != 0 || npc->deathStatus != 0 || npc->enemyNPCActivated) return;
    const NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    npc->teamleader = sender;
    // The team comes from the host's record of the sender, not from the message. A missing value,
    // or one outside 0 to 16, counts as 0.
    npc->team = static_cast<int>(netread::wholeIn(r, "team", 0, 16).value_or(0));
    // A recruit joins a hidden player hidden as well, and the clients are told by an event of its
    // own.
    if (a->isHidden == 1) {
        npc->isHidden = 1;
        appendEvent({{"a", "mg"}, {"w", npc->instanceId()}});
    }
    npc->changeNetColor(npc->team);
    npc->movementMode = 5;
    npc->oldMovementMode = 5;
    npc->hideTriangle();
    npc->enemyNPCActivated = true;
    if (npc->whichPortal != -1) {
        if (npc->whichPortal >= 0 && static_cast<std::size_t>(npc->whichPortal) < g->portals.size()) {
            // The NPC leaves the portal that spawned it, so the slot with its id is freed for
            // another unit. The index is checked first, because a value outside the list would
            // read past its end.
            for (std::int64_t& slot : g->portals[static_cast<std::size_t>(npc->whichPortal)].ids) {
                if (slot == static_cast<std::int64_t>(npc->instanceId())) slot = Portal::kFreeSlot;
            }
        }
        npc->whichPortal = 0;
    }
    appendEvent({{"a", "ct"}, {"i", *id}, {"t", npc->team}});
}

void Network::requestTakeover(int sender, const NetJson& m) {
    RemoteAvatar* a = avatar(sender);
    MainGame* g = level();
    const auto id = netread::id(m, "i");
    if (!a || !g) return;
    if (!id) return dropped("p_d", "bad comrade id");
    // Only a player who is down goes on, and only as the comrade its death named.
    if (a->deathStatus == 0) return dropped("p_d", "the sender is not down");
    // Zero means that no comrade was named. It is tested on its own, so that an id of 0 in the
    // message cannot match it.
    if (a->takeoverComrade == 0 || static_cast<std::uint64_t>(*id) != a->takeoverComrade) return dropped("p_d", "not the comrade named at the death");
    Enemy* comrade = registeredUnit(*g, *id);
    if (!comrade || comrade->deathStatus != 0) return;
    // Each death allows one takeover: with the name cleared, a repeated request is dropped above.
    // It is cleared only after the comrade was found alive, so a failed attempt does not use up
    // the name.
    a->takeoverComrade = 0;
    // The player goes on where the comrade stands.
    guard_->allowLanding(sender, comrade->position(), kTakeoverLandingReach, kLandingLife);
    // The comrade's position was needed for the landing above, so the unit may be removed only
    // now.
    comrade->delete_enemy();
    showChild(*a, "fire", false);
    showChild(*a, "Legs", true);  // on foot as the comrade was
    a->show();
    a->deathStatus = 0;
    appendEvent({{"a", "pa"}, {"i", sender}, {"z", *id}, {"s", a->position().x}, {"d", a->position().y}});
}

// Writes the carried amounts as bare numbers joined by commas, without their keys, so the order of
// the array is the format. A record with 4 soups and 0 of everything else gives
// "4,0,0,0,0,0,0,0,0".
std::string Network::mutualAidText(const NetJson& record) {
    static constexpr std::array<const char*, 9> kCarried{"ammoSoups",       "haveDiapers", "haveJewels",
                                                         "haveShoes",       "haveSmartphones",
                                                         "haveHoverboards", "haveCash",    "haveDiapers",
                                                         "haveFlatscreens"};
    std::string text;
    for (const char* key : kCarried) {
        if (!text.empty()) text += ',';
        text += std::to_string(rk::getInt(record, key));
    }
    return text;
}

void Network::requestMutualAid(int sender, const NetJson& m) {
    MainGame* g = level();
    const int index = find_client_index(sender);
    const auto id = netread::id(m, "i");
    if (!avatar(sender) || !g || index < 0) return;
    if (!id) return dropped("m_a", "bad NPC id");
    Enemy* npc = registeredUnit(*g, *id);
    if (!npc) return;
    if (npc->movementMode != 10) return dropped("m_a", "not a station");
    NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    // Has to be built before the loop below sets the carried amounts to 0, or the station and the
    // clients would be told of an empty hand-over.
    const std::string text = mutualAidText(r);
    static constexpr std::array<std::pair<const char*, const char*>, 8> kHandOver{{
        {"haveDiapers", "statsDiapers"},
        {"ammoSoups", "statsSoupsDelivered"},
        {"haveJewels", "statsJewels"},
        {"haveShoes", "statsShoes"},
        {"haveSmartphones", "statsSmartphones"},
        {"haveHoverboards", "statsHoverboards"},
        {"haveCash", "statsCash"},
        {"haveFlatscreens", "statsFlatscreens"},
    }};
    for (const auto& [carried, counter] : kHandOver) {
        // Moves the amount from carried to delivered: with 3 carried and 10 on the counter, the
        // counter becomes 13 and the carried amount 0. A second request right after adds nothing.
        r[counter] = rk::getInt(r, counter) + rk::getInt(r, carried);
        r[carried] = 0;
    }
    npc->doNetMutualAid(text);
    appendEvent({{"a", "ma"}, {"i", *id}, {"w", text}});
}

void Network::requestPush(int sender, const NetJson& m) {
    MainGame* g = level();
    RemoteAvatar* a = avatar(sender);
    if (!g || !a) return;
    // "i" may also be a text. One that names a player is sorted out before the id is read, so it
    // ends silently instead of being logged as a bad id.
    if (auto it = m.find("i"); it != m.end() && it->is_string() &&
                               it->get_ref<const std::string&>().find("Player_") != std::string::npos) {
        return;  // players are never pushed by a request
    }
    const auto id = netread::id(m, "i");
    if (!id) return dropped("p_o", "bad target id");
    if (*id == 1) return;
    const auto x = netread::real(m, "x"), y = netread::real(m, "y");
    if (!x || !y) return dropped("p_o", "bad push vector");
    Enemy* unit = registeredUnit(*g, *id);
    if (!unit) return;
    // A push comes from the sender's body (or vehicle) touching the unit.
    if (unit->position().distanceTo(a->position()) > kPushReach) {
        // The limit comes to 250 + 160 * 1.5 = 490 px between the two positions; a unit at exactly
        // 490 px is still pushed.
        return static_cast<void>(refuse(sender, "p_o", "the unit is out of the sender's reach"));
    }
    unit->pushBack(rk::Vec2{*x, *y});
}

void Network::requestDoor(int sender, const NetJson& m) {
    if (!avatar(sender)) return;
    const auto x = netread::real(m, "x"), y = netread::real(m, "y");
    const auto dx = netread::real(m, "a"), dy = netread::real(m, "b");
    if (!x || !y || !dx || !dy) return dropped("c_d", "missing door points");
    // The destination must be one of the level's own doors (it travels as whole numbers).
    const rk::Vec2 to{*dx, *dy};
    // The search stops at the first match, and the landing is then opened at this door's own
    // destination and size, not at the point from the message.
    const Door* known = nullptr;
    if (rk::Node2D* port = portal()) {
        for (std::size_t k = 0; k < port->childCount() && !known; ++k) {
            const auto* door = dynamic_cast<const Door*>(port->child(k));
            // The sent point may have lost its fraction, so each axis may differ by less than 1: a
            // door leading to x = 640.7 matches both 640 and 641, but not 642.
            if (door && std::abs(door->destination.x - to.x) < 1 && std::abs(door->destination.y - to.y) < 1) {
                known = door;
            }
        }
    }
    if (!known) return dropped("c_d", "no door of the level leads there");
    // The sender's reports may land at the destination.
    guard_->allowLanding(sender, known->destination,
                         known->destinationsize + MoveLimits::kSlack + MoveLimits::kMaxSpeed * MoveLimits::kLag,
                         kLandingLife);
    // One destination also starts a story scene, which runs on the host's own player; without one
    // the door still works as usual.
    if (*dx == 2800 && *dy == 2400) {
        if (Player* host = localPlayer()) host->story().startDarkCorvath(*host, 0);
    }
    relocateComrades(sender, {*x, *y}, {*dx, *dy});
    appendEvent({{"a", "cd"}, {"i", sender}, {"x", *dx}, {"y", *dy}});
}

void Network::requestBanner(int sender, const NetJson& m) {
    rk::Node2D* port = portal();
    const int index = find_client_index(sender);
    const auto id = netread::id(m, "i");
    if (!avatar(sender) || !port || index < 0) return;
    if (!id) return dropped("b_f", "bad drop point id");
    auto* drop = dynamic_cast<BannerDrop*>(port->findChild("Item_" + std::to_string(*id)));
    NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    // Both a drop point in the portal and a banner in the sender's record are needed; without
    // either, nothing is changed or sent.
    if (!drop || rk::getInt(r, "ammoBanners") <= 0) return;
    for (NetJson& b : lateJoin(LateJoinList::totalBanners)) {
        // Only an entry with this id and an "s" of 0 qualifies. One already set to 1, or lacking
        // "s", is passed over, so a second request for the same drop point costs no banner.
        if (netread::whole(b, "i") != *id || netread::whole(b, "s") != 0) continue;
        b["s"] = 1;
        r["statsActions"] = rk::getInt(r, "statsActions") + 1;
        r["ammoBanners"] = rk::getInt(r, "ammoBanners") - 1;
        drop->unfurl();
        appendEvent({{"a", "bf"}, {"w", sender}, {"i", *id}});
        // Leaves after the first match, so one request spends one banner even if the id were
        // listed twice.
        return;
    }
}

void Network::requestTag(int sender, const NetJson& m) {
    rk::Node2D* port = portal();
    const auto id = netread::id(m, "i");
    if (!avatar(sender) || !port) return;
    if (!id) return dropped("t_a", "bad tag id");
    // The id may be the number in the tag's name or its instance id. An object of another type
    // makes the cast null and ends the request on the next line, as does a tag that is already
    // complete.
    auto* tag = dynamic_cast<Tag*>(portalObject(*port, "Tag_", *id));
    if (!tag || tag->totalSpray >= Tag::kSprays) return;
    // A tag is sprayed with paint the sender's record holds.
    const int index = find_client_index(sender);
    // The index is tested first, since a sender without a record gives a negative one that must
    // not reach the list; such a sender is refused just like one without paint.
    if (index < 0 || rk::getInt(totalPlayers[static_cast<std::size_t>(index)], "ammoSpraypaint") <= 0) {
        return static_cast<void>(refuse(sender, "t_a", "no spray paint"));
    }
    tag->complete();  // shows the tag and raises the police alert at it
    appendEvent({{"a", "ta"}, {"i", std::to_string(*id)}, {"w", 1}});
    creditRecord(sender, "statsGraffiti");
}

}  // namespace game
