// Malformed and hostile messages: the host drops them with a console line and the match goes on; clients take
// host-only calls from the host alone.
#include "engine/io/json.h"
#include "game/world/brick.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// Counts only the direct children of the portal, so a brick nested deeper would be missed. The
// cast yields null for any other node type, which adds 0. The portal is dereferenced unchecked, so
// the machine must already have a level loaded.
std::size_t brickCount(Machine& m) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < m.portal()->childCount(); ++k) n += dynamic_cast<Brick*>(m.portal()->child(k)) ? 1 : 0;
    return n;
}

TEST(Hostile, TheHostDropsWhatIsMalformedOrNotTheSendersToAsk) {
    Match match;
    Machine& a = match.join();
    Network& host = match.host->net();
    const std::int64_t ida = a.net().myNetworkID;
    // A copy, not a reference: the record is read again after the messages, and a reference would
    // compare the live record with itself.
    const NetJson before = host.totalPlayers[0];
    const std::size_t registered = match.host->level()->registry.size();
    const std::size_t bricksBefore = brickCount(*match.host);

    struct Case {
        const char* call;
        const char* text;
    };
    // Each row pairs a call name with the raw text sent under it. The rows run from text that does
    // not parse, through JSON of the wrong shape, to well-formed requests with bad values. For
    // example, 1e400 is valid JSON grammar but lies beyond the range of a double, which ends near
    // 1.8e308.
    const Case cases[] = {
        {"receive", "not json at all"},
        {"receive", "[1, 2, 3]"},
        {"receive", R"({"x": 1})"},
        {"receive", R"({"ac": 5})"},
        {"receive", R"({"ac": "player_list", "values": "[{\"id\": 1}]"})"},
        {"receive", R"({"ac": "rs", "results": "forged"})"},
        {"receive", R"({"ac": "client_ready", "name": "again"})"},
        {"receive", R"({"ac": "t_b", "x": "abc", "y": 1, "q": 1, "w": 1})"},
        {"receive", R"({"ac": "t_b", "x": 1, "y": 1, "q": 1e400, "w": 1})"},
        {"receive", R"({"ac": "t_b", "x": 1, "y": 1, "q": 1, "w": 1, "v": 99})"},
        {"receive", R"({"ac": "g_s", "i": "Player_../../Network", "bw": "brick"})"},
        {"receive", R"({"ac": "g_s", "i": "../Player", "bw": "brick"})"},
        {"receive", R"({"ac": "g_s", "i": 1, "bw": "nuke"})"},
        {"receive", R"({"ac": "a_t", "w": 7})"},
        {"receive", R"({"ac": "a_a", "o": 1, "w": 3})"},
        {"receive", R"({"ac": "a_o", "w": "x"})"},
        {"s_flush", R"([{"a": "tb", "x": 1, "y": 1, "q": 2, "w": 2}])"},
        {"client_receive_positions", "[]"},
        {"server_receive_position", "{{{{"},
        {"server_receive_position", R"({"x": "nope"})"},
    };
    // All rows go out over the same connection and their effects add up, so the checks after the
    // loop cover the whole series. If one row cost the sender its connection, the later rows would
    // never be tested, which is why the connection itself is checked at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Match::sendRaw(a, c.call, c.text);
        match.stepFor(0.05);
    }
    match.stepFor(0.3);
    // This must be an ASSERT, because the lines below index record 0 and would read past the end
    // of an empty list.
    ASSERT_EQ(host.totalPlayers.size(), 1u) << "no second record, no forged list";
    EXPECT_EQ(rk::getText(host.totalPlayers[0], "name"), rk::getText(before, "name"));
    EXPECT_EQ(rk::getInt(host.totalPlayers[0], "ammoBricks"), 0);
    EXPECT_EQ(Network::recordPosition(host.totalPlayers[0]), Network::recordPosition(before));
    EXPECT_EQ(brickCount(*match.host), bricksBefore);
    EXPECT_EQ(match.host->level()->registry.size(), registered);
    EXPECT_TRUE(match.host->avatarOf(ida));
    EXPECT_TRUE(match.host->net().transport().isServer());
    EXPECT_EQ(a.net().connectionType, 2) << "the sender stays connected";
}

