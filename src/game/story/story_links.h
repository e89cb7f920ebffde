// What the level scripting asks of the players, the characters, the vehicles, the markers, the network node and
// the set pieces of other Parts: small interfaces found with dynamic_cast, so the story runs before those exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace rk {
class Node;
class Node2D;
class Timer;
}  // namespace rk

namespace game {

struct CarryOverStats;

// A local player as the story sees it (`Player` or `Player2`). Story slots are read and written by index here;
// the bounds are checked by the story before it calls.
class StoryPlayer {
public:
    virtual ~StoryPlayer() = default;

    virtual rk::Node2D& body() = 0;
    virtual int whichPlayer() const = 0;
    // `isDead` is not 0.
    virtual bool isDead() const = 0;
    // Aim in degrees, y downward.
    virtual double gunRotation() const = 0;

    // `storyCompleted` (player 1's is the one in use).
    virtual int storySlot(int k) const = 0;
    virtual void setStorySlot(int k, int value) = 0;

    // Police heat shown on the HUD (player 1's is the one in use).
    virtual int policeStatus() const = 0;
    virtual void setPoliceStatus(int status) = 0;
    virtual int highAlert() const = 0;

    // The laser-tag heat meter.
    virtual double laserLevel() const = 0;
    virtual void setLaserLevel(double level) = 0;
    virtual void setLaserLevelStatus(int status) = 0;
    virtual int forceLaser() const = 0;

    // The camera holder `CameraPosition` (player 1 only; null otherwise).
    virtual rk::Node2D* cameraPosition() = 0;
    // The camera jumps to the player without smoothing, the holder and its offsets back at (0, 0).
    virtual void snapCamera() = 0;
    // Lifts the minimap fog over the tiles around the player's position.
    virtual void liftFogAround() = 0;
    // Writes weapon, health and every carried counter into the shell's copies.
    virtual void carryCountersTo(CarryOverStats& stats) const = 0;

    // The player's own `LevelTimer` and `PigTimer` when it has them (its timeouts then call the story's
    // handlers); null lets the story keep its own.
    virtual rk::Timer* levelTimer() = 0;
    virtual rk::Timer* pigTimer() = 0;
};

// A character of the registry (police, rioters, comrades, nurses, bystanders): the fields the story reads and
// writes, named as the enemy script names them.
class StoryUnit {
public:
    virtual ~StoryUnit() = default;

    virtual int enemyType() const = 0;
    virtual void setEnemyType(int type) = 0;
    // 0 alive.
    virtual int deathStatus() const = 0;
    virtual int movementMode() const = 0;
    virtual void setMovementMode(int mode) = 0;
    virtual void setOldMovementMode(int mode) = 0;
    virtual std::string_view storyStatus() const = 0;

    // Targeting: `targetType` ("Player", "NPC", ...), `theTarget`, `enemyTargetting`, `localPoliceStatus`.
    virtual std::string_view targetType() const = 0;
    virtual int localPoliceStatus() const = 0;
    virtual void setLocalPoliceStatus(int status) = 0;
    virtual void setTarget(std::string_view targetType, rk::Node* theTarget, std::int64_t enemyTargetting) = 0;

    // 1 for cops sent by the police timer.
    virtual int isSpawned() const = 0;
    virtual void setIsSpawned(int spawned) = 0;

    // Joins route `pathIndex` of the level's `paths` at point `pathNext`: `currentPathPoint` that point,
    // `currentPathComplete` 0, `pathAction` 0.
    virtual void joinRoute(std::size_t pathIndex, std::size_t pathNext, rk::Vec2 currentPathPoint) = 0;
    // Names the route the unit takes at its set-up (`pathIndex` as a name).
    virtual void setPathName(std::string_view pathname) = 0;
    virtual void setEnemySpeed(double speed) = 0;
    virtual void setProcessRegardless(int on) = 0;
    // Clients see the next position as a jump.
    virtual void setForceRefresh(int on) = 0;

    // The decision tick `_on_AITimer_timeout`, run at once.
    virtual void _on_AITimer_timeout() = 0;
    // A speech bubble over the unit.
    virtual void newTextBox(std::string_view text) = 0;
    // Hides the recruit triangle.
    virtual void hideTriangle() = 0;
};

// What a vehicle the story sends in is set up with before it joins the level.
struct VanOrder {
    int carType = 9;
    std::string_view isMover = "drop_cops";  // the van kind
    std::string_view isVostrel = "true";
    std::string_view flip_h;                  // "", "left" or "right"
    int moveDirection = 1;
    int moveStatus = 0;
    double alreadyStarted = 0;                // stop line (negated for vans facing right)
};

class StoryCar {
public:
    virtual ~StoryCar() = default;
    virtual void setUpVan(const VanOrder& order) = 0;
    virtual double carHealth() const = 0;
};

// The arrow marker `Indicate`.
class StoryMarker {
public:
    virtual ~StoryMarker() = default;
    virtual void setIndicate(rk::Vec2 destination, int indicateType, int indicateID) = 0;
};

// The level's news feed, for quotes.
class StoryFeed {
public:
    virtual ~StoryFeed() = default;
    virtual void add(std::string_view whatType, std::string_view what) = 0;
};

// The online layer beyond the level scene's NetworkLink: player records and requests to the host.
class StoryNetwork {
public:
    virtual ~StoryNetwork() = default;
    // `totalPlayers` in order (the host's own first, none on a dedicated server): their "position" entries.
    virtual std::size_t playerRecordCount() const = 0;
    virtual rk::Vec2 playerRecordPosition(std::size_t k) const = 0;
    // Their "id" entries: 1 the host's own, else the client's peer id.
    virtual std::int64_t playerRecordId(std::size_t k) const { return static_cast<std::int64_t>(k) + 1; }
    // `client_send_request`.
    virtual void client_send_request(const nlohmann::ordered_json& request) = 0;
    // The host's late-join car list (record j 6) and list of moving cars.
    virtual void addLateJoinCar(const nlohmann::ordered_json& record) = 0;
    virtual void addMovingCar(std::uint64_t instanceId) = 0;
};

// Set pieces of other Parts that door events start.
class StoryScenes {
public:
    virtual ~StoryScenes() = default;
    virtual void startDarkCorvath() = 0;
    virtual void startLevel19FinalScene(rk::Vec2 destination) = 0;
    virtual void beginVostrelTower() = 0;
    virtual void startRocketDoor() = 0;
    virtual void startRoof() = 0;
    // The final boss wakes (`_on_tileTimer_timeout` of `corvath`).
    virtual void wakeFinalBoss() = 0;
};

}  // namespace game
