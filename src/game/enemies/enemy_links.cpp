// The program's enemy links: the player script, the level story, the world objects and the host's network node.
#include "game/enemies/enemy_links.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/json.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/level/level_player.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/loader/main_game_loader.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/enemies/player_reads.h"
#include "game/player/kill_streak.h"
#include "game/player/player.h"
#include "game/player/player_upkeep.h"
#include "game/shell/real_main.h"
#include "game/story/level_story.h"
#include "game/world/brick.h"
#include "game/world/world_links.h"

namespace game {
namespace {

// Gives null when the third ancestor is not a MainGame, for instance for a node parented at
// another depth, so every caller has to handle a missing level.
MainGame* levelOf(const rk::Node& node) {
    // Players and units sit under the portal, three levels below the level scene.
    return dynamic_cast<MainGame*>(node.ancestor(3));
}

// Null simply means the node has no level above it. The links below use that to fall back to a
// default, a log line or no action.
LevelStory* storyOf(const rk::Node& node) {
    MainGame* level = levelOf(node);
    return level ? &LevelStory::of(*level) : nullptr;
}

// The shell's first-time markers, or `own` (the level's links' own) when no shell keeps them (a level opened on
// its own).
std::string& markersOf(const rk::Node& from, std::string& own) {
    // An enemy is asked for the level it holds itself, so the lookup does not depend on its depth
    // in the tree. Any other node goes through its ancestors.
    MainGame* level = dynamic_cast<const Enemy*>(&from) ? static_cast<const Enemy&>(from).masternode() : levelOf(from);
    std::string* markers = level ? shellMarkers(*level) : nullptr;
    // The result is a reference to the live text, not a copy, because addMarker appends through
    // it. Reading and writing must both resolve the text here, or a marker could be stored in one
    // text and looked up in the other.
    return markers ? *markers : own;
}

}  // namespace

void GameEnemyLinks::gotHit(LevelPlayer& player, std::string_view byWhat, rk::Node* attacker, rk::Vec2 push) {
    // The check comes before the forward, so a node without the player script costs a log line and
    // the hit is dropped. The hit's name is cut to 32 characters for that line only; player_reads
    // gets it whole.
    if (!player_reads::isPlayerScript(player)) {
        // Only the player script takes hits; anything else under its name is a wiring fault.
        rk::logLine("A hit by " + std::string(byWhat.substr(0, 32)) + " reached " + player.name() +
                    ", which is not the player");
        return;
    }
    player_reads::gotHit(player, byWhat, attacker, push);
}

void GameEnemyLinks::illegal(LevelPlayer& player, rk::Vec2 at) {
    if (LevelStory* story = storyOf(player)) story->illegal(at);
}

void GameEnemyLinks::updateStreak(LevelPlayer& player) { updateStreakOf(player); }

double GameEnemyLinks::gunRotation(const LevelPlayer& player) const { return player_reads::gunRotation(player); }
bool GameEnemyLinks::isVulnerable(const LevelPlayer& player) const { return player_reads::isVulnerable(player); }
void GameEnemyLinks::setVulnerable(LevelPlayer& player, bool on) { player_reads::setVulnerable(player, on); }
bool GameEnemyLinks::enemysAttack(const LevelPlayer& player) const { return player_reads::enemysAttack(player); }

// Without a level story the mode reads as 0, so a caller can't tell that case from a story whose
// mode is 0.
int GameEnemyLinks::storyMode1(const LevelPlayer& player) const {
    LevelStory* story = storyOf(player);
    return story ? story->storyMode1 : 0;
}

int GameEnemyLinks::forceLaser(const LevelPlayer& player) const { return player_reads::forceLaser(player); }

void GameEnemyLinks::startPigTimer(LevelPlayer& player) {
    if (LevelStory* story = storyOf(player)) {
        // The counter is set, not incremented, so repeated calls leave it at 1. notePoliceKill
        // writes the same value but leaves the timer alone.
        story->policeStatusCounter = 1;
        story->PigTimer().start();
    }
}

void GameEnemyLinks::notePoliceKill(LevelPlayer& player) {
    if (LevelStory* story = storyOf(player)) story->policeStatusCounter = 1;
}

void GameEnemyLinks::startLevelTimer(LevelPlayer& player, double seconds) {
    if (LevelStory* story = storyOf(player)) story->startLevelTimer(seconds);
}

void GameEnemyLinks::makeLevelTimer2OneShot(LevelPlayer& player) { player_reads::makeLevelTimer2OneShot(player); }

void GameEnemyLinks::startSpawnTimer(LevelPlayer& player, rk::Vec2 at, double seconds) {
    // The release behind a jail banner is the player's prisoner release.
    if (auto* p = dynamic_cast<Player*>(&player)) {
        // The early return keeps the two releases apart: a Player goes through its prisoner
        // release, and only another LevelPlayer gets the log line and the named timer below.
        startPrisonerRelease(*p, at, seconds);
        return;
    }
    rk::logLine("Comrades released at " + std::to_string(static_cast<int>(at.x)) + ", " +
                std::to_string(static_cast<int>(at.y)));
    player_reads::startTimer(player, "SpawnTimer", seconds);
}

void GameEnemyLinks::small_shake(LevelPlayer& player) {
    // The links object lives only for this call and has to be bound to the player before the shake
    // is asked for.
    WorldLinks links;
    links.bind(player);
    links.small_shake();
}

void GameEnemyLinks::doCutScene(LevelPlayer& player, std::string_view which, rk::Vec2 at) {
    if (LevelStory* story = storyOf(player)) {
        story->doCutScene(which, at);
    } else {
        rk::logLine("Cut-scene " + std::string(which));
    }
}

void GameEnemyLinks::startDarkCorvath(LevelPlayer& player) {
    if (LevelStory* story = storyOf(player)) {
        story->startDarkCorvath();
    } else {
        rk::logLine("The Dark boss is due");
    }
}
void GameEnemyLinks::insideCongressDoor(LevelPlayer& player) {
    // The tower collapse and the flood are the level story's on levels 4 to 6, where the Bramwick variant lives.
    MainGame* level = MainGame::above(player);
    // Both ends count, so levels 4, 5 and 6 reach the story, while 3, 7 or a missing level only
    // log.
    if (level && level->whatLevel >= 4 && level->whatLevel <= 6) {
        LevelStory::of(*level).insideCongressDoor();
    } else {
        rk::logLine("The tower collapses");
    }
}

bool GameEnemyLinks::hasMarker(const rk::Node& from, std::string_view marker) const {
    // A marker counts when it occurs anywhere in the text, so a longer marker that holds it matches too.
    return markersOf(from, ownMarkers_).find(marker) != std::string::npos;
}

void GameEnemyLinks::addMarker(const rk::Node& from, std::string_view marker) {
    std::string& markers = markersOf(from, ownMarkers_);
    // The separator goes in front even when the text is empty: adding "a" and then "b" to an empty
    // text gives ", a, b". Nothing checks for duplicates, so a marker added twice is stored twice,
    // which hasMarker answers the same way.
    markers += ", ";
    markers += marker;
}

void GameEnemyLinks::feedAdd(Enemy& from, std::string_view kind, std::string_view payload) {
    MainGame* level = from.masternode();
    // One null test covers both a missing level and a level without a feed; either way the entry
    // goes to the log.
    if (Feed* feed = level ? level->feed.get() : nullptr) {
        feed->add(kind, payload);
    } else {
        rk::logLine("Feed " + std::string(kind) + ": " + std::string(payload));
    }
}

void GameEnemyLinks::throwBrick(Enemy& thrower, rk::Vec2 to) {
    MainGame* level = thrower.masternode();
    rk::Node2D* portal = level ? level->portal() : nullptr;
    if (!portal) return;
    if (std::unique_ptr<Brick> brick = level->library().get("Brick").instanceAs<Brick>()) {
        brick->targetPosition = to;
        brick->objectType = "brick";
        // Team and thrower are filled in only when the connection type is 1; otherwise the brick
        // keeps its own defaults for both.
        if (level->connectionType() == 1) {
            brick->whatTeam = thrower.team;
            brick->whoThrew = static_cast<AttackerCode>(thrower.instanceId());
        }
        // Units sit under the portal, as the brick soon will, so the thrower's local position can
        // be used as it is.
        brick->setPosition(thrower.position());
        // The brick starts at the thrower's own position, so without this exception it could
        // collide with the thrower at once.
        brick->addCollisionExceptionWith(&thrower);
        // The portal takes ownership here and `brick` is empty afterwards, so everything above
        // must be set first.
        portal->addChild(std::move(brick));
        return;
    }
    // Without the projectile scene the brick lands on the unit that stands at the aimed point when it arrives.
    const double flight = std::max(0.1, thrower.position().distanceTo(to) / Brick::kSpeed);
    // The start point is copied now because the thrower may have moved by the time the brick
    // lands, and the push direction is taken from where the throw began.
    const rk::Vec2 from = thrower.position();
    rk::NodeRef<Enemy> target = asEnemy(thrower.theTarget.get());
    // The captures are by value since the callback runs after this function has returned. The
    // target is held as a node reference and tested for null on arrival, as the unit may be gone
    // by then.
    rk::after(thrower, flight, portal, [target, from, to] {
        Enemy* t = target.get();
        // Only the unit targeted at the throw can be hit, and only strictly within 40 units of the
        // aimed point. An offset of (30, 20) gives 900 + 400 = 1300, below 1600, and hits; (30,
        // 30) gives 1800 and misses.
        if (t && t->position().distanceSquaredTo(to) < 40 * 40) t->gotShot("brick", (to - from).normalized(), 0);
    });
}

// Returns the new item's instance id, or 0 when there is no portal to drop it under.
std::uint64_t GameEnemyLinks::dropItem(Enemy& from, const ItemDrop& drop) {
    MainGame* level = from.masternode();
    rk::Node2D* portal = level ? level->portal() : nullptr;
    if (!portal) return 0;
    std::unique_ptr<rk::Node> item = level->library().get("Item").instance();
    auto* node = dynamic_cast<rk::Node2D*>(item.get());
    auto* prop = dynamic_cast<LoadedProp*>(item.get());
    // The scene must be both a 2D node and a loaded prop. If either fails, a plain sprite with the
    // item's picture replaces it; that sprite has no prop fields, so the drop's angle is not used.
    if (!node || !prop) {
        auto picture = std::make_unique<rk::Sprite>();
        picture->setTexture("Graphics/Items/item - " + drop.itemType + ".png");
        // The raw pointer has to be taken before the move on the next line empties `picture`.
        // Assigning to `item` also destroys whatever instance was there.
        node = picture.get();
        item = std::move(picture);
    } else {
        prop->propFields().itemType = drop.itemType;
        prop->propFields().moveAngle = drop.angle;
    }
    node->setPosition(drop.position);
    node->setName("Item_" + std::to_string(node->instanceId()));
    // Read before ownership passes to the portal. The add is deferred, so the caller holds the id
    // before the item is in the tree.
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
    // Runs at once, not at the end of the frame; only the add is deferred. That is why callers can
    // pass lambdas that capture their arguments by reference, and why the node is fully set up
    // before it enters the tree.
    setUp(*node, *level);
    portal->addChildNodeDeferred(std::move(node));
}

}  // namespace

