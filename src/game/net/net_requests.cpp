// The host's handling of client requests: throw poses, bricks, soups and molotovs, shots, hit reports and the spray
// arm. The sender is always the transport's peer id; fields outside their fixed sets drop the request. Throws,
// shots and megaphones need what the sender's record holds and keep to their weapon's cool-down; they start where
// the host holds the sender. A hit report names its attacker only where the host saw that attacker's throw or
// shot pass near the victim.
#include <algorithm>
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/io/json.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/net/net_guard.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/world/brick.h"
#include "game/world/tree.h"

namespace game {

namespace {

using netread::cut;

// The cool-downs of the player's weapons, in seconds: every throw, the mask gun and crossbow, the laser, the
// megaphone; and the bowls of one soup throw.
constexpr double kThrowCoolDown = 0.5;
constexpr double kGunCoolDown = 0.3;
constexpr double kLaserCoolDown = 0.12;
constexpr double kMegaphoneCoolDown = 2;
constexpr int kSoupBowls = 12;

constexpr std::array<std::string_view, 12> kHitKinds{"brick", "wclw", "mask",    "lasertag", "ps",     "wc",
                                                     "exla",  "explode", "stun", "punch",    "bullet", "car"};

bool knownHitKind(std::string_view k) {
    for (std::string_view h : kHitKinds) {
        if (h == k) return true;
    }
    return false;
}

void dropped(std::string_view code, std::string_view why) {
    rk::logLine("Dropped \"" + std::string(code) + "\": " + std::string(why));
}

// The attacker code of an announced attack: 1 for the host's player, else a client's peer id; 0 for anything
// else (enemies' throws, events that are no attack).
std::int64_t attackerOf(const NetJson& e, std::string_view a) {
    if (a == "tb" || a == "tm") {
        const auto i = netread::whole(e, "i");
        return i && *i < 0 ? -*i : 0;
    }
    const bool sprays = (a == "aa" && netread::whole(e, "o") == 1) || (a == "rt" && netread::whole(e, "t") == 8);
    if (a == "shoot" || a == "pv" || sprays) return netread::id(e, "i").value_or(0);
    return 0;
}

}  // namespace

bool Network::refuse(int sender, std::string_view code, std::string_view why) {
    PeerGuard* g = guard_->peer(sender);
    // A refusal of the same code within a second of the last one belongs to its burst.
    const bool quiet = g && g->refusedCode == code && guard_->now - g->refusedAt < 1;
    if (g) {
        g->refusedCode = std::string(code);
        g->refusedAt = guard_->now;
    }
    if (!quiet) {
        rk::logLine("Refused \"" + std::string(code) + "\" from Player_" + std::to_string(sender) + ": " +
                    std::string(why) + " (the rest of this burst is refused quietly)");
    }
    return false;
}

bool Network::withinRate(int sender, std::string_view code, double cost) {
    PeerGuard* g = guard_->peer(sender);
    if (!g) return true;
    if (g->weapon.take(guard_->now, cost)) return true;
    return refuse(sender, code, "faster than the weapon fires");
}

rk::Vec2 Network::startNearSender(const RemoteAvatar& a, rk::Vec2 reported) {
    const rk::Vec2 held = a.position();
    const rk::Vec2 d = reported - held;
    if (d.length() <= MoveLimits::kThrowReach) return reported;
    return held + d.normalized() * MoveLimits::kThrowReach;
}

void Network::noteAttack(const NetJson& e) {
    const std::string a = rk::getText(e, "a");
    const std::int64_t who = attackerOf(e, a);
    if (who == 0 || find_client_index(who) < 0) return;
    rk::Vec2 from;
    double aim = 0;
    if (who == 1) {
        const Player* me = localPlayer();
        if (!me) return;
        from = me->position();
        aim = me->gunRotation;
    } else if (const RemoteAvatar* av = avatar(who)) {
        from = av->position();
        aim = av->gunRotation;
    } else {
        return;
    }
    // A spray or hose reaches along its holder's aim.
    rk::Vec2 to = from + rk::fromAngleDegrees(aim) * NetGuard::kSprayRange;
    if (a == "tb" || a == "tm") {
        from = {netread::realOr(e, "x", from.x), netread::realOr(e, "y", from.y)};
        to = {netread::realOr(e, "q", from.x), netread::realOr(e, "w", from.y)};
    } else if (a == "shoot") {
        from = {netread::realOr(e, "x", from.x), netread::realOr(e, "y", from.y)};
        to = from + rk::fromAngleDegrees(netread::realOr(e, "z", 0)) * NetGuard::kShotRange;
    } else if (a == "pv") {
        to = from + rk::fromAngleDegrees(netread::realOr(e, "l", 0)) *
                        std::clamp(netread::realOr(e, "md", 0), 0.0, NetGuard::kShotRange);
    }
    guard_->noteAttack(who, from, to);
}

void Network::hostRequest(int sender, std::string_view code, const NetJson& m) {
    if (hostItemRequest(sender, code, m) || hostFlagChatRequest(sender, code, m) || hostStoryRequest(sender, code, m)) {
        return;
    }
    if (code == "a_t") return requestThrowPose(sender, m);
    if (code == "t_b") return requestThrow(sender, m, false);
    if (code == "t_m") return requestThrow(sender, m, true);
    if (code == "c_s") return requestShot(sender, m);
    if (code == "g_s") return requestHit(sender, m);
    if (code == "a_a") return requestArm(sender, m);
    if (code == "a_o") return requestArmOut(sender, m);
    if (code == "h_c") return requestCarHit(sender, m);
    if (code == "tr_a") {
        // A client's blast sets a tree of the level on fire; the tree queues "tra" itself.
        const auto id = netread::id(m, "i");
        rk::Node2D* port = portal();
        if (netread::whole(m, "w") != 2) return dropped(code, "not a tree blast");
        if (!id) return dropped(code, "bad tree id");
        if (auto* tree = port ? dynamic_cast<Tree*>(port->findChild("Tree_" + std::to_string(*id))) : nullptr) {
            rk::logLine("Received tree explode signal from client..." + tree->name());
            tree->explode();
        }
        return;
    }
    if (code == "d_m") return requestMegaphone(sender);
    if (code == "server_info" || code == "server_send_position" || code == "server_assign_team" ||
        code == "player_list" || code == "rs") {
        return dropped(code, "a host-to-client code at the host");
    }
    rk::logLine("Ignored the request \"" + netread::plainText(code, 24) + "\"");
}

void Network::requestThrowPose(int sender, const NetJson& m) {
    RemoteAvatar* a = avatar(sender);
    if (!a) return;
    const auto w = netread::wholeIn(m, "w", 1, 2);
    const auto s = m.contains("s") ? netread::wholeIn(m, "s", 0, 4) : std::optional<std::int64_t>(0);
    if (!w || !s) return dropped("a_t", "pose or object out of range");
    NetJson e = {{"a", "at"}, {"i", sender}, {"w", *w}, {"s", *s}};
    if (*s == 3) {
        if (auto z = netread::id(m, "z")) e["z"] = *z;
        if (*w == 2) {
            e["h"] = netread::whole(m, "h").value_or(0);
            e["j"] = netread::whole(m, "j").value_or(0);
        }
    }
    throwPose(*a, static_cast<int>(*w), static_cast<int>(*s), netread::id(m, "z"),
              {static_cast<double>(netread::wholeIn(m, "h", -1000000, 1000000).value_or(0)),
               static_cast<double>(netread::wholeIn(m, "j", -1000000, 1000000).value_or(0))});
    appendEvent(e);
}

// "t_b" (brick, soup, flower bomb) and "t_m" (molotov): the host books the throw on the sender's record, replays
// it with the sender as the thrower and announces it. A throw needs its ammunition and the throws' cool-down of
// 0.5 s; the twelve bowls of one soup throw take one soup. It starts where the host holds the thrower.
void Network::requestThrow(int sender, const NetJson& m, bool molotov) {
    const char* code = molotov ? "t_m" : "t_b";
    RemoteAvatar* a = avatar(sender);
    rk::Node2D* port = portal();
    MainGame* g = level();
    const int index = find_client_index(sender);
    if (!a || !port || !g || index < 0) return;
    const auto x = netread::real(m, "x"), y = netread::real(m, "y");
    const auto q = netread::real(m, "q"), w = netread::real(m, "w");
    if (!x || !y || !q || !w) return dropped(code, "missing points");
    const std::int64_t v = !molotov && m.contains("v") ? netread::wholeIn(m, "v", 1, 2).value_or(-1) : 0;
    if (v < 0) return dropped(code, "unknown variant");
    NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    const char* ammo = molotov ? "ammoMolotov" : v == 1 ? "ammoSoups" : v == 2 ? "ammoFlowers" : "ammoBricks";
    const char* what = molotov ? "molotovs" : v == 1 ? "soups" : v == 2 ? "flower bombs" : "bricks";
    PeerGuard* guard = guard_->peer(sender);
    const bool nextBowl = v == 1 && guard && guard->soupBowlsLeft > 0;
    if (nextBowl) {
        --guard->soupBowlsLeft;
    } else {
        if (v != 1 && guard) guard->soupBowlsLeft = 0;
        if (rk::getInt(r, ammo) <= 0) {
            refuse(sender, code,
                   std::string(molotov ? "XXX" : "XXXXXXXXXXXXXXXXXX") + " Client " + rk::getText(r, "name") +
                       " is throwing " + what + " but has no ammo?");
            return;
        }
        if (!withinRate(sender, code, kThrowCoolDown)) return;
        r[ammo] = rk::getInt(r, ammo) - 1;
        if (v == 1 && guard) guard->soupBowlsLeft = kSoupBowls - 1;
    }
    const rk::Vec2 from = startNearSender(*a, {*x, *y});
    rk::Vec2 to{*q, *w};
    if (to.distanceTo(from) > MoveLimits::kThrowRange) to = from + (to - from).normalized() * MoveLimits::kThrowRange;
    std::unique_ptr<Brick> b = g->library().get(molotov ? "Molotov" : "Brick").instanceAs<Brick>();
    if (!b) b = std::make_unique<Brick>(molotov ? "molotov" : "brick");
    if (molotov || a->isThrowing != 0) a->playThrow();
    b->targetPosition = {to.x, to.y + 0.01};
    b->whatTeam = static_cast<int>(rk::getInt(r, "team"));
    b->whoThrew = -sender;
    b->setPosition(from);
    b->objectType = molotov ? "molotov" : v == 1 ? "soup" : v == 2 ? "flowerbomb" : "brick";
    NetJson e = {{"a", molotov ? "tm" : "tb"}, {"x", cut(from.x)}, {"y", cut(from.y)}, {"q", cut(to.x)},
                 {"w", cut(to.y)}, {"i", -sender}};
    if (v != 0) e["v"] = v;
    appendEvent(e);
    if (Brick* added = port->addChild(std::move(b))) added->addCollisionExceptionWith(a);
}

// "c_s": a mask or a crossbow volley, by the weapon the sender's reports say it holds; the crossbow only when
// its record has one. The mask gun fires each 0.3 s, as a laser each 0.12 s; the crossbow each 0.3 s.
void Network::requestShot(int sender, const NetJson& m) {
    RemoteAvatar* a = avatar(sender);
    rk::Node2D* port = portal();
    MainGame* g = level();
    const int index = find_client_index(sender);
    if (!a || !port || !g || index < 0) return;
    const auto x = netread::real(m, "x"), y = netread::real(m, "y"), z = netread::real(m, "z");
    if (!x || !y || !z) return dropped("c_s", "missing origin or angle");
    if (a->weaponEquipped != 1 && a->weaponEquipped != 2) return;
    const bool cross = a->weaponEquipped == 2;
    if (cross && rk::getInt(totalPlayers[static_cast<std::size_t>(index)], "ammoCrossbow") <= 0) {
        refuse(sender, "c_s", "no crossbow");
        return;
    }
    const bool laser = connectionGameMode == 2 || g->whatLevel == 16;
    if (!withinRate(sender, "c_s", cross || !laser ? kGunCoolDown : kLaserCoolDown)) return;
    const rk::Vec2 from = startNearSender(*a, {*x, *y});
    if (cross) {
        addCrossbowMask(from.x, from.y, *z, *a);
    } else {
        addMask(from.x, from.y, *z, *a);
    }
    appendEvent({{"a", "shoot"}, {"w", cross ? "cross" : "mask"}, {"x", cut(from.x)}, {"y", cut(from.y)},
                 {"z", cut(*z)}, {"i", sender}});
}

// "d_m": the sender's megaphone calls its comrades, one megaphone each 2 s.
void Network::requestMegaphone(int sender) {
    RemoteAvatar* a = avatar(sender);
    const int k = find_client_index(sender);
    if (!a || k < 0) return;
    NetJson& r = totalPlayers[static_cast<std::size_t>(k)];
    if (rk::getInt(r, "ammoMegaphones") <= 0) {
        refuse(sender, "d_m", "XXX Client " + rk::getText(r, "name") + " is using megaphones but has no ammo?");
        return;
    }
    if (!withinRate(sender, "d_m", kMegaphoneCoolDown)) return;
    r["ammoMegaphones"] = rk::getInt(r, "ammoMegaphones") - 1;
    a->doNetMegaphone();
}

void Network::requestHit(int sender, const NetJson& m) {
    RemoteAvatar* a = avatar(sender);
    MainGame* g = level();
    rk::Node2D* port = portal();
    if (!a || !g || !port) return;
    const std::string kind = rk::getText(m, "bw");
    if (!knownHitKind(kind)) return dropped("g_s", "unknown hit kind");
    const std::string_view hitKind = kind == "ps" ? std::string_view("pepperspray") : std::string_view(kind);
    const rk::Vec2 push{netread::realOr(m, "x", 0), netread::realOr(m, "y", 0)};
    const auto u = netread::whole(m, "u");

    // The target: the host's own player, an avatar by peer id, or a registered unit by instance id.
    auto it = m.find("i");
    if (it == m.end()) return dropped("g_s", "no target");
    std::optional<std::int64_t> target;
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        if (text.rfind("Player_", 0) == 0) {
            target = netread::id(NetJson{{"v", text.substr(7)}}, "v");
            if (!target) return dropped("g_s", "bad player target");
        }
    }
    if (!target) target = netread::id(m, "i");
    if (!target) return dropped("g_s", "bad target");

