// Player health and death: the clamp, the death branch (wreck, credit, flags, kit), the comrade search, the
// one-second death tick, the respawn countdown and the walk to the comrade taken over.
#include "game/player/player_health.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/net/network.h"
#include "game/player/mask_stealth.h"
#include "game/player/player.h"
#include "game/player/player_angles.h"
#include "game/player/player_hits.h"
#include "game/shell/launch_table.h"
#include "game/shell/real_main.h"
#include "game/world/world_links.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Both reaches are squared distances so they can be compared with distanceSquaredTo without a
// root. The tests are strict, so a comrade exactly at the limit is out of reach.
constexpr double kComradeReach2 = 280000;  // about 529 px
constexpr double kTakeoverReach2 = 1000;   // about 31.6 px
// Once the walk has added up this much delta, the body is put straight onto the comrade, so a slow
// or long walk can't keep the player down.
constexpr double kWalkTime = 3.0;

bool twoPlayers(const Player& p) { return p.level().TwoPlayerMode() != 0; }

// Compares addresses, so a player that isn't the first is paired with the first. The result may be
// null, and callers test it.
Player* otherPlayer(const Player& p) {
    Player* one = p.level().playernode();
    Player* two = p.level().playernode2();
    return &p == one ? two : one;
}

// Without a level above the player that implements LevelMessages, the text goes to the log instead
// of being lost.
void newMessage(Player& p, const std::string& text) {
    if (auto* messages = dynamic_cast<LevelMessages*>(MainGame::above(p))) {
        messages->newMessage(text);
    } else {
        rk::logLine(text);
    }
}

// This can only switch a shape off. With `now` it takes effect at once and the deferred request
// still follows; a name the player has no child for is skipped.
void setShapeDisabled(Player& p, std::string_view name, bool now) {
    if (auto* s = p.findChildAs<rk::CollisionShape2D>(name)) {
        if (now) s->setDisabled(true);
        s->setDisabledDeferred(true);
    }
}

// Goes through the shapes of the different vehicles by name instead of asking which one is driven,
// so it doesn't depend on isCart.
void disableVehicleShapes(Player& p) {
    for (std::string_view dir : kEightPictures) {
        setShapeDisabled(p, "Cart_" + std::string(dir), true);
        setShapeDisabled(p, "cyber" + std::string(dir), true);
    }
    for (int n = 1; n <= 16; ++n) {
        const std::string k = std::to_string(n);
        for (const char* prefix : {"tank", "Shield_", "riottruck"}) setShapeDisabled(p, prefix + k, true);
    }
}

void addWreckPicture(Player& p, const std::string& texture) {
    auto picture = std::make_unique<rk::Sprite>("wreck");
    picture->setTexture(texture);
    picture->setPosition(p.position());
    // Without a portal the unique_ptr still owns the sprite and frees it on return.
    if (rk::Node2D* portal = p.level().portal()) portal->addChild(std::move(picture));
}

void addBiggerBlast(Player& p, int forWhichCar) {
    MainGame* g = MainGame::above(p);
    rk::Node2D* portal = p.level().portal();
    if (!g || !portal) return;
    std::unique_ptr<rk::Node> blast = g->library().get("ExplosionBigger").instance();
    if (!blast) return;
    if (auto* n2 = dynamic_cast<rk::Node2D*>(blast.get())) n2->setPosition(p.position());
    // Only a host marks the blast with the host player's code; offline it carries 0.
    const AttackerCode code = p.connectionType == kHost ? attacker::kHostPlayer : 0;
    if (auto* setup = dynamic_cast<BiggerBlastSetup*>(blast.get())) setup->setBiggerBlast(forWhichCar, code);
    portal->addChildDeferred(std::move(blast));
}

void addShell(Player& p, bool tank) {
    WorldLinks links;
    links.bind(p);
    auto* shell = dynamic_cast<WreckShellSetup*>(links.addScene("Shell", p.position()));
    if (!shell) return;
    // The shell wants the part of the animation name after the vehicle's prefix: 4 characters for
    // "tank", 9 for "riottruck", so "tank12" gives "12". The min keeps substr from throwing when
    // the name is shorter than the prefix.
    const std::string& body = p.Cart->animation();
    if (tank) {
        shell->becomeTank(p.Turret->animation(), body.substr(std::min<std::size_t>(4, body.size())));
    } else {
        shell->becomeRiotTruck(body.substr(std::min<std::size_t>(9, body.size())));
    }
}

