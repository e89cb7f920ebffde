// The enemies' default links: the player, the story and the world objects where they exist, and the least each
// missing neighbour must do for units to fight, die and drop loot where they do not.
#include "game/enemies/enemy_links.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/level/level_player.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/enemies/player_reads.h"
#include "game/player/kill_streak.h"
#include "game/player/player.h"
#include "game/player/player_upkeep.h"
#include "game/story/level_story.h"
#include "game/world/brick.h"
#include "game/world/world_links.h"

namespace game {
namespace {

EnemyLinks gDefault;
EnemyLinks* gLinks = nullptr;

MainGame* levelOf(const rk::Node& node) {
    // Players and units sit under the portal, three levels below the level scene.
    return dynamic_cast<MainGame*>(node.ancestor(3));
}

LevelStory* storyOf(const rk::Node& node) {
    MainGame* level = levelOf(node);
    return level ? &LevelStory::of(*level) : nullptr;
}

// The shell's first-time markers, or the process's own when no shell keeps them (a level opened on its own).
std::string& markersOf(const rk::Node& from) {
    static std::string own;
    MainGame* level = dynamic_cast<const Enemy*>(&from) ? static_cast<const Enemy&>(from).masternode() : levelOf(from);
    std::string* markers = level ? shellMarkers(*level) : nullptr;
    return markers ? *markers : own;
}

}  // namespace

EnemyLinks& enemyLinks() { return gLinks ? *gLinks : gDefault; }
void setEnemyLinks(EnemyLinks* links) { gLinks = links; }

void EnemyLinks::gotHit(LevelPlayer& player, std::string_view byWhat, rk::Node* attacker) {
    if (player_reads::isPlayerScript(player)) {
        player_reads::gotHit(player, byWhat, attacker);
        return;
    }
    // A player without its script loses a little health.
    if (player.isDead != 0) return;
    const double cost = byWhat == "1776" || byWhat == "car" ? 20 : 10;
    player.health = std::max(0.0, player.health - cost);
}

void EnemyLinks::illegal(LevelPlayer& player, rk::Vec2 at) {
    if (LevelStory* story = storyOf(player)) story->illegal(at);
}

void EnemyLinks::updateStreak(LevelPlayer& player) { updateStreakOf(player); }

double EnemyLinks::gunRotation(const LevelPlayer& player) const { return player_reads::gunRotation(player); }
bool EnemyLinks::isVulnerable(const LevelPlayer& player) const { return player_reads::isVulnerable(player); }
void EnemyLinks::setVulnerable(LevelPlayer& player, bool on) { player_reads::setVulnerable(player, on); }
bool EnemyLinks::enemysAttack(const LevelPlayer& player) const { return player_reads::enemysAttack(player); }

int EnemyLinks::storyMode1(const LevelPlayer& player) const {
    LevelStory* story = storyOf(player);
    return story ? story->storyMode1 : 0;
}

int EnemyLinks::forceLaser(const LevelPlayer& player) const { return player_reads::forceLaser(player); }

void EnemyLinks::startPigTimer(LevelPlayer& player) {
    if (LevelStory* story = storyOf(player)) {
        story->policeStatusCounter = 1;
        story->PigTimer().start();
    }
}

void EnemyLinks::startLevelTimer(LevelPlayer& player, double seconds) {
    if (LevelStory* story = storyOf(player)) story->startLevelTimer(seconds);
}

void EnemyLinks::makeLevelTimer2OneShot(LevelPlayer& player) { player_reads::makeLevelTimer2OneShot(player); }

void EnemyLinks::startSpawnTimer(LevelPlayer& player, rk::Vec2 at, double seconds) {
    // The release behind a jail banner is the player's prisoner release.
    if (auto* p = dynamic_cast<Player*>(&player)) {
        startPrisonerRelease(*p, at, seconds);
        return;
    }
    rk::logLine("Comrades released at " + std::to_string(static_cast<int>(at.x)) + ", " +
                std::to_string(static_cast<int>(at.y)));
    player_reads::startTimer(player, "SpawnTimer", seconds);
}

void EnemyLinks::small_shake(LevelPlayer& player) {
    WorldLinks links;
    links.bind(player);
    links.small_shake();
}

void EnemyLinks::doCutScene(LevelPlayer& player, std::string_view which, rk::Vec2 at) {
    if (LevelStory* story = storyOf(player)) {
        story->doCutScene(which, at);
    } else {
        rk::logLine("Cut-scene " + std::string(which));
    }
}

void EnemyLinks::startDarkCorvath(LevelPlayer& player) {
    if (LevelStory* story = storyOf(player)) {
        story->startDarkCorvath();
    } else {
        rk::logLine("The Dark boss is due");
    }
}
void EnemyLinks::insideCongressDoor(LevelPlayer&) { rk::logLine("The tower collapses"); }

bool EnemyLinks::hasMarker(const rk::Node& from, std::string_view marker) const {
    // A marker counts when it occurs anywhere in the text, so a longer marker that holds it matches too.
    return markersOf(from).find(marker) != std::string::npos;
}

void EnemyLinks::addMarker(const rk::Node& from, std::string_view marker) {
    std::string& markers = markersOf(from);
    markers += ", ";
    markers += marker;
}

void EnemyLinks::feedAdd(Enemy& from, std::string_view kind, std::string_view payload) {
    MainGame* level = from.masternode();
    if (Feed* feed = level ? level->feed.get() : nullptr) {
        feed->add(kind, payload);
    } else {
        rk::logLine("Feed " + std::string(kind) + ": " + std::string(payload));
    }
}

void EnemyLinks::throwBrick(Enemy& thrower, rk::Vec2 to) {
    MainGame* level = thrower.masternode();
    rk::Node2D* portal = level ? level->portal() : nullptr;
    if (!portal) return;
    if (std::unique_ptr<Brick> brick = level->library().get("Brick").instanceAs<Brick>()) {
        brick->targetPosition = to;
        brick->objectType = "brick";
        if (level->connectionType() == 1) {
            brick->whatTeam = thrower.team;
            brick->whoThrew = static_cast<AttackerCode>(thrower.instanceId());
        }
        brick->setPosition(thrower.position());
        brick->addCollisionExceptionWith(&thrower);
        portal->addChild(std::move(brick));
        return;
    }
    // Without the projectile scene the brick lands on the unit that stands at the aimed point when it arrives.
    const double flight = std::max(0.1, thrower.position().distanceTo(to) / Brick::kSpeed);
    const rk::Vec2 from = thrower.position();
    rk::NodeRef<Enemy> target = asEnemy(thrower.theTarget.get());
    rk::after(thrower, flight, portal, [target, from, to] {
        Enemy* t = target.get();
        if (t && t->position().distanceSquaredTo(to) < 40 * 40) t->gotShot("brick", (to - from).normalized(), 0);
    });
}

std::uint64_t EnemyLinks::dropItem(Enemy& from, const ItemDrop& drop) {
    MainGame* level = from.masternode();
    rk::Node2D* portal = level ? level->portal() : nullptr;
    if (!portal) return 0;
    std::unique_ptr<rk::Node> item = level->library().get("Item").instance();
    auto* node = dynamic_cast<rk::Node2D*>(item.get());
    auto* prop = dynamic_cast<LoadedProp*>(item.get());
    if (!node || !prop) {
        auto picture = std::make_unique<rk::Sprite>();
        picture->setTexture("Graphics/Items/item - " + drop.itemType + ".png");
        node = picture.get();
        item = std::move(picture);
    } else {
        prop->propFields().itemType = drop.itemType;
        prop->propFields().moveAngle = drop.angle;
    }
    node->setPosition(drop.position);
    node->setName("Item_" + std::to_string(node->instanceId()));
    const std::uint64_t id = node->instanceId();
    portal->addChildNodeDeferred(std::move(item));
    return id;
}

namespace {

// A prepared scene placed at `at` under the portal of `from`'s level at the end of the frame, after `setUp`.
template <class SetUp>
void addAtFrameEnd(Enemy& from, std::string_view scene, rk::Vec2 at, SetUp&& setUp) {
    MainGame* level = from.masternode();
    rk::Node2D* portal = level ? level->portal() : nullptr;
    if (!portal) return;
    std::unique_ptr<rk::Node> node = level->library().get(scene).instance();
    if (!node) return;
    if (auto* n2 = dynamic_cast<rk::Node2D*>(node.get())) n2->setPosition(at);
    setUp(*node, *level);
    portal->addChildNodeDeferred(std::move(node));
}

}  // namespace

void EnemyLinks::explosion(Enemy& from, std::string_view scene, rk::Vec2 at, int forWhichCar, bool whichDir) {
    addAtFrameEnd(from, scene, at, [&](rk::Node& blast, MainGame& level) {
        // On a host the blast is credited to the host's player, as every host-made blast is.
        const AttackerCode who = level.connectionType() == 1 ? AttackerCode{-1} : AttackerCode{0};
        if (auto* bigger = dynamic_cast<BiggerBlastSetup*>(&blast)) {
            bigger->setBiggerBlast(forWhichCar, who);
        } else if (auto* big = dynamic_cast<BlastSetup*>(&blast)) {
            big->setBlast(whichDir, who);
        }
    });
}

void EnemyLinks::shard(Enemy& from, std::string_view rockType, rk::Vec2 at) {
    addAtFrameEnd(from, "shard", at, [&](rk::Node& piece, MainGame&) {
        if (auto* setup = dynamic_cast<ShardSetup*>(&piece)) setup->setShardKind(rockType);
    });
}

void EnemyLinks::leaveWreck(Enemy& from, int enemyType, std::string_view hull, std::string_view turret) {
    if (enemyType != 55 && enemyType != 60) return;
    addAtFrameEnd(from, "Shell", from.position(), [&](rk::Node& shell, MainGame&) {
        auto* wreck = dynamic_cast<WreckShellSetup*>(&shell);
        if (!wreck) return;
        if (enemyType == 60) {
            wreck->becomeTank(turret, hull);
        } else {
            wreck->becomeRiotTruck(hull);
        }
    });
}

std::span<const PlayerRecordView> EnemyLinks::playerRecords() const { return {}; }
rk::Node2D* EnemyLinks::avatar(std::int64_t) const { return nullptr; }
void EnemyLinks::creditRecord(std::int64_t, std::string_view, int) {}
std::int64_t EnemyLinks::theBoss() const { return -1; }

}  // namespace game
