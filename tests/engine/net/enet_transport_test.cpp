// Host and clients over real ENet sockets on 127.0.0.1, in one process.
#include "engine/net/enet_transport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/net/net_wire.h"
#include "engine/net/udp_socket.h"
#include "net_test_util.h"

namespace rk::test {
namespace {

using namespace std::chrono_literals;

// A transport together with the log of the events it raises. Both are held by pointer so that a
// handler can replace them while the Peer itself stays in place.
struct Peer {
    std::unique_ptr<EnetTransport> net = std::make_unique<EnetTransport>(kCalls);
    std::unique_ptr<Recorder> log = std::make_unique<Recorder>();
    Peer() { log->attach(*net); }
};

// One host on a free loopback port and any number of clients.
struct Session {
    Peer host;
    // Held by pointer so that the references connect() returns stay valid when the list grows.
    std::vector<std::unique_ptr<Peer>> clients;
    std::uint16_t port = 0;

    // Compression is set before the server opens. Port 0 lets the system pick a free port, which
    // is therefore known only afterwards. The check is an EXPECT because a constructor cannot
    // contain an ASSERT.
    explicit Session(bool compress = false) {
        host.net->setCompression(compress);
        EXPECT_EQ(host.net->createServer(0, EnetTransport::kMaxClients, "127.0.0.1"), NetError::Ok);
        port = host.net->localPort();
    }
    // Pumps look the transport up each turn, since a handler may replace it.
    std::vector<Pump> pumps() {
        // The list is a snapshot: a client added later is polled only after pumps() is called
        // again.
        std::vector<Pump> all{[this] { host.net->poll(); }};
        for (auto& c : clients) all.push_back([p = c.get()] { p->net->poll(); });
        return all;
    }
    Peer& connect() {
        auto& peer = *clients.emplace_back(std::make_unique<Peer>());
        // Both ends must agree, since a transport without compression drops packed calls.
        peer.net->setCompression(host.net->compression());
        EXPECT_EQ(peer.net->createClient("127.0.0.1", port), NetError::Ok);
        // Nothing has been polled since createClient, so any further host event comes from this
        // connection attempt or from a client already there.
        const std::size_t before = host.log->events.size();
        // Waits for both ends, because the client may see its welcome in a different turn from the
        // one in which the host logs the join.
        EXPECT_TRUE(pumpUntil(
            [&] { return peer.log->count(Event::ConnectedToServer) == 1 && host.log->events.size() > before; },
            pumps()));
        return peer;
    }
};

// A packed call as a raw peer would send it.
std::vector<std::uint8_t> packedBytes(std::uint8_t index, std::string_view text) {
    fastlz::Workspace work;
    std::vector<std::uint8_t> bytes(wire::callPacketSize(text.size()));
    // The buffer starts at the size of a plain call and is then cut to the length the encoder
    // returns.
    bytes.resize(wire::encodePackedCall(bytes, index, text, work));
    return bytes;
}

// Covers the ids and the routing: who gets a call, and under whose id it arrives.
TEST(EnetTransport, HostWithThreeClientsGivesDistinctIdsKnownAtConnected) {
    Session s;
    EXPECT_EQ(s.host.net->uniqueId(), EnetTransport::kHostId);
    std::set<int> ids;
    for (int i = 0; i < 3; ++i) {
        Peer& c = s.connect();
        const int id = c.net->uniqueId();
        // The recorder noted the id inside the connected handler, so this fails if the id is set
        // only after the event.
        EXPECT_EQ(c.log->idAtConnected, id) << "id must be known when connected is raised";
        EXPECT_GE(id, 100000);
        EXPECT_NE(id, 1);
        EXPECT_TRUE(s.host.log->has(Event::PeerConnected, id));
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(s.host.log->count(Event::PeerConnected), 3);

    // Each call is attributed to the peer it came from; the host answers one client or all.
    for (auto& c : s.clients) ASSERT_TRUE(c->net->send(EnetTransport::kAllPeers, "receive", "{\"ac\":\"register\"}"));
    ASSERT_TRUE(pumpUntil([&] { return s.host.log->count(Event::Call) == 3; }, s.pumps()));
    std::set<int> senders;
    for (const Event& e : s.host.log->calls()) senders.insert(e.peer);
    // Comparing sets checks that each of the three calls came under a different, correct id,
    // without relying on the order of arrival.
    EXPECT_EQ(senders, ids);

    Peer& second = *s.clients[1];
    ASSERT_TRUE(s.host.net->send(second.net->uniqueId(), kReceive, "only you"));
    ASSERT_TRUE(s.host.net->send(EnetTransport::kAllPeers, "s_flush", "[]"));
    // The call to everyone was sent last and reliable calls keep their order, so once "[]" is in,
    // the private call has arrived too, wherever it went.
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (auto& c : s.clients)
                if (c->log->calls().empty() || c->log->calls().back().text != "[]") return false;
            return true;
        },
        s.pumps()));
    for (auto& c : s.clients) {
        const auto calls = c->log->calls();
        // Two calls for the addressed client and one for the others: the private text must not
        // reach anyone else.
        ASSERT_EQ(calls.size(), c.get() == &second ? 2u : 1u);
        for (const Event& e : calls) EXPECT_EQ(e.peer, EnetTransport::kHostId);
    }
    EXPECT_EQ(second.log->calls().front(), (Event{Event::Call, 1, kReceive, "only you"}));

