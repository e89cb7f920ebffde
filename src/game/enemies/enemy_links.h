// What the enemies ask of the player, the world objects, the story and the network: an interface held by the level
// scene (`MainGame::enemyLinks`), filled with the program's `GameEnemyLinks` unless a test set its own.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace rk {
class Node;
class Node2D;
}  // namespace rk

namespace game {

class Enemy;
class LevelPlayer;
class MainGame;

// One online player as the host's records give it: "id" (1 the host's own), "position", "team", gas mask.
struct PlayerRecordView {
    std::int64_t id = 0;
    rk::Vec2 position;
    int team = 0;
    bool haveGasmask = false;
};

// A loot or coin drop (`Item`): kind, position, launch angle in degrees, flight time and height factor.
// A boss-thrown object (`Senate`): its kind ("chud", "liberal", "qball1", "q", ...), status (2 launched, 3
// roaming), start point, velocity in px/s and turn in degrees.
struct ThrownLaunch {
    std::string kind;
    int status = 2;
    rk::Vec2 position;
    rk::Vec2 velocity;
    double rotationDegrees = 0;
};

struct ItemDrop {
    std::string itemType;
    rk::Vec2 position;
    double angle = 0;
    double howLong = 0.2;
    double theFactor = 0.3;
};

class EnemyLinks {
public:
    virtual ~EnemyLinks() = default;

    // --- the local players ---
    // A hit on a local player; `attacker` is the hitting unit; `push` the push of a "watercannon" hit.
    virtual void gotHit(LevelPlayer& player, std::string_view byWhat, rk::Node* attacker, rk::Vec2 push = {}) = 0;
    // The police alert around a crime's point.
    virtual void illegal(LevelPlayer& player, rk::Vec2 at) = 0;
    // The kill streak of the credited player.
    virtual void updateStreak(LevelPlayer& player) = 0;
    // Aim angle in degrees, read by the shield tests.
    virtual double gunRotation(const LevelPlayer& player) const = 0;
    virtual bool isVulnerable(const LevelPlayer& player) const = 0;
    virtual void setVulnerable(LevelPlayer& player, bool on) = 0;
    // False when the player's scene turns enemy attacks off.
    virtual bool enemysAttack(const LevelPlayer& player) const = 0;
    virtual int storyMode1(const LevelPlayer& player) const = 0;
    virtual int forceLaser(const LevelPlayer& player) const = 0;
    // Player timers driven by enemy deaths.
    virtual void startPigTimer(LevelPlayer& player) = 0;
    // A police kill keeps the heat from cooling at the next tick of the police timer.
    virtual void notePoliceKill(LevelPlayer& player) = 0;
    virtual void startLevelTimer(LevelPlayer& player, double seconds) = 0;
    virtual void makeLevelTimer2OneShot(LevelPlayer& player) = 0;
    // Ten comrades appear at `at`, one per tick of the player's spawn timer.
    virtual void startSpawnTimer(LevelPlayer& player, rk::Vec2 at, double seconds) = 0;
    virtual void small_shake(LevelPlayer& player) = 0;
    virtual void doCutScene(LevelPlayer& player, std::string_view which, rk::Vec2 at) = 0;
    virtual void startDarkCorvath(LevelPlayer& player) = 0;
    virtual void insideCongressDoor(LevelPlayer& player) = 0;

    // --- the shell's first-time markers (`previousItems`), found from the asking unit ---
    virtual bool hasMarker(const rk::Node& from, std::string_view marker) const = 0;
    virtual void addMarker(const rk::Node& from, std::string_view marker) = 0;

    // --- the level scene's feed ---
    // An entry of the feed of the level `from` is in.
    virtual void feedAdd(Enemy& from, std::string_view kind, std::string_view payload) = 0;

    // --- world objects ---
    // A comrade's brick thrown from the unit at `to`.
    virtual void throwBrick(Enemy& thrower, rk::Vec2 to) = 0;
    // Creates the dropped item under the level portal; returns its instance id (0 when none was made).
    virtual std::uint64_t dropItem(Enemy& from, const ItemDrop& drop) = 0;
    // A blast of `scene` ("ExplosionBig", "ExplosionBigger") at `at`; `forWhichCar` names the wreck kind. A host's
    // blast is its player's (it strikes online) unless `hostsOwn` is false, when it strikes nothing online.
    virtual void explosion(Enemy& from, std::string_view scene, rk::Vec2 at, int forWhichCar, bool whichDir,
                           bool hostsOwn = true) = 0;
    // Fragments (`shard`) of `rockType` scattered by the caller's offsets.
    virtual void shard(Enemy& from, std::string_view rockType, rk::Vec2 at) = 0;
    // A drivable wreck (`Shell`) that becomes a riot truck or tank facing as the unit did.
    virtual void leaveWreck(Enemy& from, int enemyType, std::string_view hull, std::string_view turret) = 0;

    // --- the network node ---
    // The host's player records (`totalPlayers`); empty offline.
    virtual std::span<const PlayerRecordView> playerRecords() const = 0;
    // The avatar `Player_<id>` of a remote player, under the level portal.
    virtual rk::Node2D* avatar(std::int64_t peerId) const = 0;
    // Credits a counter of a player record ("statsTotalDead", "statsPigsOffed", ...).
    virtual void creditRecord(std::int64_t recordId, std::string_view counter, int by) = 0;
    // The current boss (`theBoss`), -1 when none.
    virtual std::int64_t theBoss() const = 0;

