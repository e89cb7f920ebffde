// The endless chase of level 15 (and the rioters behind the players on level 11): the road built ahead from the
// prepared chunks, the wall's pull-up, the militia vehicles from the left, the cat attack and the bike bombers.
#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/physics/physics_body_2d.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/level_map.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player.h"
#include "game/story/fire_wall.h"
#include "game/story/level_story.h"
#include "game/world/vehicle_prop.h"

namespace game {
namespace {

// Entry k is chunk k + 1, so 'b' is chunk 1. The start chunk 'a' has no entry because it is never
// drawn.
constexpr HighwayChunk kChunks[kHighwayChunks] = {
    {'b', 6000, 2600, 1320}, {'c', 9400, 2600, 2480}, {'d', 9200, 2600, 2440},
    {'e', 14000, 2440, 2600}, {'f', 10400, 2760, 1320}, {'g', 8000, 1760, 3000},
};
// 30 in 200 is a 15% chance for each pass on the clock.
constexpr int kTruckOdds = 30;       // in 200, per pass on the clock
constexpr int kTruckSlots = 5;       // the first entries of slot 21
constexpr std::size_t kVehicleList = 25;
constexpr int kChaseTicks = 400;
constexpr int kRiderType = 7;
constexpr double kTruckBehind = 568;  // half the design width taken whole, less 100
constexpr double kBomberBehind = 400;
constexpr double kNeighbourAcross = 900, kNeighbourUpDown = 400;
constexpr int kBomberAttempts = 10;
constexpr int kChunkDrawTries = 64;
// The host places no chunks, so no chunk placement clears the chase behind its players: it keeps this many of
// its bombers alive at most, about eight seconds of them.
constexpr std::size_t kHostChaseUnits = 24;

std::string chunkFile(char letter) { return std::string("level15") + letter + ".xml"; }

// The map node of a chunk scene: the start chunk's map is the level's own, the others have one each.
std::unique_ptr<rk::Node> buildChunk(char letter) {
    const std::string name = letter == 'a' ? levelMapFileName(15) : std::string("level15") + letter + "map.json";
    LevelMap map;
    if (!loadLevelMap(name, map)) return nullptr;
    std::unique_ptr<rk::Node2D> node = makeLevelMapNode(map);
    node->setName(std::string("level15") + letter);
    return node;
}

// Whether slot entry `v` names a live object.
rk::Node* liveEntry(double v) {
    // Written as a negated test so that NaN fails too, along with the -1 that fills an empty
    // entry.
    if (!(v > 0)) return nullptr;
    rk::Node* node = rk::instanceFromId(static_cast<InstanceId>(v));
    return node && !node->isQueuedForDeletion() ? node : nullptr;
}

}  // namespace

const HighwayChunk& highwayChunk(int number) { return kChunks[std::clamp(number, 1, kHighwayChunks) - 1]; }

int drawNextChunk(int current, rk::RandomSource& random) {
    for (int tries = 0; tries < kChunkDrawTries; ++tries) {
        // Rounding gives the end values half the share of the others: 1 and 6 come a tenth of the
        // time each, 2 to 5 a fifth each, before repeats are thrown out.
        const int number = std::clamp(static_cast<int>(rk::roundDraw(random, 1, kHighwayChunks)), 1, kHighwayChunks);
        if (number != current) return number;
    }
    // A source stuck on one value still yields another chunk.
    return current % kHighwayChunks + 1;
}

// The shift makes the new chunk's entry street meet the old exit. From a street at 1040, chunk 1
// shifts by 1040 - 2600 = -1560, and its own exit lies at -1560 + 1320 = -240.
ChunkShift chunkShift(int number, double exitStreetY) {
    const HighwayChunk& c = highwayChunk(number);
    const double offsetY = exitStreetY - c.entryY;
    return {offsetY, offsetY + c.exitY};
}

void installHighwayChunks(SceneLibrary& library) {
    for (char letter = 'a'; letter <= 'g'; ++letter) {
        // The letter is captured by value, since the builder can run after the loop variable has
        // moved on.
        library.add(std::string("level15") + letter, [letter] { return buildChunk(letter); });
    }
}

// ---------------------------------------------------------------------------------------------------------
// The chase pass (offline, player 1).

void LevelStory::levelFifteenTriggers(Player& p1, double delta, bool onClock) {
    // The front moves on each call by the elapsed time, 40 px/s at difficulty 2; everything after
    // the clock test runs only on clock passes.
    p1.fireX += level15FireRate(level_->difficultyRating) * delta;
    if (!onClock) return;
    const rk::Vec2 at = p1.position();
    // With the player at x 10000 the front is pulled up to at least 7600, so outrunning it gains
    // no more than 2400 px.
    if (p1.fireX + kFireMaxBehind < at.x) p1.fireX = at.x - kFireMaxBehind;
    if (rk::randInt(random(), 0, 199) < kTruckOdds) spawnTruckLeft();
    // `maxMapMax` is the right end of the road. Placing a chunk moves it on by at least 6000 px,
    // so the test stays false until the player nears the new end.
    if (at.x > p1.maxMapMax - kPlaceAhead) placeNextChunk();

    // Slot 22 allows one attack per placement of chunk 2, as `placeNextChunk` clears it. The
    // attack point at 5600 comes well before 8900, where the next chunk takes over as
    // `maxCurrent`.
    if (level_->maxCurrent != 2 || storySlot(22) != 0) return;
    auto* chunk = dynamic_cast<rk::Node2D*>(level_->maxHandle[2].get());
    if (!chunk || !(at.x > chunk->position().x + kCatAttackInto)) return;
    setStorySlot(22, 1);
    // The attack is written in its chunk's own coordinates.
    const double mapMax = p1.maxMapMax, offsetY = p1.maxOffsetY;
    p1.maxMapMax = chunk->position().x;
    p1.maxOffsetY = chunk->position().y;
    level_->loadXML("level15cattack.xml", true, false);
    // The road's end must be back before the next pass. Left at the chunk's start, it would
    // already lie behind the player and a new chunk would be placed there.
    p1.maxMapMax = mapMax;
    p1.maxOffsetY = offsetY;
}

void LevelStory::placeNextChunk() {
    LevelPlayer* p1 = level_->player1();
    if (!p1) return;
    p1->maxOffsetY = 0;
    setStorySlot(22, 0);
    StorySlot& placed = p1->storyCompleted[20];
    if (!placed.isList) placed.setList({});

    // Drawn while `maxCurrent` still holds the old chunk, which is the one the draw must avoid.
    const int number = drawNextChunk(level_->maxCurrent, random());
    const HighwayChunk& c = highwayChunk(number);
    p1->maxCurrentMax = c.width;
    level_->maxCurrent = number;
    setStorySlot(15, static_cast<int>(c.exitY));
    placed.list.push_back(number);

    // Slot 14 carries the absolute street height from one chunk to the next: read here as the old
    // exit, then overwritten with the new one. Slot 15 keeps the exit within the chunk, unshifted.
    const ChunkShift shift = chunkShift(number, storySlot(14));
    p1->maxOffsetY = shift.offsetY;
    setStorySlot(14, static_cast<int>(shift.exitStreetY));
    // One copy of each chunk: a chunk drawn again moves from its old place.
    if (auto* scene = dynamic_cast<rk::Node2D*>(level_->maxHandle[static_cast<std::size_t>(number)].get())) {
        scene->setPosition({p1->maxMapMax, p1->maxOffsetY});
    }
    // Enemies are cleared before the chunk's file is loaded, so the clearing cannot take the new
    // ones. `maxMapMax` is still the chunk's left edge during the load and moves to its right edge
    // only afterwards.
    deleteAllEnemies();
    level_->loadXML(chunkFile(c.letter), false, false);
    p1->maxMapMax += c.width;
    p1->maxMapMaxY = p1->maxOffsetY;
}

// ---------------------------------------------------------------------------------------------------------
// Militia vehicles from the left (offline only).

void LevelStory::spawnTruckLeft() {
    LevelPlayer* p1 = level_->player1();
    if (!p1 || !offline()) return;
    std::unique_ptr<rk::Node> node = level_->scenes().carResource0.instance();
    auto* body = dynamic_cast<rk::Node2D*>(node.get());
    if (!body) {
        rk::logLine("Story: no vehicle scene");
        return;
    }
    const rk::Vec2 at = p1->position() + rk::Vec2{-kTruckBehind, rk::randReal(random(), -300, 300)};
    body->setPosition(at);
    // The id is read now because riders, slot entry and name all refer to it, while the node
    // itself is handed over only at the end.
    const InstanceId id = node->instanceId();
    node->setName("Car_" + std::to_string(id));

    const double g = rk::randReal(random(), 0, 100);
    // Five kinds with a fifth of the draws each.
    const int kind = g < 20 ? 30 : g < 40 ? 25 : g < 60 ? 13 : g < 80 ? 7 : 6;
    if (auto* prop = dynamic_cast<LoadedProp*>(node.get())) {
        PropFields& f = prop->propFields();
        f.carType = kind;
        f.isMover = "militia";
        f.isMoverStart = "NOW";
        f.isVostrel = "true";
        f.flip_h = "right";
    } else if (auto* car = dynamic_cast<StoryCar*>(node.get())) {
        car->setUpVan(VanOrder{kind, "militia", "true", "right", 0, 0, 0});
    }

    struct Seat {
        const char* scene;
        rk::Vec2 offset;
    };
    std::vector<Seat> seats;
    if (kind == 25 && rk::randReal(random(), 0, 50) < 25) seats.push_back({"EnemyFlagwaver", {0, -25}});
    // Kind 6 always carries two militia, kind 13 half the time. The draw is made only for kind 13.
    if (kind == 6 || (kind == 13 && rk::randReal(random(), 0, 50) < 25)) {
        seats.push_back({"EnemyMilitia", {-15, -8}});
        seats.push_back({"EnemyMilitia", {40, -8}});
    }
    for (const Seat& seat : seats) {
        if (!level_->library().has(seat.scene)) continue;
        std::unique_ptr<rk::Node> rider = level_->library().get(seat.scene).instance();
        auto* riderBody = dynamic_cast<rk::Node2D*>(rider.get());
        if (!riderBody) continue;
        ++level_->enemyCounter;
        riderBody->setPosition(at + seat.offset);
        if (auto* unit = dynamic_cast<StoryUnit*>(rider.get())) unit->setMovementMode(6);
        if (auto* fields = dynamic_cast<LoadedCharacter*>(rider.get())) {
            fields->characterFields().movementMode = 6;
            fields->characterFields().isAttached = static_cast<std::int64_t>(id);
        }
        const InstanceId riderId = rider->instanceId();
        rider->setName("Enemy_" + std::to_string(riderId));
        // The exception is set on both bodies, since the rider starts on top of the vehicle and
        // they would otherwise push each other.
        if (auto* a = dynamic_cast<rk::PhysicsBody2D*>(rider.get())) a->addCollisionExceptionWith(node.get());
        if (auto* b = dynamic_cast<rk::PhysicsBody2D*>(node.get())) b->addCollisionExceptionWith(rider.get());
        if (auto* prop = dynamic_cast<LoadedProp*>(node.get())) prop->propFields().riders.push_back(riderId);
        level_->portal()->addChildNodeDeferred(std::move(rider));
        // No level-file id: a negative one keeps the registries aligned.
        level_->registry.add(riderId, kRiderType, static_cast<LevelId>(rk::randInt(random(), -10000, -1)));
    }

    // A missing or short list is rebuilt with -1 in each entry, which `liveEntry` reads as free.
    StorySlot& slots = p1->storyCompleted[21];
    if (!slots.isList || slots.list.size() < static_cast<std::size_t>(kTruckSlots)) {
        slots.setList(std::vector<double>(kVehicleList, -1.0));
    }
    bool placed = false;
    for (int k = 0; k < kTruckSlots && !placed; ++k) {
        if (!liveEntry(slots.list[static_cast<std::size_t>(k)])) {
            slots.list[static_cast<std::size_t>(k)] = static_cast<double>(id);
            placed = true;
        }
    }
    // Reached with no free entry: the first vehicle that is off screen gives up its place. If all
    // five are in view, none is removed and the new one joins without an entry.
    for (int k = 0; k < kTruckSlots && !placed; ++k) {
        rk::Node* old = liveEntry(slots.list[static_cast<std::size_t>(k)]);
        auto* oldBody = dynamic_cast<rk::Node2D*>(old);
        if (!oldBody || isOnScreen(oldBody->position())) continue;
        if (auto* car = dynamic_cast<Car*>(old)) {
            car->deleteIt();
        } else {
            old->queueFree();
        }
        slots.list[static_cast<std::size_t>(k)] = static_cast<double>(id);
        placed = true;
    }
    level_->portal()->addChildNodeDeferred(std::move(node));
}

// ---------------------------------------------------------------------------------------------------------
// The bike bombers behind the players (levels 11 and 15; offline and host).

void LevelStory::spawnBikeBomberZombies() {
    if (client()) return;
    const int level = level_->whatLevel;
    // Slot 11 counts the passes, and -1 marks the chase as over. Pass 400 stores the -1 but still
    // spawns its own units.
    if (storySlot(11) == -1) {
        LevelTimer().stop();
        return;
    }
    const int tick = storySlot(11) + 1;
    const bool last = tick >= kChaseTicks;
    setStorySlot(11, last ? -1 : tick);
    if (last) LevelTimer().stop();

    StoryNetwork* net = storyNetwork();
    const std::size_t records = host() && net ? net->playerRecordCount() : 0;
    LevelPlayer* p1 = level_->player1();
    const int count = static_cast<int>(rk::randInt(random(), 1, 3));
    for (int i = 0; i < count; ++i) {
        ++level_->enemyCounter;
        const double r = rk::randReal(random(), 0, 1);
        const int type = r < 0.25 ? 1 : r < 0.5 ? 2 : 3;
        // Armed before the returns below, so a pass that finds no place for a unit still leads to
        // another one 0.5 to 0.75 s later.
        if (!last) startLevelTimer(0.5 + rk::randReal(random(), 0, 0.25));

        std::optional<rk::Vec2> behind;
        if (host()) {
            // A player with another one close behind is no good: enemies would land between them.
            int failed = 0;
            while (records > 0 && failed < kBomberAttempts) {
                const auto k = std::min(static_cast<std::size_t>(rk::roundDraw(random(), 0, static_cast<double>(records - 1))),
                                        records - 1);
                const rk::Vec2 pos = net->playerRecordPosition(k);
                // A record without a usable position counts as one failed attempt.
                if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) {
                    ++failed;
                    continue;
                }
                int neighbours = 0;
                for (std::size_t j = 0; j < records; ++j) {
                    if (j == k) continue;
                    const rk::Vec2 q = net->playerRecordPosition(j);
                    // Counts only players to the left, less than 900 px away and less than 400 px
                    // up or down. A NaN position fails the comparisons and is not counted.
                    if (q.x < pos.x && pos.x - q.x < kNeighbourAcross && std::abs(q.y - pos.y) < kNeighbourUpDown) {
                        ++neighbours;
                    }
                }
                if (neighbours == 0) {
                    behind = pos - rk::Vec2{kBomberBehind, 0};
                    break;
                }
                // Each neighbour uses up an attempt, so a crowd ends the search sooner: three
                // neighbours cost three of the ten.
                failed += neighbours;
            }
        } else if (p1) {
            behind = p1->position() - rk::Vec2{kBomberBehind, 0};
        }
        if (!behind) return;

        const rk::Vec2 at = *behind + rk::Vec2{rk::randReal(random(), -40, 40), rk::randReal(random(), -40, 40)};
        std::unique_ptr<rk::Node> node = makeUnit(type, at);
        if (!node) return;
        auto* unit = dynamic_cast<StoryUnit*>(node.get());
        auto* fields = dynamic_cast<LoadedCharacter*>(node.get());
        const bool zombie = level == 11;
        const int mode = zombie ? 4 : 1;
        if (unit) {
            unit->setMovementMode(mode);
            unit->setOldMovementMode(mode);
            unit->setProcessRegardless(1);
            if (zombie) unit->setPathName("VELK");
        }
        if (fields && zombie) fields->characterFields().isZombie = 1;
        const InstanceId id = node->instanceId();
        // A unit the portal does not accept is neither announced nor registered.
        if (!level_->portal()->addChildNode(std::move(node))) return;
        nlohmann::ordered_json event{{"a", "ce"}, {"t", type}, {"s", 0}, {"i", id},
                                     {"x", std::lround(at.x)}, {"y", std::lround(at.y)}};
        if (zombie) event["zo"] = 1;
        sendEvent(event);
        level_->registry.add(id, type, static_cast<LevelId>(200 + level_->enemyCounter));
        if (host() && level == 15) hostChase_.push_back(id);
    }
    if (host() && level == 15) boundHostChase();
}

