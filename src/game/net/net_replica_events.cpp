// Client events of enemy replicas, bosses and the airstrike: deaths, zombies, comrades' teams, mutual aid, speech,
// banner health, the dog, drones and cameras, the legion, the ripper, the bosses' actions and the bomber. Each
// replica is found by the host's id; a missing one makes its event do nothing.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/airstrike.h"
#include "game/level/main_game.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/player/player.h"
#include "game/replicas/enemy_replica.h"
#include "game/story/level_story.h"
#include "game/world/tree.h"

namespace game {

namespace {

// Applies one event from the host to the replicas on this client. applyReplicaEvent first checks
// that the code is one of its own, then that a level and its portal exist, and then runs the
// branch for that code. Branches that find their target in another way, or check more fields
// first, stand before the shared lookup of "i"; the branches after it can rely on a replica. The
// result tells only whether the code belongs here, so an event that was dropped for a bad field or
// a missing replica also returns true.
constexpr std::int64_t kMaxSprayPuffs = 20;  // the host sends at most this many

// The "dx" steps that clear windingUp call this too, so an offset on the body sprite does not
// outlast the wind-up.
void centreBody(EnemyReplica& r) {
    if (r.bodySprite()) r.bodySprite()->setOffset({0, 0});
}

// A missing or non-numeric coordinate counts as 0, so the caller always gets a point and cannot
// tell that one was absent. Use wholeIn where a missing coordinate must stop the event.
rk::Vec2 wholePoint(const NetJson& e, std::string_view kx, std::string_view ky) {
    return {static_cast<double>(netread::whole(e, kx).value_or(0)), static_cast<double>(netread::whole(e, ky).value_or(0))};
}

}  // namespace

bool Network::applyReplicaEvent(std::string_view code, const NetJson& e) {
    static constexpr std::string_view kCodes[] = {"die", "zm", "ct", "ma", "tx", "bh", "dx", "da", "la",
                                                  "rp",  "gg", "go", "ba", "tr", "db", "bo", "mg", "ep"};
    // A new code needs an entry in this list as well as a branch below. Listed without a branch,
    // it would be accepted and do nothing.
    if (std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes)) return false;
    MainGame* g = level();
    rk::Node2D* port = portal();
    if (!g || !port) return true;
    Player* me = localPlayer();
    // Replicas are children of the portal named with the host's id in decimal. A child of another
    // class fails the cast and counts as missing.
    const auto replicaNamed = [&](std::string_view key) -> EnemyReplica* {
        const auto id = netread::id(e, key);
        return id ? dynamic_cast<EnemyReplica*>(port->findChild(std::to_string(*id))) : nullptr;
    };
    // Takes an instance id of this client, not the host's id. The object may have been freed,
    // queued for deletion or moved since the id was stored, so each of these is checked before it
    // is used.
    const auto held = [&](std::int64_t id) -> EnemyReplica* {
        if (id <= 0) return nullptr;
        auto* r = dynamic_cast<EnemyReplica*>(rk::instanceFromId(static_cast<std::uint64_t>(id)));
        return r && !r->isQueuedForDeletion() && r->parent() == port ? r : nullptr;
    };

    if (code == "ep") {
        // A pepper-spray burst: the replica stands at the host's point and puffs until it moves off it.
        EnemyReplica* r = replicaNamed("i");
        const auto x = netread::wholeIn(e, "x", -1000000, 1000000), y = netread::wholeIn(e, "y", -1000000, 1000000);
        // Without both coordinates the event is dropped, since a default of 0 would throw the
        // replica to the origin.
        if (!r || !x || !y) return true;
        // A count of 500 becomes 20, and a negative or missing one becomes 0.
        r->weaponAmmo = static_cast<int>(std::clamp<std::int64_t>(netread::whole(e, "m").value_or(0), 0, kMaxSprayPuffs));
        r->weaponPosition = {static_cast<double>(*x), static_cast<double>(*y)};
        r->setPosition(r->weaponPosition);
        // Any speed left from the last update would carry the replica off the point just stored in
        // weaponPosition.
        r->velocity = {};
        return true;
    }
    if (code == "bo") {
        auto* light = dynamic_cast<EnemySwoop*>(g->swoop.get());
        if (!light) return true;
        const auto w = netread::whole(e, "w");
        if (w == 1) {
            // In this event "i" is the second point's y, not a replica's id, which is one reason
            // why the branch stands before the shared lookup.
            light->replaySweep(wholePoint(e, "x", "y"), wholePoint(e, "h", "i"));
        } else if (w == 2) {
            // Between 3 and 10 bombs whatever arrives; a missing count gives 3.
            const auto bombs = std::clamp<std::int64_t>(netread::whole(e, "m").value_or(3), 3, 10);
            light->replayStrike(static_cast<int>(bombs), wholePoint(e, "x", "y"),
                                static_cast<int>(netread::whole(e, "f").value_or(0)));
        }
        return true;
    }
    if (code == "mg") {
        auto it = e.find("w");
        if (it == e.end()) return true;
        // A single id may arrive as a JSON number; dump turns it into the same text as a list with
        // one part.
        const std::string list = it->is_string() ? it->get<std::string>() : it->dump();
        std::size_t from = 0, seen = 0;
        // Unusable parts count towards the limit too. For "12,15" the parts start at 0 and 3;
        // after the last one from is 6, past the size of 5, and the loop ends.
        while (from <= list.size() && seen++ < netread::kMaxIdList) {
            const std::size_t comma = std::min(list.find(',', from), list.size());
            // The part is wrapped in a small object so that it passes the same digits-only check
            // as any other id; an empty part gives nothing.
            const auto id = netread::id(NetJson{{"v", list.substr(from, comma - from)}}, "v");
            from = comma + 1;
            if (auto* r = id ? dynamic_cast<EnemyReplica*>(port->findChild(std::to_string(*id))) : nullptr) {
                r->startAnonMask();
            }
        }
        return true;
    }
    if (code == "ba" || code == "tr") {
        // The message does not name the boss. client_create_enemy stored its local instance id
        // when it built a replica of type 15, 50 or 61.
        EnemyReplica* boss = held(theBoss());
        if (!boss) return true;
        const auto t = netread::whole(e, "t");
        if (code == "ba") {
            if (t == 0) boss->growBig();
            if (t == 1) boss->shrinkAway();
        } else if (!e.contains("t")) {
            // Only a missing "t" shakes the boss; one that is present but not 0 does nothing.
            boss->startShake();
        } else if (t == 0) {
            boss->vostrelHurt();
        }
        return true;
    }
    if (code == "db") {
        const auto t = netread::whole(e, "t");
        if (t == 2) {
            // corvath holds the local instance id of the replica built from a record of type 61.
            if (EnemyReplica* dark = held(g->corvath)) dark->summonFlash();
        } else if (t == 3) {
            LevelStory::of(*g).startDarkCorvath();
        }
        return true;
    }