    // --- bosses ---
    // Makes the thrown object under the level portal, never colliding with `from`; null when none was made.
    virtual rk::Node2D* launchThrown(Enemy& from, const ThrownLaunch& launch) = 0;
    // Lifts an object of the level's list and hurls it at the nearest player (`startRotation`).
    virtual void startRotation(rk::Node2D& object) = 0;
    // A late-join record of a hurled object (the network node's `totalSenate`).
    virtual void addLateJoinObject(const nlohmann::ordered_json& record) = 0;
    // The spark burst at a beam's end (`Particles`), tinted when `tint` is given; it burns what enters it.
    virtual rk::Node2D* laserSparks(Enemy& from, rk::Vec2 at, const rk::Color* tint) = 0;
    // A flying screen (`Window`) of `screenKind`, made but not yet added; null when the scene is missing.
    virtual std::unique_ptr<rk::Node2D> flyingScreen(Enemy& from, std::string_view screenKind) = 0;
    // Floating hearts (`Hearts`) on a character.
    virtual void hearts(rk::Node2D& on) = 0;
    // The online team colours (`colorTeam1` to `colorTeam16`); white outside 1 to 16.
    virtual rk::Color teamColor(int team) const = 0;
};

// The program's links: the player script, the level story, the world objects through the level's scene library,
// and the host's records through the real `Network` above the level.
class GameEnemyLinks : public EnemyLinks {
public:
    explicit GameEnemyLinks(MainGame* level = nullptr) : level_(level) {}
    // The level scene whose network, records and boss the links read.
    void attach(MainGame& level) { level_ = &level; }
    MainGame* level() const { return level_; }

    void gotHit(LevelPlayer& player, std::string_view byWhat, rk::Node* attacker, rk::Vec2 push) override;
    void illegal(LevelPlayer& player, rk::Vec2 at) override;
    void updateStreak(LevelPlayer& player) override;
    double gunRotation(const LevelPlayer& player) const override;
    bool isVulnerable(const LevelPlayer& player) const override;
    void setVulnerable(LevelPlayer& player, bool on) override;
    bool enemysAttack(const LevelPlayer& player) const override;
    int storyMode1(const LevelPlayer& player) const override;
    int forceLaser(const LevelPlayer& player) const override;
    void startPigTimer(LevelPlayer& player) override;
    void notePoliceKill(LevelPlayer& player) override;
    void startLevelTimer(LevelPlayer& player, double seconds) override;
    void makeLevelTimer2OneShot(LevelPlayer& player) override;
    void startSpawnTimer(LevelPlayer& player, rk::Vec2 at, double seconds) override;
    void small_shake(LevelPlayer& player) override;
    void doCutScene(LevelPlayer& player, std::string_view which, rk::Vec2 at) override;
    void startDarkCorvath(LevelPlayer& player) override;
    void insideCongressDoor(LevelPlayer& player) override;
    bool hasMarker(const rk::Node& from, std::string_view marker) const override;
    void addMarker(const rk::Node& from, std::string_view marker) override;
    void feedAdd(Enemy& from, std::string_view kind, std::string_view payload) override;
    void throwBrick(Enemy& thrower, rk::Vec2 to) override;
    std::uint64_t dropItem(Enemy& from, const ItemDrop& drop) override;
    void explosion(Enemy& from, std::string_view scene, rk::Vec2 at, int forWhichCar, bool whichDir,
                   bool hostsOwn = true) override;
    void shard(Enemy& from, std::string_view rockType, rk::Vec2 at) override;
    void leaveWreck(Enemy& from, int enemyType, std::string_view hull, std::string_view turret) override;
    std::span<const PlayerRecordView> playerRecords() const override;
    rk::Node2D* avatar(std::int64_t peerId) const override;
    void creditRecord(std::int64_t recordId, std::string_view counter, int by) override;
    std::int64_t theBoss() const override;
    rk::Node2D* launchThrown(Enemy& from, const ThrownLaunch& launch) override;
    void startRotation(rk::Node2D& object) override;
    void addLateJoinObject(const nlohmann::ordered_json& record) override;
    rk::Node2D* laserSparks(Enemy& from, rk::Vec2 at, const rk::Color* tint) override;
    std::unique_ptr<rk::Node2D> flyingScreen(Enemy& from, std::string_view screenKind) override;
    void hearts(rk::Node2D& on) override;
    rk::Color teamColor(int team) const override;

private:
    MainGame* level_ = nullptr;
    // The records as last read from the network node, rebuilt once a frame or when the list changes (its
    // capacity kept).
    struct RecordsKey {
        std::uint64_t frame = 0;
        const void* network = nullptr;
        const void* list = nullptr;
        std::size_t count = 0;
        bool operator==(const RecordsKey&) const = default;
    };
    mutable std::vector<PlayerRecordView> records_;
    mutable RecordsKey recordsKey_;
    // The first-time markers of a level scene that has no shell above it.
    mutable std::string ownMarkers_;
};

}  // namespace game
