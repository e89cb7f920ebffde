// Fuzz target: a real dedicated host and a real client, each with level 1 loaded from its shipped files and
// joined over ENet on 127.0.0.1, set up once. Each input is a sequence of remote calls (net_input.h) through the
// real handlers: the joined client's requests and reports, the join steps of connections that have not joined
// (real ENet peers, whose registration token is filled in), and the host's calls to the client; then both trees
// step a frame. The custom mutator works on that sequence: it edits the JSON of one call (codes from the
// protocol's tables, members, boundary values, live ids), or adds, copies, drops and swaps calls. The seeds in
// corpus/net are the recorded calls of a short real match. The bounded readers of the wire are checked on the
// raw input as well.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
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
#include "net_input.h"

namespace {

using namespace game;
constexpr double kFrame = 1.0 / 60;

// --- bounded readers on raw bytes ---

std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9
    // count as one character.
    for (unsigned char c : s) n += (c & 0xc0) != 0x80 ? 1 : 0;
    return n;
}

// Caps are in characters, not bytes, so the output may hold more than `cap` bytes. A broken rule
// traps, which makes libFuzzer stop and keep the input.
void checkPlain(std::string_view text, std::size_t cap) {
    const std::string out = netread::plainText(text, cap);
    if (characters(out) > cap) __builtin_trap();
    if (out.find("//") != std::string::npos) __builtin_trap();  // the feed's separator never survives
    for (unsigned char c : out) {
        if (c < 0x20 || c == 0x7f) __builtin_trap();
    }
}

// Puts one member through each typed reader whatever its real type is. A reader may give nothing,
// but a value it does give must be finite and in range.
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

// The raw bytes are tried twice: as a wire message and, whether or not they decode, as plain text.
void checkReaders(const std::uint8_t* data, std::size_t size) {
    rk::wire::Message message;
    auto error = rk::wire::decode(std::span<const std::uint8_t>(data, size), 5, message);
    checkPlain(std::string_view(reinterpret_cast<const char*>(data), size), netread::kTextCap);
    if (error == rk::wire::DecodeError::None && message.kind == rk::wire::Kind::PackedCall) {
        constexpr std::size_t kLimit = 1 << 16;
        // Static, so the buffer outlives this block while message.text is still read below, and
        // its capacity is reused by later inputs.
        static std::vector<std::uint8_t> unpacked;
        error = rk::wire::unpack(message, unpacked, kLimit);
        if (error == rk::wire::DecodeError::None && message.text.size() > kLimit) __builtin_trap();
    }
    // A packed call gets past this point only if unpack has turned its kind into Call.
    if (error != rk::wire::DecodeError::None || message.kind != rk::wire::Kind::Call) return;
    // The bound is the 5 handed to decode above: a decoded index must fit a table of that many
    // calls.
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
    // The tree owns this node, so the pointer is valid as long as the tree is and must not be
    // deleted here.
    REALMain* root = nullptr;
    // The arguments stand in for a command line and alone decide whether the machine becomes a
    // host or a client; everything else is set the same for both.
    explicit Machine(std::vector<std::string> args) {
        ShellSetup s;
        s.args = std::move(args);
        s.keepWindowed = true;
        s.seed = 11;
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
    }
    Network& net() { return root->network(); }
    // Null while no level is loaded, so callers test it first.
    MainGame* level() { return root->newGame.get(); }
};

// Binding to port 0 lets the system choose a free port. The probe is closed before returning so
// that the host can bind the same number.
int freePort() {
    rk::EnetTransport probe{"receive"};
    if (probe.createServer(0, 1, "127.0.0.1") != rk::NetError::Ok) return 50999;
    const int port = probe.localPort();
    probe.close();
    return port;
}

// A connection that has not joined: a real ENet client of the host whose "server_info" token is kept.
struct Joiner {
    rk::EnetTransport net{Network::kCalls};
    std::string token;
    bool up = false;
    // Compression and both handlers are set before the connection is opened, so no early event is
    // missed. The handlers capture `this`, so a Joiner must stay at one address; World holds it by
    // pointer.
    explicit Joiner(int port) {
        net.setCompression(true);
        net.connectedToServer().connect(nullptr, [this] { up = true; });
        net.callReceived().connect(nullptr, [this](int, int call, std::string_view text) {
            if (call != Network::kReceive) return;
            if (auto m = rk::parseJson(text); m && rk::getText(*m, "ac") == "server_info") token = rk::getText(*m, "rg");
        });
        net.createClient("127.0.0.1", static_cast<std::uint16_t>(port));
    }
};

