// What a client may cost the host, over ENet on 127.0.0.1: join deadlines and half-joined slots, the handshake's
// order, the bounded leavers' list and the results' rate, throws and shots at their weapon's rate, attackers
// named in hit reports, and reals from the wire kept to the map's range.
#include <enet/enet.h>

#include <cmath>
#include <limits>

#include "engine/io/json.h"
#include "game/net/net_guard.h"
#include "game/net/net_read.h"
#include "game/world/brick.h"
#include "net_fixture.h"
#include "web_test_util.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using testing::queued;

// Bare ENet connections from one local address that never send a call.
struct SilentPeers {
    // Stays null when the local address cannot be bound; the tests assert on it before going on.
    ENetHost* host = nullptr;
    std::vector<ENetPeer*> peers;
    // Both only count up; the connections still open are the difference.
    int connected = 0, disconnected = 0;

    // Port 0 lets the system pick a free local port. The source address matters, because the host
    // counts half-joined connections per address. The connects are only started here; they
    // complete while service() and the host's frames run in turn.
    SilentPeers(const char* from, int port, int count) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, from);
        local.port = 0;
        host = enet_host_create(&local, static_cast<std::size_t>(count), 2, 0, 0);
        if (!host) return;
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = static_cast<enet_uint16>(port);
        for (int k = 0; k < count; ++k) peers.push_back(enet_host_connect(host, &to, 2, 0));
    }
    // Destroying the ENet host frees its peers too, so the pointers in the list need no release of
    // their own.
    ~SilentPeers() {
        if (host) enet_host_destroy(host);
    }
    void service() {
        ENetEvent e;
        // A timeout of 0 never blocks, and the loop drains what is waiting. ENet hands a received
        // packet over to the caller, which has to destroy it.
        while (host && enet_host_service(host, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) ++connected;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) ++disconnected;
            if (e.packet) enet_packet_destroy(e.packet);
        }
    }
    int open() const { return connected - disconnected; }
};

// Both ends run in one thread, so each needs its turn every frame. If the silent side were not
// serviced, its connections would neither complete nor notice that they were dropped.
void stepWith(Match& match, SilentPeers& silent, double seconds) {
    for (double t = 0; t < seconds; t += testing::kFrame) {
        match.frame();
        silent.service();
    }
}

TEST(JoinLimits, AConnectionThatDoesNotJoinInTimeIsDropped) {
    Match match;
    // Exactly the share allowed per address, so none is dropped for number and only the deadline
    // can end them.
    SilentPeers silent("127.0.0.1", match.port, NetGuard::kHalfJoinedPerAddress);
    ASSERT_TRUE(silent.host);
    stepWith(match, silent, 1);
    EXPECT_EQ(silent.open(), NetGuard::kHalfJoinedPerAddress) << "within the deadline they stay";
    test::LogCapture log;
    // Together with the second already passed, this goes beyond the deadline for connections made
    // at the start.
    stepWith(match, silent, NetGuard::kJoinDeadline);
    EXPECT_EQ(silent.open(), 0);
    EXPECT_TRUE(log.has("no join within"));
    // A real join from the same address goes through afterwards.
    Machine& c = match.join();
    EXPECT_GE(match.host->net().find_client_index(c.net().myNetworkID), 0);
}

TEST(JoinLimits, SilentConnectionsFromOneAddressBeyondItsShareLeaveRoomForANewcomer) {
    Match match;
    // Eight more than one address may hold, so eight have to go while the rest stay.
    constexpr int kSilent = NetGuard::kHalfJoinedPerAddress + 8;
    SilentPeers silent("127.0.0.2", match.port, kSilent);
    ASSERT_TRUE(silent.host) << "no second loopback address to connect from";
    test::LogCapture log;
    // Waits until every connection was accepted once and the surplus dropped. The open count alone
    // would also be low enough at the very start, before any had connected.
    ASSERT_TRUE(match.stepUntil(
        [&] {
            silent.service();
            return silent.connected == kSilent && silent.open() <= NetGuard::kHalfJoinedPerAddress;
        },
        2));
    EXPECT_TRUE(log.has("connections that have not joined"));
    // Well inside the deadline of the silent ones, a player from another address joins.
    Machine& c = match.join();
    EXPECT_GE(match.host->net().find_client_index(c.net().myNetworkID), 0);
    silent.service();
    EXPECT_EQ(silent.open(), NetGuard::kHalfJoinedPerAddress) << "the first ones still wait out their deadline";
}

