// The player's upkeep routines: comrade portals, prisoner releases, the megaphone, item respawns, the two-player
// watchdog and the riot truck's engine loop.
#include "game/player/player_upkeep.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/net/network.h"
#include "game/player/player.h"
#include "game/shell/real_main.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Runs the player's timed and called routines that put comrades and pickups into the level above
// it. A comrade is built by makeComrade(), set up while still owned locally, moved into the portal
// node and entered in the level's registry by instance id; a host also sends a "ce" event with
// that id. Progress between timeouts is kept in the Player, as with totalSpawned, and in the
// MainGame, as with its portals and respawnItems. Without a MainGame above the player, or without
// its portal node, nothing is spawned.
constexpr int kPrisonersPerRelease = 10;
constexpr int kMegaphoneComrades = 8;
constexpr double kMegaphoneReach = 600;
constexpr rk::Color kPortalFlash{1, 4, 1, 1};

// Skin 1, 2 or 3 with chances 1/4, 1/2, 1/4.
int drawSkin(rk::RandomSource& rnd) { return static_cast<int>(rk::roundDraw(rnd, 1, 3)); }

// Cuts toward zero, so 12.7 gives 12 and -12.7 gives -12; network events carry positions in this
// form.
std::int64_t whole(double v) { return static_cast<std::int64_t>(std::trunc(v)); }

// A fresh comrade from the level's prepared NPC scene, named and typed; null when the level has none.
std::unique_ptr<Enemy> makeComrade(MainGame& g, int type) {
    std::unique_ptr<rk::Node> node = g.scenes().npcResource0.instance();
    auto* unit = dynamic_cast<Enemy*>(node.get());
    if (!unit) {
        rk::logLine("No comrade scene in this level");
        return nullptr;
    }
    // Ownership moves to the typed pointer only after the cast has succeeded; on the failed path
    // above, node still frees the object.
    node.release();
    std::unique_ptr<Enemy> comrade(unit);
    comrade->enemyType = type;
    // The instance id keeps the names apart, and the "NPC" prefix is what contacts go by to
    // recognise a comrade.
    comrade->setName("NPC_" + std::to_string(comrade->instanceId()));
    return comrade;
}

void showFlash(MainGame& g, rk::Vec2 at, rk::Color tint) {
    // The flash is decoration: a level without the scene goes on without one.
    if (!g.library().has("Flash")) return;
    std::unique_ptr<rk::Node> node = g.library().get("Flash").instance();
    auto* flash = dynamic_cast<rk::Node2D*>(node.get());
    if (!flash || !g.portal()) return;
    flash->setPosition(at);
    flash->setModulate(tint);
    g.portal()->addChildNodeDeferred(std::move(node));
}

// The host's player records: the network node's above a shell, else what the enemies' links report.
std::vector<PlayerRecordView> hostRecords(MainGame& g) {
    std::vector<PlayerRecordView> out;
    // With a shell above the level, the network node's list is used even when it is empty; the
    // enemies' links are asked only when there is no shell.
    if (auto* root = dynamic_cast<REALMain*>(g.parent())) {
        for (const NetJson& r : root->network().totalPlayers) {
            out.push_back({rk::getInt(r, "id"), Network::recordPosition(r), static_cast<int>(rk::getInt(r, "team")),
                           false});
        }
        return out;
    }
    const std::span<const PlayerRecordView> linked = g.enemyLinks().playerRecords();
    return {linked.begin(), linked.end()};
}

}  // namespace

// Uses the stream's default format of six significant digits without trailing zeros: 0 prints as
// "0", 1.5 as "1.5" and 0.1234567 as "0.123457".
std::string consoleNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// ---------------------------------------------------------------------------------------------------------
// Portals.