    // Clients talk to the host only.
    EXPECT_FALSE(s.clients[0]->net->send(s.clients[2]->net->uniqueId(), kReceive, "x"));
    EXPECT_FALSE(s.host.net->send(123456, kReceive, "nobody"));
}

TEST(EnetTransport, JoinAndLeaveNoticesReachTheOtherClients) {
    Session s;
    Peer& a = s.connect();
    Peer& b = s.connect();
    Peer& c = s.connect();
    const int ia = a.net->uniqueId(), ib = b.net->uniqueId(), ic = c.net->uniqueId();
    // The first client is told of each later join, two here.
    ASSERT_TRUE(pumpUntil([&] { return a.log->count(Event::PeerConnected) == 2; }, s.pumps()));
    // The first client hears of later ones; the last hears of those already there.
    EXPECT_TRUE(a.log->has(Event::PeerConnected, ib));
    EXPECT_TRUE(a.log->has(Event::PeerConnected, ic));
    EXPECT_TRUE(c.log->has(Event::PeerConnected, ia));
    EXPECT_TRUE(c.log->has(Event::PeerConnected, ib));
    // A client's own join is never announced to it; it learns its id from the welcome.
    EXPECT_FALSE(c.log->has(Event::PeerConnected, ic));

    b.net->close();
    ASSERT_TRUE(pumpUntil(
        [&] {
            return a.log->has(Event::PeerDisconnected, ib) && c.log->has(Event::PeerDisconnected, ib) &&
                   s.host.log->has(Event::PeerDisconnected, ib);
        },
        s.pumps()));
    // b closed by its own choice and is still polled by the pumps, yet must not report a lost
    // server.
    EXPECT_EQ(b.log->count(Event::ServerDisconnected), 0) << "a closed transport raises nothing";
}

// Mixes call names, sizes and lossy traffic, and checks that reliable calls still arrive complete
// and in the order sent.
TEST(EnetTransport, ReliableCallsKeepOrderAcrossNamesAndSizes) {
    Session s;
    Peer& c = s.connect();
    // 1048576 characters. The big call is number 30, so the 29 behind it have to wait until all
    // its fragments are in.
    const std::string big(1 << 20, 'x');  // fragmented, and above the host's own receive limit
    std::vector<Event> sent;
    for (int i = 0; i < 60; ++i) {
        const int call = i % int(kCalls.size());
        const std::string text = i == 30 ? big : "{\"n\":" + std::to_string(i) + "}";
        ASSERT_TRUE(s.host.net->send(c.net->uniqueId(), call, text));
        // The result is ignored, as these calls may be lost; they are there to interleave with the
        // reliable ones.
        if (i % 7 == 0) s.host.net->send(EnetTransport::kAllPeers, kPositions, "lossy", Delivery::Unreliable);
        sent.push_back({Event::Call, 1, call, text});
    }
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(c.net->send(1, i % int(kCalls.size()), std::to_string(i)));

    std::vector<Event> reliable;
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The condition runs once per turn, so the list is rebuilt from the whole log each
            // time and not added to.
            reliable.clear();
            for (const Event& e : c.log->calls())
                if (e.text != "lossy") reliable.push_back(e);
            return reliable.size() == sent.size() && s.host.log->count(Event::Call) == 60;
        },
        s.pumps()));
    // Compares name, sender and text at every position, so a swap between two call names would
    // show as well.
    EXPECT_EQ(reliable, sent);
    const auto atHost = s.host.log->calls();
    for (int i = 0; i < 60; ++i) EXPECT_EQ(atHost[i].text, std::to_string(i));
}

