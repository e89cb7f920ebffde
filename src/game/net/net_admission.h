// Who may join the host: the reasons a connection is turned away, and the registrations of first connections
// that the second connection of the same client redeems with the token it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace game {

// Sent as the transport's disconnect reason; the joining client shows the text of it.
enum class Refusal : std::uint32_t {
    None = 0,
    Banned = 1,
    Full = 2,
    AddressBusy = 3,
    JoinTimeout = 4,
};

// The player's text for a disconnect reason; empty for 0 and for codes this build does not know.
std::string refusalText(std::uint32_t code);

class Registrations {
public:
    // How long a registration waits for the ready message of the second connection.
    static constexpr double kLife = 60;
    // One address may hold this many at once: every player of a LAN party behind one router.
    static constexpr std::size_t kPerAddress = 32;
    static constexpr std::size_t kCap = 128;
    static constexpr std::size_t kTokenBytes = 16;

    // A new registration of `address`; returns the token that redeems it. When the list is full, the address
    // holding the most registrations gives up its oldest, so a crowd of others cannot push an honest one out.
    std::string add(const std::string& address, double now);
    // Takes the live registration of `address` with `token`; false when there is none.
    bool redeem(const std::string& address, std::string_view token, double now);
    std::size_t size() const { return list_.size(); }
    void clear() { list_.clear(); }

private:
    struct Entry {
        std::string address, token;
        double at;
    };
    void expire(double now);
    std::deque<Entry> list_;
    std::uint64_t counter_ = 0;
};

}  // namespace game