TEST(Hostile, APeerWithoutARecordIsIgnored) {
    Match match;
    // A bare transport completes the ENet connection but sends no registration, so the host has a
    // peer with no player record behind it.
    rk::EnetTransport stranger(Network::kCalls);
    stranger.setCompression(true);
    bool up = false;
    stranger.connectedToServer().connect(nullptr, [&] { up = true; });
    ASSERT_EQ(stranger.createClient("127.0.0.1", static_cast<std::uint16_t>(match.port)), rk::NetError::Ok);
    // The match does not know this transport, so the condition polls it on every step. Without
    // that poll the connected callback would not run and the wait would time out.
    ASSERT_TRUE(match.stepUntil([&] {
        stranger.poll();
        return up;
    }));
    const std::size_t bricksBefore = brickCount(*match.host);
    stranger.send(rk::EnetTransport::kHostId, "receive", R"({"ac": "t_b", "x": 1, "y": 1, "q": 50, "w": 50})");
    stranger.send(rk::EnetTransport::kHostId, "receive", R"({"ac": "client_joined"})");
    stranger.send(rk::EnetTransport::kHostId, "server_receive_position", R"({"x": 5, "y": 5})");
    // Host and stranger take turns: polling moves the stranger's queued messages out, and the
    // frames let the host handle them. The counts below would prove nothing if the messages had
    // not arrived.
    for (int i = 0; i < 30; ++i) {
        match.frame();
        stranger.poll();
    }
    EXPECT_EQ(brickCount(*match.host), bricksBefore);
    EXPECT_TRUE(match.host->net().totalPlayers.empty());
}

TEST(Hostile, ClientsTakeHostOnlyCallsFromTheHostAlone) {
    Match match;
    Machine& a = match.join();
    Network& net = a.net();
    const int level = a.level()->whatLevel;
    // The instance id tells a reloaded level from the one already running, which the level number
    // alone could not do if the same level were loaded again.
    const std::uint64_t levelId = a.level()->instanceId();
    // The handlers are called directly with this sender id, so no network is involved and the
    // sender argument alone marks the calls as not coming from the host.
    const int forgedSender = 123456;
    net.receive(forgedSender, R"({"ac": "server_info", "level": 9, "mode": 1})");
    net.receive(forgedSender, R"({"ac": "server_assign_team", "t": 3, "z": 999})");
    net.s_flush(forgedSender, R"([{"a": "gd"}])");
    net.client_receive_positions(forgedSender, "[]");
    match.stepFor(0.3);
    ASSERT_TRUE(a.level());
    EXPECT_EQ(a.level()->instanceId(), levelId);
    EXPECT_EQ(a.level()->whatLevel, level);
    // 999 is the value carried by the forged team message, so finding it here would mean that
    // message had been applied.
    EXPECT_NE(net.timeEnd, 999);
    EXPECT_EQ(net.gameComplete, 0);

    // From the host, a level outside 1-20 disconnects instead of loading anything.
    net.receive(rk::EnetTransport::kHostId, R"({"ac": "server_info", "level": "../../etc", "mode": 0})");
    match.stepFor(0.2);
    // The level instance outlives the disconnect: the transport is closed, yet the same level is
    // still in place.
    EXPECT_EQ(a.level()->instanceId(), levelId);
    EXPECT_FALSE(net.transport().isOpen());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The ban is set before the client dials, so it is met at the connection itself. The client's
// status staying at 0 and the host's empty player list together show that the refusal came before
// any registration.
TEST(Hostile, ABannedAddressIsTurnedAwayAtItsFirstConnection) {
    testing::Match match;
    match.host->net().banned = {"127.0.0.1"};
    match.clients.push_back(testing::Machine::atTitle());
    testing::Machine& c = *match.clients.back();
    c.net().thePort = match.port;
    ASSERT_TRUE(c.net().start_client("127.0.0.1"));
    EXPECT_TRUE(match.stepUntil([&] { return c.net().connectionType == 0; }, 5)) << "sent back to the title";
    EXPECT_EQ(c.net().connectionStatus, 0) << "without a welcome it never registered";
    EXPECT_FALSE(c.level());
    EXPECT_TRUE(match.host->net().totalPlayers.empty());
}

}  // namespace
}  // namespace game