// A transport that speaks the wire format directly, and the "receive" calls the host sends it.
struct Speaker {
    // Built with the same call list as the game's network, so that call names map to the same
    // numbers on both ends.
    rk::EnetTransport net{Network::kCalls};
    std::vector<NetJson> replies;
    bool up = false;

    // The callbacks hold a pointer to this object, so it must stay where it was built; settle()
    // therefore takes pointers and not copies.
    explicit Speaker(Match& match) {
        net.setCompression(true);
        net.connectedToServer().connect(nullptr, [this] { up = true; });
        net.callReceived().connect(nullptr, [this](int, int call, std::string_view text) {
            if (call != Network::kReceive) return;
            // Text that does not parse is left out, so the helpers below see well-formed replies
            // only.
            if (auto m = rk::parseJson(text)) replies.push_back(*m);
        });
        EXPECT_EQ(net.createClient("127.0.0.1", static_cast<std::uint16_t>(match.port)), rk::NetError::Ok);
        // The match does not know this transport, so it is polled here between frames; otherwise
        // the connection could not complete.
        EXPECT_TRUE(match.stepUntil([&] {
            net.poll();
            return up;
        }));
    }
    void say(const char* text) { net.send(rk::EnetTransport::kHostId, "receive", text); }
    // The registration token of the host's "server_info".
    std::string token() const {
        // Empty as long as no "server_info" has arrived, which is why the caller checks the token
        // before showing it.
        for (const NetJson& r : replies) {
            if (rk::getText(r, "ac") == "server_info") return rk::getText(r, "rg");
        }
        return {};
    }
    int count(std::string_view ac) const {
        int n = 0;
        for (const NetJson& r : replies) n += rk::getText(r, "ac") == ac ? 1 : 0;
        return n;
    }
};

// Runs for a fixed time because a refusal sends no reply to wait for. Every live speaker has to be
// passed, or its replies stay unread.
void settle(Match& match, std::vector<Speaker*> speakers, double seconds = 0.4) {
    for (double t = 0; t < seconds; t += testing::kFrame) {
        match.frame();
        for (Speaker* s : speakers) s->net.poll();
    }
}

TEST(JoinLimits, TheHandshakeKeepsItsOrder) {
    Match match;
    Network& host = match.host->net();
    Speaker first(match), second(match);
    {
        // Each step captures the log in its own scope, so a line from an earlier step cannot
        // satisfy a later check.
        test::LogCapture log;
        second.say(R"({"ac": "client_ready", "name": "early"})");
        settle(match, {&first, &second});
        EXPECT_TRUE(host.totalPlayers.empty()) << "no record without a registration";
        EXPECT_TRUE(log.has("no registration"));
    }
    {
        test::LogCapture log;
        first.say(R"({"ac": "register", "name": "one"})");
        first.say(R"({"ac": "register", "name": "one"})");
        settle(match, {&first, &second});
        EXPECT_EQ(first.count("server_info"), 1) << "a second register is refused";
        EXPECT_TRUE(log.has("already registered"));
    }
    // The second connection that shows the registration's token becomes the player, once.
    const std::string token = first.token();
    ASSERT_FALSE(token.empty());
    // The token came to the first connection and is shown by the second: it ties the two steps
    // together, not the connection. The repeat finds it used, so one record remains, still named
    // "late".
    second.say(rk::dumpJson(NetJson{{"ac", "client_ready"}, {"name", "late"}, {"rg", token}}).c_str());
    second.say(rk::dumpJson(NetJson{{"ac", "client_ready"}, {"name", "again"}, {"rg", token}}).c_str());
    settle(match, {&first, &second});
    ASSERT_EQ(host.totalPlayers.size(), 1u);
    EXPECT_EQ(rk::getText(host.totalPlayers[0], "name"), "late");
    EXPECT_EQ(second.count("server_assign_team"), 1);
}

// A record with the counters the results rank by.
NetJson leaver(std::int64_t id, int k) {
    NetJson r = {{"name", "P" + std::to_string(k)}, {"id", id}, {"team", 1 + k % 4}};
    // Defaults go in first, so the counters set below are the ones that stay.
    Network::add_defaults(r);
    // The remainders spread the counters and make ties frequent, and kills can be negative. For k
    // = 0 kills are -5; for k = 1 they are 37 % 23 - 5 = 9, with 11 deaths, 2 captures and 13
    // cash.
    r["statsOnlineKills"] = (k * 37) % 23 - 5;
    r["statsTotalDead"] = (k * 11) % 17;
    r["statsCaptures"] = (k * 7) % 5;
    r["statsCash"] = (k * 13) % 29;
    return r;
}

