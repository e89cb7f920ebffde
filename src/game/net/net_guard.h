// The host's limits on what clients may cost it: join deadlines and half-joined slots per address, request rates
// and weapons' cool-downs, how far each player may move between its reports, and the attacks each player was seen
// to make.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace game {

// A token bucket: up to `burst` requests at once, refilled at `perSecond`. The first refusal after an admitted
// request opens a burst of drops; the caller prints one console line for the whole burst.
class RateGate {
public:
    enum class Verdict { Pass, FirstDrop, Drop };
    RateGate(double burst, double perSecond) : burst_(burst), rate_(perSecond), tokens_(burst) {}
    Verdict take(double now);

private:
    double burst_, rate_, tokens_;
    double last_ = 0;
    bool dropping_ = false;
};

// A weapon's cool-down, shared by every weapon of one player as the player's gun timer is: each use costs its
// weapon's cool-down in seconds, and the budget refills at one second per second up to `kHold`, so that uses
// which lag bunched together still pass.
class CoolDown {
public:
    // Seconds of cool-down that may arrive at once: two seconds of lag on top of the longest cool-down.
    static constexpr double kHold = 4;
    bool take(double now, double cost);

private:
    double budget_ = kHold;
    double last_ = 0;
};

// How far a player may move between two of its position reports. A player walks at 100 px/s, times its speed
// factor: at most 1.5 (a vehicle, or coffee). Knock-backs (twice the walking speed for 0.1 s) and reports that
// lag or bunch are covered by the budget: a report may catch up on up to `kLag` seconds of movement at once.
struct MoveLimits {
    static constexpr double kMaxSpeed = 160;
    static constexpr double kLag = 1.5;
    // Whole-pixel cuts and the drift of the avatar between reports.
    static constexpr double kSlack = 24;
    static constexpr double kBudget = kMaxSpeed * kLag + kSlack;
    // How far from the host's place of its thrower a throw or shot may start.
    static constexpr double kThrowReach = 120;
    // How far from the thrower a throw may land: the aim marker's reach with the soup's spread.
    static constexpr double kThrowRange = 900;
};

// A point the host sent a player to (a door's destination, a comrade taken over): a report within `reach` of it
// before `until` is taken as it stands.
struct Landing {
    rk::Vec2 at;
    double reach = 0;
    double until = 0;
};

// Where the host holds a player: the last position admitted from its reports and the distance it may still move
// at once.
struct PlayerTrack {
    bool known = false;
    rk::Vec2 at;
    double budget = MoveLimits::kBudget;
    double last = 0;
    std::uint64_t avatar = 0;   // the avatar the track belongs to; a new one starts a new track
    rk::Vec2 placed;            // where the last report put the avatar
    double placedAt = 0;
    bool clamping = false;      // in a burst of clamped reports
    std::vector<Landing> landings;
};

// What a position report may do: the position to take, and whether it was clamped (and is the first of a burst).
struct MoveVerdict {
    rk::Vec2 at;
    bool clamped = false;
    bool firstOfBurst = false;
};

// A throw, shot, spray or tank shell the host saw a player make: from where, towards where, and when.
struct SeenAttack {
    double at = -1e9;
    rk::Vec2 from, to;
};

struct PeerGuard {
    std::string address;
    double connectedAt = 0;
    bool registered = false;  // sent "register" on this connection
    bool ready = false;       // has a player record
    bool dropping = false;    // past its deadline, being disconnected
    bool bossRoomTold = false;
    // "r_s": the results at most once a second, after a burst of three.
    RateGate stats{3, 1};
    // Throws, shots, tank shells and the megaphone, at their weapons' own cool-downs.
    CoolDown weapon;
    // Bowls still to come of the soup throw that was admitted last: one throw is three bursts of four bowls,
    // each bowl its own request.
    int soupBowlsLeft = 0;
    // The last refused request: refusals of one code less than a second apart make one burst, one console line.
    std::string refusedCode;
    double refusedAt = -1e9;
    // The avatar for which the arena of level 18's final fight was allowed as a landing.
    std::uint64_t finalArenaAvatar = 0;
    // Story codes: a client's story sends each at most a few times a level.
    RateGate story{5, 1};
    PlayerTrack track;
};

class NetGuard {
public:
    // A peer without a record after this long is disconnected.
    static constexpr double kJoinDeadline = 5;
    // Half-joined connections (no record yet) that one address may hold at once: a LAN party of sixteen behind
    // one router, each with its first connection still closing as its second arrives, and no more, so that
    // connections from other addresses still find a slot.
    static constexpr int kHalfJoinedPerAddress = 32;
    // How long an attack may still hit, and how close to its path a player must stand to be hit by it.
    static constexpr double kAttackMemory = 4;
    static constexpr double kAttackReach = 300;
    static constexpr double kShotRange = 3000;
    static constexpr double kSprayRange = 600;

    double now = 0;

    // Host: a new connection; false when its address already holds its share of half-joined slots.
    bool admit(int peer, std::string_view address);
    void forget(std::int64_t peer);
    PeerGuard* peer(std::int64_t id);
    // Peers past their join deadline that are not yet being dropped; each is returned once.
    template <class F>
    void eachOverdue(F&& f) {
        for (auto& [id, g] : peers_) {
            if (g.ready || g.dropping || now - g.connectedAt <= kJoinDeadline) continue;
            g.dropping = true;
            f(static_cast<int>(id), g);
        }
    }

    // Attacks by attacker code (1 the host's player, else a client's peer id).
    void noteAttack(std::int64_t attacker, rk::Vec2 from, rk::Vec2 to);
    // Whether `attacker` made an attack lately whose path passes within reach of `victim`.
    bool couldHaveHit(std::int64_t attacker, rk::Vec2 victim) const;

    // Admits a position report of `peer` whose avatar `avatar` the host holds at `hostHolds`: the report when the
    // player could have got there, else the point the allowed distance towards it. `starts` are the points a
    // player may stand on at the start of a track (the level's start points).
    MoveVerdict admitMove(std::int64_t peer, rk::Vec2 reported, std::uint64_t avatar, rk::Vec2 hostHolds,
                          const std::vector<rk::Vec2>& starts);
    // A point the host sent `peer` to; its next reports may land there for `life` seconds.
    void allowLanding(std::int64_t peer, rk::Vec2 at, double reach, double life);

    // Everything of a closed match.
    void clear();

private:
    std::unordered_map<std::int64_t, PeerGuard> peers_;
    std::unordered_map<std::int64_t, std::array<SeenAttack, 8>> attacks_;
};

}  // namespace game