struct World {
    // Members are destroyed in reverse order: the joiner goes first, then the client, and the host
    // last.
    std::unique_ptr<Machine> host, client;
    std::unique_ptr<Joiner> joiner;
    std::int64_t clientId = 0;
    int port = 0;
    int frameBudget = 0;  // frames the current input may still step

    // The host steps first, so what it sends can reach the client within the same frame. Both
    // machines must exist, which is why start() steps the trees directly until the two are ready.
    // The joiner has no tree and only needs its connection polled.
    void frame() {
        host->tree.frame(kFrame);
        client->tree.frame(kFrame);
        if (joiner) joiner->net.poll();
    }
    // Asks both sides: the client must count itself connected, both must have a level, and the
    // host must still list the client's id. The null tests come first because later terms use
    // those pointers. world() calls this before each input to notice that an earlier one ended the
    // match.
    bool joined() {
        return client && host && client->net().connectionStatus == 2 && client->level() && host->level() &&
               host->net().find_client_index(client->net().myNetworkID) >= 0;
    }
    // The joining connection; a fresh one when the last one was closed or ran out its deadline.
    Joiner& joining() {
        if (!joiner || !joiner->net.isOpen()) {
            // The old connection is destroyed before the new one is built; a plain assignment
            // would build the new one first and have both alive for a moment.
            joiner.reset();
            joiner = std::make_unique<Joiner>(port);
            // Waits at most 120 frames, two seconds of game time, and these are not charged to
            // frameBudget. If the connection is still not up, the joiner is returned anyway and
            // its token stays empty.
            for (int k = 0; k < 120 && !joiner->up; ++k) frame();
        }
        return *joiner;
    }
    // The order matters: the host gets 20 frames alone to come up, the client then runs alone
    // through its own start, and only after that does it connect. Returns false if the client
    // cannot start or the two have not joined in time.
    bool start() {
        port = freePort();
        host = std::make_unique<Machine>(std::vector<std::string>{"rackavale", "--server", "LEVEL=1", "MODE=0",
                                                                  "PORT=" + std::to_string(port)});
        for (int k = 0; k < 20; ++k) host->tree.frame(kFrame);
        client = std::make_unique<Machine>(std::vector<std::string>{"rackavale"});
        // About 204 frames, so that the slideshow can be there for the next line.
        for (double t = 0; t < 3.4; t += kFrame) client->tree.frame(kFrame);
        if (Slideshow* show = client->root->theSlideshow.get()) show->loadlevel();
        for (int k = 0; k < 3; ++k) client->tree.frame(kFrame);
        // Set before start_client, which is given the address only.
        client->net().thePort = port;
        if (!client->net().start_client("127.0.0.1")) return false;
        // At most 3000 frames, 50 seconds of game time; usually joined() ends the loop. The count
        // may also end it, hence the second test in the return.
        for (int k = 0; k < 3000 && !joined(); ++k) frame();
        clientId = client->net().myNetworkID;
        // No player's clock runs out while the fuzzer works.
        host->net().timeEnd = 1 << 30;
        return joined();
    }
};

// One pair of machines serves many inputs, because starting it is slow. It is rebuilt only when an
// input has broken the match, so state left by earlier inputs otherwise carries over.
World* world() {
    static World* w = nullptr;
    if (w && w->joined()) return w;
    delete w;
    w = new World;
    // Without a joined pair the handlers would be tested against nothing, so the run ends here
    // instead of going on.
    if (!w->start()) {
        std::fprintf(stderr, "fuzz_net: the client could not join the host\n");
        std::abort();
    }
    return w;
}

// --- the protocol's codes and members, for the mutator ---

constexpr const char* kRequests[] = {
    "a_a", "a_o", "a_t", "b_f", "b_o", "c_d", "c_s", "c_t", "d_m", "e_c", "f_p", "f_r", "g_s", "h_c", "h_s",
    "m_a", "p_d", "p_f", "p_i", "p_o", "p_t", "p_v", "r_t", "t_a", "t_b", "t_k", "t_m", "tr_a", "x_e", "d_l",
    "r_s", "client_joined", "client_ready", "register", "server_info", "player_list", "rs", "nope"};