    if (*target == 1) {
        if (auto* host = dynamic_cast<PlayerHittable*>(localPlayer()); host && connectionHeadless == 0) {
            host->gotHit(hitKind, HitSource{nullptr, -1}, push, sender);
        }
        return;
    }
    if (find_client_index(*target) >= 0) {
        RemoteAvatar* victim = avatar(*target);
        if (!victim) return;
        AttackerCode by = 0;
        if (*target == sender) {
            // A hit on the sender's own player names its attacker only as the host or another player, and only
            // one whose recent throw or shot passed near it.
            if (u && (*u == 1 || (*u != sender && find_client_index(*u) >= 0))) {
                if (guard_->couldHaveHit(*u, victim->position())) {
                    by = *u;
                } else {
                    rk::logLine("A hit report of Player_" + std::to_string(sender) + " names Player_" +
                                std::to_string(*u) + ", whose attacks passed nowhere near: no credit");
                }
            }
        } else if (u) {
            by = sender;
        }
        victim->gotShot(hitKind, push, by);
        return;
    }
    if (*target < 0 || !g->registry.contains(static_cast<InstanceId>(*target))) return;
    auto* unit = dynamic_cast<Shootable*>(rk::instanceFromId(static_cast<std::uint64_t>(*target)));
    if (!unit || dynamic_cast<RemoteAvatar*>(unit)) return;
    unit->gotShot(hitKind, push, u ? sender : 0);
}

