// WorldLinks: what a world object reaches of the level around it (the level scene three levels up, its players,
// the sound bank and the network), and the small interfaces that other subsystems offer world objects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "game/hits/hit_codes.h"

namespace rk {
class Node;
class Node2D;
}  // namespace rk

namespace game {

class LevelPlayer;
class MainGame;

// Online duties of world objects, offered by the online-play node behind the level's network link.
struct WorldNetwork {
    virtual ~WorldNetwork() = default;
    // The client's own peer id.
    virtual std::int64_t myNetworkID() const = 0;
    // A request to the host through the reliable call `receive`.
    virtual void client_send_request(const nlohmann::ordered_json& request) = 0;
    // On the host: raises `counter` of the player record of `peerId` (1 the host's own record) by one.
    virtual void creditRecord(std::int64_t peerId, std::string_view counter) = 0;
    // On the host: a late-join record of a tree made during play (`totalTrees`).
    virtual void addTreeRecord(const nlohmann::ordered_json& record) = 0;
};

// Set-up of the blasts (`ExplosionBig`, `ExplosionBigger`, `ExplosionStun`) made by projectiles.
struct BlastSetup {
    virtual ~BlastSetup() = default;
    virtual void setBlast(bool whichDir, AttackerCode whoThrew) = 0;
};

// Set-up of `ExplosionBigger`, sized by the vehicle it comes from.
struct BiggerBlastSetup {
    virtual ~BiggerBlastSetup() = default;
    virtual void setBiggerBlast(int forWhichCar, AttackerCode whoThrew) = 0;
};

// Set-up of a flying fragment (`shard`): "shard" glass, "random" and the other fragment kinds.
struct ShardSetup {
    virtual ~ShardSetup() = default;
    virtual void setShardKind(std::string_view kind) = 0;
};

// Set-up of a pickup tossed out by a player (`Item`): it flies `howLong` seconds along `moveAngle` degrees with
// the hop factor `theFactor` and cannot be taken until it lands.
struct TossSetup {
    virtual ~TossSetup() = default;
    virtual void setToss(std::string_view itemType, double howLong, double theFactor, double moveAngle) = 0;
};

// Set-up of a wreck shell (`Shell`) that a destroyed tank or riot truck leaves for 20 s.
struct WreckShellSetup {
    virtual ~WreckShellSetup() = default;
    virtual void becomeTank(std::string_view turretFrame, std::string_view hullFrame) = 0;
    virtual void becomeRiotTruck(std::string_view frame) = 0;
};

// Set-up of a mask-gun bolt (`Mask`), which the crossbow also fires.
struct MaskSetup {
    virtual ~MaskSetup() = default;
    virtual void setShot(rk::Vec2 theDirection, AttackerCode whoShot) = 0;
    // Laser mode: the team's colour (0: the level-16 colour cycle).
    virtual void setColor(int team) = 0;
};

// Set-up of a flower-bomb spark (colour 0 to 6).
struct SparkSetup {
    virtual ~SparkSetup() = default;
    virtual void setSparkColour(int colour) = 0;
};

// Set-up of a tree or flower thrown out by a flower bomb (`isThrown` 1, gliding to `destination`).
struct ThrownTreeSetup {
    virtual ~ThrownTreeSetup() = default;
    virtual void setThrownTree(int treeType, rk::Vec2 destination) = 0;
};

// A hit report "g_s" of a client's own projectile.
struct HitReport {
    std::string i;  // the target: "Player_<peer id>", or a replica's node name
    rk::Vec2 xy;    // a push vector or a position, by sender
    std::string_view bw;
    std::optional<AttackerCode> u;

    // {"ac": "g_s", "i", "x", "y", "bw", "u"}, positions as whole numbers.
    nlohmann::ordered_json toRequest() const;
};

// The links of one world object, bound when it enters the tree. The level scene is an ancestor, so the pointer
// stays good while the object is inside; without a level scene (a bare test tree) every query answers offline.
class WorldLinks {
public:
    void bind(const rk::Node& object);
    void unbind() { level_ = nullptr; }

    MainGame* level() const { return level_; }
    rk::Node2D* portal() const;
    LevelPlayer* player(int which) const;

    int connectionType() const;
    NetRole role() const { return roleOf(connectionType()); }
    int connectionGameMode() const;
    bool twoPlayerMode() const;
    bool enteredPasswordReal() const;

    // The on-screen test of the local players and the standard small camera shake (player 1's camera).
    bool isOnScreen(rk::Vec2 pos) const;
    void small_shake() const;

    void playSound(std::string_view code) const;
    void playSoundOnScreen(std::string_view code, rk::Vec2 at) const {
        if (isOnScreen(at)) playSound(code);
    }

    // The police alert of player 1 (at the crime's point; none: the player's own position) and the stun
    // grenade's screen flash.
    void illegal(std::optional<rk::Vec2> at) const;
    void startZap() const;

    WorldNetwork* network() const;
    std::int64_t myNetworkID() const;
    void sendHitReport(const HitReport& report) const;
    void appendEvent(const nlohmann::ordered_json& event) const;

    // A prepared scene of the level's library, placed at `at` under the portal; null without a level.
    rk::Node* addScene(std::string_view scene, rk::Vec2 at) const;
    // The level's prepared tree (`treeResource`), set up by the caller and then added.
    std::unique_ptr<rk::Node> makeTree() const;
    rk::Node* addToPortal(std::unique_ptr<rk::Node> node) const;
    // Appends a run-time tree's instance id to the level's `objTrees`.
    void noteTree(std::uint64_t id) const;

    // Whether a hit with attacker `code` applied here is this machine's own player's: never a shown-only copy,
    // online never a unit's or code 0, and on the host never a client's (its record is credited instead).
    bool ownCode(AttackerCode code) const;

    // One torched vehicle credited to the player or record that `code` names (thrown objects, blasts).
    void creditTorchedVehicle(AttackerCode code, bool vostrel) const;

private:
    MainGame* level_ = nullptr;
};

// A tree that a blast blows up.
struct TreeExplodable {
    virtual ~TreeExplodable() = default;
    virtual void explode() = 0;
};

}  // namespace game
