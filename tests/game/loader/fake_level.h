// A level scene for the reader's tests: a real node tree (GamePortal/Portal with Player and Player2) and plain
// registries that tests read back.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/render/animated_sprite.h"
#include "game/level/level_widgets.h"
#include "game/loader/level_reader.h"
#include "game/loader/loaded_objects.h"
#include "game/loader/loader_level.h"
#include "support/stand_in_objects.h"

namespace game::testing {

// Stands in for a level while the level reader is under test. FakeLevel is both a node in a scene
// tree and the LoaderLevel the reader talks to, so what the reader creates hangs under Portal and
// what it reports lands in plain containers. A test sets the input fields, calls read, then
// inspects objects, registry, flush and the rest. Registering a character also records its level
// id, which is how a later read can learn that an element already exists. LevelFixture owns the
// tree around the level and collects the log lines.
struct RoutePointRecord {
    std::string pathname, type;
    std::int64_t pointID, nextpointID;
    rk::Vec2 point;
    int precise;
    std::string actions;
};

class FakeLevel : public rk::Node2D, public LoaderLevel {
public:
    // The tree owns these nodes and the pointers only borrow them. Player2 is left out, so
    // player(2) is null until a test calls addPlayer2.
    explicit FakeLevel(std::uint64_t seed = 1) : rk::Node2D("MainGame"), seeded(seed) {
        auto* gp = emplaceChild<rk::Node2D>("GamePortal");
        portalNode = gp->emplaceChild<rk::Node2D>("Portal");
        p1 = portalNode->emplaceChild<rk::Node2D>("Player");
    }

    // --- what tests set ---
    int level = 1, difficulty = 2, role = 0, mode = 0;
    bool headless = false, twoPlayers = false;
    std::optional<rk::Vec2> mapOffset;
    rk::Vec2 destination{};
    rk::SeededRandom seeded;
    // Borrowed, so the source has to outlive the reads that draw from it.
    rk::RandomSource* rnd = nullptr;  // overrides the seeded source

    void addPlayer2() { p2 = portalNode->emplaceChild<rk::Node2D>("Player2"); }

    // --- what tests read ---
    rk::Node2D* portalNode;
    rk::Node2D* p1;
    rk::Node2D* p2 = nullptr;
    // The reader gets these three by reference and changes them in place, so they carry over from
    // one read to the next.
    int counter = 0, first = 0, difiValue = 0;
    rk::Vec2 offset{};
    // Empty means the reader never set a start, which a plain vector could not tell from a start
    // at the origin.
    std::optional<rk::Vec2> start;
    // Indexed directly by position number 1 to 9; slot 0 stays unused.
    std::array<rk::Vec2, 10> startPoints{};
    std::array<rk::Vec2, 5> flags{};
    std::map<LateJoinList, std::vector<nlohmann::ordered_json>> lateJoin;
    nlohmann::ordered_json flush = nlohmann::ordered_json::array();
    std::map<int, int> story;
    std::vector<std::string> chats;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> exceptions;
    // A multiset because one element can make several enemies: a paired element with id 1 leaves
    // two entries for 1.
    std::multiset<std::int64_t> mapIds;
    std::vector<RegisteredCharacter> registry;
    std::map<LevelIdList, std::vector<std::uint64_t>> lists;
    std::map<LevelHandle, std::uint64_t> handles;
    std::vector<RoutePointRecord> routePoints;
    std::vector<std::pair<rk::Vec2, int>> portals;
    std::vector<rk::Vec2> spawnCop, spawnCopCar;
    std::vector<std::pair<std::uint64_t, std::string>> respawn;

    // Reads a fixture text as a level file.
    void read(std::string_view name, std::string_view text, bool alsoAdd = false, bool overwrite = false) {
        // The name matters even though the text is passed in: for a host on normal, a cop element
        // read as level3stage4.xml gives three cops.
        loadXMLText(*this, name, text, alsoAdd, overwrite);
    }

    // Children of the portal whose name starts with `prefix`.
    std::vector<rk::Node*> objects(std::string_view prefix) const {
        std::vector<rk::Node*> out;
        for (std::size_t i = 0; i < portalNode->childCount(); ++i) {
            rk::Node* c = portalNode->child(i);
            // A node queued for deletion can still be a child, so it is skipped to count only what
            // stays. The prefix is not a whole name: "Trophy_1" would also match "Trophy_10".
            if (c->name().starts_with(prefix) && !c->isQueuedForDeletion()) out.push_back(c);
        }
        return out;
    }
    // The reference casts throw std::bad_cast on a node of the wrong kind, which fails the test at
    // once. The node must not be null.
    static CharacterFields& fieldsOf(rk::Node* n) { return dynamic_cast<LoadedCharacter&>(*n).characterFields(); }
    static PropFields& propOf(rk::Node* n) { return dynamic_cast<LoadedProp&>(*n).propFields(); }
    static rk::Vec2 posOf(rk::Node* n) { return dynamic_cast<rk::Node2D&>(*n).position(); }
    int typeOf(std::uint64_t id) const {
        for (const auto& r : registry) {
            if (r.id == id) return r.enemyType;
        }
        // Also what an id that was never registered gives.
        return 0;
    }

