// The enemies' stand-in links: the least each neighbour must do for units to fight, die and drop loot.
#include "game/enemies/enemy_links.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/level/level_player.h"
#include "game/level/main_game.h"

namespace game {
namespace {

// What a stand-in hit takes from a local player.
double standInDamage(std::string_view byWhat) {
    if (byWhat == "punch" || byWhat == "shield" || byWhat == "bite") return 10;
    if (byWhat == "1776" || byWhat == "car") return 20;
    return 5;
}

class StandInLinks : public EnemyLinks {};

StandInLinks gStandIn;
EnemyLinks* gLinks = nullptr;
std::set<std::string, std::less<>> gMarkers;

}  // namespace

EnemyLinks& enemyLinks() { return gLinks ? *gLinks : gStandIn; }
void setEnemyLinks(EnemyLinks* links) { gLinks = links; }

void EnemyLinks::gotHit(LevelPlayer& player, std::string_view byWhat, rk::Node*) {
    if (player.isDead != 0) return;
    player.health = std::max(0.0, player.health - standInDamage(byWhat));
}

void EnemyLinks::illegal(LevelPlayer&, rk::Vec2) {}
void EnemyLinks::updateStreak(LevelPlayer&) {}
double EnemyLinks::gunRotation(const LevelPlayer&) const { return 0; }
bool EnemyLinks::isVulnerable(const LevelPlayer&) const { return true; }
void EnemyLinks::setVulnerable(LevelPlayer&, bool) {}
bool EnemyLinks::enemysAttack(const LevelPlayer&) const { return true; }
int EnemyLinks::storyMode1(const LevelPlayer&) const { return 0; }
int EnemyLinks::forceLaser(const LevelPlayer&) const { return 0; }
void EnemyLinks::startPigTimer(LevelPlayer&) {}
void EnemyLinks::startLevelTimer(LevelPlayer&, double) {}
void EnemyLinks::makeLevelTimer2OneShot(LevelPlayer&) {}
void EnemyLinks::startSpawnTimer(LevelPlayer&, rk::Vec2, double) {}
void EnemyLinks::small_shake(LevelPlayer&) {}
void EnemyLinks::doCutScene(LevelPlayer&, std::string_view which, rk::Vec2) {
    rk::logLine("Cut-scene " + std::string(which));
}
void EnemyLinks::startDarkCorvath(LevelPlayer&) {}
void EnemyLinks::insideCongressDoor(LevelPlayer&) {}

bool EnemyLinks::hasMarker(std::string_view marker) const {
    // A marker counts when it occurs anywhere in the text of markers, so a longer one that holds it matches.
    return std::any_of(gMarkers.begin(), gMarkers.end(),
                       [&](const std::string& m) { return m.find(marker) != std::string::npos; });
}
void EnemyLinks::addMarker(std::string_view marker) { gMarkers.emplace(marker); }

void EnemyLinks::feedAdd(std::string_view kind, std::string_view payload) {
    rk::logLine("Feed " + std::string(kind) + ": " + std::string(payload));
}

void EnemyLinks::throwBrick(Enemy& thrower, rk::Vec2 to) {
    // Until the projectiles exist the brick lands on whatever unit stands at the aimed point when it arrives.
    const double flight = std::max(0.1, thrower.position().distanceTo(to) / 500.0);
    const rk::Vec2 from = thrower.position();
    rk::NodeRef<Enemy> target = asEnemy(thrower.theTarget.get());
    if (!thrower.tree()) return;
    rk::after(thrower, flight, thrower.parent(), [target, from, to] {
        Enemy* t = target.get();
        if (t && t->position().distanceSquaredTo(to) < 40 * 40) t->gotShot("brick", (to - from).normalized(), 0);
    });
}

std::uint64_t EnemyLinks::dropItem(Enemy& from, const ItemDrop& drop) {
    rk::Node2D* portal = from.masternode() ? from.masternode()->portal() : nullptr;
    if (!portal) return 0;
    auto item = std::make_unique<rk::Sprite>();
    item->setTexture("Graphics/Items/item - " + drop.itemType + ".png");
    item->setPosition(drop.position);
    item->setName("Item_" + std::to_string(item->instanceId()));
    const std::uint64_t id = item->instanceId();
    portal->addChildDeferred(std::move(item));
    return id;
}

void EnemyLinks::explosion(Enemy&, std::string_view, rk::Vec2, int, bool) {}
void EnemyLinks::shard(Enemy&, std::string_view, rk::Vec2) {}
void EnemyLinks::leaveWreck(Enemy&, int, std::string_view, std::string_view) {}

std::span<const PlayerRecordView> EnemyLinks::playerRecords() const { return {}; }
rk::Node2D* EnemyLinks::avatar(std::int64_t peerId) const {
    (void)peerId;
    return nullptr;
}
void EnemyLinks::creditRecord(std::int64_t, std::string_view, int) {}
std::int64_t EnemyLinks::theBoss() const { return -1; }

}  // namespace game
