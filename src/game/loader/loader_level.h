// What the level file reader needs of the level scene, the network node and player 1, as one small interface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace rk {
class Node;
class Node2D;
class AnimatedSprite;
class RandomSource;
}  // namespace rk

namespace game {

// The host's late-join lists (network node), one per kind of record.
enum class LateJoinList : std::uint8_t {
    totalWindows,
    totalItems,
    totalTrophies,
    totalFlags,
    totalCars,
    totalCarsMoving,
    totalTags,
    totalSenate,
    totalBanners,
    totalTrees,
};

// Plain instance-id lists of the level scene that the reader appends to.
enum class LevelIdList : std::uint8_t { objPoliceID, objTrees, objSenate, notables, allRT };

// Set-piece handles the reader fills.
enum class LevelHandle : std::uint8_t {
    orvantis,           // the level-2 statue (node)
    corvath,            // instance id of the type-61 boss
    droneQueen,         // the drone queen (node)
    theBoss,            // the network node's current boss
    insideCapitolDoor,  // window of kind INSIDECAPITOLDOOR (node)
    vostrelTowerGate,   // instance id of the window of kind VOSTRELGATE
};

struct RegisteredCharacter {
    std::uint64_t id = 0;
    int enemyType = 0;
    std::int64_t levelId = -1;
};

class LoaderLevel {
public:
    virtual ~LoaderLevel() = default;

    // --- level scene state ---
    virtual int whatLevel() const = 0;
    virtual int difficultyRating() const = 0;
    virtual bool twoPlayerMode() const = 0;
    virtual int serverRandom() const = 0;
    virtual int& enemyCounter() = 0;
    virtual int& firstLoad() = 0;
    virtual int& difi() = 0;
    virtual rk::Vec2& aJ() = 0;
    virtual rk::Vec2 newDestination() const = 0;
    virtual void setStartPosition(rk::Vec2 p) = 0;
    virtual std::optional<rk::Vec2> startPosition() const = 0;

    // --- network node ---
    virtual int connectionType() const = 0;      // 0 offline, 1 host, 2 client
    virtual int connectionGameMode() const = 0;  // 0 to 3
    virtual bool connectionHeadless() const = 0;
    // Start points 1 to 9 and flag points 1 to 4; (0, 0) when unset.
    virtual rk::Vec2 startPositionAt(int k) const = 0;
    virtual void setStartPositionAt(int k, rk::Vec2 p) = 0;
    virtual void setFlagPosition(int team, rk::Vec2 p) = 0;
    virtual void appendLateJoin(LateJoinList list, const nlohmann::ordered_json& record) = 0;
    // The host's pending event batch (`server_flush`), a JSON array.
    virtual nlohmann::ordered_json& server_flush() = 0;

    // --- nodes ---
    // `GamePortal/Portal`, where level objects go.
    virtual rk::Node2D* portal() = 0;
    // The level scene itself (follow indicators go under it).
    virtual rk::Node* levelNode() = 0;
    // Player 1 or 2, null when absent.
    virtual rk::Node2D* player(int which) = 0;
    // A fresh node from the named prepared scene; null or a plain node when nobody has made that scene yet.
    virtual std::unique_ptr<rk::Node> instance(std::string_view sceneName) = 0;
    // The scenery template under `Animations`, null when the level has none of that name.
    virtual rk::AnimatedSprite* animationTemplate(std::string_view name) = 0;
    virtual rk::RandomSource& random() = 0;

    // --- player 1 ---
    // (maxMapMax, maxOffsetY) of player 1, when player 1 exists.
    virtual std::optional<rk::Vec2> player1MapOffset() const = 0;
    virtual int storySlot(int k) const = 0;
    virtual void setStorySlot(int k, int value) = 0;
    virtual void chatBox(std::string_view text) = 0;
    // The two bodies stop colliding with each other.
    virtual void addCollisionException(rk::Node* body, rk::Node* other) = 0;

    // --- registries ---
    // True when objMapID holds `levelId`.
    virtual bool levelIdCreated(std::int64_t levelId) const = 0;
    // Enters a level id of a point, prop or spawn in objMapID.
    virtual void noteCreated(std::int64_t levelId) = 0;
    // Enters a character in objIndexID and objEnemyType, with its level id in objMapID.
    virtual void registerCharacter(std::uint64_t id, int enemyType, std::int64_t levelId) = 0;
    // Takes a character out of the registry (its level id too).
    virtual void unregisterCharacter(std::uint64_t id) = 0;
    virtual std::vector<RegisteredCharacter> registeredCharacters() const = 0;
    virtual void addToList(LevelIdList list, std::uint64_t id) = 0;
    virtual void setHandle(LevelHandle handle, rk::Node* node) = 0;

    // --- places ---
    virtual void addRoutePoint(std::string_view pathname, std::string_view type, std::int64_t pointID,
                               std::int64_t nextpointID, rk::Vec2 point, int precise, std::string_view actions) = 0;
    // A comrade spawn portal with five free slots; team 0 for none.
    virtual void addPortal(rk::Vec2 position, int team) = 0;
    virtual void addSpawnCop(rk::Vec2 position) = 0;
    virtual void addSpawnCopCar(rk::Vec2 position) = 0;
    virtual void addRespawnItem(std::uint64_t id, std::string_view itemtype, rk::Vec2 position) = 0;
};

}  // namespace game