    EnemyReplica* r = replicaNamed("i");
    if (!r) return true;
    if (code == "die") {
        const bool comrade = r->enemyType == -1 || r->enemyType == -2;
        // In game mode 0 each comrade's death is announced; in other modes only one of the local
        // player's own team.
        if (comrade && (connectionGameMode == 0 || (me && me->team == r->team)) && g->feed) {
            g->feed->add("text", "COMRADE DOWN!");
        }
        if (r->enemyType == 17 && me) me->storyCompleted[13].setValue(2);
        const std::string b = netread::plainText(rk::getText(e, "b"), 16);
        if (b == "mask") {
            r->die("mask");
        } else if (b == "explode") {
            // Set before die, so that the health is already far below zero while the death is
            // handled.
            r->enemyHealth = -600;
            r->die("explode");
        } else {
            r->die();
        }
        return true;
    }
    if (code == "zm") {
        r->startZombification();
        return true;
    }
    if (code == "ct") {
        const auto t = netread::wholeIn(e, "t", 0, 16);
        if (!t) return true;
        // Team 0 undoes what joining a team did: the tint goes back to white, the triangle returns
        // and the local player collides with the replica again.
        if (*t == 0) {
            r->team = 0;
            r->setModulate({1, 1, 1, 1});
            r->enemyNPCActivated = false;
            r->showTriangle();
            if (me) me->removeCollisionExceptionWith(r);
        } else {
            r->team = static_cast<int>(*t);
            r->changeNetColor(r->team);
            r->enemyNPCActivated = true;
            r->hideTriangle();
            // The local player walks through comrades of its team, and through those of any team
            // in game mode 0.
            if (me && (me->team == r->team || connectionGameMode == 0)) me->addCollisionExceptionWith(r);
        }
        return true;
    }
    if (code == "ma") {
        // Text over 64 bytes drops the event; it is not cut to fit.
        if (auto it = e.find("w"); it != e.end() && it->is_string() && it->get_ref<const std::string&>().size() <= 64) {
            r->doNetMutualAid(it->get_ref<const std::string&>());
        }
        return true;
    }
    if (code == "tx") {
        // Updates keep timeLeft above zero, so a replica that has had none for a while stays
        // silent. Type 15 may speak regardless.
        if (r->timeLeft <= 0 && r->enemyType != 15) return true;
        auto it = e.find("t");
        if (it == e.end() || !it->is_string()) return true;
        const std::string text = netread::plainText(it->get_ref<const std::string&>());
        if (r->enemyType == 15 && text == "Q!") playSound("tharvelyell1");
        if (r->enemyType == 15 && text == "FREEEDOM!!!") playSound("tharvelyell3");
        r->newTextBox(text);
        return true;
    }
    if (code == "bh") {
        // A health value outside the range is ignored rather than clamped.
        if (const auto health = netread::wholeIn(e, "e", -100000, 100000)) {
            r->gotShot("brickreal", {}, 0, static_cast<double>(*health));
        }
        return true;
    }
    if (code == "dx") {
        if (r->enemyType != 58) return true;
        switch (netread::whole(e, "t").value_or(0)) {
            case 1:
                r->windingUp = 1;
                r->windupTime = 0;
                break;
            case 3:
                r->windingUp = 0;
                centreBody(*r);
                // The target is unsigned, so a negative id would wrap to a huge one; it becomes 0,
                // the value that case 6 uses to clear the target.
                r->biteTarget = static_cast<std::uint64_t>(std::max<std::int64_t>(0, netread::id(e, "w").value_or(0)));
                break;
            case 4:
                r->windingUp = 0;
                r->attacking = 0;
                r->calcAngle(r->lastDeg);
                centreBody(*r);
                break;
            case 6:
                // Unlike case 4, this also lets go of the bite target.
                r->biteTarget = 0;
                r->attacking = 0;
                r->windingUp = 0;
                r->calcAngle(r->lastDeg);
                centreBody(*r);
                break;
            default: break;
        }
        return true;
    }
    if (code == "da") {
        const auto t = netread::whole(e, "t");
        if (t == 1 || t == 2) {
            r->setCameraAlert(t == 1);
        } else if (t == 3) {
            playSoundOnScreen("laser", r->position());
            LevelStory::of(*g).startZap();
            // If the named target is not found, the zap ends at the replica's own place.
            rk::Vec2 target = r->position();
            const std::string w = netread::plainText(rk::getText(e, "w"), 32);
            // The target comes in three forms. "Player_7" gives peer 7, which is the local player
            // when that is its own id and an avatar otherwise; "Player" alone is the host's
            // avatar; bare digits name a child of the portal.
            const std::string peer = w.starts_with("Player_") ? w.substr(7) : std::string();
            const auto peerId = netread::id(NetJson{{"v", peer}}, "v");
            if (peerId && *peerId == myNetworkID && me) {
                target = me->position();
            } else if (w == "Player") {
                if (RemoteAvatar* host = avatar(1)) target = host->position();
            } else if (peerId) {
                if (RemoteAvatar* a = avatar(*peerId)) target = a->position();
            } else if (const auto id = netread::id(NetJson{{"v", w}}, "v")) {
                if (auto* n = dynamic_cast<rk::Node2D*>(port->findChild(std::to_string(*id)))) target = n->position();
            }
            r->zapTo(target);
        }
        return true;
    }
    if (code == "la") {
        const auto t = netread::whole(e, "t");
        if (t == 1 && r->enemyType == 57) {
            r->stabState = 1;
            // An angle beyond two full turns is replaced by 0, not brought to the limit.
            r->throwAngle = static_cast<double>(netread::wholeIn(e, "r", -720, 720).value_or(0));
            playSoundOnScreen("legion_stab" + std::to_string(rk::roundDraw(rk::randomOf(*this), 1, 9)), r->position());
            r->calcAngle(r->throwAngle);
        } else if (t == 2 && r->enemyType == 56) {
            r->stabAngle = static_cast<double>(netread::wholeIn(e, "l", -720, 720).value_or(0));
            r->stabState = 1;
            r->calcAngle(r->stabAngle);
        } else if (t == 3 && (r->enemyType == 56 || r->enemyType == 57)) {
            r->stabState = 0;
            // Type 56 keeps its angle in stabAngle and type 57 in throwAngle; the reference picks
            // the field that the start of the action wrote.
            double& angle = r->enemyType == 56 ? r->stabAngle : r->throwAngle;
            angle = static_cast<double>(netread::wholeIn(e, "l", -720, 720).value_or(0));
            r->calcAngle(angle);
        }
        return true;
    }
    if (code == "rp") {
        if (r->enemyType != 59) return true;
        const auto w = netread::whole(e, "w");
        if (w == 1) {
            const auto treeId = netread::id(e, "e");
            if (auto* tree = treeId ? dynamic_cast<Tree*>(port->findChild("Tree_" + std::to_string(*treeId))) : nullptr) {
                // The sign depends on the side: a tree to the right of the replica gets -1, any
                // other 1.
                tree->startCut(tree->position().x > r->position().x ? -1 : 1);
                // Remembered because the stop event does not name the tree. The replica's own cut
                // starts below even when no tree was found.
                r->cutTree = tree->instanceId();
            }
            r->startCut(netread::whole(e, "f") == -90 ? -90 : 90);
        } else if (w == 2) {
            // The tree may be gone by now; the cast then gives null and only the replica stops.
            if (auto* tree = dynamic_cast<Tree*>(rk::instanceFromId(r->cutTree))) tree->stopCut();
            r->stopCut();
        }
        return true;
    }
    if (code == "gg") {
        r->dropGlasses();
        return true;
    }
    if (code == "go") {
        const std::string w = netread::plainText(rk::getText(e, "w"), 32);
        rk::Node2D* target = nullptr;
        // Any text with "Player" in it means the host's avatar, and otherwise a numeric id picks
        // one. When no avatar is found the point in "x" and "y" is used.
        if (w.find("Player") != std::string::npos) {
            target = avatar(1);
        } else if (const auto id = netread::id(e, "w")) {
            target = avatar(*id);
        }
        r->targetPosition = target ? target->position() : wholePoint(e, "x", "y");
        r->targetStatus = 1;
        return true;
    }
    return true;
}

}  // namespace game