// These codes go under the member "a" of a batched event, while the other two tables fill the "ac"
// of a single call.
constexpr const char* kEvents[] = {
    "aa", "ai", "ao", "at", "ba", "bd", "bf", "bh", "bo", "bt", "ca", "cc", "cd", "ce", "ch", "ci", "cs", "ct",
    "cx", "da", "db", "die", "dl", "dp", "dx", "ec", "es", "fa", "fd", "ff", "fp", "fr", "frr", "gd", "gg", "go",
    "gs", "ha", "hc", "hs", "la", "ma", "mg", "mr", "pa", "pd", "pf", "pi", "ps", "pt", "pv", "qt", "rp", "rt",
    "shoot", "ta", "tb", "tk", "tm", "tr", "tra", "ts", "tt", "tw", "tx", "wb", "xe", "zm", "ep", "gc", "nope"};
constexpr const char* kHostCodes[] = {"server_info", "server_send_position", "server_assign_team", "player_list",
                                      "rs", "register"};
// The pool holds "a" and "ac" too, so a randomly added member can replace a call's code with a
// value of another type.
constexpr const char* kKeys[] = {"i", "w", "x", "y", "a", "b", "c", "d", "e", "f", "g", "h", "k", "l", "m",
                                 "n", "o", "p", "q", "r", "s", "t", "u", "v", "z", "j", "bw", "tt", "ta", "sh",
                                 "st", "fl", "ii", "iss", "hu", "sk", "position", "name", "team", "id", "text",
                                 "rg", "token", "values", "level", "mode", "fx", "lll", "md", "ac"};
// Texts that are awkward to read: "1e309" is too large for a double, and "a/\x01/b" turns into
// "a//b", with the feed's separator in it, if the control character is removed after the
// separators are.
constexpr const char* kWords[] = {"Player_1", "../GamePortal", "/root", "explode", "punch", "brick", "cash",
                                  "riottruck", "tank", "cart", "bike", "GATE_broken", "b", "stand", "dead", "1,2",
                                  "(100, 200)", "1e309", "-0", "NaN", "a/\x01/b", "Item_1", "Senate_1",
                                  ":1,2:3,4:5,6:7,8", "1,0,1,0,1", "pizza", "anon", "mittens"};

using Rng = std::minstd_rand;

// Gives 0 to n - 1, and also 0 for n = 0, so a caller that uses the result as an index must first
// make sure there is something to index.
std::size_t below(Rng& rng, std::size_t n) { return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0; }

template <std::size_t N>
const char* pick(Rng& rng, const char* const (&codes)[N]) {
    return codes[below(rng, N)];
}

// An id the running world knows: the client, the host, one of the host's registered units.
NetJson liveId(Rng& rng) {
    World* w = world();
    // The host's id is 1, and the client's is given both as a number and inside a node name, since
    // calls may refer to a player either way.
    switch (below(rng, 4)) {
        case 0: return w->clientId;
        case 1: return 1;
        case 2: return "Player_" + std::to_string(w->clientId);
        default: {
            MainGame* g = w->host->level();
            // An empty registry must be caught here, as below() would return index 0 for it.
            if (!g || g->registry.size() == 0) return 0;
            const auto& entries = g->registry.entries();
            return static_cast<std::uint64_t>(entries[below(rng, entries.size())].id);
        }
    }
}