// The cybersuck's wreck pictures count clockwise from up.
int cybersuckWreckNumber(std::string_view facing) {
    // The picture number is the index plus one: "right" is at index 2 and gives 3. An unknown
    // facing falls back to 1, the picture for up.
    static constexpr std::string_view kClockwise[8] = {"up", "upright", "right", "downright",
                                                       "down", "downleft", "left", "upleft"};
    for (int i = 0; i < 8; ++i) {
        if (kClockwise[i] == facing) return i + 1;
    }
    return 1;
}

void wreckVehicle(Player& p) {
    // The wreck is chosen from the driven vehicle's kind and its current animation, so both must
    // be read before isCart is cleared below.
    const std::string& picture = p.Cart->animation();
    switch (p.isCart) {
        case kGolfCart:
            addWreckPicture(p, "Graphics/wrecks/cart" + picture + ".png");
            addBiggerBlast(p, 50);
            break;
        case kCybersuck: {
            // Drops the five letters of "cyber": "cyberdownright" leaves "downright", which is
            // number 4 and so cybersuck4.png.
            const std::string_view facing = std::string_view(picture).substr(std::min<std::size_t>(5, picture.size()));
            addWreckPicture(p, "Graphics/wrecks/cybersuck" + std::to_string(cybersuckWreckNumber(facing)) + ".png");
            addBiggerBlast(p, 55);
            break;
        }
        case kTank:
            p.Turret->hide();
            addShell(p, true);
            addBiggerBlast(p, 60);
            break;
        case kRiotTruck:
            p.RiotTruckShield->hide();
            p.Hose->hide();
            if (p.vehiclesound2) p.vehiclesound2->stop();
            addShell(p, false);
            addBiggerBlast(p, 55);
            break;
        case kBike: addWreckPicture(p, "Graphics/wrecks/bike.png"); break;
        case kAir: addWreckPicture(p, "Graphics/wrecks/cartupright.png"); break;
        default: break;
    }
    // From here on the player counts as on foot: the clamp to 100 applies again after a tank or
    // cybersuck, and showPlayer may show the legs.
    p.isCart = 0;
    p.Cart->hide();
    if (MainGame* g = MainGame::above(p)) {
        const bool two = g->TwoPlayerMode != 0;
        const char* button = !two ? "HUD/exitcart" : p.whichPlayer == 2 ? "HUD2/exitcart" : "HUD1/exitcart";
        if (auto* w = dynamic_cast<rk::CanvasItem*>(g->getNodeOrNull(button))) w->hide();
    }
    p.speedFactor = 1;
}

void dropFlags(Player& p) {
    // The index is the team number, so slot 0 is skipped. The carried mark is cleared even if the
    // portal or the flag node can't be found.
    for (std::size_t team = 1; team < p.carryingFlag.size(); ++team) {
        if (p.carryingFlag[team] == 0) continue;
        p.carryingFlag[team] = 0;
        p.network().appendEvent({{"a", "fd"}, {"i", team}});
        p.level().feedAdd("text", "Player dropped the flag!");
        if (rk::Node2D* portal = p.level().portal()) {
            if (auto* flag = dynamic_cast<DroppableFlag*>(portal->findChild("Trophy_" + std::to_string(team)))) {
                flag->dropFlag();
            }
        }
    }
}

