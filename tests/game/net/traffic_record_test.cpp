// Records the remote calls of a short real match (a dedicated host and a joining client over ENet on 127.0.0.1)
// in the network fuzz target's input form. With RK_FUZZ_RECORD set to a folder, the recording is written there
// as seed inputs; without it the test checks that the recording reaches every step of the join.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../../../fuzz/net_input.h"
#include "engine/io/json.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
namespace input = fuzznet;

struct Recorder {
    std::vector<input::Record> records;
    const rk::EnetTransport* clientNet = nullptr;
    bool sawSomething = false;

    void onHost(int call, std::string_view text) {
        input::Op op = input::Op::HostReceive;
        if (call == Network::kServerPosition) op = input::Op::HostPosition;
        if (call == Network::kReceive) {
            auto m = rk::parseJson(text);
            const std::string ac = m ? rk::getText(*m, "ac") : std::string();
            if (ac == "register" || ac == "client_ready" || ac == "client_joined") op = input::Op::JoiningReceive;
        }
        add(op, text);
    }
    void onClient(int call, std::string_view text) {
        switch (call) {
            case Network::kReceive: add(input::Op::ClientReceive, text); break;
            case Network::kFlush: add(input::Op::ClientFlush, text); break;
            case Network::kFullPositions: add(input::Op::ClientFullPositions, text); break;
            case Network::kPositions: add(input::Op::ClientPositions, text); break;
            default: break;
        }
    }
    void add(input::Op op, std::string_view text) {
        if (text.size() > input::kMaxText) return;  // the join snapshot of a whole level is left out
        records.push_back({op, std::string(text)});
        sawSomething = true;
    }
    // One frame passed; marked only after frames that carried calls.
    void frameDone() {
        if (sawSomething) records.push_back({input::Op::Frames, std::string(1, '\1')});
        sawSomething = false;
    }
    // The client's transport is replaced during its join; each new one is listened to.
    void follow(Machine& c) {
        rk::EnetTransport* now = &c.net().transport();
        if (now == clientNet) return;
        clientNet = now;
        now->callReceived().connect(nullptr, [this](int sender, int call, std::string_view text) {
            if (sender == rk::EnetTransport::kHostId) onClient(call, text);
        });
    }
};

TEST(TrafficRecord, AShortMatchRecordsEveryStepOfTheJoinThenRequestsAndUpdates) {
    Match match(1, 0);
    Recorder rec;
    match.host->net().transport().callReceived().connect(
        nullptr, [&](int, int call, std::string_view text) { rec.onHost(call, text); });
    match.clients.push_back(Machine::atTitle({}, 31));
    Machine& c = *match.clients.back();
    c.net().thePort = match.port;
    ASSERT_TRUE(c.net().start_client("127.0.0.1"));
    const auto step = [&](double seconds) {
        for (double t = 0; t < seconds; t += testing::kFrame) {
            rec.follow(c);
            match.frame();
            rec.frameDone();
        }
    };
    for (int k = 0; k < 900 && !(c.net().connectionStatus == 2 && c.player()); ++k) step(testing::kFrame);
    ASSERT_EQ(c.net().connectionStatus, 2);
    const std::size_t joinEnd = rec.records.size();

    // A little play: the client walks, chats, throws and asks for the results while the host runs.
    Player* p = c.player();
    ASSERT_TRUE(p);
    for (int k = 0; k < 30; ++k) {
        p->setPosition(p->position() + rk::Vec2{4, 2});
        step(testing::kFrame);
    }
    c.net().client_send_request({{"ac", "x_e"}, {"t", "hello"}, {"w", 0}});
    c.net().client_send_request({{"ac", "t_b"}, {"x", p->position().x}, {"y", p->position().y},
                                 {"q", p->position().x + 200}, {"w", p->position().y}});
    c.net().client_send_request({{"ac", "r_s"}});
    step(1.5);

    const auto count = [&](input::Op op) {
        return std::count_if(rec.records.begin(), rec.records.end(), [&](const input::Record& r) { return r.op == op; });
    };
    EXPECT_EQ(count(input::Op::JoiningReceive), 3) << "register, client_ready and client_joined";
    EXPECT_GT(count(input::Op::HostReceive), 2) << "the requests";
    EXPECT_GT(count(input::Op::HostPosition), 3);
    EXPECT_GT(count(input::Op::ClientReceive), 3) << "server_info, position, team, player list, results";
    EXPECT_GT(count(input::Op::ClientFlush), 0);

    // Each encoded input decodes back to its records.
    const std::string all = input::encode(rec.records);
    EXPECT_EQ(input::decode(all).size(), rec.records.size());

    const char* out = std::getenv("RK_FUZZ_RECORD");
    if (!out) return;
    std::filesystem::create_directories(out);
    const auto write = [&](const std::string& name, std::vector<input::Record> part) {
        std::ofstream(std::filesystem::path(out) / name, std::ios::binary) << input::encode(part);
    };
    using Span = std::vector<input::Record>;
    write("join", Span(rec.records.begin(), rec.records.begin() + static_cast<std::ptrdiff_t>(joinEnd)));
    Span requests, updates;
    for (std::size_t k = joinEnd; k < rec.records.size(); ++k) {
        const input::Op op = rec.records[k].op;
        const bool toHost = op == input::Op::HostReceive || op == input::Op::HostPosition;
        (toHost || op == input::Op::Frames ? requests : updates).push_back(rec.records[k]);
    }
    write("requests", requests);
    // The host's traffic in pieces of a few kilobytes, as the fuzzer's inputs are.
    Span piece;
    std::size_t bytes = 0, n = 0;
    for (const input::Record& r : updates) {
        piece.push_back(r);
        bytes += r.text.size();
        if (bytes > 4000) {
            write("updates" + std::to_string(n++), piece);
            piece.clear();
            bytes = 0;
        }
    }
    if (!piece.empty()) write("updates" + std::to_string(n), piece);
}

}  // namespace
}  // namespace game
