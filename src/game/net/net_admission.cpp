/*
 * Turns refusal codes into text for the player and keeps a list of join registrations in order of
 * arrival. A registration starts in add, which hands back its token, and ends when redeem takes
 * it, when it grows too old or when add evicts it. Both add and redeem drop aged entries first, so
 * they search and count live ones. New entries go to the back, so the front is the oldest as long
 * as callers pass a clock that does not run backwards.
 */
#include "game/net/net_admission.h"

#include <algorithm>
#include <unordered_map>

#include "engine/io/crypto.h"

namespace game {

std::string refusalText(std::uint32_t code) {
    switch (static_cast<Refusal>(code)) {
        case Refusal::Banned: return "This address is banned from the server.";
        case Refusal::Full: return "The server is full.";
        case Refusal::AddressBusy: return "Too many connections from your address are still joining.";
        case Refusal::JoinTimeout: return "The join took too long.";
        case Refusal::None: break;
    }
    return {};
}

namespace {

std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

}  // namespace

void Registrations::expire(double now) {
    while (!list_.empty() && now - list_.front().at > kLife) list_.pop_front();
}

std::string Registrations::add(const std::string& address, double now) {
    expire(now);
    std::unordered_map<std::string_view, std::size_t> held;
    for (const Entry& e : list_) ++held[e.address];
    std::string_view evict;
    if (held[address] >= kPerAddress) {
        evict = address;
    } else if (list_.size() >= kCap) {
        // The greediest address makes room; on a tie the one whose registration is oldest.
        std::size_t most = 0;
        for (const Entry& e : list_) {
            if (held[e.address] > most) most = held[e.address], evict = e.address;
        }
    }
    if (!evict.empty()) {
        // The view may point into the very entry that erase destroys, and erasing shifts the
        // others, so the search compares against a copy.
        const std::string gone(evict);
        list_.erase(std::find_if(list_.begin(), list_.end(), [&](const Entry& e) { return e.address == gone; }));
    }
    // The system's secure source; a counter keeps tokens distinct should it ever fail.
    std::string token = hex(rk::randomBytes(kTokenBytes).value_or(std::string()));
    if (token.empty()) token = "r" + std::to_string(++counter_) + "-" + std::to_string(static_cast<std::int64_t>(now * 1000));
    list_.push_back({address, token, now});
    return token;
}

bool Registrations::redeem(const std::string& address, std::string_view token, double now) {
    expire(now);
    if (token.empty()) return false;
    auto it = std::find_if(list_.begin(), list_.end(),
                           [&](const Entry& e) { return e.address == address && e.token == token; });
    if (it == list_.end()) return false;
    list_.erase(it);
    return true;
}

}  // namespace game