// Arrays and objects come only from depths 0 and 1. A list made at depth 0 can hold lists, but
// their elements are at depth 2 and always simple, so the recursion ends.
NetJson wildValue(Rng& rng, int depth) {
    static constexpr double kReals[] = {0, -1, 1, 0.5, -0.0, 1e9, -1e9, 1e300, -1e300, 4e4, 65535, 65536, 1e-300};
    // Includes the limits of 32-bit and 64-bit integers, and 9007199254740993, which is 2^53 + 1
    // and cannot be held exactly by a double.
    static constexpr std::int64_t kWholes[] = {0, -1, 1, 2, 3, 4, 5, 6, 9, 10, 13, 15, 16, 17, 26, 47, 48, 49, 64,
                                               100, 255, 256, 1024, 65536, 2147483647, -2147483648LL,
                                               9007199254740993LL, INT64_MIN, INT64_MAX};
    switch (below(rng, depth > 1 ? 6 : 8)) {
        case 0: return kWholes[below(rng, std::size(kWholes))];
        case 1: return kReals[below(rng, std::size(kReals))];
        case 2: return std::uniform_real_distribution<double>(-9000, 9000)(rng);
        case 3: return kWords[below(rng, std::size(kWords))];
        case 4: return liveId(rng);
        // Null half of the time, otherwise true or false.
        case 5: return below(rng, 2) ? NetJson(nullptr) : NetJson(below(rng, 2) == 1);
        case 6: {
            NetJson a = NetJson::array();
            for (std::size_t k = below(rng, 6); k-- > 0;) a.push_back(wildValue(rng, depth + 1));
            return a;
        }
        default: {
            NetJson o = NetJson::object();
            for (std::size_t k = below(rng, 5); k-- > 0;) o[pick(rng, kKeys)] = wildValue(rng, depth + 1);
            return o;
        }
    }
}

// A new call of a random kind with a few members.
fuzznet::Record freshRecord(Rng& rng) {
    using fuzznet::Op;
    // Relies on the values of Op running from 0 to kOps - 1 without gaps.
    const auto op = static_cast<Op>(below(rng, fuzznet::kOps));
    NetJson m = NetJson::object();
    switch (op) {
        case Op::HostReceive: m["ac"] = pick(rng, kRequests); break;
        case Op::JoiningReceive: {
            static constexpr const char* kJoinSteps[] = {"register", "client_ready", "client_joined"};
            m["ac"] = pick(rng, kJoinSteps);
            break;
        }
        case Op::ClientReceive: m["ac"] = pick(rng, kHostCodes); break;
        case Op::ClientFlush: {
            NetJson batch = NetJson::array();
            for (std::size_t k = 1 + below(rng, 4); k-- > 0;) {
                // The double braces make an object: the JSON library reads a list of pairs that
                // start with a string as members.
                NetJson e = {{"a", pick(rng, kEvents)}};
                for (std::size_t j = below(rng, 6); j-- > 0;) e[pick(rng, kKeys)] = wildValue(rng, 1);
                batch.push_back(std::move(e));
            }
            return {op, rk::dumpJson(batch)};
        }
        case Op::ClientFullPositions:
        case Op::ClientPositions: {
            // The entries are arbitrary values and not only well-formed positions, so the handlers
            // also meet numbers, nulls and nested lists here.
            NetJson entries = NetJson::array();
            for (std::size_t k = below(rng, 4); k-- > 0;) entries.push_back(wildValue(rng, 1));
            return {op, rk::dumpJson(entries)};
        }
        // A raw byte from 1 to 4, not JSON. runRecord takes it modulo 4 and adds 1, so 1 gives two
        // frames and 4 gives one.
        case Op::Frames: return {op, std::string(1, static_cast<char>(1 + below(rng, 4)))};
        // The first byte selects handler, receiver and sender in runRecord. Values 0 to 4 reach
        // each of the five handlers on the client; the bits that choose the host or another sender
        // come from byte mutations.
        case Op::WrongSender: return {op, std::string(1, static_cast<char>(below(rng, 5))) + rk::dumpJson(wildValue(rng, 0))};
        default: break;
    }
    // Up to five members. A key drawn twice keeps its last value.
    for (std::size_t k = below(rng, 6); k-- > 0;) m[pick(rng, kKeys)] = wildValue(rng, 0);
    return {op, rk::dumpJson(m)};
}