TEST(EnetTransport, LargeUnreliableCallArrives) {
    Session s;
    Peer& c = s.connect();
    const std::string positions(20000, 'p');  // above the MTU: sent as unreliable fragments
    ASSERT_TRUE(pumpUntil(
        [&] {
            // Sent again every turn because an unreliable call may get lost; one complete arrival
            // is enough.
            s.host.net->send(EnetTransport::kAllPeers, kPositions, positions, Delivery::Unreliable);
            return c.log->count(Event::Call) > 0;
        },
        s.pumps()));
    EXPECT_EQ(c.log->calls().front().text, positions);
}

TEST(EnetTransport, SendRefusesOversizedUnknownAndUnconnected) {
    Session s;
    Peer& c = s.connect();
    {
        ConsoleCapture console;
        // The limit covers the whole packet, with two bytes for kind and call index before the
        // text. A text as long as the limit is thus refused, and one two characters shorter just
        // fits.
        EXPECT_FALSE(c.net->send(1, kReceive, std::string(EnetTransport::kMaxCallFromClient, 'a')));
        EXPECT_TRUE(c.net->send(1, kReceive, std::string(EnetTransport::kMaxCallFromClient - 2, 'a')));
        EXPECT_FALSE(s.host.net->send(0, kFlush, std::string(EnetTransport::kMaxCallFromHost, 'a')));
        EXPECT_FALSE(c.net->send(1, "no_such_call", "{}"));
        EXPECT_FALSE(c.net->send(1, 99, "{}"));
        EXPECT_TRUE(console.has("is above 16384")) << console.text;
        EXPECT_TRUE(console.has("unknown call")) << console.text;
    }

    EnetTransport idle(kCalls);
    EXPECT_FALSE(idle.send(0, kReceive, "{}"));
    EnetTransport connecting(kCalls);
    // This client is never polled, so it stays in the connecting state for the check below.
    ASSERT_EQ(connecting.createClient("127.0.0.1", s.port), NetError::Ok);
    EXPECT_EQ(connecting.status(), NetStatus::Connecting);
    EXPECT_FALSE(connecting.send(1, kReceive, "{}")) << "no call goes out before the welcome";
    // Of all the attempts above one was accepted, and just that one may reach the host.
    ASSERT_TRUE(pumpUntil([&] { return s.host.log->count(Event::Call) == 1; }, s.pumps()));
}

// Looking up addresses and sending peers away are the host's business; on a client, or with an
// unknown id, they give an empty text or false.
TEST(EnetTransport, KickAndPeerAddress) {
    Session s;
    Peer& a = s.connect();
    Peer& b = s.connect();
    const int ib = b.net->uniqueId();
    EXPECT_EQ(s.host.net->peerAddress(ib), "127.0.0.1");
    EXPECT_EQ(s.host.net->peerAddress(424242), "");
    EXPECT_EQ(a.net->peerAddress(ib), "") << "host only";
    EXPECT_FALSE(a.net->disconnectPeer(ib)) << "host only";
    EXPECT_FALSE(s.host.net->disconnectPeer(424242));

    ASSERT_TRUE(s.host.net->disconnectPeer(ib));
    // The kicked client, the host and the remaining client must all learn of it.
    ASSERT_TRUE(pumpUntil(
        [&] {
            return b.log->count(Event::ServerDisconnected) == 1 && s.host.log->has(Event::PeerDisconnected, ib) &&
                   a.log->has(Event::PeerDisconnected, ib);
        },
        s.pumps()));
    // The kicked client closes its own transport, while the other client stays connected.
    EXPECT_FALSE(b.net->isOpen());
    EXPECT_EQ(s.host.net->peerAddress(ib), "");
    EXPECT_EQ(a.net->status(), NetStatus::Connected);
}