void GameEnemyLinks::explosion(Enemy& from, std::string_view scene, rk::Vec2 at, int forWhichCar, bool whichDir,
                               bool hostsOwn) {
    addAtFrameEnd(from, scene, at, [&](rk::Node& blast, MainGame& level) {
        // On a host the blast is credited to the host's player, as every host-made blast is; code 0 strikes
        // nothing online.
        const AttackerCode who = level.connectionType() == 1 && hostsOwn ? AttackerCode{-1} : AttackerCode{0};
        // The bigger blast is tested first, so a scene offering both setups is treated as the
        // bigger one. It uses `forWhichCar` and ignores `whichDir`; the other setup does the
        // reverse.
        if (auto* bigger = dynamic_cast<BiggerBlastSetup*>(&blast)) {
            bigger->setBiggerBlast(forWhichCar, who);
        } else if (auto* big = dynamic_cast<BlastSetup*>(&blast)) {
            big->setBlast(whichDir, who);
        }
    });
}

void GameEnemyLinks::shard(Enemy& from, std::string_view rockType, rk::Vec2 at) {
    addAtFrameEnd(from, "shard", at, [&](rk::Node& piece, MainGame&) {
        if (auto* setup = dynamic_cast<ShardSetup*>(&piece)) setup->setShardKind(rockType);
    });
}

