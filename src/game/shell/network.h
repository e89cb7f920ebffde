// Network: the least of the online-play node the shell drives (roles, server options, opening and closing the
// host); the full node of online play replaces it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/net/enet_transport.h"

namespace game {

class Network : public rk::Node {
public:
    Network();
    ~Network() override;

    // The remote calls both ends know.
    static const std::initializer_list<std::string_view> kCalls;

    int connectionType = 0;      // 0 offline, 1 host or dedicated server, 2 client
    int connectionGameMode = 0;  // 0 to 3
    int connectionHeadless = 0;  // 1 for the dedicated server
    std::string theKey = "no";   // sent with the server listing only; never printed
    double connectionTimeMax = 0.15;
    int thePort = 50000;
    std::string connectedIP;
    int connectedPort = 0;
    int gameComplete = 0;
    int timeEnd = 300;
    // The title screen's JoinServer button joins this host (a setting).
    std::string defaultServerHost = "127.0.0.1";

    // Tears down any open connection, opens a host on thePort and takes role 1 with timeEnd from the root's
    // defaultTime. False, with a console line, when the port cannot be opened; the role is then 0.
    bool start_server();
    // Role 2 towards `address` on thePort; false with a console line when the transport cannot start.
    bool start_client(const std::string& address);
    // Closes the transport, sets its compression to none and installs a fresh, unopened one.
    void replaceTransport();
    // Back offline: mode 0, role 0, a fresh transport.
    void goOffline();

    // Polls the transport every frame, paused or not.
    void process(double dt) override;

    // The peer transport; replaced, never reopened, on every tear-down.
    rk::EnetTransport& transport() { return *net; }
    std::unique_ptr<rk::EnetTransport> net;

protected:
    std::string_view nameHint() const override { return "Network"; }
};

}  // namespace game
