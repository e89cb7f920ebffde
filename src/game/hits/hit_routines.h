// The routines that projectiles, blasts and sprays call on whatever they touched, one small interface per
// argument form, found on the touched node with dynamic_cast; and the facts they read before they hit.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/math.h"
#include "game/hits/hit_codes.h"

namespace rk {
class Node;
class Node2D;
}  // namespace rk

namespace game {

// Enemies, NPCs, enemy replicas and remote players' avatars: a hit of `byWhat` pushing along `pushDir` (its
// length differs by sender) from attacker `byWho`.
struct Shootable {
    virtual ~Shootable() = default;
    virtual void gotShot(std::string_view byWhat, rk::Vec2 pushDir = {}, AttackerCode byWho = 0) = 0;
};

// Vehicle props. A hit "torches" a vehicle when its health was 0 or more before and below 0 after.
struct VehicleShootable {
    virtual ~VehicleShootable() = default;
    virtual void gotShot(std::string_view byWhat, bool sendToPeers = true, AttackerCode byWho = 0) = 0;
    virtual double vehicleHealth() const = 0;
    // The `isVostrel` text is "true".
    virtual bool isVostrelVehicle() const = 0;
};

// Windows, screens, walls and gates; the routine decides what counts.
struct WindowShootable {
    virtual ~WindowShootable() = default;
    virtual void gotShot(AttackerCode byWho = 0) = 0;
};

// Graffiti spots.
struct TagHittable {
    virtual ~TagHittable() = default;
    virtual void gotHit(AttackerCode byWho = attacker::kNoSource) = 0;
};

// The raised shield of an enemy riot truck ("brick", "molotov" and "explode" take points).
struct RiotShieldHittable {
    virtual ~RiotShieldHittable() = default;
    virtual void shieldHit(std::string_view byWhat, rk::Vec2 pushDir, AttackerCode byWho) = 0;
};

// Enemies, banners and statues that take paint.
struct SprayPaintable {
    virtual ~SprayPaintable() = default;
    virtual void gotHitSpraypaint() = 0;
};

// A shield bearer shoved back by a blocked bullet, along the bullet's velocity.
struct PushBackable {
    virtual ~PushBackable() = default;
    virtual void pushBack(rk::Vec2 dir) = 0;
};

// A replica or avatar's hit flash by look ("punch", "pepperspray", "banner"), shown by the client that reports
// its own hit.
struct HitFlashing {
    virtual ~HitFlashing() = default;
    virtual void doTween(std::string_view look) = 0;
};

// The main boss's replica, whose face turns angry when a mask strikes it.
struct AngryFaced {
    virtual ~AngryFaced() = default;
    virtual void vostrelAngry() = 0;
};

// Who hit a player: the hitting object (its position is the push origin), or a bare attacker code. The object
// is only read during the call.
struct HitSource {
    rk::Node* node = nullptr;
    AttackerCode code = 0;
};
// The push origin of a hit source: the object's global position; none for a bare code.
std::optional<rk::Vec2> hitOrigin(const HitSource& source);

// A local player (`Player`, `Player2`). `netPushDir` (not zero) stands for the attacker's position when the
// hit comes over the network; `realByWho` is credited with a kill.
struct PlayerHittable {
    virtual ~PlayerHittable() = default;
    virtual void gotHit(std::string_view byWhat, const HitSource& byWho, rk::Vec2 netPushDir = {},
                        AttackerCode realByWho = 0) = 0;
};

// What projectiles read of a unit, NPC, replica, avatar or local player before they hit it.
struct ShotFacts {
    virtual ~ShotFacts() = default;
    // `enemyType`; 0 for players and avatars.
    virtual int shotEnemyType() const = 0;
    // The facing in degrees: `deg` of units, `lastDeg` of replicas, `gunRotation` of players and avatars.
    virtual double shotFacing() const = 0;
    // `team` (0 for none).
    virtual int shotTeam() const = 0;
    // `deathStatus` 0.
    virtual bool shotStanding() const = 0;
    // `weaponEquipped` of players and avatars (5 or 6 a hand shield, 16 the riot truck); 0 for units.
    virtual int shotWeapon() const = 0;
    // An enemy riot truck's shield: raised (`bannerOffsetX2` 1) and its angle (`bannerHolder2Z`); players,
    // avatars and other units carry none.
    virtual bool shotShieldUp() const = 0;
    virtual double shotShieldAngle() const = 0;
};

// A banner's own collision body ("Banner…", or "…bbb" on clients): the banner unit that carries it.
struct BannerBody {
    virtual ~BannerBody() = default;
    virtual rk::Node* bannerOwner() const = 0;
};

inline bool carriesHandShield(int weaponEquipped) { return weaponEquipped == 5 || weaponEquipped == 6; }

}  // namespace game
