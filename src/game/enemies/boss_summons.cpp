// What the bosses summon and throw: the drone queen's drones, Tharvel's followers, copies, screens and fans, the
// dark boss's hurled liberals, the arena's hurled objects and the level-9 ending.
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/boss_rig.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/level/main_game.h"
#include "game/world/breakables.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Brings new units and objects into the fight on a boss's behalf. A summoned unit is made from its
// kind's prepared scene, given its fields, passed to enterSpawn, and announced with sendEvent
// after that, since the event carries the id and position of the unit in the tree. Thrown objects
// take a similar path through launchObject, which announces them when connectionType() is 1.
// Several attacks are chains of one-shot timers, where each handler does one step and books the
// next. Fields of the boss, such as enemyDroneMovedir and ambrelRightHand_, carry the progress
// between steps.
std::unique_ptr<Enemy> unitOf(const MainGame& level, int kind) {
    const PreparedScene* scene = level.scenes().enemyScene(kind);
    return scene ? scene->instanceAs<Enemy>() : nullptr;
}

}  // namespace

// Takes ownership: if there is no level or portal the unit is destroyed with the argument and null
// comes back. On success the portal owns it and the returned pointer is just a view, so callers
// test it before sending an event.
Enemy* Enemy::enterSpawn(std::unique_ptr<Enemy> unit, int kind) {
    if (!unit || !master_ || !portal()) return nullptr;
    ++master_->enemyCounter;
    // Named by its own instance id; the counter only marks its registry entry.
    unit->setName("Enemy_" + std::to_string(unit->instanceId()));
    Enemy* e = portal()->addChild(std::move(unit));
    // The kind is passed separately because a unit can be registered under another kind than its
    // scene's, as doQSplit does. If the counter rises from 4 to 5, the entry is marked 205.
    if (e) master_->registry.add(e->instanceId(), kind, 200 + master_->enemyCounter);
    return e;
}

rk::Node2D* Enemy::launchObject(std::string_view kind, int status, rk::Vec2 at, rk::Vec2 velocity) {
    // Status 2 objects start at a random rotation, others at 0.
    ThrownLaunch launch{std::string(kind), status, at, velocity, status == 2 ? rk::randReal(random(), 0, 360) : 0};
    rk::Node2D* thrown = links().launchThrown(*this, launch);
    if (thrown && connectionType() == 1) {
        const auto id = static_cast<std::int64_t>(thrown->instanceId());
        // The late-join record stores whole coordinates, cut toward zero (103.9 becomes 103, -3.7
        // becomes -3), while the event below sends the exact ones. Both carry the same id.
        links().addLateJoinObject(Json{{"j", "8"}, {"i", id}, {"x", std::trunc(at.x)}, {"y", std::trunc(at.y)},
                                            {"t", kind}, {"v", velocity.x}, {"b", velocity.y}, {"s", status}});
        sendEvent(Json{{"a", "cs"}, {"t", kind}, {"i", id}, {"x", at.x}, {"y", at.y}, {"v", velocity.x},
                       {"b", velocity.y}, {"s", status}});
    }
    return thrown;
}

// Returns the squared distance and writes the position to `at`. With no records it returns -1 and
// leaves `at` untouched, so callers must check for a result of 0 or more first.
double Enemy::nearestRecord(rk::Vec2& at) const {
    double best = -1;
    for (const PlayerRecordView& r : links().playerRecords()) {
        const double d = r.position.distanceSquaredTo(position());
        if (best < 0 || d < best) best = d, at = r.position;
    }
    return best;
}

// With connectionType() 1 the nearest player record wins. If there is none, `found` turns false,
// yet a usable point still comes back: the first player's position, or the boss's own.
rk::Vec2 Enemy::throwTarget(bool& found) const {
    found = true;
    if (connectionType() == 1) {
        rk::Vec2 at;
        if (nearestRecord(at) >= 0) return at;
        found = false;
    }
    LevelPlayer* p1 = playernode();
    LevelPlayer* p2 = master_ && master_->TwoPlayerMode != 0 ? playernode2() : nullptr;
    if (p1 && p2 && connectionType() != 1) {
        // Squared distances are enough for comparing, and an exact tie goes to the second player.
        const bool first = p1->position().distanceSquaredTo(position()) < p2->position().distanceSquaredTo(position());
        return first ? p1->position() : p2->position();
    }
    return p1 ? p1->position() : position();
}