// Tosses one item for each kind held, whatever the count. The ammo counters are only read here;
// takeOver resets them later through defaultAmmo.
void scatterKit(Player& p) {
    MainGame* g = MainGame::above(p);
    rk::Node2D* portal = p.level().portal();
    if (!g || !portal) return;
    const auto toss = [&](std::string_view kind) {
        std::unique_ptr<rk::Node> item = g->library().get("Item").instance();
        if (!item) return;
        // Between 0.1 and 0.3, so the items don't all fly equally long. The angle is drawn
        // separately for each item too.
        const double howLong = 0.2 + rk::randReal(levelRandom(p), -0.1, 0.1);
        const double angle = rk::randReal(levelRandom(p), 0, 360);
        if (auto* prop = dynamic_cast<LoadedProp*>(item.get())) {
            prop->propFields().itemType = std::string(kind);
            prop->propFields().moveAngle = angle;
        }
        if (auto* setup = dynamic_cast<TossSetup*>(item.get())) setup->setToss(kind, howLong, 0.3, angle);
        if (auto* n2 = dynamic_cast<rk::Node2D*>(item.get())) n2->setPosition(p.position());
        item->setName("Item_" + std::to_string(item->instanceId()));
        // The id must be read before the move below, which leaves `item` null. The event sends the
        // same id that the item's name is built from, so both sides can refer to one item.
        const std::uint64_t id = item->instanceId();
        portal->addChildDeferred(std::move(item));
        if (p.connectionType == kHost) {
            p.network().appendEvent({{"a", "ci"}, {"i", id}, {"t", std::string(kind)}, {"x", rk::wholeTowardZero(p.position().x)},
                                     {"y", rk::wholeTowardZero(p.position().y)}, {"d", angle}});
        }
    };
    if (p.ammoMolotov > 0) toss("molotov");
    if (p.hasWendal) {
        p.hasWendal = false;
        toss("mittens");
    }
    if (p.haveGasmask == 1) toss("gasmask");
    if (p.ammoBricks > 0) toss("bricks");
    if (p.ammoMace > 0) toss("mace");
    if (p.ammoCrossbow > 0) toss("triplecrossbow");
    if (p.ammoSpraypaint > 0) toss("spraypaint");
    if (p.ammoMegaphones > 0) toss("megaphone");
    if (p.ammoSoups > 0) toss("soup");
    if (p.ammoAntifaShields > 0) {
        // The value of ammoAntifaShields is a kind here, not an amount: 2 and 3 name their own
        // shields, and other positive values give the antifa one.
        toss(p.ammoAntifaShields == 2 ? "copshield" : p.ammoAntifaShields == 3 ? "legionshield" : "antifashield");
    }
}

// The comrade is kept as an id and looked up on each use, because the body may be freed while the
// player is down. Callers must handle null.
rk::Node* comrade(const Player& p) {
    if (p.comradeID < 0) return nullptr;
    return rk::instanceFromId(static_cast<std::uint64_t>(p.comradeID));
}

// A start point chosen at random from 1 to 4, the ends half as likely.
rk::Vec2 randomStart(MainGame& g) {
    // Rounding a draw over 1 to 4 gives 1 and 4 only half a unit each out of three, so they come
    // up one time in six and 2 and 3 one time in three.
    return g.network().startPosition(static_cast<int>(rk::roundDraw(g.random(), 1, 4)));
}

rk::Vec2 levelStart(MainGame& g) { return g.startPosition.value_or(rk::Vec2{}); }

// Rule B: the team's start point, a random one in the competitive modes, else the level's start point.
rk::Vec2 respawnRuleB(Player& p) {
    MainGame* g = MainGame::above(p);
    if (!g) return p.position();
    const int mode = g->network().connectionGameMode();
    if (mode == 2) return g->network().startPosition(p.team);
    if (mode == 1 || mode == 3) return randomStart(*g);
    return levelStart(*g);
}

