// What the enemies ask of the player, the world objects, the story and the network that those subsystems have
// not yet provided, behind one interface with stand-ins, so that units run (and are tested) before they land.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace rk {
class Node;
class Node2D;
}  // namespace rk

namespace game {

class Enemy;
class LevelPlayer;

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

    // --- the player (routines the level scene's stand-in player does not have) ---
    // A hit on a local player; `attacker` is the hitting unit.
    virtual void gotHit(LevelPlayer& player, std::string_view byWhat, rk::Node* attacker);
    // The police alert around a crime's point.
    virtual void illegal(LevelPlayer& player, rk::Vec2 at);
    // The kill streak of the credited player.
    virtual void updateStreak(LevelPlayer& player);
    // Aim angle in degrees, read by the shield tests.
    virtual double gunRotation(const LevelPlayer& player) const;
    virtual bool isVulnerable(const LevelPlayer& player) const;
    virtual void setVulnerable(LevelPlayer& player, bool on);
    // False when the player's scene turns enemy attacks off.
    virtual bool enemysAttack(const LevelPlayer& player) const;
    virtual int storyMode1(const LevelPlayer& player) const;
    virtual int forceLaser(const LevelPlayer& player) const;
    // Player timers driven by enemy deaths.
    virtual void startPigTimer(LevelPlayer& player);
    virtual void startLevelTimer(LevelPlayer& player, double seconds);
    virtual void makeLevelTimer2OneShot(LevelPlayer& player);
    // Ten comrades appear at `at`, one per tick of the player's spawn timer.
    virtual void startSpawnTimer(LevelPlayer& player, rk::Vec2 at, double seconds);
    virtual void small_shake(LevelPlayer& player);
    virtual void doCutScene(LevelPlayer& player, std::string_view which, rk::Vec2 at);
    virtual void startDarkCorvath(LevelPlayer& player);
    virtual void insideCongressDoor(LevelPlayer& player);

    // --- the shell's first-time markers (`previousItems`), found from the asking unit ---
    virtual bool hasMarker(const rk::Node& from, std::string_view marker) const;
    virtual void addMarker(const rk::Node& from, std::string_view marker);

    // --- the level scene's feed ---
    // An entry of the feed of the level `from` is in.
    virtual void feedAdd(Enemy& from, std::string_view kind, std::string_view payload);

    // --- world objects ---
    // A comrade's brick thrown from the unit at `to`.
    virtual void throwBrick(Enemy& thrower, rk::Vec2 to);
    // Creates the dropped item under the level portal; returns its instance id (0 when none was made).
    virtual std::uint64_t dropItem(Enemy& from, const ItemDrop& drop);
    // A blast of `scene` ("ExplosionBig", "ExplosionBigger") at `at`; `forWhichCar` names the wreck kind.
    virtual void explosion(Enemy& from, std::string_view scene, rk::Vec2 at, int forWhichCar, bool whichDir);
    // Fragments (`shard`) of `rockType` scattered by the caller's offsets.
    virtual void shard(Enemy& from, std::string_view rockType, rk::Vec2 at);
    // A drivable wreck (`Shell`) that becomes a riot truck or tank facing as the unit did.
    virtual void leaveWreck(Enemy& from, int enemyType, std::string_view hull, std::string_view turret);

    // --- the network node ---
    // The host's player records (`totalPlayers`); empty offline.
    virtual std::span<const PlayerRecordView> playerRecords() const;
    // The avatar `Player_<id>` of a remote player, under the level portal.
    virtual rk::Node2D* avatar(std::int64_t peerId) const;
    // Credits a counter of a player record ("statsTotalDead", "statsPigsOffed", ...).
    virtual void creditRecord(std::int64_t recordId, std::string_view counter, int by);
    // The current boss (`theBoss`), -1 when none.
    virtual std::int64_t theBoss() const;

    // --- bosses ---
    // Makes the thrown object under the level portal, never colliding with `from`; null when none was made.
    virtual rk::Node2D* launchThrown(Enemy& from, const ThrownLaunch& launch);
    // Lifts an object of the level's list and hurls it at the nearest player (`startRotation`).
    virtual void startRotation(rk::Node2D& object);
    // A late-join record of a hurled object (the network node's `totalSenate`).
    virtual void addLateJoinObject(const nlohmann::ordered_json& record);
    // The spark burst at a beam's end (`Particles`), tinted when `tint` is given; it burns what enters it.
    virtual rk::Node2D* laserSparks(Enemy& from, rk::Vec2 at, const rk::Color* tint);
    // A flying screen (`Window`) of `screenKind`, made but not yet added; null when the scene is missing.
    virtual std::unique_ptr<rk::Node2D> flyingScreen(Enemy& from, std::string_view screenKind);
    // Floating hearts (`Hearts`) on a character.
    virtual void hearts(rk::Node2D& on);
    // The online team colours (`colorTeam1` to `colorTeam16`); white outside 1 to 16.
    virtual rk::Color teamColor(int team) const;
};

// The installed links; the stand-ins until their subsystems install theirs (null restores them).
EnemyLinks& enemyLinks();
void setEnemyLinks(EnemyLinks* links);

}  // namespace game