void Enemy::createDrone() {
    if (!master_) return;
    std::unique_ptr<Enemy> drone = unitOf(*master_, 13);
    if (!drone) return;
    // Without a target the heading is the zero vector.
    const rk::Vec2 heading = target() ? (targetPosition() - position()).normalized() : rk::Vec2{};
    drone->setPosition(position());
    drone->enemyDroneStatus = drone->enemyCameraStatus = -5;
    drone->enemyDroneMovedir = drone->enemyCameraMovedir = heading;
    drone->movementMode = 18;
    if (Enemy* e = enterSpawn(std::move(drone), 13)) {
        sendEvent(Json{{"a", "ce"}, {"t", 13}, {"s", 0}, {"i", e->instanceId()}, {"x", e->position().x},
                       {"y", e->position().y}});
    }
}

void Enemy::doQMegaphone() {
    if (!master_) return;
    newTextBox("FREEEDOM!!");
    if (onScreen(position())) playSound("tharvelyell3");
    const bool roaming = bannerHolder2Z == 1;
    const double angles[2] = {rk::randReal(random(), 3, 60), rk::randReal(random(), 120, 150)};
    for (double a : angles) {
        // A roaming boss calls kind 10. Otherwise a draw of 0 gives kind 3 and other draws give
        // kind 1.
        const int kind = roaming ? 10 : rk::randInt(random(), 0, 3) == 0 ? 3 : 1;
        std::unique_ptr<Enemy> u = unitOf(*master_, kind);
        // A kind without a usable scene costs just this one follower; the other angle is still
        // tried.
        if (!u) continue;
        u->isAppearing = 1;
        u->movementMode = 1;
        u->setPosition(position() + rk::fromAngleDegrees(a) * 600);
        if (Enemy* e = enterSpawn(std::move(u), kind)) {
            sendEvent(Json{{"a", "ce"}, {"s", 0}, {"t", kind}, {"i", e->instanceId()}, {"x", e->position().x},
                           {"y", e->position().y}, {"p", 1}});
        }
    }
}

void Enemy::doQSplit() {
    if (!master_) return;
    // Four angles are drawn from separate ranges and four are fixed on the axes, so the copies
    // surround the boss without forming the same ring each time.
    const double angles[8] = {rk::randReal(random(), 3, 60),    rk::randReal(random(), 120, 150),
                              rk::randReal(random(), 150, 240), rk::randReal(random(), 240, 330),
                              0, 90, 180, 270};
    for (double a : angles) {
        std::unique_ptr<Enemy> copy = unitOf(*master_, 15);
        if (!copy) return;
        // The copy is built from kind 15's scene and relabelled before it enters the tree, so it
        // is already a 26 when enterSpawn registers it as one.
        copy->enemyType = 26;
        copy->movementMode = 26;
        const rk::Vec2 at = position() + rk::fromAngleDegrees(a) * 520;
        // Keeps copies inside a fixed rectangle, so some land closer than 520. With the boss at x
        // 1000, the copy at 180 degrees would stand at 480 and is moved to 650.
        copy->setPosition({std::clamp(at.x, 650.0, 1900.0), std::clamp(at.y, 627.0, 1745.0)});
        if (Enemy* e = enterSpawn(std::move(copy), 26)) {
            sendEvent(Json{{"a", "ce"}, {"t", 26}, {"i", e->instanceId()}, {"x", e->position().x},
                           {"y", e->position().y}, {"s", 0}});
        }
    }
}

