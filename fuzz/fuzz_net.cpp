// Fuzz target: a real dedicated host and a real client, each with level 1 loaded from its shipped files and
// joined over ENet on 127.0.0.1. Each input is a run of structured calls through the real remote-call handlers
// (every request and event code with wild values, and raw text), after which both trees step a few frames.
// The bounded readers of the wire are checked on the raw input as well.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "engine/net/enet_transport.h"
#include "engine/net/net_wire.h"
#include "game/level/main_game.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/shell/real_main.h"
#include "game/shell/slideshow.h"

namespace {

using namespace game;
constexpr double kFrame = 1.0 / 60;

// --- bounded readers on raw bytes ---

std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xc0) != 0x80 ? 1 : 0;
    return n;
}

void checkPlain(std::string_view text, std::size_t cap) {
    const std::string out = netread::plainText(text, cap);
    if (characters(out) > cap) __builtin_trap();
    if (out.find("//") != std::string::npos) __builtin_trap();  // the feed's separator never survives
    for (unsigned char c : out) {
        if (c < 0x20 || c == 0x7f) __builtin_trap();
    }
}

void readMember(const rk::Json& m, const std::string& key) {
    if (auto r = netread::real(m, key)) {
        if (!std::isfinite(*r) || std::fabs(*r) > netread::kMapReach) __builtin_trap();
    }
    (void)netread::cut(netread::realOr(m, key, 0) * 1e300);  // saturates, never overflows
    if (auto w = netread::wholeIn(m, key, -5, 5); w && (*w < -5 || *w > 5)) __builtin_trap();
    (void)netread::whole(m, key);
    const std::string text = rk::getText(m, key);
    checkPlain(text, netread::kChatCap);
    if (characters(netread::nickname(text)) > netread::kNameCap) __builtin_trap();
}

void checkReaders(const std::uint8_t* data, std::size_t size) {
    rk::wire::Message message;
    auto error = rk::wire::decode(std::span<const std::uint8_t>(data, size), 5, message);
    checkPlain(std::string_view(reinterpret_cast<const char*>(data), size), netread::kTextCap);
    if (error == rk::wire::DecodeError::None && message.kind == rk::wire::Kind::PackedCall) {
        constexpr std::size_t kLimit = 1 << 16;
        static std::vector<std::uint8_t> unpacked;
        error = rk::wire::unpack(message, unpacked, kLimit);
        if (error == rk::wire::DecodeError::None && message.text.size() > kLimit) __builtin_trap();
    }
    if (error != rk::wire::DecodeError::None || message.kind != rk::wire::Kind::Call) return;
    if (message.callIndex >= 5) __builtin_trap();
    auto m = netread::object(message.text, "fuzzed");
    if (!m) return;
    int members = 0;
    for (const auto& [key, value] : m->items()) {
        if (++members > 64) break;
        readMember(*m, key);
    }
}

// --- the two machines ---

struct Machine {
    rk::SceneTree tree;
    REALMain* root = nullptr;
    explicit Machine(std::vector<std::string> args) {
        ShellSetup s;
        s.args = std::move(args);
        s.keepWindowed = true;
        s.seed = 11;
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    }
    Network& net() { return root->network(); }
    MainGame* level() { return root->newGame.get(); }
};

int freePort() {
    rk::EnetTransport probe{"receive"};
    if (probe.createServer(0, 1, "127.0.0.1") != rk::NetError::Ok) return 50999;
    const int port = probe.localPort();
    probe.close();
    return port;
}

struct World {
    std::unique_ptr<Machine> host, client;
    std::int64_t clientId = 0;

    void frame() {
        host->tree.frame(kFrame);
        client->tree.frame(kFrame);
    }
    bool joined() {
        return client && host && client->net().connectionStatus == 2 && client->level() && host->level() &&
               host->net().find_client_index(client->net().myNetworkID) >= 0;
    }
    bool start() {
        const int port = freePort();
        host = std::make_unique<Machine>(std::vector<std::string>{"rackavale", "--server", "LEVEL=1", "MODE=0",
                                                                  "PORT=" + std::to_string(port)});
        for (int k = 0; k < 20; ++k) host->tree.frame(kFrame);
        client = std::make_unique<Machine>(std::vector<std::string>{"rackavale"});
        for (double t = 0; t < 3.4; t += kFrame) client->tree.frame(kFrame);
        if (Slideshow* show = client->root->theSlideshow.get()) show->loadlevel();
        for (int k = 0; k < 3; ++k) client->tree.frame(kFrame);
        client->net().thePort = port;
        if (!client->net().start_client("127.0.0.1")) return false;
        for (int k = 0; k < 3000 && !joined(); ++k) frame();
        clientId = client->net().myNetworkID;
        // No player's clock runs out while the fuzzer works.
        host->net().timeEnd = 1 << 30;
        return joined();
    }
};