// Every kind of bad packet a client can send; the host drops each with a console line and goes on.
TEST(EnetTransport, HostDropsMalformedAndOversizedPacketsFromAClient) {
    Session s;
    Peer& honest = s.connect();
    RawHost raw;
    openRawClient(raw, s.port);
    // The first packet a raw client receives is its welcome; by then the host has registered it.
    ASSERT_TRUE(pumpUntil([&] { return raw.count(ENET_EVENT_TYPE_RECEIVE) >= 1; }, {raw.pump(), pumpOf(*s.host.net)}));
    ASSERT_EQ(s.host.log->count(Event::PeerConnected), 2);
    // The raw client joined last, so the newest host event is its join and carries its id.
    const int rawId = s.host.log->events.back().peer;

    // Plain calls start with a kind byte of 0 and an index byte. The last case is sent unreliably
    // because ENet delivers reliable packets of a channel in order: one that ENet itself refuses
    // would hold back the good call that follows.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        enet_uint32 flags;
    } cases[] = {
        {"empty", {}, ENET_PACKET_FLAG_RELIABLE},
        {"unknown kind", {9, 0, 'x'}, ENET_PACKET_FLAG_RELIABLE},
        {"call without index", {0}, ENET_PACKET_FLAG_RELIABLE},
        {"unknown call index", callBytes(5, "{}"), ENET_PACKET_FLAG_RELIABLE},
        {"unknown call index 255", callBytes(255, "{}"), ENET_PACKET_FLAG_RELIABLE},
        {"notice from a client", noticeBytes(1, 200000), ENET_PACKET_FLAG_RELIABLE},
        {"short notice", {2, 1, 2}, ENET_PACKET_FLAG_RELIABLE},
        {"over the call cap", callBytes(0, std::string(20000, 'a')), ENET_PACKET_FLAG_RELIABLE},
        {"over ENet's limit", callBytes(0, std::string(100000, 'a')), ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT},
    };
    ConsoleCapture console;
    for (const auto& c : cases) sendRaw(raw.peer, 0, c.bytes, c.flags);
    // Sent after the bad reliable packets on the same channel, so when it arrives the host has
    // already dealt with them.
    sendRaw(raw.peer, 0, callBytes(0, "{\"ok\":1}"), ENET_PACKET_FLAG_RELIABLE);
    ASSERT_TRUE(pumpUntil([&] { return s.host.log->count(Event::Call) >= 1; }, {raw.pump(), pumpOf(*s.host.net)}));
    // Goes on a little longer so that a bad packet taken by mistake would still show up in the
    // log.
    pumpFor(100ms, {raw.pump(), pumpOf(*s.host.net)});

    // The whole list is compared: a dropped packet must not raise even an empty call.
    EXPECT_EQ(s.host.log->calls(), (std::vector<Event>{{Event::Call, rawId, 0, "{\"ok\":1}"}}));
    for (const char* expected : {"empty packet", "unknown message kind", "bad length", "unknown call",
                                 "clients send calls only", "above 16384"})
        EXPECT_TRUE(console.has(expected)) << expected << "\n" << console.text;

    // The host still serves its honest client.
    ASSERT_TRUE(honest.net->send(1, kReceive, "still here"));
    ASSERT_TRUE(pumpUntil([&] { return s.host.log->count(Event::Call) == 2; }, s.pumps()));
    EXPECT_EQ(s.host.log->calls().back().peer, honest.net->uniqueId());
}

// A client facing a host that breaks the protocol: only a well-formed welcome connects it.
TEST(EnetTransport, ClientDropsMalformedPacketsFromTheHost) {
    RawHost raw;
    const std::uint16_t port = openRawServer(raw);
    ASSERT_NE(port, 0);
    Peer client;
    ASSERT_EQ(client.net->createClient("127.0.0.1", port), NetError::Ok);
    ENetPeer* peer = nullptr;
    // The raw server needs the peer from its own connect event before it can send anything back.
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (const ENetEvent& e : raw.received)
                if (e.type == ENET_EVENT_TYPE_CONNECT) peer = e.peer;
            return peer != nullptr;
        },
        {raw.pump(), pumpOf(*client.net)}));

    // The order matters. The first three come before a valid welcome and must not connect the
    // client; those after it must change neither its id nor its list of peers. The valid call at
    // the end marks that all of them were handled.
    const std::vector<std::vector<std::uint8_t>> packets = {
        callBytes(0, "before welcome"),
        noticeBytes(1, 5),            // welcome with an id out of range
        noticeBytes(1, 0x80000000u),  // likewise, above 2^31 - 1
        noticeBytes(1, 100000),
        noticeBytes(1, 100001),  // second welcome
        noticeBytes(2, 100000),  // join notice for ourselves
        noticeBytes(3, 555555),  // leave notice for a peer never announced
        callBytes(7, "{}"),      // unknown call
        packedBytes(1, std::string(100, 'b')),  // packed, to a client that does not compress
        {},
        callBytes(1, "[1]"),
    };
    ConsoleCapture console;
    for (const auto& p : packets) sendRaw(peer, 0, p, ENET_PACKET_FLAG_RELIABLE);
    ASSERT_TRUE(pumpUntil([&] { return client.log->count(Event::Call) == 1; }, {raw.pump(), pumpOf(*client.net)}));
    // Of eleven packets just two raise events, the welcome with id 100000 and the last call. The
    // leave notice for an unknown peer raises none.
    EXPECT_EQ(client.log->events, (std::vector<Event>{{Event::ConnectedToServer}, {Event::Call, 1, 1, "[1]"}}));
    EXPECT_EQ(client.net->uniqueId(), 100000);
    for (const char* expected : {"before the welcome", "peer id out of range", "second welcome", "join notice",
                                 "leave notice", "unknown call", "compression is off", "empty packet"})
        EXPECT_TRUE(console.has(expected)) << expected << "\n" << console.text;
}