void GameEnemyLinks::leaveWreck(Enemy& from, int enemyType, std::string_view hull, std::string_view turret) {
    // Only types 55 and 60 leave a wreck. The turret picture matters for 60 alone, and becomeTank
    // takes the turret before the hull, the opposite of this function's order.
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

namespace {

// Finds a network only when the level's direct parent is the REALMain shell, so a level opened on
// its own gives null.
Network* networkAbove(const MainGame* level) {
    auto* root = level ? dynamic_cast<REALMain*>(level->parent()) : nullptr;
    return root ? &root->network() : nullptr;
}

}  // namespace

// The span looks into `records_`, which a later call may clear or refill, so callers should use it
// straight away and not keep it.
std::span<const PlayerRecordView> GameEnemyLinks::playerRecords() const {
    Network* net = networkAbove(level_);
    if (!net || net->connectionType != 1) {
        records_.clear();
        // Resetting the key along with the list keeps an old key from matching the emptied records
        // later.
        recordsKey_ = {};
        return {};
    }
    // Read once per frame: every unit asks, and each read walks every record's fields.
    const rk::SceneTree* tree = level_->tree();
    // The array's address and size are part of the key, so a player joining or leaving within a
    // frame forces a new read. A field changed in place is not noticed until the next frame.
    const RecordsKey key{tree ? tree->frameCount() : 0, net, net->totalPlayers.data(), net->totalPlayers.size()};
    if (tree && key == recordsKey_) return records_;
    // Without a tree there is no frame count to compare, so an empty key is stored and every call
    // reads afresh.
    recordsKey_ = tree ? key : RecordsKey{};
    net->readPlayerRecords(records_);
    return records_;
}

rk::Node2D* GameEnemyLinks::avatar(std::int64_t peerId) const {
    Network* net = networkAbove(level_);
    return net ? net->avatar(peerId) : nullptr;
}

void GameEnemyLinks::creditRecord(std::int64_t recordId, std::string_view counter, int by) {
    if (Network* net = networkAbove(level_)) net->creditRecord(recordId, counter, by);
}

std::int64_t GameEnemyLinks::theBoss() const {
    // Kept with the level's loader records; a client's comes from the host's objects.
    const auto* records = level_ ? level_->findChildAs<LoaderRecords>("LoaderRecords") : nullptr;
    // A stored 0 means no boss and comes out as -1, the same answer as for a missing level or
    // missing records.
    return records && records->theBoss != 0 ? static_cast<std::int64_t>(records->theBoss) : -1;
}

}  // namespace game
