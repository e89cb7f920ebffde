// The settings of the network node's outside connections: the web service and the LAN beacon.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// Shared with the web service; kept by the network node, which reads them from the environment when it is made
// (RK_WEB_HOST, RK_WEB_CA, RK_WEB_POST_KEY, RK_WEB_POST_IV). Never printed. With no key or vector set, posts
// cannot start.
struct WebSettings {
    std::string host = "https://scores.rackavale.net";
    std::string caFile;   // trusted CA bundle; empty uses the system's (verification is always on)
    std::string postKey;  // 32 bytes
    std::string postIv;   // 16 bytes

    static WebSettings fromEnvironment();
};

// Where beacons go and where the lobby listens; kept by the network node, which reads them from the environment
// when it is made (RK_LAN_BEACON_ADDRESS, RK_LAN_PORT). Tests point them at loopback.
struct LanSettings {
    std::string beaconAddress = "255.255.255.255";
    std::uint16_t port = 3111;

    static LanSettings fromEnvironment();
};

}  // namespace game