// ENet already counts the link as connected here, but to the user a client is connected only from
// the welcome on.
TEST(EnetTransport, HostLeavingBeforeTheWelcomeIsAFailedConnection) {
    RawHost raw;
    const std::uint16_t port = openRawServer(raw);
    Peer client;
    ASSERT_EQ(client.net->createClient("127.0.0.1", port), NetError::Ok);
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (ENetEvent& e : raw.received)
                if (e.type == ENET_EVENT_TYPE_CONNECT) {
                    // Drops the peer at once. The loop returns directly afterwards, so this runs a
                    // single time.
                    enet_peer_disconnect_now(e.peer, 0);
                    return true;
                }
            return false;
        },
        {raw.pump(), pumpOf(*client.net)}));
    ASSERT_TRUE(pumpUntil([&] { return !client.log->events.empty(); }, {raw.pump(), pumpOf(*client.net)}));
    // The failure is reported as a failed connection and not also as a lost server, since
    // connected was never raised.
    EXPECT_EQ(client.log->events, (std::vector<Event>{{Event::ConnectionFailed}}));
    EXPECT_FALSE(client.net->isOpen());
}

// Ten calls are on their way when the first one closes the host; the remaining nine must vanish
// and not be raised from a closed transport.
TEST(EnetTransport, CloseFromInsideAHandlerStopsEveryEvent) {
    Session s;
    Peer& a = s.connect();
    Peer& b = s.connect();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(a.net->send(1, kReceive, std::to_string(i)));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(b.net->send(1, kReceive, std::to_string(i)));
    int calls = 0;
    // Added beside the recorder's own handler. close() runs while poll() is still handing out
    // events, so poll() has to stop after this handler returns.
    s.host.net->callReceived().connect(nullptr, [&](int, int, std::string_view) {
        ++calls;
        s.host.net->close();
    });
    // Closing drops both clients, but the host must not report that as peers leaving.
    s.host.net->peerDisconnected().connect(nullptr, [&](int) { ADD_FAILURE() << "event after close"; });
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }, s.pumps()));
    EXPECT_FALSE(s.host.net->isOpen());
    // Both clients learn at once that the host went away.
    ASSERT_TRUE(pumpUntil(
        [&] { return a.log->count(Event::ServerDisconnected) == 1 && b.log->count(Event::ServerDisconnected) == 1; },
        s.pumps(), 2000ms));
    // Gives calls that are still queued time to show up wrongly before the count is checked.
    pumpFor(50ms, s.pumps());
    EXPECT_EQ(calls, 1);
}