// Rule A, at the moment of death: as rule B except level 6's cooperative checkpoints.
rk::Vec2 respawnRuleA(Player& p) {
    // The level's generator supplies the scatter around a checkpoint. Braced initialisers are
    // evaluated left to right, so x is drawn before y; changing that order would change the result
    // for the same generator state.
    rk::RandomSource& rnd = levelRandom(p);
    MainGame* g = MainGame::above(p);
    if (!g || g->whatLevel != 6 || g->network().connectionGameMode() != 0) return respawnRuleB(p);
    const rk::Vec2 at = p.position();
    const auto inside = [at](double x0, double x1, double y0, double y1) {
        return at.x > x0 && at.x < x1 && at.y > y0 && at.y < y1;
    };
    const auto near = [&rnd = rnd](rk::Vec2 c) {
        return c + rk::Vec2{rk::randReal(rnd, -80, 80), rk::randReal(rnd, -80, 80)};
    };
    // The checks run from the most specific to the least: where the player fell, then the story
    // slots, then the fire front. The first match wins, so a player inside an area never reaches
    // the story checks.
    if (inside(512, 1664, 4680, 5904) || inside(2392, 5616, 6816, 10096)) return near({4376, 9520});
    if (inside(344, 2352, 5936, 9568)) return near({928, 8600});
    if (p.storySlot(13).value == 1) return near({970, 8500});
    if (p.storySlot(5).value == 1) return near({8000, 8250});
    // The fire wall's start point nearest the player among those well ahead of its fire front.
    const auto* root = dynamic_cast<const REALMain*>(g->parent());
    // Stays empty when there is no root or no point lies far enough ahead; the level's start point
    // is used then. With fireX at 1000, a point at x 1550 is still refused and one at 1551 is
    // accepted.
    std::optional<rk::Vec2> best;
    double bestD = 0;
    for (const rk::Vec2& f : root ? root->network().fireStartPoints : std::vector<rk::Vec2>{}) {
        if (f.x <= p.fireX + 550) continue;
        const double d = (f - at).lengthSquared();
        if (!best || d < bestD) best = f, bestD = d;
    }
    if (!best) return levelStart(*g);
    return *best +
           rk::Vec2{static_cast<double>(rk::roundDraw(rnd, -40, 40)), static_cast<double>(rk::roundDraw(rnd, -40, 40))};
}

// Other machines get the point cut to whole numbers, while this player keeps the exact one for the
// respawn itself.
void startRespawnCountdown(Player& p, rk::Vec2 point) {
    p.network().appendEvent({{"a", "pd"}, {"i", 1}, {"x", rk::wholeTowardZero(point.x)}, {"y", rk::wholeTowardZero(point.y)}});
    // With a timer of one second restarted for each step, the messages count 5, 4, 3, 2, 1 and the
    // respawn comes on the fifth timeout.
    p.respawnSeconds = 5;
    newMessage(p, "Comrade Down!\nRespawning in 5");
    p.timer("RespawnTimer")->start(1);
    // _on_RespawnTimer_timeout checks for this state before it respawns the host, so a countdown
    // whose player has left the state ends without effect.
    p.isDead = kHostRespawnCountdown;
    p.connectionRespawnPosition = point;
}

void gameOver(Player& p) {
    if (MainGame* g = MainGame::above(p)) g->game_over();
}

void joystickShow(Player& p) {
    if (MainGame* g = MainGame::above(p)) g->joystickShow();
}

void showRing(Player& p) {
    rk::Color ring{1, 1, 1, 0.5};
    if (twoPlayers(p)) ring = p.whichPlayer == 2 ? rk::Color{4, 1, 2, 0.5} : rk::Color{1, 4, 1, 0.5};
    p.respawncircle->setModulate(ring);
    p.respawncircle->show();
}

void startInvulnerability(Player& p) {
    // applyPlayerHit ignores hits while VulnTimer runs. The flash timer makes the body blink
    // during that second, and the end of VulnTimer stops the blinking and shows the body again.
    p.VulnTimer->start(1);
    p.timer("VulnTimerFlash")->start();
}

// The entry into the death states (never on a client).
void atDeath(Player& p) {
    // Provisional: if the search below finds nobody, the state becomes kOut, and on a host the
    // respawn countdown then replaces that at once.
    p.isDead = kDownWaiting;
    hidePlayer(p);
    p.level().feedAdd("text", "Comrade down!");
    p.bodyShape->setDisabledDeferred(true);
    findComrade(p);
    if (p.comradeID < 0) p.isDead = kOut;
    if (p.connectionType == kHost) {
        if (p.comradeID < 0) {
            startRespawnCountdown(p, respawnRuleA(p));
        } else {
            p.isDead = kDownWaiting;
            p.network().appendEvent({{"a", "pd"}, {"i", 1}, {"w", p.comradeID}});
        }
    }
    // The timer is shared with the coffee boost, and its handler tells the two uses apart by
    // isDead. For a host already counting down the tick finds neither kOut nor kDownWaiting and
    // does nothing.
    p.timer("TimerCoffee")->start(1);
}