void Enemy::_on_tvTimer_timeout() {
    if (!master_ || !portal()) return;
    static constexpr const char* kScreens[] = {"2A", "BTB", "LEVEL3", "PEPE", "Q", "REDPILL", "VIRUS", "CAPITOL"};
    const std::int64_t code = rk::roundDraw(random(), 0, 3);
    LevelPlayer* p1 = playernode();
    const rk::Vec2 c = p1 ? p1->position() : position();
    const double u = rk::randReal(random(), -400, 400);
    rk::Vec2 from, to;
    // The draw picks the side the screen comes from, with 0 falling to the default. For case 2
    // with c at (1000, 900) and u at 100, it flies from (5000, 1000) to (1000, 1000), which is
    // 4000 units in 30 s or about 133 per second.
    switch (code) {
        case 1: from = {c.x - 4000, c.y + u}, to = c; break;
        case 2: from = {c.x + 4000, c.y + u}, to = {c.x, c.y + u}; break;
        case 3: from = {c.x + u, c.y - 4000}, to = {c.x + u, c.y}; break;
        default: from = {c.x + u, c.y + 4000}, to = {c.x + u, c.y}; break;
    }
    // The clamp keeps the index within the eight names.
    const char* kind = kScreens[std::clamp<std::int64_t>(rk::roundDraw(random(), 0, 7), 0, 7)];
    if (std::unique_ptr<rk::Node2D> made = links().flyingScreen(*this, kind)) {
        made->setPosition(from);
        made->setName("Window_" + std::to_string(made->instanceId()));
        // A hit screen blinks out instead of breaking in place.
        if (auto* flying = dynamic_cast<Window*>(made.get())) flying->theDirection = Window::kFlyingScreen;
        rk::Node2D* screen = portal()->addChild(std::move(made));
        // The flight goes with the screen, and its steps belong to the boss: when the boss goes, the screen stops
        // where it is.
        auto* flight = screen->emplaceChild<rk::Tween>();
        flight->interpolate(this, "flight", [screen](rk::Vec2 at) { screen->setPosition(at); }, from, to, 30);
        // Runs at the moment the flight ends, so a screen that arrives is removed.
        flight->interpolateCallback(this, 30, "free", [screen] { screen->queueFree(); });
        flight->start();
        sendEvent(Json{{"a", "qt"}, {"t", kind}, {"i", screen->instanceId()}, {"x", from.x}, {"y", from.y},
                       {"v", to.x}, {"b", to.y}});
    }
    // The next screen is booked even if none could be made this time; the early return at the top
    // is what breaks the chain.
    if (rig_ && rig_->tvTimer) rig_->tvTimer->start(rk::randReal(random(), 2, 4));
}

// Throws one object of a fan, then turns 20 degrees back for the next. The test follows the throw,
// so the last one lies beyond the limit: starting at 135 with the target at 90, the throws go at
// 135, 115, 95, 75, 55 and 35, and 35 is below 45 and stops it. The aim is taken anew each time,
// so a moving target shifts the end.
void Enemy::_on_qTimer_timeout() {
    const double aim = rk::angleDegrees(targetPosition() - position());
    const double a = enemyDroneMovedir.x;
    launchObject("q", 2, position(), rk::fromAngleDegrees(a) * 400);
    if (a < aim - 45) return;
    enemyDroneMovedir.x = a - 20;
    if (rig_ && rig_->qTimer) rig_->qTimer->start(0.05);
}

void Enemy::_on_tileTimer_timeout() {
    // An empty list must stop here, since size() - 1 below would wrap around. The timer is
    // restarted at the very end, so this also ends the chain.
    if (!master_ || master_->objSenate.empty()) return;
    const auto last = static_cast<double>(master_->objSenate.size() - 1);
    const auto k = static_cast<std::size_t>(std::clamp<std::int64_t>(rk::roundDraw(random(), 0, last), 0,
                                                                     static_cast<std::int64_t>(last)));
    auto* object = dynamic_cast<rk::Node2D*>(rk::instanceFromId(master_->objSenate[k]));
    if (!object) return;
    // Taken off the list so that a later tick cannot pick the same object again.
    master_->objSenate.takeAt(k);
    links().startRotation(*object);
    if (rk::Timer* t = timer("tileTimer")) t->start();
}

void Enemy::ambrelShoot() {
    const rk::Vec2 hand = position() + rk::Vec2{ambrelRightHand_ ? 42.0 : -42.0, -90};
    ambrelRightHand_ = !ambrelRightHand_;
    bool found = false;
    const rk::Vec2 at = throwTarget(found);
    // The direction is measured from the hand, not the boss's centre, so the line of flight passes
    // through the target. A target 300 right and 400 down of the hand gives a velocity of (240,
    // 320), with length 400.
    launchObject("liberal", 2, hand, (at - hand).normalized() * 400);
}

void Enemy::_on_summonflash_animation_finished() {
    // The flash exists on kind 61 alone.
    if (!rig_ || !rig_->summonflash) return;
    rig_->summonflash->stop();
    rig_->summonflash->hide();
}

void Enemy::level9cutscene() {
    // Ending the level is the level's own job; a boss without one does nothing.
    if (master_) master_->completeLevel();
}

}  // namespace game
