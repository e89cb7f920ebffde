// Level 4, the capitol grounds: the four vertical stages loaded and emptied as the players climb, the march on
// the capitol, the zombie town and the wave timer near the top.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/story/level_story.h"
#include "game/story/story_texts.h"

namespace game {

namespace {

// Offline borders of stages 1 to 4: left northwards when y is below `next`, southwards when above `previous`.
struct StageBorders {
    double next, previous;
};
// Far beyond the other borders in the tables, so stage 1 has no way back and stage 4 no way on. It
// must also fit an int, since the offline borders are cast to one.
constexpr double kNever = 1e9;
// Indexed by stage minus 1. Neighbouring rows overlap so that a player on a border does not flip
// between stages: stage 1 is left below 7766 but stage 2 is left backwards above 7900, and anyone
// between the two keeps the stage they have.
constexpr StageBorders kOfflineBorders[] = {
    {7766, kNever},
    {6300, 7900},
    {4833, 6500},
    {-kNever, 5080},
};
// The host's borders, with 200 px of hysteresis northwards and on the way back from stage 4.
constexpr StageBorders kHostBorders[] = {
    {7566, kNever},
    {6100, 7900},
    {4633, 6500},
    {-kNever, 4880},
};

std::string stageFile(int stage) { return "level4stage" + std::to_string(stage) + ".xml"; }

// The stage text a stage file gave an object: a character's `storyStatus` (banners included).
std::string_view stageOf(rk::Node* node) {
    // A live unit answers for itself, and a loaded object that is no StoryUnit answers from its
    // loaded fields. Anything else, a null node included, gives an empty text, which equals no
    // stage number.
    if (auto* unit = dynamic_cast<StoryUnit*>(node)) return unit->storyStatus();
    if (auto* loaded = dynamic_cast<LoadedCharacter*>(node)) return loaded->characterFields().storyStatus;
    return {};
}

// The unit's present type wins over the one noted in the registry, which serves for nodes that are
// not a StoryUnit.
int typeOf(rk::Node* node, int registered) {
    auto* unit = dynamic_cast<StoryUnit*>(node);
    return unit ? unit->enemyType() : registered;
}

// One step of a stage by `borders` for a position.
int steppedStage(int stage, double y, const StageBorders (&borders)[4]) {
    // The stage must be 1 to 4, as it indexes the table. One call moves one step at most: a host
    // player who jumps from stage 1 to y 4000 passes through 2 and 3 and reaches 4 on the third
    // call.
    const StageBorders& b = borders[stage - 1];
    if (y < b.next && stage < 4) return stage + 1;
    if (y > b.previous && stage > 1) return stage - 1;
    return stage;
}

}  // namespace

// Here k counts the network's records, not the entries of whatStage_, so the stage is looked up by
// player id. With no network, an index out of range, an id of 0 or a player not yet entered, the
// answer is stage 1.
int LevelStory::recordStage(std::size_t k) const {
    StoryNetwork* net = storyNetwork();
    if (!net || k >= net->playerRecordCount()) return 1;
    const std::int64_t id = net->playerRecordId(k);
    for (const PlayerStage& s : whatStage_) {
        if (s.id == id && id != 0) return s.stage;
    }
    return 1;
}

// Slots 0, 1 and 2 each let their event happen once: the march, the zombie town and the level
// timer. Offline the runner's own position is tested on each call; the host waits for the clock
// and tests the records of the players.
void LevelStory::levelFourTriggers(StoryPlayer& runner, bool onClock) {
    const rk::Vec2 at = runner.body().position();
    const bool alive = !runner.isDead();
    if (offline()) {
        if (alive) levelFourStagesOffline(runner);
        if (storySlot(0) == 0 && (at.x > 3630 || at.y < 8519)) capitolMarch();
        if (alive && storySlot(1) == 0 && at.x > 1200 && at.x < 1900 && at.y > 6322 && at.y < 6760) {
            setStorySlot(1, 1);
            loadStage("level4zombietown.xml");
        }
        if (alive && storySlot(2) == 0 && at.y < 3200) {
            setStorySlot(2, 1);
            startLevelTimer(30);
        }
        return;
    }
    if (!onClock) return;
    levelFourStagesHost();
    StoryNetwork* net = storyNetwork();
    const std::size_t n = net ? net->playerRecordCount() : 0;
    // The loop reads the slot again on each turn, and capitolMarch sets it, so the first record
    // that qualifies ends the search.
    for (std::size_t k = 0; k < n && storySlot(0) == 0; ++k) {
        const rk::Vec2 p = net->playerRecordPosition(k);
        // A position of (0, 0) would pass the y < 8519 test and start the march before anyone had
        // moved.
        if (p.x == 0 || p.y == 0) continue;  // a record without its first position report
        if (p.x > 3630 || p.y < 8519) capitolMarch();
    }
    for (std::size_t k = 0; k < n && storySlot(1) == 0; ++k) {
        const rk::Vec2 p = net->playerRecordPosition(k);
        if (p.x > 1200 && p.x < 1900 && p.y > 6322 && p.y < 6760) {
            setStorySlot(1, 1);
            loadStage("level4zombietown.xml");
        }
    }
    for (std::size_t k = 0; k < n && storySlot(2) == 0; ++k) {
        if (net->playerRecordPosition(k).y < 3200) {
            setStorySlot(2, 1);
            startLevelTimer(30);
        }
    }
}

void LevelStory::levelFourStagesOffline(StoryPlayer& runner) {
    LevelPlayer* p1 = level_->player1();
    if (!p1) return;
    const rk::Vec2 at = runner.body().position();
    // The borders come from player 1 rather than from the table, which is copied into these fields
    // after each change of stage.
    const bool north = at.y < p1->stageBorderNext;
    if (!north && !(at.y > p1->stageBorderPrevious)) return;
    // The stage is used as an index further down, so a value outside 1 to 4 is brought back to 1
    // first.
    if (p1->stageWhich < 1 || p1->stageWhich > 4) p1->stageWhich = 1;

    // The stage left behind empties, but for what stands near the player: only the removed come back.
    const std::string leaving = std::to_string(p1->stageWhich);
    // An object goes when it bears the number of the stage being left and stands more than 800 px
    // away sideways or 400 px up or down. One 700 px to the side and 500 px below is removed; at
    // 300 px below it would stay.
    level_->registry.removeIf([&](const RegistryEntry& e) {
        rk::Node* node = rk::instanceFromId(e.id);
        if (!node || stageOf(node) != leaving) return false;
        auto* body = dynamic_cast<rk::Node2D*>(node);
        if (!body) return false;
        const rk::Vec2 d = body->position() - at;
        if (std::abs(d.x) <= 800 && std::abs(d.y) <= 400) return false;
        node->queueFree();
        return true;
    });

    // The stage changes after the removal, which needed the old number. Example: in stage 1 at y
    // 7700, north is true, the stage becomes 2 with borders 6300 and 7900, level4stage2.xml is
    // loaded, and the next call at the same place does nothing.
    p1->stageWhich = std::clamp(p1->stageWhich + (north ? 1 : -1), 1, 4);
    const StageBorders& b = kOfflineBorders[p1->stageWhich - 1];
    p1->stageBorderNext = static_cast<int>(b.next);
    p1->stageBorderPrevious = static_cast<int>(b.previous);
    loadStage(stageFile(p1->stageWhich));
}

// Works out which stages hold at least one player and compares that with the last pass, so a stage
// is loaded when its first player arrives and emptied when the last one leaves. Index 0 of the
// flags goes unused.
void LevelStory::levelFourStagesHost() {
    const std::array<bool, 5> before = stageMulti_;
    stageMulti_ = {};
    StoryNetwork* net = storyNetwork();
    const std::size_t n = net ? net->playerRecordCount() : 0;
    // Each player keeps its own stage whoever joins or leaves; a player that left frees its entry.
    std::array<PlayerStage, kMaxStageRecords> kept{};
    std::size_t used = 0;
    for (std::size_t k = 0; k < n && used < kept.size(); ++k) {
        const std::int64_t id = net->playerRecordId(k);
        if (id == 0) continue;
        PlayerStage now{id, 1};
        for (const PlayerStage& s : whatStage_) {
            // A player without an entry starts at stage 1 and may step on in this same pass. The
            // clamp keeps the number fit for the border table and the flags.
            if (s.id == id) now.stage = std::clamp(s.stage, 1, 4);
        }
        now.stage = steppedStage(now.stage, net->playerRecordPosition(k).y, kHostBorders);
        stageMulti_[static_cast<std::size_t>(now.stage)] = true;
        kept[used++] = now;
    }
    whatStage_ = kept;
    // Newly entered stages are loaded before deserted ones are emptied. When a lone player goes
    // from 1 to 2, stage 2 fills and then stage 1 is cleared; if a second player remains in 1,
    // nothing is cleared.
    for (int s = 1; s <= 4; ++s) {
        if (stageMulti_[static_cast<std::size_t>(s)] && !before[static_cast<std::size_t>(s)]) loadStage(stageFile(s));
    }
    for (int s = 1; s <= 4; ++s) {
        if (before[static_cast<std::size_t>(s)] && !stageMulti_[static_cast<std::size_t>(s)]) deleteFromStage(s);
    }
}

// Removes a stage's objects of positive type wherever they stand, with no regard to distance,
// unlike the offline change of stage. Types of 0 and below stay.
void LevelStory::deleteFromStage(int whatStage) {
    if (whatStage < 1 || whatStage > 4) {
        rk::logLine("deleteFromStage: no stage " + std::to_string(whatStage));
        return;
    }
    const std::string stage = std::to_string(whatStage);
    std::vector<InstanceId> removed;
    level_->registry.removeIf(
        [&](const RegistryEntry& e) {
            rk::Node* node = rk::instanceFromId(e.id);
            if (!node || typeOf(node, e.enemyType) <= 0 || stageOf(node) != stage) return false;
            node->queueFree();
            return true;
        },
        [&](const RegistryEntry& e) { removed.push_back(e.id); });
    // The ids are gathered first and sent once the registry has finished its sweep, so no event
    // goes out while entries are still being removed.
    for (InstanceId id : removed) sendEvent({{"a", "dp"}, {"i", id}});
}

void LevelStory::capitolMarch() {
    // Set before anything else, as the loops and tests in levelFourTriggers rely on this slot to
    // start the march once.
    setStorySlot(0, 1);
    chatBox(story_text::level4March);
    for (const RegistryEntry& e : level_->registry.entries()) {
        rk::Node* node = rk::instanceFromId(e.id);
        auto* unit = dynamic_cast<StoryUnit*>(node);
        auto* loaded = dynamic_cast<LoadedCharacter*>(node);
        auto* body = dynamic_cast<rk::Node2D*>(node);
        if (!unit || !loaded || !body) continue;
        const int type = unit->enemyType();
        // The march takes stage 1 units alone, and leaves out types 4, 5, 6 and -2 even there.
        if (type == 4 || type == 5 || type == 6 || type == -2 || unit->storyStatus() != "1") continue;
        // The route the level file gave it; until now it paced the common one.
        const std::string& name = loaded->characterFields().pathIndex;
        const std::optional<std::size_t> route = name.empty() ? std::nullopt : level_->paths.find(name);
        if (!route) continue;
        const RoutePath& r = level_->paths[*route];
        if (r.points.empty()) continue;
        std::size_t nearest = 0;
        double best = 0;
        // Finds where to join the route, so that a unit walks on from the nearest point instead of
        // going back to the start. Squared distances order the points just as well, the first
        // point seeds best, and of equally near points the earlier one wins.
        for (std::size_t i = 0; i < r.points.size(); ++i) {
            const double d = body->position().distanceSquaredTo(r.points[i].point);
            if (i == 0 || d < best) {
                best = d;
                nearest = i;
            }
        }
        unit->setPathName(name);
        unit->joinRoute(*route, nearest, r.points[nearest].point);
        unit->setMovementMode(4);
        unit->setOldMovementMode(4);
    }
}

}  // namespace game