World* world() {
    static World* w = nullptr;
    if (w && w->joined()) return w;
    delete w;
    w = new World;
    if (!w->start()) {
        std::fprintf(stderr, "fuzz_net: the client could not join the host\n");
        std::abort();
    }
    return w;
}

// --- structured messages ---

constexpr const char* kRequests[] = {
    "a_a", "a_o", "a_t", "b_f", "b_o", "c_d", "c_s", "c_t", "d_m", "e_c", "f_p", "f_r", "g_s", "h_c", "h_s",
    "m_a", "p_d", "p_f", "p_i", "p_o", "p_t", "p_v", "r_t", "t_a", "t_b", "t_k", "t_m", "tr_a", "x_e", "d_l",
    "r_s", "client_joined", "client_ready", "register", "server_info", "player_list", "rs", "nope"};
constexpr const char* kEvents[] = {
    "aa", "ai", "ao", "at", "ba", "bd", "bf", "bh", "bo", "bt", "ca", "cc", "cd", "ce", "ch", "ci", "cs", "ct",
    "cx", "da", "db", "die", "dl", "dp", "dx", "ec", "es", "fa", "fd", "ff", "fp", "fr", "frr", "gd", "gg", "go",
    "gs", "ha", "hc", "hs", "la", "ma", "mg", "mr", "pa", "pd", "pf", "pi", "ps", "pt", "pv", "qt", "rp", "rt",
    "shoot", "ta", "tb", "tk", "tm", "tr", "tra", "ts", "tt", "tw", "tx", "wb", "xe", "zm", "ep", "gc", "nope"};
constexpr const char* kHostCodes[] = {"server_info", "server_send_position", "server_assign_team", "player_list",
                                      "rs", "register"};
constexpr const char* kKeys[] = {"i", "w", "x", "y", "a", "b", "c", "d", "e", "f", "g", "h", "k", "l", "m",
                                 "n", "o", "p", "q", "r", "s", "t", "u", "v", "z", "j", "bw", "tt", "ta", "sh",
                                 "st", "fl", "ii", "iss", "hu", "sk", "position", "name", "team", "id", "text"};
constexpr const char* kWords[] = {"Player_1", "../GamePortal", "/root", "explode", "punch", "brick", "cash",
                                  "riottruck", "tank", "cart", "bike", "GATE_broken", "b", "stand", "dead", "1,2",
                                  "(100, 200)", "1e309", "-0", "NaN", "a/\x01/b", "Item_1", "Senate_1"};

NetJson wildValue(FuzzedDataProvider& in, int depth, const World& w);

NetJson wildId(FuzzedDataProvider& in, const World& w) {
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: return w.clientId;
        case 1: return -w.clientId;
        case 2: return 1;
        case 3: return std::to_string(in.ConsumeIntegral<std::int64_t>());
        case 4: return in.ConsumeIntegralInRange<std::int64_t>(-2, 70);
        default: {
            // An object of the host's level: one of its registered units.
            MainGame* g = w.host->level();
            if (!g || g->registry.size() == 0) return 0;
            const auto& entries = g->registry.entries();
            return static_cast<std::uint64_t>(
                entries[in.ConsumeIntegralInRange<std::size_t>(0, entries.size() - 1)].id);
        }
    }
}