    // --- LoaderLevel ---
    int whatLevel() const override { return level; }
    int difficultyRating() const override { return difficulty; }
    bool twoPlayerMode() const override { return twoPlayers; }
    // Fixed, so whatever the reader derives from it is the same on each run.
    int serverRandom() const override { return 2; }
    int& enemyCounter() override { return counter; }
    int& firstLoad() override { return first; }
    int& difi() override { return difiValue; }
    rk::Vec2& aJ() override { return offset; }
    rk::Vec2 newDestination() const override { return destination; }
    void setStartPosition(rk::Vec2 p) override { start = p; }
    std::optional<rk::Vec2> startPosition() const override { return start; }
    int connectionType() const override { return role; }
    int connectionGameMode() const override { return mode; }
    bool connectionHeadless() const override { return headless; }
    // Numbers outside 1 to 9 read as the origin and are ignored by the setter, which keeps the
    // access inside the ten-slot array.
    rk::Vec2 startPositionAt(int k) const override { return k >= 1 && k <= 9 ? startPoints[k] : rk::Vec2{}; }
    void setStartPositionAt(int k, rk::Vec2 p) override {
        if (k >= 1 && k <= 9) startPoints[k] = p;
    }
    void setFlagPosition(int team, rk::Vec2 p) override {
        if (team >= 1 && team <= 4) flags[team] = p;
    }
    void appendLateJoin(LateJoinList list, const nlohmann::ordered_json& record) override {
        lateJoin[list].push_back(record);
    }
    nlohmann::ordered_json& server_flush() override { return flush; }
    rk::Node2D* portal() override { return portalNode; }
    rk::Node* levelNode() override { return this; }
    rk::Node2D* player(int which) override { return which == 1 ? p1 : which == 2 ? p2 : nullptr; }
    // The level scene's own widgets; every other scene is a plain stand-in, except those a test names missing.
    std::set<std::string, std::less<>> missingScenes;
    std::unique_ptr<rk::Node> instance(std::string_view scene) override {
        // Tested before the known widgets, so a test can make even "signs" or "Indicate"
        // unavailable. In the other cases the caller receives ownership of a new node.
        if (missingScenes.contains(scene)) return nullptr;
        if (scene == "signs") return std::make_unique<Sign>();
        if (scene == "Indicate") return std::make_unique<Indicate>();
        return makeStandIn(scene);
    }
    rk::AnimatedSprite* animationTemplate(std::string_view) override { return nullptr; }
    rk::RandomSource& random() override { return rnd ? *rnd : seeded; }
    std::optional<rk::Vec2> player1MapOffset() const override { return mapOffset; }
    int storySlot(int k) const override {
        // Looks up without inserting, so an unset slot reads as 0 and the map holds only slots
        // that were written.
        auto it = story.find(k);
        return it == story.end() ? 0 : it->second;
    }
    void setStorySlot(int k, int value) override { story[k] = value; }
    void chatBox(std::string_view text) override { chats.emplace_back(text); }
    void addCollisionException(rk::Node* body, rk::Node* other) override {
        // Keeps instance ids instead of pointers, so the record stays usable after either node is
        // gone. Both nodes must be non-null.
        exceptions.emplace_back(body->instanceId(), other->instanceId());
    }
    bool levelIdCreated(std::int64_t id) const override { return mapIds.count(id) > 0; }
    void noteCreated(std::int64_t id) override { mapIds.insert(id); }
    void registerCharacter(std::uint64_t id, int type, std::int64_t levelId) override {
        registry.push_back({id, type, levelId});
        // Keeps the registry and the level ids in step; unregisterCharacter takes back exactly one
        // entry of each.
        mapIds.insert(levelId);
    }
    void unregisterCharacter(std::uint64_t id) override {
        auto it = std::find_if(registry.begin(), registry.end(), [id](const auto& r) { return r.id == id; });
        if (it == registry.end()) return;
        // Erasing by iterator drops a single copy; erasing by value would drop them all. With two
        // enemies from element 1, removing one leaves a count of 1, so levelIdCreated(1) stays
        // true. This has to run before the registry entry holding the level id is erased.
        if (auto m = mapIds.find(it->levelId); m != mapIds.end()) mapIds.erase(m);
        registry.erase(it);
    }
    // Returns a copy, so the caller may unregister characters while walking it.
    std::vector<RegisteredCharacter> registeredCharacters() const override { return registry; }
    void addToList(LevelIdList list, std::uint64_t id) override { lists[list].push_back(id); }
    // A null node is stored as 0, so a cleared handle differs from one that was never set and has
    // no entry.
    void setHandle(LevelHandle handle, rk::Node* node) override { handles[handle] = node ? node->instanceId() : 0; }
    void addRoutePoint(std::string_view pathname, std::string_view type, std::int64_t pointID,
                       std::int64_t nextpointID, rk::Vec2 point, int precise, std::string_view actions) override {
        routePoints.push_back({std::string(pathname), std::string(type), pointID, nextpointID, point, precise,
                               std::string(actions)});
    }
    void addPortal(rk::Vec2 position, int team) override { portals.emplace_back(position, team); }
    void addSpawnCop(rk::Vec2 position) override { spawnCop.push_back(position); }
    void addSpawnCopCar(rk::Vec2 position) override { spawnCopCar.push_back(position); }
    void addRespawnItem(std::uint64_t id, std::string_view itemtype, rk::Vec2) override {
        respawn.emplace_back(id, std::string(itemtype));
    }
};

// A tree holding one FakeLevel, and the console lines printed while it lives.
struct LevelFixture {
    rk::SceneTree tree;
    FakeLevel* level;
    std::vector<std::string> lines;

    explicit LevelFixture(std::uint64_t seed = 1) {
        level = tree.root()->addChild(std::make_unique<FakeLevel>(seed));
        // The sink captures this, so the fixture must stay where it was built. It is installed
        // after the level is added, so lines logged while adding it are not collected.
        rk::setLogSink([this](std::string_view text, bool) { lines.emplace_back(text); });
    }
    // Detaches the sink before the members go: lines is destroyed before the tree, and a node
    // logging during teardown would otherwise write into a dead vector.
    ~LevelFixture() { rk::setLogSink({}); }

    bool printed(std::string_view part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
    }
};

}  // namespace game::testing
