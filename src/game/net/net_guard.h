// The host's limits on what clients may cost it: join deadlines and half-joined slots per address, request rates,
// and the attacks each player was seen to make.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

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
    // Bricks, flower bombs and molotovs: one throw each 0.5 s of cool-down.
    RateGate throws{3, 2};
    // A soup throw is three bursts of four bowls, each its own request, within the same 0.5 s.
    RateGate soups{24, 24};
    // Story codes: a client's story sends each at most a few times a level.
    RateGate story{5, 1};
    // The fastest gun, the laser, fires every 0.12 s.
    RateGate shots{6, 1 / 0.12};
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

    // Everything of a closed match.
    void clear();

private:
    std::unordered_map<std::int64_t, PeerGuard> peers_;
    std::unordered_map<std::int64_t, std::array<SeenAttack, 8>> attacks_;
};

}  // namespace game