void LevelStory::boundHostChase() {
    // Dead units leave first, so only living ones count towards the limit. At about two units
    // every 0.625 s, 24 are reached in some 7.5 s.
    std::erase_if(hostChase_, [](InstanceId id) { return liveEntry(static_cast<double>(id)) == nullptr; });
    if (hostChase_.size() <= kHostChaseUnits) return;
    // The oldest go: those the players have left behind, or that have had their turn at an idle one.
    const auto excess = static_cast<std::ptrdiff_t>(hostChase_.size() - kHostChaseUnits);
    // New units join at the back, so the front holds the oldest; with 26 alive the first two go.
    // Their ids are copied because the registry and the event need them after the erase.
    const std::vector<InstanceId> cleared(hostChase_.begin(), hostChase_.begin() + excess);
    hostChase_.erase(hostChase_.begin(), hostChase_.begin() + excess);
    std::string list;
    for (InstanceId id : cleared) {
        if (rk::Node* node = rk::instanceFromId(id)) node->queueFree();
        if (!list.empty()) list += '|';
        list += std::to_string(id);
    }
    level_->registry.removeIf(
        [&](const RegistryEntry& e) { return std::find(cleared.begin(), cleared.end(), e.id) != cleared.end(); });
    // The ids travel as one string joined by '|', such as "812|815".
    sendEvent({{"a", "dp"}, {"x", list}});
}

}  // namespace game