void takeOver(Player& p, rk::Node& body) {
    auto* facts = dynamic_cast<ShotFacts*>(&body);
    auto* c = dynamic_cast<TakeoverComrade*>(&body);
    auto* at = dynamic_cast<rk::Node2D*>(&body);
    // Must come before showPlayer, which returns at once while isDead is not 0. The weapon is also
    // settled first, since showPlayer picks the sprite of the equipped one.
    p.isDead = kAlive;
    p.defaultAmmo();
    p.weaponEquipped = kWeaponMaskGun;
    if (facts && facts->shotEnemyType() == -2) {
        p.ammoAntifaShields = 1;
        p.weaponEquipped = kWeaponShield;
    }
    ++p.statsComradesLost;
    p.throwOverride = 0;
    // The comrade's health carries over as a percentage: 30 of 60 gives 50. The test on the
    // maximum avoids a division by zero.
    if (c && c->comradeMaxHealth() > 0) p.health = c->comradeHealth() / c->comradeMaxHealth() * 100;
    // Taken now because both the registry and the network event need it. queueFree only marks the
    // body, so its position can still be read for the event further down.
    const std::uint64_t id = body.instanceId();
    if (MainGame* g = MainGame::above(p)) g->registry.remove(id);
    body.queueFree();
    p.setDirection = {};
    p.PushTimer->stop();
    joystickShow(p);
    p.level().updateHUD();
    showPlayer(p);
    p.lastKilledBy.clear();
    if (p.connectionType == kHost && at) {
        p.network().appendEvent({{"a", "pa"}, {"i", 1}, {"z", id}, {"s", at->position().x}, {"d", at->position().y}});
    }
    p.comradeID = -1;
    showRing(p);
    startInvulnerability(p);
    p.bodyShape->setDisabledDeferred(false);
}

// Whether any living comrade that could be taken over is registered at all: remote players' avatars share the
// comrades' types but are never taken, and a host takes only its own team's.
bool anyComradeLeft(const Player& p) {
    // Looser than findComrade on purpose: distance, movement mode and activation are ignored. A
    // true result means someone may become eligible later, not that one can be taken now.
    MainGame* g = MainGame::above(p);
    if (!g) return false;
    for (const RegistryEntry& e : g->registry.entries()) {
        if (e.enemyType != -1 && e.enemyType != -2) continue;
        rk::Node* body = rk::instanceFromId(e.id);
        auto* facts = dynamic_cast<ShotFacts*>(body);
        if (!facts || !dynamic_cast<TakeoverComrade*>(body) || body->isQueuedForDeletion()) continue;
        if (p.connectionType == kHost && facts->shotTeam() != p.team) continue;
        if (facts->shotStanding()) return true;
    }
    return false;
}

// The body glides at half the walking speed; its shape is off, so it passes through what stands between (the
// frame's velocity stays zero, which the walk scaling of the player's frame would otherwise bring to full speed).
void walkToward(Player& p, rk::Vec2 to, double delta) {
    const rk::Vec2 d = to - p.position();
    const double step = p.speed / 2 * delta;
    // The last step lands exactly on the target instead of passing it, and a zero distance also
    // ends here, so the zero vector is never normalised. With speed 240 and delta 0.1 the step is
    // 12.
    p.setPosition(d.length() <= step ? to : p.position() + d.normalized() * step);
}

void walkToComrade(Player& p, double delta) {
    p.respawnMaxout += delta;
    rk::Node* body = comrade(p);
    auto* c = dynamic_cast<TakeoverComrade*>(body);
    // The target can die or be freed during the walk. A new search then picks a replacement around
    // the player's current position, or the partner's in a two-player game.
    if (!body || body->isQueuedForDeletion() || !c || c->comradeHealth() <= 0) {
        findComrade(p);
        body = comrade(p);
        if (!body) {
            // Nobody is left to walk to: back to waiting for the tick.
            if (!anyComradeLeft(p)) {
                p.isDead = kDownWaiting;
                p.timer("TimerCoffee")->start(1);
            }
            return;
        }
    }
    auto* at = dynamic_cast<rk::Node2D*>(body);
    if (!at) return;
    // Time spent on an earlier target counts too, so a replacement found late may be reached at
    // once. After this jump the distance is 0, so the takeover happens in the same call.
    if (p.respawnMaxout >= kWalkTime) p.setPosition(at->position());
    if (p.position().distanceSquaredTo(at->position()) < kTakeoverReach2) {
        takeOver(p, *body);
        return;
    }
    walkToward(p, at->position(), delta);
}