// Edits one value inside a decoded call: a member replaced, added or removed, a code swapped, an element copied.
void editJson(NetJson& v, Rng& rng, fuzznet::Op op, int depth = 0) {
    if (v.is_array() && !v.empty()) {
        const std::size_t k = below(rng, v.size());
        // For a list of under 64 elements, one edit in four copies an element, one in eight
        // removes one, and the rest go into an element.
        if (below(rng, 4) == 0 && v.size() < 64) {
            v.push_back(v[k]);
        } else if (below(rng, 6) == 0) {
            v.erase(k);
        } else {
            editJson(v[k], rng, op, depth + 1);
        }
        return;
    }
    // Nothing to pick a member from, or an object nested too deep: the value is replaced whole.
    // From depth 2 on the replacement is a simple value.
    if (!v.is_object() || v.empty() || depth > 3) {
        v = wildValue(rng, depth);
        return;
    }
    switch (below(rng, 5)) {
        case 0: {
            const char* codeKey = v.contains("a") ? "a" : "ac";
            // The second character tells the keys apart: it is 'c' in "ac" and the terminator in
            // "a". An object with neither key gets an "ac".
            v[codeKey] = codeKey[1] == 'c' ? (op == fuzznet::Op::ClientReceive ? pick(rng, kHostCodes) : pick(rng, kRequests))
                                           : pick(rng, kEvents);
            return;
        }
        case 1: v[pick(rng, kKeys)] = wildValue(rng, depth + 1); return;
        case 2: {
            auto it = v.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(below(rng, v.size())));
            // The code is never removed, since a call without one would hardly get past the
            // handler's first lookup.
            if (it.key() != "ac" && it.key() != "a") v.erase(it.key());
            return;
        }
        default: {
            auto it = v.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(below(rng, v.size())));
            if (it.key() == "ac" || it.key() == "a") return;
            // A text member that holds JSON (a player list) is edited inside.
            if (it->is_string()) {
                // A text such as "[1,2]" is parsed, edited and written back as text. One like
                // "Player_1" does not parse and is replaced by a wild value below.
                if (auto inner = rk::parseJson(it->get_ref<const std::string&>()); inner && (inner->is_array() || inner->is_object())) {
                    NetJson nested = *inner;
                    editJson(nested, rng, op, depth + 1);
                    *it = rk::dumpJson(nested);
                    return;
                }
            }
            if (it->is_structured()) {
                editJson(*it, rng, op, depth + 1);
            } else {
                *it = wildValue(rng, depth + 1);
            }
            return;
        }
    }
}

// --- running one input ---