TEST(Leavers, ThousandsOfLeaversKeepTheListBoundedAndTheResultsExact) {
    Match match;
    Network& host = match.host->net();
    Network unbounded;  // the same records in a plain list, as the results would read them without a bound
    for (int k = 0; k < 3000; ++k) {
        const std::int64_t id = 100000 + k;
        // The record must be in the player list before the disconnect, which is what moves it to
        // the leavers' list.
        host.totalPlayers.push_back(leaver(id, k));
        host.peer_disconnected(static_cast<int>(id));
        // A fresh record with the same id and k, equal to the one the host was given.
        unbounded.totalPlayersThatLeft.push_back(leaver(id, k));
    }
    EXPECT_LE(host.totalPlayersThatLeft.size(), Network::kLeaversKept);
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        host.connectionGameMode = unbounded.connectionGameMode = mode;
        // Every mode ranks the same trimmed list, so trimming may drop only records that appear in
        // none of these results.
        EXPECT_EQ(host.resultsText(), unbounded.resultsText());
    }
}

TEST(Leavers, ResultsAreSentAtTheirOwnRate) {
    Match match;
    Network& host = match.host->net();
    // Fills the leavers' list far beyond its bound, so that the results asked for are at their
    // longest.
    for (int k = 0; k < 3000; ++k) {
        host.totalPlayers.push_back(leaver(200000 + k, k));
        host.peer_disconnected(200000 + k);
    }
    Machine& a = match.join();
    int results = 0;
    a.net().transport().callReceived().connect(nullptr, [&](int, int call, std::string_view text) {
        // Counts by searching the raw text, which relies on the host writing its JSON without
        // spaces.
        if (call == Network::kReceive && text.find(R"("ac":"rs")") != std::string_view::npos) ++results;
    });
    test::LogCapture log;
    // All fifty go out before the next frame, so the host meets them as one burst.
    for (int k = 0; k < 50; ++k) Match::sendRaw(a, "receive", R"({"ac": "r_s"})");
    match.stepFor(0.5);
    EXPECT_GE(results, 1);
    EXPECT_LE(results, 4) << "a burst of three, then one a second";
    int lines = 0;
    for (const std::string& l : log.lines) lines += l.find("results asked for too often") != std::string::npos;
    EXPECT_EQ(lines, 1) << "one console line for the burst";
    // Longer than the one second it takes to earn another answer.
    match.stepFor(1.2);
    Match::sendRaw(a, "receive", R"({"ac": "r_s"})");
    // Taken after the request but before any frame runs, so its answer cannot be in the count yet.
    const int before = results;
    EXPECT_TRUE(match.stepUntil([&] { return results > before; }, 1)) << "a later request is answered";
}

std::size_t bricksOn(Machine& m) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < m.portal()->childCount(); ++k) n += dynamic_cast<Brick*>(m.portal()->child(k)) ? 1 : 0;
    return n;
}