// Full health after a respawn or a client's takeover: the change of 8900 through the clamp, from 0. A client whose
// death the host decided from its reports may still hold its 100, which the change alone would leave at 9000, above
// the clamp; a deep negative health would stay at or below 0.
void refillHealth(Player& p) {
    p.health = 0;
    p.updateHealth(8900);
}

void clientTakeover(Player& p) {
    p.isDead = kAlive;
    showPlayer(p);
    p.lastKilledBy.clear();
    p.bodyShape->setDisabledDeferred(false);
    if (rk::Node2D* portal = p.level().portal()) {
        // Replicas are named by the host's instance id, so the number that finds the local body
        // also tells the host, in the request below, which comrade was taken.
        if (rk::Node* replica = portal->findChild(std::to_string(p.connectionRespawnNPC))) replica->queueFree();
    }
    showRing(p);
    refillHealth(p);
    joystickShow(p);
    p.network().client_send_request({{"ac", "p_d"}, {"i", p.connectionRespawnNPC}});
    startInvulnerability(p);
}

// Doesn't show the body itself: the flash handler or the end of VulnTimer does so within the
// second, and the client's caller calls showPlayer afterwards.
void respawnAt(Player& p, rk::Vec2 point) {
    p.weaponEquipped = kWeaponMaskGun;
    p.throwOverride = 0;
    joystickShow(p);
    p.bodyShape->setDisabledDeferred(false);
    p.isDead = kAlive;
    p.setPosition(point);
    refillHealth(p);
    showRing(p);
    startInvulnerability(p);
}

}  // namespace

double clampedHealth(double health, int isCart) {
    // The exempt vehicles keep a value such as 115, which would otherwise become 100. Zero,
    // negative values and values from 9000 up pass unchanged in either case.
    if (isCart == kTank || isCart == kCybersuck) return health;
    return health > 100 && health < 9000 ? 100 : health;
}

void PlayerHealth::attach(Player& p) {
    attachPlayerHits(p);
    // The handlers hold a reference to the player, which therefore has to outlive these
    // connections.
    p.timer("TimerCoffee")->timeout.connect(&p, "_on_TimerCoffee_timeout", [&p] { _on_TimerCoffee_timeout(p); });
    p.timer("RespawnTimer")->timeout.connect(&p, "_on_RespawnTimer_timeout", [&p] { _on_RespawnTimer_timeout(p); });
}

void PlayerHealth::gotHit(Player& p, std::string_view byWhat, const HitSource& byWho, rk::Vec2 netPushDir,
                          std::int64_t realByWho) {
    applyPlayerHit(p, byWhat, byWho, netPushDir, realByWho);
}