NetJson wildValue(FuzzedDataProvider& in, int depth, const World& w) {
    switch (in.ConsumeIntegralInRange(0, depth > 2 ? 6 : 9)) {
        case 0: return in.ConsumeIntegral<std::int64_t>();
        case 1: return in.ConsumeIntegralInRange<std::int64_t>(-20, 20);
        case 2: return in.ConsumeFloatingPoint<double>();
        case 3: return in.ConsumeFloatingPointInRange<double>(-9000, 9000);
        case 4: return in.ConsumeRandomLengthString(64);
        case 5: return kWords[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kWords) - 1)];
        case 6: return wildId(in, w);
        case 7: {
            NetJson a = NetJson::array();
            const int n = in.ConsumeIntegralInRange(0, 8);
            for (int k = 0; k < n; ++k) a.push_back(wildValue(in, depth + 1, w));
            return a;
        }
        case 8: {
            NetJson o = NetJson::object();
            const int n = in.ConsumeIntegralInRange(0, 6);
            for (int k = 0; k < n; ++k) {
                o[kKeys[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)]] = wildValue(in, depth + 1, w);
            }
            return o;
        }
        default: return in.ConsumeBool() ? NetJson(nullptr) : NetJson(in.ConsumeBool());
    }
}

NetJson wildMessage(FuzzedDataProvider& in, const char* codeKey, const char* code, const World& w) {
    NetJson m = NetJson::object();
    m[codeKey] = code;
    const int n = in.ConsumeIntegralInRange(0, 10);
    for (int k = 0; k < n; ++k) {
        m[kKeys[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)]] = wildValue(in, 0, w);
    }
    return m;
}

template <std::size_t N>
const char* pick(FuzzedDataProvider& in, const char* const (&codes)[N]) {
    return codes[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

void oneCall(FuzzedDataProvider& in, World& w) {
    Network& host = w.host->net();
    Network& client = w.client->net();
    const int peer = static_cast<int>(w.clientId);
    switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0:
        case 1:
        case 2: host.receive(peer, rk::dumpJson(wildMessage(in, "ac", pick(in, kRequests), w))); break;
        case 3: {
            NetJson report = wildMessage(in, "x", "", w);
            report["x"] = in.ConsumeFloatingPointInRange<double>(-9000, 9000);
            report["y"] = wildValue(in, 0, w);
            host.server_receive_position(peer, rk::dumpJson(report));
            break;
        }
        case 4:
        case 5: {
            NetJson batch = NetJson::array();
            const int n = in.ConsumeIntegralInRange(1, 6);
            for (int k = 0; k < n; ++k) batch.push_back(wildMessage(in, "a", pick(in, kEvents), w));
            client.s_flush(rk::EnetTransport::kHostId, rk::dumpJson(batch));
            break;
        }
        case 6: client.receive(rk::EnetTransport::kHostId, rk::dumpJson(wildMessage(in, "ac", pick(in, kHostCodes), w)));
            break;
        case 7: {
            NetJson entries = NetJson::array();
            const int n = in.ConsumeIntegralInRange(0, 6);
            for (int k = 0; k < n; ++k) entries.push_back(wildValue(in, 1, w));
            if (in.ConsumeBool()) {
                client.client_receive_positions(rk::EnetTransport::kHostId, rk::dumpJson(entries));
            } else {
                client.client_receive_full_positions(rk::EnetTransport::kHostId, rk::dumpJson(entries));
            }
            break;
        }
        case 8: {
            // Raw text to any call of either side, from the right or a wrong sender.
            const std::string text = in.ConsumeRandomLengthString(512);
            const int call = in.ConsumeIntegralInRange(0, 4);
            const bool toHost = in.ConsumeBool();
            Network& to = toHost ? host : client;
            const int from = in.ConsumeBool() ? (toHost ? peer : rk::EnetTransport::kHostId) : 77;
            switch (call) {
                case 0: to.receive(from, text); break;
                case 1: to.s_flush(from, text); break;
                case 2: to.client_receive_full_positions(from, text); break;
                case 3: to.client_receive_positions(from, text); break;
                default: to.server_receive_position(from, text); break;
            }
            break;
        }
        default: {
            const int frames = in.ConsumeIntegralInRange(1, 4);
            for (int k = 0; k < frames; ++k) w.frame();
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    rk::setLogSink([](std::string_view, bool) {});
    rk::AudioServer::setDefaultBackend(rk::AudioBackendKind::Null);
    (void)world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkReaders(data, size);
    World& w = *world();
    FuzzedDataProvider in(data, size);
    for (int calls = 0; calls < 24 && in.remaining_bytes() > 0; ++calls) oneCall(in, w);
    w.frame();
    w.frame();
    return 0;
}
