// Deaths and respawns of remote players on the host: the comrade taken over, the respawn point, dropped flags and
// the inventory thrown out; and comrades taken along through a door.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/loader/main_game_loader.h"
#include "game/net/net_parts.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/net/vehicle_wrecks.h"
#include "game/player/player.h"
#include "game/world/team_flag.h"
#include "game/world/world_links.h"

namespace game {

namespace {

rk::Vec2 jitter40(rk::RandomSource& rnd) {
    return {static_cast<double>(rk::roundDraw(rnd, -40, 40)), static_cast<double>(rk::roundDraw(rnd, -40, 40))};
}
rk::Vec2 jitter80(rk::RandomSource& rnd) { return {rk::randReal(rnd, -80, 80), rk::randReal(rnd, -80, 80)}; }

bool inside(rk::Vec2 p, double x0, double x1, double y0, double y1) { return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1; }

// Reads a story slot of the host's player; without a player the slot counts as 0, so the story
// branches below are skipped.
int slot(const Player* p, int k) { return p ? static_cast<int>(p->storyCompleted[static_cast<std::size_t>(k)].value) : 0; }

}  // namespace

// Picks the nearest living, active comrade to take over for the dead player and returns its
// instance id, or -1 when none qualifies. It also changes the chosen one: rope, movement mode and
// banner are settled here, so call it only when the takeover will follow.
std::int64_t Network::findComrade(RemoteAvatar& theplayer) {
    MainGame* g = level();
    if (!g) return -1;
    // The square of 500 units. The comparison below is strict, so a comrade offset by 300 and 400,
    // exactly 500 away, is not taken.
    double best = 250000;
    Enemy* chosen = nullptr;
    for (const RegistryEntry& e : g->registry.entries()) {
        if (e.enemyType != -1 && e.enemyType != -2) continue;
        auto* c = asEnemy(rk::instanceFromId(e.id));
        if (!c || c->movementMode == 10 || c->movementMode == -1 || !c->enemyNPCActivated || c->isAppearing != 0 ||
            c->deathStatus != 0 || c->name().find("Player_") != std::string::npos) {
            continue;
        }
        if (c->triangle() && c->triangle()->visible()) continue;
        // In mode 0 teams are not compared; in the other modes a comrade must be of the dead
        // player's team.
        if (connectionGameMode != 0 && c->team != theplayer.team) continue;
        const double d = c->position().distanceSquaredTo(theplayer.position());
        if (d < best) best = d, chosen = c;
    }
    if (!chosen) return -1;
    const int mode = chosen->movementMode;
    // The rope is let go while the mode is still 13; the next block overwrites it with -1 and
    // turns the comrade to the avatar.
    if (mode == 13) chosen->unattachRope();
    if (mode == 13 || mode == 14) {
        chosen->movementMode = -1;
        chosen->theTarget = rk::NodeRef<rk::Node2D>(&theplayer);
        chosen->enemyTargetting = -1;
        chosen->targetType = TargetType::Player;
    }
    if (chosen->holdingBanner == 1) chosen->bannerFall();
    return static_cast<std::int64_t>(chosen->instanceId());
}

// Chooses where a dead player comes back. The order of the tests carries the rules: mode 2 goes by
// team on whatever level, level 6 has its own rules for the other modes, and only then do the
// remaining modes and levels count.
rk::Vec2 Network::respawnPoint(int team, rk::Vec2 p) {
    rk::RandomSource& rnd = rk::randomOf(*this);
    MainGame* g = level();
    const Player* host = localPlayer();
    const int lvl = g ? g->whatLevel : 0;
    // The clamp keeps the index within 0 to 10 whatever the callers below draw.
    auto start = [&](std::int64_t k) { return startPoint(static_cast<int>(std::clamp<std::int64_t>(k, 0, 10))); };
    const int mode = connectionGameMode;
    if (mode == 2) return start(std::clamp(team, 1, 4)) + jitter40(rnd);
    if (lvl == 6 && mode != 0) return start(rk::roundDraw(rnd, 1, 4)) + jitter40(rnd);
    if (lvl == 6) {
        // The borders are exclusive and the rectangles do not overlap. A death at 1000, 5000 lies
        // in the first one and leads back to the area around 4376, 9520.
        if (inside(p, 512, 1664, 4680, 5904) || inside(p, 2392, 5616, 6816, 10096)) {
            return rk::Vec2{4376, 9520} + jitter80(rnd);
        }
        if (inside(p, 344, 2352, 5936, 9568)) return rk::Vec2{928, 8600} + jitter80(rnd);
        if (slot(host, 13) == 1) return rk::Vec2{970, 8500} + jitter80(rnd);
        if (slot(host, 5) == 1) return rk::Vec2{8000, 8250} + jitter80(rnd);
        // Without a host player the fire counts as being at -1500, so start points beyond x = -950
        // qualify.
        const double fireX = host ? host->fireX : -1500;
        const rk::Vec2* best = nullptr;
        for (const rk::Vec2& f : fireStartPoints) {
            // Only points more than 550 ahead of the fire count, and among them the one nearest to
            // the death. With the fire at 1000, a point at x = 1500 is refused and one at 1600 may
            // be used. If none is left, the fixed point 8000, 8250 serves.
            if (f.x > fireX + 550 && (!best || f.distanceSquaredTo(p) < best->distanceSquaredTo(p))) best = &f;
        }
        return (best ? *best : rk::Vec2{8000, 8250}) + jitter40(rnd);
    }
    if (mode == 1 || mode == 3) return start(rk::roundDraw(rnd, 1, lvl == 13 ? 7 : lvl == 10 ? 6 : 4)) + jitter40(rnd);
    if (lvl == 8 && slot(host, 14) == 1) return rk::Vec2{2800, 2400} + jitter40(rnd);
    if (lvl == 13 || lvl == 10) return start(rk::roundDraw(rnd, 1, 7)) + jitter40(rnd);
    if (lvl == 12) return start(rk::roundDraw(rnd, 1, 4)) + jitter40(rnd);
    // The level's own start position; with no level or no such position the player comes back
    // around the origin.
    return (g && g->startPosition ? *g->startPosition : rk::Vec2{}) + jitter40(rnd);
}

// Carries out a remote player's death on the host: hides the avatar, hands it a comrade or a timed
// respawn, drops the flags it carried, throws out its inventory and clears the record. Clients
// follow through the events queued on the way.
void Network::playerDied(RemoteAvatar& a) {
    if (connectionType != 1) return;
    // The peer id is the part of the node name after the first underscore: "Player_12" gives 12.
    // If it cannot be read, the index becomes -1 and the death is ignored below.
    const auto peer = netread::id(NetJson{{"v", a.name().substr(a.name().find('_') + 1)}}, "v");
    const int index = peer ? find_client_index(*peer) : -1;
    MainGame* g = level();
    Player* host = localPlayer();
    if (g && g->whatLevel == 11 && host) {
        // The level's hold-out is earned again: its pending completion timer goes.
        host->storyCompleted[31].setValue(0);
        if (rk::Node* holdout = host->storyHandles[2].get()) holdout->queueFree();
    }
    // A repeated report for an avatar already dead ends here, so flags and items are not dropped
    // twice and the respawn timer is not started again.
    if (a.deathStatus != 0 || index < 0 || !g) return;
    const std::int64_t P = *peer;
    const std::int64_t comrade = findComrade(a);
    NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    r["health"] = 100;
    a.setVisible(false);
    if (a.isHidden == 1) a._on_MaskTimer_timeout();
    // The wreck is made from isCart, so this must run before the field is reset a few lines down.
    if (rk::Node2D* port = portal()) leaveDriverWreck(*g, *port, a, a.isCart);
    netparts::setShown(a.findChild("Cart"), false);
    r["isCart"] = 0;
    a.isCart = 0;
    netparts::setShown(a.findChild("Legs"), false);
    a.deathStatus = 1;
    // 0 stands for no comrade, while findComrade reports that as -1.
    a.takeoverComrade = comrade >= 0 ? static_cast<std::uint64_t>(comrade) : 0;

    if (comrade >= 0) {
        // The "pd" event has two forms: "w" names the comrade that is taken over, while "x" and
        // "y" in the other branch give the respawn point.
        appendEvent({{"a", "pd"}, {"i", P}, {"w", comrade}});
        if (auto* c = asEnemy(rk::instanceFromId(static_cast<std::uint64_t>(comrade)))) c->becomePlayer();
    } else {
        const rk::Vec2 at = respawnPoint(a.team, a.position());
        appendEvent({{"a", "pd"}, {"i", P}, {"x", at.x}, {"y", at.y}});
        // Its end shows the avatar at `at` again, alive and on foot, and sends its player the world again.
        a.respawnAt = at;
        if (auto* respawn = dynamic_cast<rk::Timer*>(a.findChild("RespawnTimer"))) {
            respawn->start(5);
        } else {
            rk::logError(a.name() + " has no RespawnTimer: it will not come back");
        }
    }
    // Team numbers start at 1, so slot 0 is passed over.
    for (std::size_t t = 1; t < a.carryingFlag.size(); ++t) {
        if (a.carryingFlag[t] == 0) continue;
        a.carryingFlag[t] = 0;
        appendEvent({{"a", "fd"}, {"i", t}});
        showMessage(std::string(teamName[t]) + " flag dropped!", true);
        // The flag lies where its carrier fell, free for anyone to take or return.
        rk::Node2D* port = portal();
        if (auto* flag = port ? dynamic_cast<Trophy*>(port->findChild("Trophy_" + std::to_string(t))) : nullptr) {
            flag->carriedBy = 0;
            flag->dropTimer = 0;
            // Taking the flag made the host and the carrier pass through it. Both exceptions must
            // go, or neither could touch the flag lying on the ground.
            if (host) host->removeCollisionExceptionWith(flag);
            a.removeCollisionExceptionWith(flag);
            if (flag->picture()) flag->picture()->setAnimation("dead");
        }
    }

    auto above = [&](const char* key) { return rk::getInt(r, key) > 0; };
    // The kinds are gathered from the record while it still holds the inventory, so this must
    // precede the clearing at the end. One item falls per kind whatever the count: five molotovs
    // leave a single pickup.
    std::vector<std::string> dropped;
    if (above("ammoMolotov")) dropped.push_back("molotov");
    if (rk::getBool(r, "hasWendal")) {
        r["hasWendal"] = false;
        dropped.push_back("mittens");
    }
    if (rk::getInt(r, "haveGasmask") == 1) dropped.push_back("gasmask");
    if (above("ammoBricks")) dropped.push_back("bricks");
    if (above("ammoMace")) dropped.push_back("mace");
    if (above("ammoCrossbow")) dropped.push_back("triplecrossbow");
    if (above("ammoSpraypaint")) dropped.push_back("spraypaint");
    if (above("ammoMegaphones")) dropped.push_back("megaphone");
    if (above("ammoSoups")) dropped.push_back("soup");
    if (above("ammoAntifaShields")) {
        const auto kind = rk::getInt(r, "ammoAntifaShields");
        // This field holds a kind as well as possession: 2 is the cop shield, 3 the legion shield
        // and other positive values the antifa shield.
        dropped.push_back(kind == 2 ? "copshield" : kind == 3 ? "legionshield" : "antifashield");
    }
    rk::Node2D* port = portal();
    for (const std::string& kind : dropped) {
        if (!g->library().has("Item")) {
            rk::logLine("Player_" + std::to_string(P) + " dropped " + kind + " with no pickup scene to show it");
            continue;
        }
        std::unique_ptr<rk::Node> node = g->library().get("Item").instance();
        auto* item = dynamic_cast<rk::Node2D*>(node.get());
        // Leaving the loop here also frees the new node, since the unique_ptr still owns it.
        if (!item || !port) break;
        item->setName("Item_" + std::to_string(item->instanceId()));
        item->setPosition(a.position());
        // Drawn once and used both for the local toss and for the event, so clients get the same
        // direction as the host.
        const double angle = rk::randReal(rk::randomOf(*this), 0, 360);
        if (auto* toss = dynamic_cast<TossSetup*>(item)) {
            toss->setToss(kind, 0.2 + rk::randReal(rk::randomOf(*this), -0.1, 0.1), 0.3, angle);
        } else {
            rk::logLine("Player_" + std::to_string(P) + " dropped " + kind + " but the pickup scene takes no kind");
            break;
        }
        appendEvent({{"a", "ci"}, {"i", item->instanceId()}, {"t", kind}, {"x", netread::cut(a.position().x)},
                     {"y", netread::cut(a.position().y)}, {"d", angle}});
        // Ownership passes to the portal node here, so name, position and toss are set beforehand
        // and item is not used afterwards.
        port->addChildNodeDeferred(std::move(node));
    }
    r["haveGasmask"] = 0;
    // Banners and flowers are cleared along with the rest although no pickup is thrown for them.
    for (const char* key : {"ammoBanners", "ammoMace", "ammoMolotov", "ammoBricks", "ammoFlowers", "ammoSoups",
                            "ammoMegaphones", "ammoSpraypaint", "ammoAntifaShields", "ammoCrossbow"}) {
        r[key] = 0;
    }
    r["hasDisk"] = false;
}

// Moves the living comrades led by player id from around pos to around des. Those 300 units or
// more from pos (90000 is the square) stay behind, and the others are spread over a square
// reaching 60 units to each side of des.
void Network::relocateComrades(std::int64_t id, rk::Vec2 pos, rk::Vec2 des) {
    rk::RandomSource& rnd = rk::randomOf(*this);
    MainGame* g = level();
    if (!g) return;
    for (const RegistryEntry& e : g->registry.entries()) {
        if (e.enemyType != -1 && e.enemyType != -2) continue;
        auto* c = asEnemy(rk::instanceFromId(e.id));
        if (!c || c->teamleader != id || c->deathStatus != 0 || c->position().distanceSquaredTo(pos) >= 90000) continue;
        // Set together with the jump in position, for each comrade that is moved.
        c->forceRefresh = 1;
        c->setPosition({rk::randReal(rnd, des.x - 60, des.x + 60), rk::randReal(rnd, des.y - 60, des.y + 60)});
    }
}

}  // namespace game