void PlayerHealth::updateHealth(Player& p, double change, std::int64_t realByWho) {
    MainGame* g = MainGame::above(p);
    // The hidden slot's cheat makes a driven vehicle ignore every change.
    if (p.isCart != 0 && g && g->enteredPassword != 0) return;
    // The clamp uses isCart as it is before a possible wreck, so a tank's health may still be
    // above 100 here.
    p.health = clampedHealth(p.health + change, p.isCart);
    // No death while the level-complete panel shows.
    const auto* complete = g ? dynamic_cast<rk::CanvasItem*>(g->getNodeOrNull("complete")) : nullptr;
    if (p.health <= 0 && !(complete && complete->visible())) {
        // The host decides a client's death.
        if (p.connectionType == kClient) {
            // A client may stay at or below 0 with isDead unchanged until the host's decision
            // arrives.
            p.level().updateHUD();
            return;
        }
        // Level 11's hold-out must begin again.
        if (p.level().whatLevel() == 11) {
            p.storySlot(31).setValue(0);
            if (rk::Node* holdout = p.storyHandles[2].get()) holdout->queueFree();
        }
        // Has to run before wreckVehicle, which sets isCart to 0.
        if (p.isCart != 0) disableVehicleShapes(p);
        if (p.connectionType == kHost && realByWho != attacker::kShowOnly && g) {
            if (auto* kills = dynamic_cast<KillAccounting*>(&g->network())) kills->pk(1, realByWho);
        }
        p.startAim = 0;
        p.weaponTarget->hide();
        if (p.isHidden == 1) _on_MaskTimer_timeout(p);
        p.isHidden = 0;
        p.speedFactor = 1;
        if (p.isCart != 0) wreckVehicle(p);
        // A further loss while the player is already down may pass through the steps above again,
        // but flags, kit and the comrade search belong to the first time only, so one death
        // scatters one kit.
        if (p.isDead == kAlive) {
            p.level().joystickHide();
            p.setDirection = {};
            if (p.connectionType == kHost) dropFlags(p);
            scatterKit(p);
            atDeath(p);
        }
    }
    p.level().updateHUD();
}

void PlayerHealth::deathWalk(Player& p, double delta) {
    if (p.isDead == kWalkingToComrade) {
        walkToComrade(p, delta);
    } else if (p.isDead == kClientWalkingToComrade) {
        // A client walks to a fixed point rather than following a body, and has no time limit.
        if (p.position().distanceSquaredTo(p.connectionRespawnPosition) < kTakeoverReach2) {
            clientTakeover(p);
        } else {
            walkToward(p, p.connectionRespawnPosition, delta);
        }
    }
}

void findComrade(Player& p) {
    // Cleared first, so each early return and a search without a match leave -1, which callers
    // read as nobody found.
    p.comradeID = -1;
    if (p.connectionType == kClient) return;
    MainGame* g = MainGame::above(p);
    if (!g) return;
    const Player* partner = twoPlayers(p) ? otherPlayer(p) : nullptr;
    // With two players the search is centred on the partner, so the downed player comes back near
    // the one still playing.
    const rk::Vec2 centre = partner ? partner->position() : p.position();
    double best = kComradeReach2;
    rk::Node* chosen = nullptr;
    for (const RegistryEntry& e : g->registry.entries()) {
        if (e.enemyType != -1 && e.enemyType != -2) continue;
        rk::Node* body = rk::instanceFromId(e.id);
        auto* c = dynamic_cast<TakeoverComrade*>(body);
        auto* facts = dynamic_cast<ShotFacts*>(body);
        auto* at = dynamic_cast<rk::Node2D*>(body);
        // A stale id gives a null body, and casting null gives null, so the first tests skip it
        // before `body` is dereferenced.
        if (!c || !facts || !at || body->isQueuedForDeletion()) continue;
        const int mode = c->comradeMovementMode();
        if (mode == 10 || mode == -1 || !c->comradeActivated() || c->comradeAppearing() || !facts->shotStanding()) {
            continue;
        }
        if (p.connectionType == kHost && facts->shotTeam() != p.team) continue;
        const double d2 = at->position().distanceSquaredTo(centre);
        // `best` starts at the reach, so this one comparison is both the range limit and the
        // search for the nearest: 500 px (250000) passes, 530 px (280900) doesn't.
        if (d2 < best) {  // ties keep the earlier entry
            best = d2;
            chosen = body;
        }
    }
    if (!chosen) return;
    p.comradeID = static_cast<std::int64_t>(chosen->instanceId());
    // The cast can't fail, since only bodies that passed it above are chosen. A successful search
    // therefore also changes the comrade, so don't call it just to look.
    dynamic_cast<TakeoverComrade*>(chosen)->holdForTakeover(p);
}