// After a handler returns, poll() may find its transport gone or opened anew, and must not go on
// with the old connection's events.
TEST(EnetTransport, HandlerMayDestroyOrReopenItsTransport) {
    Session s;
    Peer& a = s.connect();
    // A client replaces its transport from inside a call handler, as a join's first step does.
    ASSERT_TRUE(s.host.net->send(a.net->uniqueId(), kReceive, "server_info"));
    // Already queued behind the first call when the handler runs, so it would reach the handler if
    // the old connection lived on.
    ASSERT_TRUE(s.host.net->send(a.net->uniqueId(), kReceive, "never seen"));
    int seen = 0;
    a.net->callReceived().connect(nullptr, [&](int, int, std::string_view) {
        ++seen;
        // Destroys the transport that is raising this very call. The Peer stays where it is, so a
        // still names the new transport and log.
        a.net = std::make_unique<EnetTransport>(kCalls);
        a.log = std::make_unique<Recorder>();
        a.log->attach(*a.net);
        EXPECT_EQ(a.net->createClient("127.0.0.1", s.port), NetError::Ok);
    });
    // The log was replaced too, so the connected event counted here belongs to the new connection.
    ASSERT_TRUE(pumpUntil([&] { return seen == 1 && a.log->count(Event::ConnectedToServer) == 1; }, s.pumps()));
    pumpFor(20ms, s.pumps());
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(a.log->calls().empty()) << "the old connection's second call died with it";

    // A host closes and reopens in one handler; the old connection's events stop there.
    Peer& b = s.connect();
    int reopened = 0;
    s.host.net->callReceived().connect(nullptr, [&](int, int, std::string_view) {
        ++reopened;
        // close() gives the port back at once, so the same transport can open it again on the next
        // line.
        s.host.net->close();
        EXPECT_EQ(s.host.net->createServer(s.port, EnetTransport::kMaxClients, "127.0.0.1"), NetError::Ok);
    });
    ASSERT_TRUE(b.net->send(1, kReceive, "1"));
    ASSERT_TRUE(b.net->send(1, kReceive, "2"));
    // b belonged to the connection that was closed, so it loses its server even though the host is
    // open again.
    ASSERT_TRUE(pumpUntil([&] { return b.log->count(Event::ServerDisconnected) == 1; }, s.pumps()));
    // The second call belonged to the closed connection and must not reach the handler through the
    // reopened one.
    EXPECT_EQ(reopened, 1);
    EXPECT_TRUE(s.host.net->isOpen());
}

TEST(EnetTransport, FreshTransportReopensOnTheSamePort) {
    Session s;
    s.connect();
    EnetTransport rival(kCalls);
    {
        ConsoleCapture console;
        // The port is taken, which is an error of its own, different from opening a transport that
        // is already open.
        EXPECT_EQ(rival.createServer(s.port, EnetTransport::kMaxClients, "127.0.0.1"), NetError::CreateFailed);
        EXPECT_TRUE(console.has("cannot open a server on port")) << console.text;
    }
    EXPECT_EQ(s.host.net->createServer(s.port), NetError::AlreadyOpen);

    s.host.net->close();
    s.host.net->close();  // harmless twice
    // Swaps in a new transport and a new log, so nothing is carried over from the old host.
    s.host = Peer();
    ASSERT_EQ(s.host.net->createServer(s.port, EnetTransport::kMaxClients, "127.0.0.1"), NetError::Ok);
    Peer& again = s.connect();
    EXPECT_EQ(again.net->status(), NetStatus::Connected);
    // Polled along while the new client connected. It saw the old host go exactly once and did not
    // join the new one.
    EXPECT_EQ(s.clients.front()->log->count(Event::ServerDisconnected), 1);
}

// The host asks before it welcomes a connection: a refused one is never announced and learns the reason, as does
// a welcomed client that the host later sends away.
TEST(EnetTransport, ARefusedOrDroppedClientLearnsTheHostsReason) {
    Session s;
    std::vector<std::pair<int, std::string>> asked;
    // What the admission handler returns: 0 lets the client in, any other value refuses it and is
    // passed on as the reason.
    std::uint32_t verdict = 7;
    s.host.net->setAdmission([&](int peer, std::string_view address) {
        asked.emplace_back(peer, std::string(address));
        return verdict;
    });
    // Set up by hand because connect() expects the connection to succeed.
    Peer& refused = *s.clients.emplace_back(std::make_unique<Peer>());
    ASSERT_EQ(refused.net->createClient("127.0.0.1", s.port), NetError::Ok);
    // A refused client was never welcomed, so it sees a failed connection and not a lost server.
    ASSERT_TRUE(pumpUntil([&] { return refused.log->count(Event::ConnectionFailed) == 1; }, s.pumps()));
    EXPECT_EQ(refused.net->disconnectReason(), 7u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].second, "127.0.0.1");
    EXPECT_EQ(s.host.log->count(Event::PeerConnected), 0) << "never announced";
    EXPECT_EQ(s.host.log->count(Event::PeerDisconnected), 0);
    EXPECT_TRUE(s.host.net->peerIds().empty());

    verdict = 0;
    Peer& admitted = s.connect();
    const int id = admitted.net->uniqueId();
    // The id is assigned before the question is asked, so a handler can keep notes under the id
    // the client will have.
    EXPECT_EQ(asked.back().first, id) << "asked with the id it then gets";
    EXPECT_EQ(s.host.net->peerIds(), std::vector<int>{id});
    // The second argument travels to the client as the reason, by the same way as a refusal.
    ASSERT_TRUE(s.host.net->disconnectPeer(id, 9));
    ASSERT_TRUE(pumpUntil([&] { return admitted.log->count(Event::ServerDisconnected) == 1; }, s.pumps()));
    EXPECT_EQ(admitted.net->disconnectReason(), 9u);
    // A fresh connection starts with no reason.
    ASSERT_EQ(admitted.net->createClient("127.0.0.1", s.port), NetError::Ok);
    // Checked before any poll, so createClient itself must have cleared the 9.
    EXPECT_EQ(admitted.net->disconnectReason(), 0u);
}

