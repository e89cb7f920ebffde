// The level scene's session over the program's root: the network node's flag points and reconnects.
#include "game/level/level_session.h"

#include <string>

#include "engine/ui/label.h"
#include "game/shell/network.h"
#include "game/shell/real_main.h"
#include "game/shell/start_screen.h"

namespace game {

rk::Vec2 RootSession::flagPosition(int team) const { return root_.network().flagPoint(team); }

void RootSession::reconnectAfterMatch() {
    Network& net = root_.network();
    net.thePort = net.connectedPort;
    net.replaceTransport();
    net.start_client(net.connectedIP);
}

void RootSession::rejoin() {
    Network& net = root_.network();
    net.connectionGameMode = 0;
    net.connectionType = 0;
    net.replaceTransport();
    net.start_client(net.connectedIP);
}

void RootSession::showStartMessage(std::string_view text) {
    if (rk::Label* line = root_.startScreen().message) {
        line->setText(text);
        line->show();
    }
}

}  // namespace game