void _on_TimerCoffee_timeout(Player& p) {
    rk::Timer* tick = p.timer("TimerCoffee");
    // Makes the tick one-shot: a path that wants another second has to start the timer again.
    tick->stop();
    if (p.isDead == kAlive) {
        // The end of a coffee boost: the vehicle's normal speed.
        switch (p.isCart) {
            case kGolfCart: p.speedFactor = 1.35; break;
            case kBike: p.speedFactor = 1.25; break;
            case kAir: p.speedFactor = 1.35; break;
            case kTank: p.speedFactor = 0.65; break;
            case kRiotTruck: p.speedFactor = 0.55; break;
            case kCybersuck: p.speedFactor = 1.5; break;
            default: p.speedFactor = 1; break;
        }
        return;
    }
    if (p.isDead == kOut) {
        if (twoPlayers(p)) {
            p.level().updateHUD();
            findComrade(p);
            if (p.comradeID >= 0) {
                // Falls through to the waiting branch below, which searches again and starts the
                // walk in this same tick.
                p.isDead = kDownWaiting;
            } else {
                const Player* other = otherPlayer(p);
                // The game ends only when both are out; while the partner still plays or waits,
                // the search is repeated a second later.
                if (other && other->isDead == kOut) {
                    gameOver(p);
                    return;
                }
                tick->start(1);
            }
        } else if (p.connectionType == kOffline) {
            gameOver(p);
            return;
        } else if (p.connectionType == kHost) {
            startRespawnCountdown(p, respawnRuleB(p));
            return;
        }
    }
    if (p.isDead != kDownWaiting || p.connectionType == kClient) return;
    // Searched afresh because a second has passed since the last choice, and that comrade may have
    // died or moved out of reach.
    findComrade(p);
    rk::Node* body = comrade(p);
    if (body) {
        p.isDead = kWalkingToComrade;
        // The walk's time limit starts from here, not from the moment of death.
        p.respawnMaxout = 0;
        if (auto* c = dynamic_cast<TakeoverComrade*>(body)) c->becomePlayer();
        return;
    }
    if (p.connectionType == kHost) {
        startRespawnCountdown(p, respawnRuleB(p));
    } else if (twoPlayers(p)) {
        p.level().updateHUD();
        findComrade(p);
        tick->start(1);
    } else {
        gameOver(p);
    }
}

void _on_RespawnTimer_timeout(Player& p) {
    p.respawnSeconds -= 1;
    if (p.respawnSeconds > 0) {
        const std::string n = std::to_string(p.respawnSeconds);
        newMessage(p, p.lastKilledBy.empty() ? "Comrade Down!\nRespawning in " + n
                                             : "Defeated by " + p.lastKilledBy + "\nRespawning in " + n);
        p.timer("RespawnTimer")->start(1);
        return;
    }
    // Kept until now because each message of the countdown names the one who defeated the player.
    p.lastKilledBy.clear();
    if (p.connectionType == kClient) {
        p.isHidden = 0;
        p.setModulate({1, 1, 1, 1});
        setMaskLook(p, false);
        // The same countdown serves two outcomes on a client, and the state tells which: a walk to
        // a comrade or a respawn at the stored point.
        if (p.isDead == kClientTakeoverPending) {
            p.isDead = kClientWalkingToComrade;
        } else if (p.isDead == kClientRespawnCountdown) {
            p.SupportImage->hide();
            respawnAt(p, p.connectionRespawnPosition);
            // Has to follow respawnAt, which sets isDead to kAlive; before that, showPlayer would
            // do nothing.
            showPlayer(p);
        }
        return;
    }
    if (p.isDead == kHostRespawnCountdown) respawnAt(p, p.connectionRespawnPosition);
}

void Player::clientResumeCorvath() {
    MainGame* g = MainGame::above(*this);
    if (!g) return;
    if (ShellLink* shell = g->shell()) {
        shell->stopMusic();
        shell->playMusic(kMusicVostrelBoss);
    }
    if (auto* picture = dynamic_cast<rk::CanvasItem*>(g->levelHandle.get())) {
        // Reused by name, so repeated calls don't add further tweens. The picture fades from white
        // to a reddish tint in half a second; if the level handle holds no drawable item, only the
        // music changes.
        auto* tint = findChildAs<rk::Tween>("corvathTween");
        if (!tint) tint = emplaceChild<rk::Tween>("corvathTween");
        tint->interpolateModulate(picture, rk::Color::white(), {1, 0.5, 0.5, 1}, 0.5);
        tint->start();
    }
}

}  // namespace game