void runRecord(const fuzznet::Record& r, World& w) {
    using fuzznet::Op;
    // The handlers are called directly with the sender's id as an argument, so a record reaches
    // them without passing through the network, while their replies still travel over the real
    // connections.
    Network& host = w.host->net();
    Network& client = w.client->net();
    const int peer = static_cast<int>(w.clientId);
    constexpr int kHost = rk::EnetTransport::kHostId;
    switch (r.op) {
        case Op::HostReceive: host.receive(peer, r.text); break;
        case Op::HostPosition: host.server_receive_position(peer, r.text); break;
        case Op::JoiningReceive: {
            Joiner& j = w.joining();
            std::string text = r.text;
            // The token is this connection's own, as an honest client's would be.
            if (auto m = rk::parseJson(text); m && m->is_object() && m->contains("rg") && !j.token.empty()) {
                (*m)["rg"] = j.token;
                // Written back only when the call has an "rg" and the token has arrived; otherwise
                // the recorded text is used as it is.
                text = rk::dumpJson(*m);
            }
            host.receive(j.net.uniqueId(), text);
            break;
        }
        case Op::ClientReceive: client.receive(kHost, r.text); break;
        case Op::ClientFlush: client.s_flush(kHost, r.text); break;
        case Op::ClientFullPositions: client.client_receive_full_positions(kHost, r.text); break;
        case Op::ClientPositions: client.client_receive_positions(kHost, r.text); break;
        case Op::Frames: {
            // Frames are the dearest part of an input: a few per input at most.
            const int frames = r.text.empty() ? 1 : 1 + static_cast<std::uint8_t>(r.text[0]) % 4;
            // The budget is shared by all the records of an input: with 6 left, two records asking
            // for 4 frames get 4 and 2.
            for (int k = 0; k < frames && w.frameBudget > 0; ++k, --w.frameBudget) w.frame();
            break;
        }
        case Op::WrongSender: {
            // For example, 8 goes to the host as sender 77 and, as 8 % 5 is 3, to
            // client_receive_positions; 16 goes to the client's s_flush under the client's own id.
            // An empty text counts as 0.
            const std::uint8_t which = r.text.empty() ? 0 : static_cast<std::uint8_t>(r.text[0]);
            const std::string_view text = r.text.empty() ? std::string_view() : std::string_view(r.text).substr(1);
            const bool toHost = which & 8;
            Network& to = toHost ? host : client;
            const int from = toHost ? 77 : (which & 16 ? peer : 2);
            switch (which % 5) {
                case 0: to.receive(from, text); break;
                case 1: to.s_flush(from, text); break;
                case 2: to.client_receive_full_positions(from, text); break;
                case 3: to.client_receive_positions(from, text); break;
                default: to.server_receive_position(from, text); break;
            }
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Set before world() creates the machines, since SDL reads its drivers from the environment
    // when it starts. Setting up here also keeps that cost out of the first input.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    rk::setLogSink([](std::string_view, bool) {});
    rk::AudioServer::setDefaultBackend(rk::AudioBackendKind::Null);
    (void)world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs on the raw bytes first, so an input that holds no records still tests the readers.
    checkReaders(data, size);
    World& w = *world();
    const std::vector<fuzznet::Record> records =
        fuzznet::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    int calls = 0;
    w.frameBudget = 6;
    for (const fuzznet::Record& r : records) {
        // Bounds the time of an input with very many small records.
        if (++calls > 512) break;
        runRecord(r, w);
    }
    // One frame is stepped even when the budget is used up or there were no records, so that what
    // the calls left pending is worked on.
    w.frame();
    // A connection that joined during this input leaves, so the next input finds the match as it was.
    if (w.joiner && w.host->net().find_client_index(w.joiner->net.uniqueId()) >= 0) {
        // A joiner that is not in the match is left alone, and its connection serves the next
        // input.
        w.joiner->net.close();
        w.joiner.reset();
        w.frame();
    }
    return 0;
}

// Defined by libFuzzer. It changes the first `size` bytes in place, may grow them up to `maxSize`,
// and returns the new length.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    Rng rng(seed);
    std::vector<fuzznet::Record> records =
        fuzznet::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    // Of ten choices, 0 adds a new call, 1 to 4 copy, drop, swap or byte-mutate one, and the other
    // five edit its JSON. An empty sequence can only gain a call.
    const std::size_t choice = records.empty() ? 0 : below(rng, 10);
    if (choice == 0 || records.empty()) {
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(below(rng, records.size() + 1)), freshRecord(rng));
    } else {
        const std::size_t k = below(rng, records.size());
        fuzznet::Record& r = records[k];
        switch (choice) {
            case 1:
                // `r` is an element of this same vector, which std::vector::insert allows for a
                // single copied value.
                if (records.size() < 4096) records.insert(records.begin() + static_cast<std::ptrdiff_t>(below(rng, records.size())), r);
                break;
            case 2: records.erase(records.begin() + static_cast<std::ptrdiff_t>(k)); break;
            case 3: std::swap(r, records[below(rng, records.size())]); break;
            case 4: {
                // The bytes of one call, mutated by libFuzzer's own mutators.
                std::string bytes = r.text;
                // Room to grow: 10 bytes get 84, up to the longest text a record may have.
                const std::size_t room = std::min<std::size_t>(fuzznet::kMaxText, bytes.size() * 2 + 64);
                bytes.resize(room);
                // The length in use is passed as r.text.size(), because `bytes` has already been
                // widened to `room`.
                const std::size_t n =
                    LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(bytes.data()), r.text.size(), room);
                bytes.resize(n);
                r.text = std::move(bytes);
                break;
            }
            default: {
                auto v = rk::parseJson(r.text);
                // Texts that are not JSON, such as the raw byte of a frame record, cannot be
                // edited this way; a new call, perhaps of another kind, takes their place.
                if (!v) {
                    r = freshRecord(rng);
                    break;
                }
                NetJson edited = *v;
                const std::size_t edits = 1 + below(rng, 3);
                for (std::size_t e = 0; e < edits; ++e) editJson(edited, rng, r.op);
                r.text = rk::dumpJson(edited);
                break;
            }
        }
    }
    std::string out = fuzznet::encode(records);
    // Whole calls are dropped from the end, so those that remain still decode.
    while (out.size() > maxSize && !records.empty()) {
        records.pop_back();
        out = fuzznet::encode(records);
    }
    // Needed only if even an empty sequence encodes to more than maxSize; the copy below must not
    // run past the buffer.
    if (out.size() > maxSize) out.resize(maxSize);
    std::copy(out.begin(), out.end(), data);
    return out.size();
}
