/*
 * Keeps the host's limits per connection, timed by `now`, which these methods read but do not set.
 * admit() opens a peer's record, peer() hands out a pointer into it or null, and forget() removes
 * it together with the peer's seen attacks. admitMove() and allowLanding() share the record's
 * track: the first spends distance and uses up landings, the second adds them. noteAttack() fills
 * a log of eight entries per attacker that couldHaveHit() searches. RateGate and CoolDown keep
 * their own clock mark and take the time as an argument.
 */
#include "game/net/net_guard.h"

#include <algorithm>

namespace game {

// With a burst of 3 and a rate of 1, three calls at one moment pass, the fourth gives FirstDrop
// and the fifth Drop. A second later one token is back: that call passes and arms FirstDrop again.
RateGate::Verdict RateGate::take(double now) {
    if (now > last_) tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
    last_ = std::max(last_, now);
    if (tokens_ >= 1) {
        tokens_ -= 1;
        dropping_ = false;
        return Verdict::Pass;
    }
    if (dropping_) return Verdict::Drop;
    dropping_ = true;
    return Verdict::FirstDrop;
}

bool CoolDown::take(double now, double cost) {
    if (now > last_) budget_ = std::min(kHold, budget_ + (now - last_));
    last_ = std::max(last_, now);
    // A cool-down timed in whole frames may end a little early.
    if (budget_ < cost - 1.0 / 30) return false;
    // The tolerance above may admit a cost a little over the budget, and the floor keeps that from
    // turning into debt: 0.48 left against a cost of 0.5 passes and leaves 0, not -0.02.
    budget_ = std::max(0.0, budget_ - cost);
    return true;
}

bool NetGuard::admit(int peer, std::string_view address) {
    int halfJoined = 0;
    for (const auto& [id, g] : peers_) {
        if (!g.ready && !g.dropping && g.address == address) ++halfJoined;
    }
    if (halfJoined >= kHalfJoinedPerAddress) return false;
    // The record is made only after the refusal above, so a refused connection leaves nothing
    // behind.
    PeerGuard& g = peers_[peer];
    g = PeerGuard{};
    g.address = std::string(address);
    g.connectedAt = now;
    return true;
}

void NetGuard::forget(std::int64_t peer) {
    peers_.erase(peer);
    attacks_.erase(peer);
}

PeerGuard* NetGuard::peer(std::int64_t id) {
    auto it = peers_.find(id);
    return it == peers_.end() ? nullptr : &it->second;
}

void NetGuard::noteAttack(std::int64_t attacker, rk::Vec2 from, rk::Vec2 to) {
    // A new attacker gets eight entries dated -1e9, so unused slots count as the oldest and fill
    // first.
    std::array<SeenAttack, 8>& log = attacks_[attacker];
    // The oldest entry gives way.
    auto oldest = std::min_element(log.begin(), log.end(),
                                   [](const SeenAttack& a, const SeenAttack& b) { return a.at < b.at; });
    *oldest = {now, from, to};
}

namespace {

double distanceToSegment(rk::Vec2 p, rk::Vec2 a, rk::Vec2 b) {
    const rk::Vec2 ab = b - a;
    const double len2 = ab.x * ab.x + ab.y * ab.y;
    double t = 0;
    // A segment of no length keeps t at 0, which avoids dividing by zero and measures to `a`.
    if (len2 > 0) t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0);
    const rk::Vec2 closest = a + ab * t;
    return (p - closest).length();
}

}  // namespace

bool NetGuard::couldHaveHit(std::int64_t attacker, rk::Vec2 victim) const {
    auto it = attacks_.find(attacker);
    if (it == attacks_.end()) return false;
    for (const SeenAttack& a : it->second) {
        if (now - a.at > kAttackMemory || a.at > now) continue;
        if (distanceToSegment(victim, a.from, a.to) <= kAttackReach) return true;
    }
    return false;
}

namespace {

// How far from a start point of the level a player's first report may lie (start points are drawn within 40 px).
constexpr double kStartReach = 120;

}  // namespace

MoveVerdict NetGuard::admitMove(std::int64_t id, rk::Vec2 reported, std::uint64_t avatar, rk::Vec2 hostHolds,
                                const std::vector<rk::Vec2>& starts) {
    PeerGuard* g = peer(id);
    if (!g) return {reported};
    PlayerTrack& t = g->track;
    const bool fresh = !t.known || avatar != t.avatar;
    // Between reports the avatar only drifts, no faster than a player moves; further than that, the host moved
    // it itself (a respawn), and its place is the new base.
    const bool movedByHost =
        !fresh && hostHolds.distanceTo(t.placed) >
                      MoveLimits::kMaxSpeed * std::max(0.0, now - t.placedAt) + MoveLimits::kSlack;
    if (fresh || movedByHost) {
        // Landings stay: they are the host's own word, and short-lived.
        std::vector<Landing> keep = std::move(t.landings);
        t = PlayerTrack{};
        t.known = true;
        t.avatar = avatar;
        t.at = hostHolds;
        t.last = now;
        t.landings = std::move(keep);
        if (fresh) {
            for (const rk::Vec2& s : starts) {
                if (reported.distanceTo(s) <= kStartReach) t.at = reported;
            }
        }
    }
    t.budget = std::min(MoveLimits::kBudget, t.budget + MoveLimits::kMaxSpeed * std::max(0.0, now - t.last));
    t.last = std::max(t.last, now);
    std::erase_if(t.landings, [&](const Landing& l) { return l.until < now; });

    MoveVerdict v{reported};
    const double d = t.at.distanceTo(reported);
    auto landing = std::find_if(t.landings.begin(), t.landings.end(),
                                [&](const Landing& l) { return reported.distanceTo(l.at) <= l.reach; });
    if (d <= t.budget) {
        t.budget -= d;
    } else if (landing != t.landings.end()) {
        // A landing serves one report. The budget is tried first, so a short step does not use it
        // up.
        t.landings.erase(landing);
        t.budget = MoveLimits::kBudget;
    } else {
        // Here d is greater than the budget, so the division is sound: with 50 left and a report
        // 200 away, the player moves a quarter of the way.
        v.at = t.at + (reported - t.at) * (t.budget / d);
        t.budget = 0;
        v.clamped = true;
        // Reads the flag of the previous report, so it must run before `t.clamping` is overwritten
        // below.
        v.firstOfBurst = !t.clamping;
    }
    t.clamping = v.clamped;
    t.at = v.at;
    t.placed = v.at;
    t.placedAt = now;
    return v;
}

void NetGuard::allowLanding(std::int64_t id, rk::Vec2 at, double reach, double life) {
    PeerGuard* g = peer(id);
    if (!g) return;
    std::vector<Landing>& l = g->track.landings;
    // A handful at most: the oldest gives way.
    if (l.size() >= 8) l.erase(l.begin());
    l.push_back({at, reach, now + life});
}

void NetGuard::clear() {
    peers_.clear();
    attacks_.clear();
}

}  // namespace game
