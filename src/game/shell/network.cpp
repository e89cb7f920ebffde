// The shell's part of the online-play node.
#include "game/shell/network.h"

#include "engine/core/log.h"
#include "game/shell/real_main.h"
#include "game/shell/start_screen.h"

namespace game {

// Opens, replaces and closes the transport behind online play. connectionType tells the other code
// the role: 0 offline, 1 host, 2 client. start_server and start_client first swap an open
// transport for a new one, and each replacement is built with this same list of call names.
const std::initializer_list<std::string_view> Network::kCalls = {
    "receive", "s_flush", "client_receive_full_positions", "client_receive_positions", "server_receive_position"};

Network::Network() : rk::Node("Network"), net(std::make_unique<rk::EnetTransport>(kCalls)) {
    // Polling goes on while the game is paused, so the connection is still served.
    setPauseMode(rk::PauseMode::Process);
}

Network::~Network() = default;

void Network::process(double) { net->poll(); }

bool Network::start_server() {
    if (net->isOpen()) {
        // An open transport costs the chosen game mode. REALMain::nextMap therefore replaces the
        // transport itself before calling here, and its mode survives.
        connectionGameMode = 0;
        connectionType = 0;
        replaceTransport();
    }
    auto* root = dynamic_cast<REALMain*>(parent());
    if (root) root->startScreen().stopVideo();
    net->setCompression(true);
    // The range is tested before the cast to 16 bits, which would turn port 70000 into 4464.
    const bool portOk = thePort >= 1 && thePort <= 65535;
    const rk::NetError err = portOk ? net->createServer(static_cast<std::uint16_t>(thePort), rk::EnetTransport::kMaxClients)
                                    : rk::NetError::BadArgument;
    if (err != rk::NetError::Ok) {
        rk::logError("Cannot open a server on port " + std::to_string(thePort) + ": error " +
                     std::to_string(static_cast<int>(err)));
        connectionType = 0;
        return false;
    }
    connectionType = 1;
    // The match clock starts from the root's default only on the host.
    if (root) timeEnd = root->defaultTime;
    return true;
}

bool Network::start_client(const std::string& address) {
    if (net->isOpen()) {
        connectionGameMode = 0;
        connectionType = 0;
        replaceTransport();
    }
    connectedIP = address;
    connectedPort = thePort;
    // The role is set before the attempt and taken back to 0 if the client cannot be created.
    connectionType = 2;
    net->setCompression(true);
    const bool portOk = thePort >= 1 && thePort <= 65535;
    const rk::NetError err =
        portOk ? net->createClient(address, static_cast<std::uint16_t>(thePort)) : rk::NetError::BadArgument;
    if (err != rk::NetError::Ok) {
        rk::logLine(" err code " + std::to_string(static_cast<int>(err)));
        connectionType = 0;
        return false;
    }
    return true;
}

void Network::replaceTransport() {
    net->close();
    net->setCompression(false);
    net = std::make_unique<rk::EnetTransport>(kCalls);
}

void Network::goOffline() {
    connectionGameMode = 0;
    connectionType = 0;
    replaceTransport();
}

}  // namespace game
