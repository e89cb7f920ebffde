// Helpers shared by the shell's tests.
#pragma once

#include <string>

#include "engine/net/enet_transport.h"

namespace game {

// A UDP port that was free a moment ago, for servers opened by a test.
inline int freeUdpPort() {
    rk::EnetTransport probe{"receive"};
    if (probe.createServer(0, 1, "127.0.0.1") != rk::NetError::Ok) return 50999;
    const int port = probe.localPort();
    probe.close();
    return port;
}

}  // namespace game
