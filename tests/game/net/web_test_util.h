// Helpers shared by the web, LAN, lobby and score-screen tests: stepping a tree in real time, log capture.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/net/udp_socket.h"
#include "game/net/lan_discovery.h"
#include "game/net/web_service.h"
#include "support/web_double.h"

namespace game::test {

constexpr double kFrame = 1.0 / 60.0;

// Steps frames (with a little real time for sockets) until `done` or the budget runs out; the frames stepped.
template <class Done>
int stepUntil(rk::SceneTree& tree, Done done, int maxFrames = 3000) {
    int frames = 0;
    while (!done() && frames < maxFrames) {
        tree.frame(kFrame);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return frames;
}

inline void stepFor(rk::SceneTree& tree, double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) tree.frame(kFrame);
}

// A loopback UDP port that was free a moment ago.
inline std::uint16_t freeLoopbackUdpPort() {
    rk::UdpSocket probe;
    if (!probe.bind(0, "127.0.0.1")) return 53111;
    return probe.localPort();
}

// Every console and error line while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        rk::setLogSink([this](std::string_view text, bool) { lines.emplace_back(text); });
    }
    ~LogCapture() { rk::setLogSink({}); }
    bool has(std::string_view part) const {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// Web settings pointed at a started double, for a test's own network node or posts.
inline WebSettings webSettingsFor(const rk::test::WebDouble& web, bool trusted = true) {
    WebSettings s;
    s.host = web.url();
    s.caFile = trusted ? rk::test::WebDouble::caFile() : rk::test::WebDouble::otherCaFile();
    s.postKey = web.options().postKey;
    s.postIv = web.options().postIv;
    return s;
}

// LAN settings on loopback with a port that was free a moment ago.
inline LanSettings loopbackLan() { return {"127.0.0.1", freeLoopbackUdpPort()}; }

// The requests the double saw on `path`.
inline std::vector<rk::Json> requestsTo(const rk::test::WebDouble& web, std::string_view path) {
    std::vector<rk::Json> out;
    for (const rk::Json& r : web.requests()) {
        if (rk::getText(r, "path") == path) out.push_back(r);
    }
    return out;
}

}  // namespace game::test