// A client may send from a chosen local address; the host sees that address.
TEST(EnetTransport, AClientSendsFromTheLocalAddressItBindsTo) {
    Session s;
    Peer& c = *s.clients.emplace_back(std::make_unique<Peer>());
    ASSERT_EQ(c.net->createClient("127.0.0.1", s.port, "127.0.0.7"), NetError::Ok);
    ASSERT_TRUE(pumpUntil([&] { return c.log->count(Event::ConnectedToServer) == 1; }, s.pumps()));
    EXPECT_EQ(s.host.net->peerAddress(c.net->uniqueId()), "127.0.0.7");
}

// Bad arguments are told apart from a name that does not resolve, and each failure leaves the
// transport closed and usable for the next attempt.
TEST(EnetTransport, OpenArgumentsAreChecked) {
    EnetTransport net(kCalls);
    ConsoleCapture console;
    EXPECT_EQ(net.createServer(0, 0), NetError::BadArgument);
    EXPECT_EQ(net.createServer(0, EnetTransport::kMaxPeers + 1), NetError::BadArgument);
    EXPECT_EQ(net.createServer(0, 4, "not an address"), NetError::BadArgument);
    // Port 0 means any free port for a server but is no target for a client.
    EXPECT_EQ(net.createClient("127.0.0.1", 0), NetError::BadArgument);
    EXPECT_EQ(net.createClient("", 5000), NetError::BadArgument);
    EXPECT_EQ(net.createClient("127.0.0.1", 5000, "not an address"), NetError::BadArgument);
    EXPECT_EQ(net.createClient("no such host.invalid", 5000), NetError::ResolveFailed);
    EXPECT_TRUE(console.has("cannot resolve")) << console.text;
    EXPECT_FALSE(net.isOpen());
    EXPECT_EQ(net.status(), NetStatus::Disconnected);
}

TEST(EnetTransport, CompressionOnBothEnds) {
    Session s(true);
    Peer& c = s.connect();
    std::string record;
    // Each entry is 17 characters, so the record has 68000, and it repeats enough to pack well.
    for (int i = 0; i < 4000; ++i) record += "{\"a\":\"pm\",\"i\":" + std::to_string(i % 10) + "},";
    ASSERT_TRUE(s.host.net->send(c.net->uniqueId(), kFlush, record));
    // Cut to 16000 characters because a client's call must stay below 16384.
    ASSERT_TRUE(c.net->send(1, kReceive, record.substr(0, 16000)));
    ASSERT_TRUE(
        pumpUntil([&] { return c.log->count(Event::Call) == 1 && s.host.log->count(Event::Call) == 1; }, s.pumps()));
    EXPECT_EQ(c.log->calls().front().text, record);
    EXPECT_EQ(s.host.log->calls().front().text, record.substr(0, 16000));

    // On the wire a call to every peer is one packed call, much smaller; a short one goes plain.
    RawHost raw;
    openRawClient(raw, s.port);
    // Its welcome and the notice of the other client come first.
    ASSERT_TRUE(pumpUntil([&] { return raw.count(ENET_EVENT_TYPE_RECEIVE) == 2; }, {raw.pump(), pumpOf(*s.host.net)}));
    ASSERT_TRUE(s.host.net->send(EnetTransport::kAllPeers, kFlush, record));
    ASSERT_TRUE(s.host.net->send(EnetTransport::kAllPeers, kFlush, "[]"));
    // Four packets for the raw client are welcome, notice and the two calls; c has three calls
    // because it already received the record once.
    ASSERT_TRUE(pumpUntil([&] { return raw.count(ENET_EVENT_TYPE_RECEIVE) == 4 && c.log->count(Event::Call) == 3; },
                          {raw.pump(), pumpOf(*s.host.net), pumpOf(*c.net)}));
    std::vector<const ENetPacket*> got;
    for (const ENetEvent& e : raw.received)
        if (e.type == ENET_EVENT_TYPE_RECEIVE) got.push_back(e.packet);
    // Entries 0 and 1 are the welcome and the notice.
    const ENetPacket* packed = got[2];
    // Less than 6800 bytes for 68000 characters shows that the call was really packed.
    EXPECT_LT(packed->dataLength, record.size() / 10) << packed->dataLength << " of " << record.size();
    wire::Message m;
    ASSERT_EQ(wire::decode({packed->data, packed->dataLength}, kCalls.size(), m), wire::DecodeError::None);
    EXPECT_EQ(m.kind, wire::Kind::PackedCall);
    std::vector<std::uint8_t> buffer;
    // The record's exact length is given as the limit, so the text just fits.
    ASSERT_EQ(wire::unpack(m, buffer, record.size()), wire::DecodeError::None);
    // Compared inside EXPECT_TRUE so that a failure does not print both long texts.
    EXPECT_TRUE(m.text == record);
    EXPECT_TRUE(c.log->calls()[1].text == record);
    const ENetPacket* plain = got[3];
    // Equal to the bytes of a plain call, so a short text is not packed even with compression on.
    EXPECT_EQ(std::vector<std::uint8_t>(plain->data, plain->data + plain->dataLength), callBytes(kFlush, "[]"));

    s.host.net->setCompression(false);
    EXPECT_FALSE(s.host.net->compression());
}

