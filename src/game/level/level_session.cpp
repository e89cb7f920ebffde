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
    hideTitleMenus();
    Network& net = root_.network();
    net.thePort = net.connectedPort;
    net.replaceTransport();
    net.start_client(net.connectedIP);
}

void RootSession::rejoin() {
    hideTitleMenus();
    Network& net = root_.network();
    net.connectionGameMode = 0;
    net.connectionType = 0;
    net.replaceTransport();
    net.start_client(net.connectedIP);
}

void RootSession::hideTitleMenus() {
    // The title shows only its picture, the reconnecting line and then the loading card; a failed join returns
    // to the title screen, which shows its menu again.
    StartScreen& title = root_.startScreen();
    for (rk::Control* menu : {title.firstmenu, title.aboutmenu, title.levels, title.difficulty}) {
        if (menu) menu->hide();
    }
}

void RootSession::showStartMessage(std::string_view text) {
    if (rk::Label* line = root_.startScreen().message) {
        line->setText(text);
        line->show();
    }
}

}  // namespace game