void Network::requestCarHit(int sender, const NetJson& m) {
    rk::Node2D* port = portal();
    const auto id = netread::id(m, "i");
    const std::string kind = rk::getText(m, "b");
    if (!port || !id) return dropped("h_c", "no car id");
    if (!knownHitKind(kind) && kind != "molotov" && kind != "flowerbomb") return dropped("h_c", "unknown hit kind");
    auto* car = dynamic_cast<VehicleShootable*>(port->findChild("Car_" + std::to_string(*id)));
    if (!car) return;
    car->gotShot(kind, true, sender);
    // One credit per car, and only for a car the host has that burnt.
    if (netread::whole(m, "d") != 1 || !(car->vehicleHealth() < 0)) return;
    const auto carId = static_cast<std::uint64_t>(*id);
    if (std::find(creditedCars_.begin(), creditedCars_.end(), carId) != creditedCars_.end()) return;
    creditedCars_.push_back(carId);
    creditRecord(sender, car->isVostrelVehicle() ? "statsVostrelCarsTorched" : "statsNonVostrelCarsTorched");
}

void Network::requestArm(int sender, const NetJson& m) {
    RemoteAvatar* a = avatar(sender);
    if (!a) return;
    const auto o = netread::wholeIn(m, "o", 0, 1);
    if (!o) return dropped("a_a", "bad switch");
    if (*o == 0) {
        a->isSpraying = false;
        a->showSprayArm(false);
        appendArmDown(sender);
        return;
    }
    const auto w = netread::whole(m, "w");
    if (!w || (*w != 7 && *w != 10)) return dropped("a_a", "weapon out of range");
    // The arm sprays only what the sender's record holds.
    const int index = find_client_index(sender);
    const bool stocked = index >= 0 && rk::getInt(totalPlayers[static_cast<std::size_t>(index)],
                                                  *w == 7 ? "ammoMace" : "ammoSpraypaint") > 0;
    a->weaponEquipped = static_cast<int>(*w);
    if (*w == 7) a->hasMace = !m.contains("g") && stocked;
    if (*w == 10) a->hasSpray = !m.contains("g") && stocked;
    a->isSpraying = true;
    a->showSprayArm(true);
    appendEvent({{"a", "aa"}, {"i", sender}, {"o", 1}, {"w", a->weaponEquipped}});
}

void Network::requestArmOut(int sender, const NetJson& m) {
    RemoteAvatar* a = avatar(sender);
    if (!a) return;
    const auto w = netread::whole(m, "w");
    if (!w || (*w != 7 && *w != 10)) return dropped("a_o", "weapon out of range");
    if (*w == 7) a->hasMace = false;
    if (*w == 10) a->hasSpray = false;
    appendEvent({{"a", "ao"}, {"i", sender}, {"w", *w}});
}

}  // namespace game