// A packed call is taken only by a transport that compresses, and only when its block is exactly its text;
// plain calls pass either way.
TEST(EnetTransport, PackedCallsThatDoNotUnpackOrAreNotExpectedAreDropped) {
    const std::string text(300, 'a');
    std::vector<std::uint8_t> bad = packedBytes(kReceive, text);
    // Byte 2 follows kind and index and is the lowest byte of the size: 300 is 1 * 256 + 44, and
    // 45 in its place claims 301.
    bad[2] += 1;  // the text size, one more than the block gives
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        ConsoleCapture console;
        Session s(compress);
        RawHost raw;
        openRawClient(raw, s.port);
        ASSERT_TRUE(
            pumpUntil([&] { return raw.count(ENET_EVENT_TYPE_RECEIVE) >= 1; }, {raw.pump(), pumpOf(*s.host.net)}));
        for (const auto& bytes : {bad, packedBytes(kReceive, text), callBytes(kReceive, "{\"ok\":1}")})
            sendRaw(raw.peer, 0, bytes, ENET_PACKET_FLAG_RELIABLE);
        // The marker is the 8 character text, sent last; the packed text has 300, so the wait
        // cannot end early on it.
        ASSERT_TRUE(pumpUntil([&] { return !s.host.log->calls().empty() && s.host.log->calls().back().text.size() == 8; },
                              {raw.pump(), pumpOf(*s.host.net)}));
        std::vector<std::string> texts;
        for (const Event& e : s.host.log->calls()) texts.push_back(e.text);
        if (compress) {
            // With compression on, the sound packed call passes and only the one with the wrong
            // size is dropped.
            EXPECT_EQ(texts, (std::vector<std::string>{text, "{\"ok\":1}"}));
            EXPECT_TRUE(console.has("packed text that does not unpack")) << console.text;
        } else {
            EXPECT_EQ(texts, (std::vector<std::string>{"{\"ok\":1}"}));
            // The raw client is the first to join and therefore has id 100000.
            EXPECT_TRUE(console.has("packed call from peer 100000: compression is off")) << console.text;
        }
    }
}

// An id that was used is not given out again, so a late message about a departed peer cannot be
// taken for a newcomer.
TEST(EnetTransport, IdsAreHandedOutInOrderAndNeverTwice) {
    Session s;
    Peer& a = s.connect();
    Peer& b = s.connect();
    EXPECT_EQ(a.net->uniqueId(), 100000);
    EXPECT_EQ(b.net->uniqueId(), 100001);
    a.net->close();
    // Waits until the host has let the peer go; only then could its id have been handed out again.
    ASSERT_TRUE(pumpUntil([&] { return s.host.log->has(Event::PeerDisconnected, 100000); }, s.pumps()));
    EXPECT_EQ(s.connect().net->uniqueId(), 100002);
}

}  // namespace
}  // namespace rk::test
