// Helpers shared by the shell's tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/net/enet_transport.h"
#include "game/shell/sound_voices.h"

namespace game {

// Players that stay busy until the test lets them finish.
class FakeVoices final : public SoundVoices {
public:
    struct Start {
        int player;
        std::string stream;
        double db;
    };
    int loadStream(const std::string& name) override {
        names.push_back(name);
        return static_cast<int>(names.size()) - 1;
    }
    void createPlayers(int count) override { busy.assign(static_cast<std::size_t>(count), false); }
    bool playing(int p) const override { return busy[static_cast<std::size_t>(p)]; }
    void start(int p, int stream, double db) override {
        busy[static_cast<std::size_t>(p)] = true;
        starts.push_back({p, names[static_cast<std::size_t>(stream)], db});
    }
    void finishAll() { busy.assign(busy.size(), false); }

    std::vector<std::string> names;
    std::vector<bool> busy;
    std::vector<Start> starts;
};

// A UDP port that was free a moment ago, for servers opened by a test.
inline int freeUdpPort() {
    rk::EnetTransport probe{"receive"};
    if (probe.createServer(0, 1, "127.0.0.1") != rk::NetError::Ok) return 50999;
    const int port = probe.localPort();
    probe.close();
    return port;
}

}  // namespace game
