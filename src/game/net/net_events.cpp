// The host's event batches and their application on clients: the queues, the skip rule, thrown objects replayed
// from events, comrades changing sides, replicas created and removed, and the match-end codes.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/level/main_game.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/world/brick.h"
#include "game/world/bullet.h"
#include "game/world/tear_gas.h"
#include "game/world/vehicle_prop.h"

namespace game {

namespace {

// Events whose thrower or actor field names the receiving client itself, which already showed them.
bool skippedBy(std::string_view code, const NetJson& e, std::int64_t me) {
    auto field = [&](const char* key) { return netread::whole(e, key); };
    // In these throw codes a player stands as a negative number and a replica as a positive one.
    // For client 12 an "i" of -12 is its own throw, while 12 would be a replica with that id. The
    // codes further down carry the plain peer id.
    if (code == "wb") return field("w") == -me;
    if (code == "tb" || code == "tm" || code == "tw") return field("i") == -me;
    if (code == "at" || code == "shoot" || code == "aa" || code == "ao" || code == "pa" || code == "cd") {
        return field("i") == me;
    }
    if (code == "hc" || code == "bh" || code == "pf" || code == "ta") return field("w") == me;
    return false;
}

}  // namespace

// Queues an event for the next batch to the clients. Off the host it does nothing, so game code
// may call it without checking the connection type first.
void Network::appendEvent(const NetJson& event) {
    if (connectionType != 1) return;
    noteAttack(event);
    server_flush.push_back(event);
}

// Sends an event at once to the remote members of one team, as a batch of one, so clients read it
// through the same s_flush path. It bypasses server_flush and can therefore arrive ahead of events
// queued earlier. The host's own record is passed over.
void Network::sendToTeam(std::int64_t team, const NetJson& event) {
    if (connectionType != 1) return;
    for (const NetJson& other : totalPlayers) {
        const auto peer = netread::whole(other, "id");
        if (peer && *peer != rk::EnetTransport::kHostId && netread::whole(other, "team") == team) {
            sendTo(*peer, kFlush, NetJson::array({event}));
        }
    }
}

// Queues the event that lowers a player's arm, but never in a batch that already holds an "aa" for
// that player. If peer 5 raised the arm in this batch, the lowering waits for the next one;
// otherwise clients would apply both in one go and the raised arm would not be seen.
void Network::appendArmDown(std::int64_t peerId) {
    if (connectionType != 1) return;
    const NetJson down = {{"a", "aa"}, {"i", peerId}, {"o", 0}};
    for (const NetJson& e : server_flush) {
        if (rk::getText(e, "a") == "aa" && rk::getInt(e, "i") == peerId) {
            server_flush_next.push_back(down);
            return;
        }
    }
    server_flush.push_back(down);
}

// Sends the queued events to the clients as one array, in the order they were added, then makes
// the held-back events the start of the next batch. An empty queue still goes out, as an empty
// array.
void Network::server_send_flush() {
    NetJson batch = NetJson::array();
    for (NetJson& e : server_flush) batch.push_back(std::move(e));
    sendTo(rk::EnetTransport::kAllPeers, kFlush, batch);
    server_flush.clear();
    if (!server_flush_next.empty()) {
        server_flush = std::move(server_flush_next);
        // A moved-from container has no promised content, so it is cleared before it is filled
        // again.
        server_flush_next.clear();
    }
}

// Entry point for batches on a client. Only the host's batches are accepted, and without a level
// the batch is discarded rather than kept for later.
void Network::s_flush(int sender, std::string_view text) {
    if (connectionType != 2 || sender != rk::EnetTransport::kHostId) {
        rk::logLine("Dropped a batch from a peer that is not the host");
        return;
    }
    if (!level()) return;
    auto batch = netread::array(text, "s_flush");
    if (!batch) return;
    for (const NetJson& e : *batch) {
        // A malformed entry costs only itself; the rest of the batch is still applied. These two
        // tests also guarantee the string "a" that applyEvent reads without checking.
        if (!e.is_object()) continue;
        auto it = e.find("a");
        if (it == e.end() || !it->is_string()) continue;
        if (skippedBy(it->get_ref<const std::string&>(), e, myNetworkID)) continue;
        applyEvent(e);
    }
}

// Applies one event on the client. The caller must have made sure that "a" exists and is a string,
// since it is dereferenced here at once.
void Network::applyEvent(const NetJson& e) {
    const std::string& code = e.find("a")->get_ref<const std::string&>();
    rk::Node2D* port = portal();
    MainGame* g = level();
    if (!port || !g) return;
    // The handlers are asked in turn and the first one that returns true ends the matter. Codes
    // that none of them claims fall through to the branches below, and a code unknown there too is
    // ignored.
    if (applyPlayerEvent(code, e) || applyVehicleEvent(code, e) || applyWorldEvent(code, e) || applyMatchEvent(code, e) ||
        applyReplicaEvent(code, e)) {
        return;
    }

    if (code == "tb" || code == "tm") {
        const auto x = netread::real(e, "x"), y = netread::real(e, "y");
        const auto q = netread::real(e, "q"), w = netread::real(e, "w");
        // "x" and "y" are where the object starts, "q" and "w" where it is aimed. Without all four
        // there is no path to replay.
        if (!x || !y || !q || !w) {
            rk::logLine("Dropped a throw event without its points");
            return;
        }
        const bool molotov = code == "tm";
        std::unique_ptr<Brick> b = g->library().get(molotov ? "Molotov" : "Brick").instanceAs<Brick>();
        // Without a usable scene in the library a plain Brick built in code takes its place, so
        // the throw still happens.
        if (!b) b = std::make_unique<Brick>(molotov ? "molotov" : "brick");
        const auto who = netread::whole(e, "i");
        rk::Node2D* thrower = nullptr;
        // The sign tells who threw: 7 is the replica named "7", -7 the avatar of peer 7. With 0, a
        // missing field or a thrower that is not present here, the object still flies but has no
        // thrower to pass through.
        if (who && *who > 0) {
            if (auto* r = dynamic_cast<RemoteReplica*>(port->findChild(std::to_string(*who)))) {
                b->whatTeam = r->team;
                thrower = r;
            }
        } else if (who && *who <= -1) {
            if (RemoteAvatar* a = avatar(-*who)) {
                // A brick swings the arm only while the avatar holds one up; a molotov always.
                auto* held = dynamic_cast<rk::CanvasItem*>(a->findChild("SupportImage"));
                if (molotov || (held && held->visible())) {
                    // The arm is turned toward the target before the throw animation starts.
                    a->calcAngle(rk::angleDegrees(rk::Vec2{*q, *w} - a->position()));
                    a->playThrow();
                }
                b->whatTeam = a->team;
                thrower = a;
            }
        }
        Player* me = localPlayer();
        const std::int64_t variant = netread::whole(e, "v").value_or(0);
        b->targetPosition = {*q, *w + 0.01};
        b->objectType = molotov ? "molotov" : variant == 1 ? "soup" : variant == 2 ? "flowerbomb" : "brick";
        b->whoThrew = who.value_or(0);
        b->setPosition({*x, *y});
        // The node now belongs to the portal node, so the code goes on with the returned pointer;
        // b is empty from here on.
        Brick* added = port->addChild(std::move(b));
        if (!added) return;
        // Only a replica gets this look; an avatar has already played its throw above, and a null
        // thrower simply fails the cast.
        if (auto* r = dynamic_cast<RemoteReplica*>(thrower)) r->throwingLook();
        if (thrower) added->addCollisionExceptionWith(thrower);
        // Objects from the local player's own team pass through that player. The test needs
        // whatTeam, which was filled from the thrower above.
        if (me && me->team == added->whatTeam) added->addCollisionExceptionWith(me);
        return;
    }
    if (code == "bt" || code == "ts" || code == "tt" || code == "es") {
        const auto thrower = netread::id(e, "i");
        // Replicas are children named by their decimal id. These four codes all need the replica,
        // so an event for one that is not present is dropped silently.
        auto* r = thrower ? dynamic_cast<RemoteReplica*>(port->findChild(std::to_string(*thrower))) : nullptr;
        if (!r) return;
        if (code == "es") {
            const auto z = netread::real(e, "z");
            if (!z) return;
            std::unique_ptr<Bullet> b = g->library().get("Bullet").instanceAs<Bullet>();
            if (!b) {
                rk::logError("The scene library has no bullet scene Bullet");
                return;
            }
            r->showShot(*z);
            const bool agent = r->enemyType == 35;
            const rk::Vec2 d = rk::fromAngleDegrees(*z);
            // Enemy type 35 fires twice as fast as the others, 1400 against 700, and gets its own
            // picture and tint below.
            b->theDirection = d * (agent ? 1400 : 700);
            b->setRotationDegrees(*z);
            b->whoShot = static_cast<AttackerCode>(r->instanceId());
            // The bullet starts 50 units from the shooter's centre, along the line of fire.
            b->setPosition(r->position() + d * 50);
            if (agent) {
                if (rk::Sprite* look = b->stillPicture()) {
                    look->setTexture("Graphics/laser copy.png");
                    look->setScale({1, 0.5});
                }
                b->setModulate({1, 7, 1, 1});
            }
            b->addCollisionExceptionWith(r);
            // A rider's shot passes the car it rides and the car's other riders.
            if (auto* car = r->isRiding != 0 ? dynamic_cast<Car*>(rk::instanceFromId(r->isRiding)) : nullptr) {
                b->addCollisionExceptionWith(car);
                // Rider slots holding 0 are empty and are passed over, as are riders that no
                // longer exist.
                for (std::uint64_t rider : car->riders) {
                    if (rk::Node* n = rider != 0 ? rk::instanceFromId(rider) : nullptr) b->addCollisionExceptionWith(n);
                }
            }
            port->addChild(std::move(b));
            return;
        }
        const auto q = netread::real(e, "q"), w = netread::real(e, "w");
        if (!q || !w) return;
        if (code == "tt") {
            // The canister takes the host's id, so that a player who picks it up and throws it finds it.
            std::unique_ptr<Teargas> c = g->library().get("Teargas").instanceAs<Teargas>();
            if (!c) {
                rk::logError("The scene library has no tear-gas scene Teargas");
                return;
            }
            // Target and start are cut to whole numbers toward zero: 12.9 becomes 12 and -3.7
            // becomes -3.
            c->targetPosition = {std::trunc(*q), std::trunc(*w + 0.01)};
            c->objectType = "teargas";
            c->whoThrew = -1;
            c->originalThrower = r->instanceId();
            c->setID = netread::id(e, "z").value_or(-1);
            // An event without a start point lets the canister begin at the replica's own
            // position.
            c->setPosition({std::trunc(netread::realOr(e, "x", r->position().x)),
                            std::trunc(netread::realOr(e, "y", r->position().y))});
            c->addCollisionExceptionWith(r);
            port->addChild(std::move(c));
            r->throwingLook();
            return;
        }
        // "bt" is a bottle, thrown from the replica's present position with its target left uncut.
        // "ts" is the stun brick, which like the canister takes whole coordinates, an optional
        // start point and the id sent by the host, or -1 without one.
        const bool bottle = code == "bt";
        std::unique_ptr<Brick> b = g->library().get(bottle ? "Bottle" : "Brick").instanceAs<Brick>();
        if (!b) b = std::make_unique<Brick>(bottle ? "bottle" : "brick");
        b->objectType = bottle ? "bottle" : "stun";
        if (bottle) {
            b->targetPosition = {*q, *w + 0.01};
            b->setPosition(r->position());
        } else {
            b->targetPosition = {std::trunc(*q), std::trunc(*w + 0.01)};
            b->whoThrew = -1;
            b->setID = netread::id(e, "z").value_or(-1);
            b->setPosition({std::trunc(netread::realOr(e, "x", r->position().x)),
                            std::trunc(netread::realOr(e, "y", r->position().y))});
        }
        if (Brick* added = port->addChild(std::move(b))) added->addCollisionExceptionWith(r);
        if (code == "ts") r->throwingLook();
        return;
    }
    if (code == "at" || code == "aa" || code == "ao" || code == "shoot") {
        // For these codes "i" is a player's peer id, not a replica. An event for a player with no
        // avatar here is dropped.
        const auto peer = netread::id(e, "i");
        RemoteAvatar* a = peer ? avatar(*peer) : nullptr;
        if (!a) return;
        if (code == "at") {
            const auto w = netread::wholeIn(e, "w", 1, 2);
            // A missing "s" counts as 0, but one that is present and outside 0 to 4 leaves the
            // optional empty and drops the whole event.
            const auto s = e.contains("s") ? netread::wholeIn(e, "s", 0, 4) : std::optional<std::int64_t>(0);
            if (!w || !s) {
                rk::logLine("Dropped a throw pose out of range");
                return;
            }
            // The two coordinates are less strict than the pose: a missing one, or one beyond a
            // million either way, becomes 0 and the pose still shows.
            throwPose(*a, static_cast<int>(*w), static_cast<int>(*s), netread::id(e, "z"),
                      {static_cast<double>(netread::wholeIn(e, "h", -1000000, 1000000).value_or(0)),
                       static_cast<double>(netread::wholeIn(e, "j", -1000000, 1000000).value_or(0))});
        } else if (code == "aa") {
            const bool on = netread::whole(e, "o").value_or(0) != 0;
            // The weapon changes only while the arm goes up, and only to 7 or 10. The lowering
            // event queued by appendArmDown carries no "w", so it leaves the weapon as it was.
            if (const auto w = netread::whole(e, "w"); on && (w == 7 || w == 10)) {
                a->weaponEquipped = static_cast<int>(*w);
            }
            a->isSpraying = on;
            a->showSprayArm(on);
        } else if (code == "ao") {
            const auto w = netread::whole(e, "w");
            if (w == 7) a->hasMace = false;
            if (w == 10) a->hasSpray = false;
        } else if (const auto z = netread::real(e, "z")) {
            const auto x = netread::real(e, "x"), y = netread::real(e, "y");
            const std::string kind = rk::getText(e, "w");
            if (!x || !y || (kind != "mask" && kind != "cross")) {
                rk::logLine("Dropped a shot event without its origin or weapon");
                return;
            }
            // The gun turns the short way across 180 degrees within the 0.05 s before the shot shows.
            const double g = a->gunRotation;
            // With the gun at 170 and the shot at -170 the target becomes 190, a turn of 20
            // degrees; turning straight to -170 would sweep 340 the wrong way round.
            a->startGunSweep(g > 90 && *z < -90 ? *z + 360 : g < -90 && *z > 90 ? *z - 360 : *z, 6.667 * 3.0);
            a->calcAngle(a->gunRotation);
            // The earlier test let only "mask" and "cross" through, so the else branch is the
            // crossbow.
            if (kind == "mask") {
                addMask(*x, *y, *z, *a);
            } else {
                addCrossbowMask(*x, *y, *z, *a);
            }
            if (connectionGameMode == 2) {
                if (auto* flash = dynamic_cast<rk::AnimatedSprite*>(a->findChild("LaserFlash"))) {
                    rk::Color c = flash->modulate();
                    c.a = 1;
                    flash->setModulate(c);
                    flash->setAnimation("1");
                    // The flash sits 110 units from the avatar along the shot, so its offset is
                    // worked out anew for each one.
                    flash->setOffset(rk::fromAngleDegrees(*z) * 110);
                    flash->show();
                    flash->play();
                }
            }
        }
        return;
    }
    if (code == "ce") {
        ReplicaRecord r;
        const auto id = netread::id(e, "i");
        const auto t = netread::whole(e, "t");
        // Only the id and the type are required. The other fields fall back to 0 when they are
        // missing or unreadable.
        if (!id || *id < 0 || !t) return;
        r.id = static_cast<std::uint64_t>(*id);
        r.t = static_cast<int>(*t);
        r.s = static_cast<int>(netread::whole(e, "s").value_or(0));
        r.x = netread::realOr(e, "x", 0);
        r.y = netread::realOr(e, "y", 0);
        r.k = static_cast<int>(netread::whole(e, "k").value_or(0));
        r.p = static_cast<int>(netread::whole(e, "p").value_or(0));
        r.h = static_cast<int>(netread::whole(e, "h").value_or(0));
        r.q = static_cast<int>(netread::whole(e, "q").value_or(0));
        r.v = static_cast<int>(netread::whole(e, "v").value_or(0));
        r.n = netread::realOr(e, "n", 0);
        r.sk = static_cast<int>(netread::whole(e, "sk").value_or(0));
        r.r = static_cast<int>(netread::whole(e, "r").value_or(0));
        r.ii = static_cast<int>(netread::whole(e, "ii").value_or(0));
        r.m = static_cast<int>(netread::whole(e, "m").value_or(0));
        r.zo = static_cast<int>(netread::whole(e, "zo").value_or(0));
        // Not sent as a field of its own: it follows from the type.
        r.ts = r.t == 55 ? 1 : 0;
        // Only the presence of "iss" counts; its value is not read.
        r.iss = e.contains("iss") ? -11 : 0;
        r.hu = static_cast<int>(netread::whole(e, "hu").value_or(0));
        client_create_enemy(r);
        return;
    }
    // Removes replicas, named either as a list in the string "x", with ids parted by bars, or as a
    // single id in "i". The list wins when both are there.
    if (code == "dp") {
        std::vector<std::string> names;
        if (auto it = e.find("x"); it != e.end() && it->is_string()) {
            const std::string& list = it->get_ref<const std::string&>();
            std::size_t from = 0;
            // For "12|15" the pieces are 12 and 15; from then stands one past the end and the loop
            // stops. The cap counts accepted ids, so unreadable pieces do not use it up.
            while (from <= list.size() && names.size() < netread::kMaxIdList) {
                const std::size_t bar = std::min(list.find('|', from), list.size());
                const NetJson piece = list.substr(from, bar - from);
                // The piece is read as an id and written out again, so the name looked up has the
                // plain decimal form the replicas are named by.
                if (auto v = netread::id(NetJson{{"v", piece}}, "v")) names.push_back(std::to_string(*v));
                from = bar + 1;
            }
        } else if (auto v = netread::id(e, "i")) {
            names.push_back(std::to_string(*v));
        }
        for (const std::string& n : names) {
            if (auto* r = dynamic_cast<RemoteReplica*>(port->findChild(n))) r->delete_enemy();
        }
        return;
    }
}

}  // namespace game
