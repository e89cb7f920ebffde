#include "game/net/net_guard.h"

#include <algorithm>

namespace game {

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

bool NetGuard::admit(int peer, std::string_view address) {
    int halfJoined = 0;
    for (const auto& [id, g] : peers_) {
        if (!g.ready && !g.dropping && g.address == address) ++halfJoined;
    }
    if (halfJoined >= kHalfJoinedPerAddress) return false;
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

void NetGuard::clear() {
    peers_.clear();
    attacks_.clear();
}

}  // namespace game