void _on_PortalTimer_timeout(Player& p) {
    // One timeout adds at most one comrade to each portal, so a portal with several free slots
    // fills up over several timeouts.
    rk::RandomSource& rnd = levelRandom(p);
    MainGame* g = MainGame::above(p);
    if (!g || !g->portal()) return;
    const bool ctf = p.network().connectionGameMode() == 2;
    for (std::size_t k = 0; k < g->portals.size(); ++k) {
        Portal& portal = g->portals[k];
        const std::optional<std::size_t> slot = portal.freeSlot();
        if (!slot) continue;
        ++g->enemyCounter;
        const int type = rk::randChance(rnd, 0.25) ? -2 : -1;
        std::unique_ptr<Enemy> c = makeComrade(*g, type);
        // Leaves the whole loop, because the other portals would ask for the same missing scene.
        if (!c) return;
        c->movementMode = c->oldMovementMode = 3;
        c->pathIndexOld = "POST";
        c->isAntifa = rk::randChance(rnd, 1.0 / 3);
        c->whichPortal = static_cast<int>(k);
        const rk::Vec2 at = portal.position + rk::Vec2{rk::randReal(rnd, -60, 60), rk::randReal(rnd, -60, 60)};
        c->setPosition(at);
        // A portal with a team in game mode 2 makes guards that are active from the start. Other
        // comrades wait inactive under a triangle.
        const bool guards = ctf && portal.team != 0;
        if (guards) {
            c->team = portal.team;
            // Guards of the player's own team must not block the player's way.
            if (portal.team == p.team) c->addCollisionExceptionWith(&p);
            c->enemyNPCActivated = true;
            // On level 7 a guard of team 2 gets "GUARD2"; on other levels guards get "PACE".
            c->pathIndexOld = g->whatLevel == 7 ? "GUARD" + std::to_string(portal.team) : "PACE";
        } else {
            c->enemyNPCActivated = false;
            c->showTriangle();
        }
        c->clientSkin = drawSkin(rnd);
        // Together with the draw of 1/3 above, this makes half of them antifa: 1/3 + 2/3 * 1/4 =
        // 1/2.
        if (c->clientSkin == 3) c->isAntifa = true;
        c->talkText.clear();
        c->objMapID = -1;
        showFlash(*g, at, kPortalFlash);
        // Read before the move below, which leaves c empty; the registry and the event still need
        // these values.
        const std::uint64_t id = c->instanceId();
        const int skin = c->clientSkin;
        const int team = c->team;
        // When the add is refused, the slot stays free and neither registry nor network hears of
        // the comrade, so a later timeout can try again.
        if (!g->portal()->addChildNodeDeferred(std::move(c))) continue;
        g->registry.add(id, type, 200 + g->enemyCounter);
        // The id marks the slot as taken; the level view's crossOutPortalUnit() passes such an id
        // to portals.release().
        portal.ids[*slot] = static_cast<std::int64_t>(id);
        if (p.connectionType == kHost) {
            // "s" holds the team for guards and -1 for others; "h" is 1 for those that still wait
            // to be activated.
            p.network().appendEvent(Json{{"a", "ce"},
                                         {"t", type},
                                         {"s", guards ? team : -1},
                                         {"i", id},
                                         {"x", whole(at.x)},
                                         {"y", whole(at.y)},
                                         {"k", skin},
                                         {"h", guards ? 0 : 1}});
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Prisoners.

void startPrisonerRelease(Player& p, rk::Vec2 at, double seconds) {
    // Without the timer nothing is changed, not even the spawn point.
    rk::Timer* t = p.timer("SpawnTimer");
    if (!t) return;
    // A release started while one runs moves the point and goes on with the count.
    p.totalSpawnPoint = at;
    // One-shot, because each timeout starts the next wait itself: the first lasts the given
    // seconds, the later ones 0.2.
    t->setOneShot(true);
    t->start(seconds);
}

void _on_SpawnTimer_timeout(Player& p) {
    rk::RandomSource& rnd = levelRandom(p);
    rk::Timer* t = p.timer("SpawnTimer");
    // Each timeout releases one prisoner. The tenth still restarts the timer, and the eleventh
    // ends up here, where the count goes back to 0 for the next release.
    if (p.totalSpawned >= kPrisonersPerRelease) {
        p.totalSpawned = 0;
        if (t) t->stop();
        return;
    }
    MainGame* g = MainGame::above(p);
    if (!g || !g->portal()) return;
    const bool host = p.connectionType == kHost;
    std::vector<PlayerRecordView> records;
    if (host) {
        records = hostRecords(*g);
        // A host takes team and leader from a record, so with no records there is nobody for the
        // prisoner to follow.
        if (records.empty()) return;
    }
    ++g->enemyCounter;
    std::unique_ptr<Enemy> c = makeComrade(*g, -1);
    if (!c) return;
    c->isAppearing = 1;
    // Spreads the group up to 160 px to either side, and from 20 px above the point to 40 px below
    // it.
    const rk::Vec2 at = p.totalSpawnPoint + rk::Vec2{rk::randReal(rnd, -160, 160), rk::randReal(rnd, -20, 40)};
    c->setPosition(at);
    // Keeps the crowd from blocking the player it appears around.
    c->addCollisionExceptionWith(&p);
    c->movementMode = 5;
    // The rounded draw gives the first and last records half the weight of the others.
    const PlayerRecordView* leader = nullptr;
    if (host) {
        // With four records, last is 3 and the weights are 1/6, 1/3, 1/3 and 1/6. The clamp keeps
        // the index inside the list.
        const auto last = static_cast<std::int64_t>(records.size()) - 1;
        const auto k = rk::roundDraw(rnd, 0, static_cast<double>(last));
        leader = &records[static_cast<std::size_t>(std::clamp<std::int64_t>(k, 0, last))];
        c->team = leader->team;
        c->teamleader = leader->id;
        c->clientSkin = drawSkin(rnd);
    }
    const std::uint64_t id = c->instanceId();
    const int skin = c->clientSkin;
    // Added at once rather than deferred, since the text boxes below need the comrade in the tree;
    // added is the pointer to use once c has been moved from.
    Enemy* added = g->portal()->addChild(std::move(c));
    // leader points into records, which must stay unchanged until this event is built.
    if (leader) {
        p.network().appendEvent(Json{{"a", "ce"},
                                     {"t", -1},
                                     {"s", leader->team},
                                     {"i", id},
                                     {"x", whole(at.x)},
                                     {"y", whole(at.y)},
                                     {"k", skin},
                                     {"p", 1}});
    }
    g->registry.add(id, -1, 200 + g->enemyCounter);
    ++p.totalSpawned;
    if (p.totalSpawned == 3) added->newTextBox("We're free!!");
    if (p.totalSpawned == 9) added->newTextBox("Hell yea!!");
    if (t) t->start(0.2);
}

// ---------------------------------------------------------------------------------------------------------
// The megaphone.

void doMegaphone(Player& p) {
    // Sound, picture and ammunition are handled here for every kind of player; the comrades are
    // then made only where the player is not a client.
    if (p.ammoMegaphones <= 0) return;
    p.shell().playSound("megaphone");
    p.SupportImage->setAnimation("megaphone");
    p.SupportImage->setScale({1, 1});
    p.SupportImage->show();
    p.megaphoneTween->interpolate(
        &p, "megaphoneRotation", [&p](double v) { p.megaphoneRotation = v; }, 0, 100, 1, rk::Transition::Quad,
        rk::Ease::Out);
    // The swing takes 1 s and the picture stays until 1.3 s, which is before the GunTimer's 2 s
    // run out.
    p.megaphoneTween->interpolateCallback(&p, 1.3, "endMegaphone", [&p] { endMegaphone(p); });
    p.megaphoneTween->start();
    p.gunStatus = 1;
    p.GunTimer->start(2);
    // Counted down before updateAmmo(), so that the label shows the new number.
    --p.ammoMegaphones;
    p.updateAmmo();
    // A client only asks for the comrades. Making them here as well would give it units the host
    // does not know.
    if (p.connectionType == kClient) {
        p.network().client_send_request(Json{{"ac", "d_m"}});
        return;
    }
    MainGame* g = MainGame::above(p);
    if (!g || !g->portal()) return;
    const bool two = p.level().TwoPlayerMode() != 0;
    // The partner is the other of the two player nodes, and stays null outside two-player mode or
    // when that node is missing.
    Player* other = two ? (p.whichPlayer == 2 ? p.level().playernode() : p.level().playernode2()) : nullptr;
    // Never straight below the player (60 to 120 degrees, y downward).
    static constexpr double kArcs[4][2] = {{3, 60}, {120, 150}, {150, 240}, {240, 330}};
    for (int n = 0; n < kMegaphoneComrades; ++n) {
        ++g->enemyCounter;
        const int type = rk::randChance(levelRandom(p), 0.25) ? -2 : -1;
        std::unique_ptr<Enemy> c = makeComrade(*g, type);
        if (!c) return;
        c->isAppearing = 1;
        // Comrades called by a hidden player start hidden too, and are drawn at 0.3 opacity.
        if (p.isHidden == 1) {
            c->isHidden = 1;
            rk::Color m = c->modulate();
            m.a = 0.3;
            c->setModulate(m);
        }
        c->addCollisionExceptionWith(&p);
        // With two players the comrades pass through both, and take the colour and protectID of
        // the one who called them.
        if (two) {
            if (other) c->addCollisionExceptionWith(other);
            c->changeComradeColor(p.whichPlayer == 2 ? 2 : 1);
            c->protectID = p.whichPlayer == 2 ? 2 : 1;
        }
        // Eight comrades over four arcs put two in each: n = 0 and n = 4 both draw from 3 to 60
        // degrees. Straight up is 270, inside the last arc.
        const double* arc = kArcs[n % 4];
        const double angle = rk::randReal(levelRandom(p), arc[0], arc[1]);
        // All of them start exactly 600 px from the player, and only the angle varies.
        const rk::Vec2 at = p.position() + rk::fromAngleDegrees(angle) * kMegaphoneReach;
        c->setPosition(at);
        c->clientSkin = drawSkin(levelRandom(p));
        c->movementMode = 5;
        c->team = p.team;
        c->teamleader = 1;
        const std::uint64_t id = c->instanceId();
        const int skin = c->clientSkin;
        Enemy* added = g->portal()->addChild(std::move(c));
        if (p.connectionType == kHost) {
            added->changeNetColor(p.team);
            Json ce{{"a", "ce"}, {"t", type}, {"s", p.team}, {"i", id}, {"x", whole(at.x)}, {"y", whole(at.y)},
                    {"k", skin}, {"p", 1}};
            // Sent only for hidden comrades; the key is left out otherwise.
            if (p.isHidden == 1) ce["ii"] = 1;
            p.network().appendEvent(ce);
        }
        g->registry.add(id, type);
    }
}

void endMegaphone(Player& p) {
    // SupportImage is shared with the spray can and the thrown objects. If it shows something else
    // by the time the callback runs, it must be left alone.
    if (!p.SupportImage->visible() || p.SupportImage->animation() != "megaphone") return;
    p.SupportImage->hide();
    // Takes back the full scale and the turn that doMegaphone() gave the picture, so the next use
    // does not inherit them.
    p.SupportImage->setScale({0.5, 0.5});
    p.SupportImage->setPosition({});
    p.SupportImage->setRotationDegrees(0);
    p.megaphoneRotation = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Item respawn.

void _on_ItemRespawn_timeout(Player& p) {
    MainGame* g = MainGame::above(p);
    if (!g || !g->portal()) return;
    // By reference, because the new pickup's id has to be stored in the level's own list.
    for (RespawnItem& r : g->respawnItems) {
        // An id of 0 means nothing has been placed yet. An id that still finds an instance means
        // the pickup is still there, so it is not doubled.
        if (r.id != 0 && rk::instanceFromId(r.id)) continue;
        std::unique_ptr<rk::Node> node = g->scenes().itemResource0.instance();
        auto* item = dynamic_cast<rk::Node2D*>(node.get());
        if (!item) {
            rk::logLine("No pickup scene in this level; no " + r.itemtype + " comes back");
            return;
        }
        // A node that is not a LoadedProp is still placed, but without a type set here.
        if (auto* prop = dynamic_cast<LoadedProp*>(node.get())) prop->propFields().itemType = r.itemtype;
        const std::uint64_t id = item->instanceId();
        // Stored before the deferred add; the instance already exists, so a further timeout finds
        // it and skips this entry.
        r.id = id;
        item->setPosition(r.position);
        item->setName("Item_" + std::to_string(id));
        g->portal()->addChildNodeDeferred(std::move(node));
        // No flight field: the peers' copies rest where the host's does.
        if (p.connectionType == kHost) {
            const std::int64_t x = whole(r.position.x), y = whole(r.position.y);
            // The event and the item record must carry the same id and cut position, so that both
            // describe one pickup.
            p.network().appendEvent(Json{{"a", "ci"}, {"i", id}, {"t", r.itemtype}, {"x", x}, {"y", y}});
            p.network().addItemRecord(Json{{"j", "2"}, {"i", id}, {"x", x}, {"y", y}, {"t", r.itemtype}});
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Two players, vehicles.

void twoplayerSanityCheck(Player& p) {
    const std::pair<Player*, const char*> both[] = {{p.level().playernode(), "P1"}, {p.level().playernode2(), "P2"}};
    for (const auto& [who, label] : both) {
        // In a game for one the second entry may be null; living players are skipped as well.
        if (!who || who->isDead == 0) continue;
        rk::Timer* coffee = who->timer("TimerCoffee");
        if (!coffee) continue;
        const double left = coffee->isStopped() ? 0 : coffee->timeLeft();
        rk::logLine("Running sanity and " + std::string(label) + " is dead." + consoleNumber(left));
        // Started only when stopped, so a countdown already under way is neither cut short nor
        // prolonged.
        if (coffee->isStopped()) coffee->start(1);
    }
}

void _on_vehiclesound1_finished(Player& p) {
    // The loop is made by replaying at each end, so after the truck stops or is left, the sound
    // still plays out once and then falls silent.
    if (p.isCart == kRiotTruck && p.velocity != rk::Vec2{}) p.vehiclesound1->play();
}

void respawnBig(Player&) {}
void respawnSmall(Player&) {}

void attachPlayerUpkeep(Player& p) {
    // The engine sound repeats only once this connection exists, and vehiclesound1 must already be
    // set when it is made.
    p.vehiclesound1->finished.connect(&p, "_on_vehiclesound1_finished", [&p] { _on_vehiclesound1_finished(p); });
}

}  // namespace game
