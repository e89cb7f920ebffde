// Hit kinds, attacker codes and the rule that decides, on each machine, what a projectile's contact does.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/math.h"

namespace game {

// Peer ids (1 the host, clients from 100000), instance ids (from 2^32) and enemy types share these integers;
// their ranges keep them apart, so one 64-bit integer carries every kind of code.
using AttackerCode = std::int64_t;

namespace attacker {
inline constexpr AttackerCode kSinglePlayer = 0;  // offline single player's throw; also "no code given"
inline constexpr AttackerCode kHostPlayer = -1;   // the host's player, player 1, or a replay of the host's throw
inline constexpr AttackerCode kOwnOnClient = -2;  // player 2 offline, or a client's own projectile
inline constexpr AttackerCode kNoSource = -99;    // no identified player; credited like player 1
inline constexpr AttackerCode kGasOrFire = 999;
inline constexpr AttackerCode kShowOnly = -999;   // drawn only; also the player's default killer code
inline constexpr AttackerCode kHostPeerId = 1;
inline constexpr AttackerCode kFirstClientPeerId = 100000;
inline constexpr AttackerCode kFirstInstanceId = AttackerCode{1} << 32;

// Minus a client's peer id: a client's throw replayed on the host (thrown objects never carry -99 or -999).
inline bool isClientThrow(AttackerCode c) { return c < kHostPlayer && c != kNoSource && c != kShowOnly; }
inline bool isInstanceId(AttackerCode c) { return c >= kFirstInstanceId; }
inline bool isClientPeerId(AttackerCode c) { return c >= kFirstClientPeerId && c < kFirstInstanceId; }
}  // namespace attacker

// The hit kinds passed to hit routines, and the report-only kinds of the hit report "g_s".
namespace hit {
inline constexpr std::string_view kBrick = "brick", kSoup = "soup", kStun = "stun", kMolotov = "molotov",
                                  kFlowerbomb = "flowerbomb", kBullet = "bullet", kExplode = "explode",
                                  kLaser = "laser", kLasertag = "lasertag", kMask = "mask",
                                  kPepperspray = "pepperspray", kWatercannon = "watercannon",
                                  kRiottruck = "riottruck", kPunch = "punch", kBite = "bite", kCar = "car",
                                  kShield = "shield", k1776 = "1776", kGas = "gas", kBrickreal = "brickreal";
inline constexpr std::string_view kWclw = "wclw", kExla = "exla", kPs = "ps", kWc = "wc";

// A kind any hit routine takes.
bool isHitKind(std::string_view kind);
// A kind a client may name in "bw" of "g_s"; the host drops any other.
bool isReportKind(std::string_view kind);
}  // namespace hit

// The machine's role, `connectionType`.
enum class NetRole : std::uint8_t { Offline = 0, Host = 1, Client = 2 };
NetRole roleOf(int connectionType);

// How a projectile family writes its codes: thrown objects, canisters and blasts use -1 / -2 / minus a peer id;
// masks and sprays use 1 or 2 for their own and -1 or -999 for remote players' shots drawn here; straight
// projectiles carry a shooter's instance id or 0.
enum class Family : std::uint8_t { Thrown, Beam, Straight };

// What one contact does on this machine.
enum class Judged : std::uint8_t {
    Apply,        // offline, or the host's own or simulated object: the hit is applied here
    HostReplay,   // a client's object replayed on the host: stopped at its first contact, nothing applied
    ClientOwn,    // the client's own object: local flash, then the hit report "g_s" instead of the hit
    ClientOther,  // anything else drawn on a client: spent without effect (it may still strike the own player)
    ShowOnly,     // a remote player's shot drawn on the host: applies nothing
};

// The judging rule for one contact of an object of `family` with attacker `code`.
Judged judgeHit(NetRole role, Family family, AttackerCode code);

// Shield facing test: the shield, facing `facingDegrees`, faces a point when the unit facing vector has a
// positive dot product with `towardPoint` (the direction from the holder to the point, or from the object back
// to its throw origin). Straight projectiles and puffs pass their velocity negated.
inline bool shieldFaces(double facingDegrees, rk::Vec2 towardPoint) {
    return rk::Vec2::fromAngle(rk::degToRad(facingDegrees)).dot(towardPoint) > 0.0;
}

}  // namespace game
