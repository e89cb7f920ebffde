// The shell's part of the online-play node.
#include "game/shell/network.h"

#include "engine/core/log.h"
#include "game/shell/real_main.h"
#include "game/shell/start_screen.h"

namespace game {

bool Network::start_server() {
    if (listening_) {
        connectionGameMode = 0;
        connectionType = 0;
        replaceTransport();
    }
    auto* root = dynamic_cast<REALMain*>(parent());
    if (root) root->startScreen().stopVideo();
    listening_ = true;
    connectionType = 1;
    if (root) timeEnd = root->defaultTime;
    return true;
}

bool Network::start_client(const std::string& address) {
    if (listening_) {
        connectionGameMode = 0;
        connectionType = 0;
        replaceTransport();
    }
    connectedIP = address;
    connectedPort = thePort;
    connectionType = 2;
    return true;
}

void Network::replaceTransport() { listening_ = false; }

void Network::goOffline() {
    connectionGameMode = 0;
    connectionType = 0;
    replaceTransport();
}

}  // namespace game
