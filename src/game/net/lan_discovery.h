// LAN discovery: the host's once-a-second beacon and the lobby's listener that keeps the hosts heard lately.
#pragma once

#include "game/net/net_settings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/net/udp_socket.h"

namespace rk {
class Timer;
}

namespace game {


constexpr std::size_t kMaxLanEntries = 64;

// A host heard on the LAN: the members of its first beacon, its address and when it was last heard.
struct LanEntry {
    std::string name;
    std::string ip;
    int port = 0;
    int level = 0;
    int type = 0;
    int players = 0;
    std::int64_t lastSeen = 0;
};

// A beacon checked for its five members and their types; the name is plain and capped. Nothing otherwise.
std::optional<LanEntry> readBeacon(std::string_view bytes);
// The beacon's bytes: the five members in order, as ASCII JSON.
std::string beaconText(const LanEntry& info);

class LanBeacon : public rk::Node {
public:
    static constexpr double broadcast_interval = 1.0;

    explicit LanBeacon(LanSettings settings = {});
    ~LanBeacon() override;

    // Where the next start of broadcasting sends the beacons.
    LanSettings settings;

    // Read before every send: the player count, and whether this machine still hosts (the beacon stops once
    // the host's connection closes).
    std::function<int()> playerCount;
    std::function<bool()> stillHosting;

    LanEntry serverInfo;
    void startBroadcasting(const std::string& name, int port, int level, int type);
    void broadcast();
    void stopBroadcasting();
    bool broadcasting() const;

protected:
    std::string_view nameHint() const override { return "LanBeacon"; }

private:
    rk::Timer* timer_ = nullptr;
    rk::UdpSocket socket_;
};

class LanListener : public rk::Node {
public:
    static constexpr int server_cleanup_threshold = 3;

    explicit LanListener(std::uint16_t port);
    ~LanListener() override;

    int listenPort = 3111;
    bool isListening = false;
    std::map<std::string, LanEntry, std::less<>> knownServers;
    std::vector<LanEntry> currentLocals;
    // Called whenever an entry is added or dropped.
    std::function<void()> print_updated_locals;

    void startListener();
    void clean_up();
    void add_server(const LanEntry& info);
    void remove_server(const std::string& address);
    // Takes at most one waiting datagram per frame.
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "ServerListener"; }

private:
    rk::Timer* cleanup_ = nullptr;
    rk::UdpSocket socket_;
};

}  // namespace game
