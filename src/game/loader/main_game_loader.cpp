// The reader's view of the real level scene, and its installation.
#include "game/loader/main_game_loader.h"

#include <filesystem>

#include "engine/core/random.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/level_map.h"
#include "game/loader/loaded_objects.h"
#include "game/loader/level_reader.h"

namespace game {
namespace {

// One call's view of a MainGame. Events are kept for the call and handed to the network at its end, so that the
// banner-holder pass can still mark them.
class MainGameLevel final : public LoaderLevel {
public:
    // Fetching the records creates their node on the first load of a level. Later loads find the
    // same node and add to what it holds.
    explicit MainGameLevel(MainGame& g) : g_(g), rec_(LoaderRecords::of(g)) {}
    ~MainGameLevel() override {
        // Sends the batch in the order the reader built it. An event can be edited through
        // `server_flush()` up to this point, but no longer once it has been appended to the
        // network.
        for (const auto& e : events_) g_.network().appendEvent(e);
    }

    int whatLevel() const override { return g_.whatLevel; }
    int difficultyRating() const override { return g_.difficultyRating; }
    bool twoPlayerMode() const override { return g_.TwoPlayerMode != 0; }
    int serverRandom() const override { return g_.serverRandom; }
    int& enemyCounter() override { return g_.enemyCounter; }
    int& firstLoad() override { return g_.firstLoad; }
    int& difi() override { return g_.difi; }
    rk::Vec2& aJ() override { return g_.aJ; }
    rk::Vec2 newDestination() const override { return g_.newDestination; }
    void setStartPosition(rk::Vec2 p) override { g_.startPosition = p; }
    std::optional<rk::Vec2> startPosition() const override { return g_.startPosition; }

    int connectionType() const override { return g_.network().connectionType(); }
    int connectionGameMode() const override { return g_.network().connectionGameMode(); }
    bool connectionHeadless() const override { return g_.network().connectionHeadless() == 1; }
    rk::Vec2 startPositionAt(int k) const override {
        if (k < 1 || k > 9) return {};
        // A point set by a level file wins over the network node's own. The optional tells an
        // unset slot from a point really placed at (0, 0), which a plain vector could not.
        if (rec_.startPositions[static_cast<std::size_t>(k)]) return *rec_.startPositions[static_cast<std::size_t>(k)];
        return g_.network().startPosition(k);
    }
    void setStartPositionAt(int k, rk::Vec2 p) override {
        // The array has ten slots so that `k` indexes it directly; slot 0 stays unused. Numbers
        // outside 1 to 9 are ignored, which keeps the index in bounds.
        if (k >= 1 && k <= 9) rec_.startPositions[static_cast<std::size_t>(k)] = p;
    }
    void setFlagPosition(int team, rk::Vec2 p) override {
        // Teams 1 to 4 index the five slots directly, and any other team is dropped without a
        // message.
        if (team >= 1 && team <= 4) rec_.flagPositions[static_cast<std::size_t>(team)] = p;
    }
    void appendLateJoin(LateJoinList list, const nlohmann::ordered_json& record) override {
        // The enum value is the array index, so the ten enumerators and the ten arrays in
        // `LoaderRecords` must stay in step. A new kind of record needs a larger array as well.
        rec_.lateJoin[static_cast<std::size_t>(list)].push_back(record);
    }
    // Hands out the live array, not a copy: whatever the reader adds or changes here is what the
    // destructor sends.
    nlohmann::ordered_json& server_flush() override { return events_; }

    rk::Node2D* portal() override { return g_.portal(); }
    rk::Node* levelNode() override { return &g_; }
    rk::Node2D* player(int which) override { return which == 1 ? g_.player1() : which == 2 ? g_.player2() : nullptr; }
    // A name the library lacks is logged by the library.
    std::unique_ptr<rk::Node> instance(std::string_view sceneName) override {
        return g_.library().get(sceneName).instance();
    }
    rk::AnimatedSprite* animationTemplate(std::string_view name) override {
        rk::Node* templates = g_.findChild("Animations");
        // Null covers three cases alike: no "Animations" child, no template of that name, or a
        // node of another type.
        return templates ? dynamic_cast<rk::AnimatedSprite*>(templates->findChild(name)) : nullptr;
    }
    rk::RandomSource& random() override { return g_.random(); }

    std::optional<rk::Vec2> player1MapOffset() const override {
        LevelPlayer* p1 = g_.player1();
        if (!p1) return std::nullopt;
        // Packs two unrelated numbers into one vector: x is `maxMapMax`, y is `maxOffsetY`.
        // Without player 1 the result is empty, not (0, 0), so callers can tell the two apart.
        return rk::Vec2{p1->maxMapMax, p1->maxOffsetY};
    }
    int storySlot(int k) const override {
        LevelPlayer* p1 = g_.player1();
        // An absent player and a slot outside 0 to 47 both read as 0, so a caller can't tell them
        // from a slot that holds 0.
        return p1 && k >= 0 && k < 48 ? static_cast<int>(p1->storyCompleted[static_cast<std::size_t>(k)].value) : 0;
    }
    void setStorySlot(int k, int value) override {
        // Without player 1 the value is dropped and not kept for later, so a following `storySlot`
        // reads 0.
        if (LevelPlayer* p1 = g_.player1(); p1 && k >= 0 && k < 48) {
            p1->storyCompleted[static_cast<std::size_t>(k)].setValue(value);
        }
    }
    void chatBox(std::string_view text) override {
        if (LevelPlayer* p1 = g_.player1()) p1->chatBox(text);
    }
    void addCollisionException(rk::Node* body, rk::Node* other) override {
        // Only `body` has to be a physics body; for another kind of node, or null, the call does
        // nothing.
        if (auto* b = dynamic_cast<rk::PhysicsBody2D*>(body)) b->addCollisionExceptionWith(other);
    }