// Throws and shots take their ammunition from the sender's record and keep to their weapon's cool-down; what lag
// bunches together within a few seconds of cool-down still passes, and each burst of refusals is one line.
TEST(Requests, ThrowsAndShotsTakeTheirAmmunitionAndKeepToTheirWeaponsRate) {
    Match match;
    Match::Joined a = match.joinOne();
    Network& host = match.host->net();
    // The batches stay queued for counting.
    host.connectionTimeMax = 1e9;
    // A dedicated host may have no player, hence the check; where there is one, its own limit must
    // be raised as well.
    if (Player* p = match.host->player()) p->connectionTimeMax = 1e9;
    const rk::Vec2 at = a.avatar->position();
    // The throw starts at the avatar's rounded position and aims 90 right and 40 down, so neither
    // point is a reason for refusal.
    const std::string points = ", \"x\": " + std::to_string(std::lround(at.x)) + ", \"y\": " +
                               std::to_string(std::lround(at.y)) + ", \"q\": " + std::to_string(std::lround(at.x + 90)) +
                               ", \"w\": " + std::to_string(std::lround(at.y + 40));

    struct Case {
        const char* what;
        std::string request;
        const char* event;
        const char* ammo;  // the record's count it takes, or none
        int given;
        int sent;
        int fewest, most;  // accepted at once
        const char* line;  // the burst's one line, or none
        // With -1 the count left follows from what was accepted: 8 bricks passed out of 50 must
        // leave 42, so refused throws cost nothing.
        int left;          // the record's count after, when it has one
    };
    const std::string brick = R"({"ac": "t_b")" + points + "}";
    // The same call as a brick, told apart by "v". Two soups at twelve bowls each let 24 of the 36
    // requests through.
    const std::string soup = R"({"ac": "t_b", "v": 1)" + points + "}";
    const Case cases[] = {
        {"five bricks in one frame", brick, "tb", "ammoBricks", 50, 5, 5, 5, nullptr, 45},
        {"a flood of bricks", brick, "tb", "ammoBricks", 50, 200, 8, 9, "faster than the weapon fires", -1},
        {"bricks beyond the ammunition", brick, "tb", "ammoBricks", 3, 200, 3, 3, "has no ammo?", 0},
        {"molotovs", R"({"ac": "t_m")" + points + "}", "tm", "ammoMolotov", 2, 10, 2, 2, "has no ammo?", 0},
        {"flower bombs", R"({"ac": "t_b", "v": 2)" + points + "}", "tb", "ammoFlowers", 3, 5, 3, 3, "has no ammo?", 0},
        // A soup throw is twelve bowls for one soup.
        {"three soup throws with two soups", soup, "tb", "ammoSoups", 2, 36, 24, 24, "has no ammo?", 0},
        {"a flood of mask shots", R"({"ac": "c_s", "x": 10, "y": 10, "z": 45})", "shoot", nullptr, 0, 200, 13, 14,
         "faster than the weapon fires", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.stepFor(4.5);  // the cool-down fills again
        // Events of the previous case are still queued, since sending is held back, and would be
        // counted again.
        host.server_flush.clear();
        // Written straight into the host's record, because that is the count the host goes by.
        if (c.ammo) a.record[c.ammo] = c.given;
        test::LogCapture log;
        for (int k = 0; k < c.sent; ++k) Match::sendRaw(a.client, "receive", c.request);
        match.stepFor(0.3);
        // An accepted request leaves one event in the queue, so the queue's length gives the
        // number that passed.
        const auto accepted = static_cast<int>(queued(host, c.event).size());
        EXPECT_GE(accepted, c.fewest);
        EXPECT_LE(accepted, c.most);
        int lines = 0;
        for (const std::string& l : log.lines) lines += l.find("Refused") != std::string::npos;
        // Cases without a line expect no refusal at all; the others expect a single one, however
        // many requests were turned down.
        EXPECT_EQ(lines, c.line ? 1 : 0);
        if (c.line) {
            EXPECT_TRUE(log.has(c.line));
        }
        if (c.ammo) {
            EXPECT_EQ(rk::getInt(a.record, c.ammo), c.left >= 0 ? c.left : c.given - accepted);
        }
    }
    // 405 brick requests were sent in all, so refused ones that still made a brick would go far
    // past this bound.
    EXPECT_LE(bricksOn(*match.host), 80u);
}

TEST(Hits, ASelfHitNamesOnlyAnAttackerWhoseAttackPassedNear) {
    testing::TwoClients two;
    Match& match = two.match;
    Network& host = match.host->net();
    RemoteAvatar* victim = match.host->avatarOf(two.idA);
    ASSERT_TRUE(victim);
    const rk::Vec2 at = victim->position();
    // The spray case depends on this: B does not move for it and has to be close enough already.
    ASSERT_LT(at.distanceTo(match.host->avatarOf(two.idB)->position()), 200) << "both start side by side";
    auto point = [](const char* kx, rk::Vec2 p, const char* ky) {
        return std::string("\"") + kx + "\": " + std::to_string(std::lround(p.x)) + ", \"" + ky +
               "\": " + std::to_string(std::lround(p.y));
    };
    match.recordOf(two.idB)["ammoBricks"] = 50;
    // Kept from before the far throw moves B away, so that the next case can bring it back.
    const rk::Vec2 besideA = match.host->avatarOf(two.idB)->position();
    // The start is only what the request says; the host takes the throw from where it holds B.
    auto throwFromB = [&](rk::Vec2 from, rk::Vec2 to) {
        Match::sendRaw(two.b, "receive", "{\"ac\": \"t_b\", " + point("x", from, "y") + ", " + point("q", to, "w") + "}");
    };
    // Left open at the end: the loop adds the named attacker's id and the closing brace.
    const std::string report = R"({"ac": "g_s", "bw": "brick", "i": )" + std::to_string(two.idA) + R"(, "u": )";

    struct Case {
        const char* what;
        std::function<void()> before;
        std::int64_t named;
        std::int64_t credited;
    };
    const Case cases[] = {
        {"no attack seen", [] {}, two.idB, 0},
        {"a throw far away",
         [&] {
             ASSERT_TRUE(match.place(two.b, at + rk::Vec2{2000, 2000}));
             throwFromB(at + rk::Vec2{2000, 2000}, at + rk::Vec2{2500, 2000});
         },
         two.idB, 0},
        // Thrown from where the host holds B, whatever start the request names.
        {"a throw across the victim",
         [&] {
             // The request claims a start 3000 away, while B really stands beside A. The target
             // lies 50 past the victim, so the path from B's real place passes near it and B is
             // credited.
             ASSERT_TRUE(match.place(two.b, besideA));
             throwFromB(at + rk::Vec2{3000, 0}, at + rk::Vec2{50, 0});
         },
         two.idB, two.idB},
        {"a spray beside the victim",
         [&] {
             // Switched on and off again before the report, so an attack counts for a while after
             // it has ended.
             Match::sendRaw(two.b, "receive", R"({"ac": "a_a", "o": 1, "w": 10})");
             Match::sendRaw(two.b, "receive", R"({"ac": "a_a", "o": 0})");
         },
         two.idB, two.idB},
        {"the host's player, absent on a dedicated server", [] {}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the case's own attack. Otherwise a throw from the case before could
        // still earn the credit.
        match.stepFor(4.5);  // earlier attacks are forgotten
        c.before();
        match.stepFor(0.2);
        // A value no case expects. Zero is a valid outcome, so only a marker can show that the
        // report was handled at all.
        victim->lastHitBy = -7;
        Match::sendRaw(two.a, "receive", report + std::to_string(c.named) + "}");
        ASSERT_TRUE(match.stepUntil([&] { return victim->lastHitBy != -7; }, 1));
        EXPECT_EQ(victim->lastHitBy, c.credited);
    }
    EXPECT_EQ(host.connectionType, 1);
}

TEST(NetRead, RealsBeyondTheMapAreMalformedAndCutsStayInRange) {
    const struct {
        const char* text;
        bool kept;
    } reals[] = {{"18800.5", true}, {"-1048576", true}, {"1048577", false}, {"1e308", false}, {"-1e308", false},
                 {"\"1e999\"", false}};
    for (const auto& r : reals) {
        SCOPED_TRACE(r.text);
        const auto m = rk::parseJson(std::string(R"({"x": )") + r.text + "}");
        ASSERT_TRUE(m);
        // The limit itself is still accepted, one unit beyond it is not. The quoted 1e999 shows
        // that a number sent as text is held to the same range.
        EXPECT_EQ(netread::real(*m, "x").has_value(), r.kept);
    }
    const double inf = std::numeric_limits<double>::infinity();
    const auto reach = static_cast<std::int64_t>(netread::kMapReach);
    // Cuts toward zero, so -12.9 gives -12 and not -13.
    EXPECT_EQ(netread::cut(-12.9), -12);
    // Converting a double that does not fit the integer type is undefined in C++, so the value is
    // bounded before it is converted; NaN, which no bound catches, becomes 0.
    EXPECT_EQ(netread::cut(1e308), reach);
    EXPECT_EQ(netread::cut(-inf), -reach);
    EXPECT_EQ(netread::cut(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(NetRead, ReceivedTextIsPlainAndNeverFormsTheFeedSeparator) {
    // Removing a control character can bring two slashes together and form the separator anew, so
    // such input must end with a single slash. The explicit length of 5 is needed because that
    // text holds a zero byte, where a plain literal would stop.
    const struct {
        std::string_view in, out;
    } cases[] = {{"a//b", "ab"}, {"a/\x01/b", "a/b"}, {"a/\n\t/b", "a/b"}, {"a///b", "a/b"}, {"1/2", "1/2"},
                 // A lead byte without its continuation bytes cannot smuggle control characters through.
                 {std::string_view("x\xe0\x00\x01y", 5), "xy"}, {"\xc3\xa9", "\xc3\xa9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(netread::plainText(c.in), c.out);
    }
}

TEST(NetRead, HugeRealsFromAClientAreDroppedBeforeUse) {
    Match match;
    Match::Joined a = match.joinOne();
    Network& host = match.host->net();
    host.connectionTimeMax = 1e9;
    if (Player* p = match.host->player()) p->connectionTimeMax = 1e9;
    match.stepFor(0.3);
    // Counted after things have settled, so that any brick made later comes from the requests
    // below.
    const std::size_t bricks = bricksOn(*match.host);
    test::LogCapture log;
    a.client.net().connectionStatus = 1;  // its own reports stop; the raw ones below are the only ones
    Match::sendRaw(a.client, "server_receive_position", R"({"x": 1e308, "y": 5})");
    Match::sendRaw(a.client, "receive", R"({"ac": "t_b", "x": 1e308, "y": 1, "q": 1, "w": 1})");
    Match::sendRaw(a.client, "receive", R"({"ac": "c_s", "x": 1, "y": -1e308, "z": 0})");
    match.stepFor(0.3);
    EXPECT_TRUE(log.has("Dropped a position report without a position"));
    EXPECT_TRUE(log.has("missing points"));
    EXPECT_TRUE(log.has("missing origin or angle"));
    // The comparison is also false for NaN, so a position spoiled that way fails here too.
    EXPECT_LT(std::fabs(a.avatar->position().x), netread::kMapReach);
    EXPECT_EQ(bricksOn(*match.host), bricks);
    // Sending is held back above, so a shot that had been accepted would still be waiting in the
    // queue.
    EXPECT_TRUE(queued(host, "shoot").empty());
}

TEST(NetRead, PositionReportsReadAlikeInEveryJsonFormAndBadOnesAreDropped) {
    Match match;
    Match::Joined a = match.joinOne();
    Network& host = match.host->net();
    host.connectionTimeMax = 1e9;
    if (Player* p = match.host->player()) p->connectionTimeMax = 1e9;
    match.stepFor(0.3);
    ASSERT_TRUE(match.place(a.client, {120, -40}));  // the reports below lie within a walk of it
    a.client.net().connectionStatus = 1;  // its own reports stop; the raw ones below are the only ones
    // The rows run in order on one player, and each starts from what the one before left. The
    // weapon 99 in the third is ignored and keeps 1 from the second; the dropped reports keep 5
    // from the fourth. Positions are cut toward zero, so -50.5 becomes -50.
    const struct {
        std::string_view text;
        bool moves;
        double x, y;
        std::int64_t weapon;  // the record's weapon after the report
        std::string_view line;
    } cases[] = {
        {R"({"x":120,"y":-40,"a":0,"b":0,"c":90,"d":2})", true, 120, -40, 2, ""},
        {R"({"x": 130.7, "y": -41.2, "d": 1})", true, 130, -41, 1, ""},
        {R"({"x":"140","y":7,"d":99})", true, 140, 7, 1, ""},
        {R"({"y":9,"x":-50.5e0,"zz":3,"d":5})", true, -50, 9, 5, ""},
        {R"({"x":1e999,"y":5,"d":1})", false, 0, 0, 5, ""},
        {R"({"x":5,"y":5,"d":1,})", false, 0, 0, 5, "Dropped a malformed position report message"},
        {R"({"x":-,"y":5,"d":1})", false, 0, 0, 5, "Dropped a malformed position report message"},
        {R"({"y":5,"d":1})", false, 0, 0, 5, "Dropped a position report without a position"},
    };
    // A reference that can tell when its node is gone, so a player removed for a bad report fails
    // the check below instead of leaving a dangling pointer.
    const rk::NodeRef<RemoteAvatar> avatar = a.avatar;
    rk::Vec2 last = avatar->position();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        test::LogCapture log;
        Match::sendRaw(a.client, "server_receive_position", std::string(c.text));
        match.stepFor(0.1);
        ASSERT_TRUE(avatar.valid());
        if (c.moves) {
            EXPECT_NEAR(avatar->position().x, c.x, 1e-9);
            EXPECT_NEAR(avatar->position().y, c.y, 1e-9);
        } else {
            // A dropped report must leave the avatar where the previous row put it.
            EXPECT_NEAR(avatar->position().distanceTo(last), 0, 1e-9);
        }
        EXPECT_EQ(rk::getInt(a.record, "weaponEquipped"), c.weapon);
        // An empty line means the log is not checked for that row, not that it has to stay silent.
        if (!c.line.empty()) {
            EXPECT_TRUE(log.has(std::string(c.line)));
        }
        last = avatar->position();
    }
}

}  // namespace
}  // namespace game