    bool levelIdCreated(std::int64_t id) const override { return g_.registry.objMapID().contains(id); }
    void noteCreated(std::int64_t id) override { g_.registry.noteCreated(id); }
    void registerCharacter(std::uint64_t id, int type, std::int64_t levelId) override {
        g_.registry.add(id, type, levelId);
    }
    void unregisterCharacter(std::uint64_t id) override { g_.registry.remove(id); }
    std::vector<RegisteredCharacter> registeredCharacters() const override {
        std::vector<RegisteredCharacter> out;
        out.reserve(g_.registry.size());
        // Copies the entries, so the caller may register or unregister characters while walking
        // the result without disturbing its own loop.
        for (const RegistryEntry& e : g_.registry.entries()) out.push_back({e.id, e.enemyType, e.mapId});
        return out;
    }
    void addToList(LevelIdList list, std::uint64_t id) override {
        switch (list) {
            case LevelIdList::objPoliceID: g_.objPoliceID.add(id); break;
            case LevelIdList::objTrees: g_.objTrees.add(id); break;
            case LevelIdList::objSenate: g_.objSenate.add(id); break;
            case LevelIdList::notables: g_.notables.add(id); break;
            case LevelIdList::allRT: g_.allRT.add(id); break;
        }
    }
    void setHandle(LevelHandle handle, rk::Node* node) override {
        // A null node clears the handle: the handles kept as signed ids become -1, those kept as
        // nodes become null.
        const auto id = node ? static_cast<std::int64_t>(node->instanceId()) : -1;
        switch (handle) {
            case LevelHandle::orvantis: g_.orvantis = node; break;
            case LevelHandle::corvath: g_.corvath = id; break;
            case LevelHandle::droneQueen: g_.droneQueen = node; break;
            // The boss is kept in the records, not in the level scene, as an unsigned id. Its mark
            // for none is therefore 0 and not the -1 used for `corvath` and `vostrelTowerGate`.
            case LevelHandle::theBoss: rec_.theBoss = node ? node->instanceId() : 0; break;
            case LevelHandle::insideCapitolDoor: g_.insideCapitolDoor = node; break;
            case LevelHandle::vostrelTowerGate: g_.vostrelTowerGate = id; break;
        }
    }

    void addRoutePoint(std::string_view pathname, std::string_view type, std::int64_t pointID,
                       std::int64_t nextpointID, rk::Vec2 point, int precise, std::string_view actions) override {
        // `actions` is only a view of the reader's text, so the route point takes its own copy.
        g_.paths.append(pathname, type, RoutePoint{pointID, nextpointID, point, precise, std::string(actions)});
    }
    void addPortal(rk::Vec2 position, int team) override { g_.portals.add(position, team); }
    void addSpawnCop(rk::Vec2 position) override { g_.spawnCop.push_back(position); }
    void addSpawnCopCar(rk::Vec2 position) override { g_.spawnCopCar.push_back(position); }
    void addRespawnItem(std::uint64_t id, std::string_view itemtype, rk::Vec2 position) override {
        g_.respawnItems.push_back(RespawnItem{id, std::string(itemtype), position});
    }

private:
    MainGame& g_;
    LoaderRecords& rec_;
    nlohmann::ordered_json events_ = nlohmann::ordered_json::array();
};

}  // namespace

LoaderRecords& LoaderRecords::of(MainGame& level) {
    // Finding the node by name before adding one keeps a single set of records per level. A second
    // set would split the late-join lists and start points between two nodes.
    if (auto* r = level.findChildAs<LoaderRecords>("LoaderRecords")) return *r;
    return *level.addChild(std::make_unique<LoaderRecords>());
}

void MainGameLoader::loadXML(MainGame& level, std::string_view file, bool alsoAdd, bool overwrite) {
    // The view lives for this one call. Its destructor runs after the reader returns and passes
    // the events on, so nothing reaches the network while the file is still being read.
    MainGameLevel view(level);
    game::loadXML(folder_, view, file, alsoAdd, overwrite);
}

void installLevelLoader(SceneLibrary& library) {
    library.add("Door", [] { return std::make_unique<Door>(); });
    for (int level = 1; level <= 20; ++level) {
        // The check is made once, at installation: a level without a map file gets no scene name
        // at all, and a file added afterwards is not picked up.
        if (!std::filesystem::exists(levelFolder() / levelMapFileName(level))) continue;
        // `level` is captured by value because the factory runs long after the loop has ended. The
        // map is read when the factory runs, and a map that fails to load gives null instead of a
        // node.
        library.add("level" + std::to_string(level), [level]() -> std::unique_ptr<rk::Node> {
            LevelMap map;
            if (!loadLevelMap(level, map)) return nullptr;
            return makeLevelMapNode(map);
        });
    }
}

}  // namespace game
