// Who gets into a dedicated host over ENet on 127.0.0.1: players behind one address join together, a
// registration serves only the client it was given to, banned addresses and accounts are turned away with the
// reason, and a client that is turned away is told why.
#include <chrono>
#include <cstdio>

#include "engine/io/json.h"
#include "game/net/lobby.h"
#include "game/net/lobby_shell.h"
#include "game/net/web_posts.h"
#include "net_fixture.h"
#include "web_match.h"
#include "web_test_util.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using testing::WebMatch;

// Steps the host alone (the clients wait, as a loading machine would) and polls `polled`.
template <class Each>
void hostFor(Match& match, double seconds, Each&& polled) {
    for (double t = 0; t < seconds; t += testing::kFrame) {
        match.host->tree.frame(testing::kFrame);
        polled();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A transport from a chosen local address that speaks the calls directly, and the "receive" calls it is sent.
struct Speaker {
    rk::EnetTransport net{Network::kCalls};
    std::vector<NetJson> replies;
    bool up = false;

    Speaker(int port, const char* from) {
        net.setCompression(true);
        net.connectedToServer().connect(nullptr, [this] { up = true; });
        net.callReceived().connect(nullptr, [this](int, int call, std::string_view text) {
            if (call != Network::kReceive) return;
            if (auto m = rk::parseJson(text)) replies.push_back(*m);
        });
        EXPECT_EQ(net.createClient("127.0.0.1", static_cast<std::uint16_t>(port), from), rk::NetError::Ok);
    }
    void say(const NetJson& m) { net.send(rk::EnetTransport::kHostId, "receive", rk::dumpJson(m)); }
    const NetJson* reply(std::string_view ac) const {
        for (const NetJson& r : replies) {
            if (rk::getText(r, "ac") == ac) return &r;
        }
        return nullptr;
    }
};

// A real client whose join stops after its registration, as if its level took long to load.
Machine& registeredAndWaiting(Match& match) {
    match.clients.push_back(Machine::atTitle({}, 40));
    Machine& c = *match.clients.back();
    c.net().thePort = match.port;
    EXPECT_TRUE(c.net().start_client("127.0.0.1"));
    EXPECT_TRUE(match.stepUntil([&] { return c.net().connectionStatus == 1; }, 5)) << "it registered";
    hostFor(match, 0.2, [] {});
    return c;
}

bool joined(Match& match, Machine& c) {
    return c.net().connectionStatus == 2 && c.player() && match.host->net().find_client_index(c.net().myNetworkID) >= 0;
}

TEST(JoinAdmission, SixteenPlayersBehindOneAddressJoinAtOnceAndASeventeenthIsToldTheServerIsFull) {
    Match match;
    constexpr int kPlayers = rk::EnetTransport::kMaxClients;
    for (int k = 0; k < kPlayers; ++k) {
        match.clients.push_back(Machine::atTitle({}, 100 + static_cast<std::uint64_t>(k)));
        match.clients.back()->net().thePort = match.port;
    }
    const auto began = std::chrono::steady_clock::now();
    for (auto& c : match.clients) ASSERT_TRUE(c->net().start_client("127.0.0.1"));
    int frames = 0;
    const bool all = match.stepUntil([&] {
        ++frames;
        for (auto& c : match.clients) {
            if (!joined(match, *c)) return false;
        }
        return true;
    }, 30);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    int in = 0;
    for (auto& c : match.clients) in += joined(match, *c) ? 1 : 0;
    std::printf("16 clients from 127.0.0.1: %d joined in %.2f s (%d frames)\n", in, seconds, frames);
    EXPECT_TRUE(all);
    EXPECT_EQ(in, kPlayers);
    EXPECT_EQ(match.host->net().totalPlayers.size(), static_cast<std::size_t>(kPlayers));

    // The match is full: one more is turned away at its first connection and learns why.
    test::LogCapture log;
    match.clients.push_back(Machine::atTitle({}, 99));
    Machine& late = *match.clients.back();
    late.net().thePort = match.port;
    ASSERT_TRUE(late.net().start_client("127.0.0.1"));
    EXPECT_TRUE(match.stepUntil([&] { return late.net().connectionType == 0; }, 5));
    EXPECT_EQ(late.net().connectionStatus, 0) << "it never registered";
    EXPECT_TRUE(log.has("The host turned the join away: The server is full."));
    EXPECT_TRUE(log.has(": the server is full"));
    EXPECT_EQ(match.host->net().totalPlayers.size(), static_cast<std::size_t>(kPlayers));
}

TEST(JoinAdmission, AnotherClientAtTheSameAddressCannotRedeemARegistration) {
    Match match;
    Network& host = match.host->net();
    Machine& honest = registeredAndWaiting(match);

    // A second connection from the same address claims to be ready, with a made-up token and with none.
    Speaker thief(match.port, "127.0.0.1");
    hostFor(match, 0.3, [&] { thief.net.poll(); });
    ASSERT_TRUE(thief.up);
    test::LogCapture log;
    thief.say({{"ac", "client_ready"}, {"name", "thief"}, {"rg", "00112233445566778899aabbccddeeff"}});
    thief.say({{"ac", "client_ready"}, {"name", "thief"}});
    hostFor(match, 0.3, [&] { thief.net.poll(); });
    EXPECT_EQ(host.find_client_index(thief.net.uniqueId()), -1) << "no record for the thief";
    EXPECT_EQ(thief.reply("server_assign_team"), nullptr);
    EXPECT_TRUE(log.has("no registration from 127.0.0.1 with its token"));

    // The owner's level is loaded: its own token still lets it in.
    EXPECT_TRUE(match.stepUntil([&] { return joined(match, honest); }, 10));
    EXPECT_EQ(host.totalPlayers.size(), 1u);
}

TEST(JoinAdmission, RegistrationsFromACrowdOfOtherAddressesLeaveAnHonestOneInTheList) {
    Match match;
    Machine& honest = registeredAndWaiting(match);

    // 44 other addresses register three times each: more than the shared list holds.
    constexpr int kAddresses = 44, kEach = 3;
    int registered = 0;
    for (int first = 0; first < kAddresses; first += 4) {
        std::vector<std::unique_ptr<Speaker>> round;
        for (int a = first; a < std::min(first + 4, kAddresses); ++a) {
            const std::string from = "127.0.0." + std::to_string(10 + a);
            for (int k = 0; k < kEach; ++k) round.push_back(std::make_unique<Speaker>(match.port, from.c_str()));
        }
        auto pollAll = [&] {
            for (auto& s : round) s->net.poll();
        };
        for (int f = 0; f < 120; ++f) {
            hostFor(match, testing::kFrame, pollAll);
            if (std::all_of(round.begin(), round.end(), [](auto& s) { return s->up; })) break;
        }
        for (auto& s : round) s->say({{"ac", "register"}, {"name", "crowd"}});
        for (int f = 0; f < 120; ++f) {
            hostFor(match, testing::kFrame, pollAll);
            if (std::all_of(round.begin(), round.end(), [](auto& s) { return s->reply("server_info"); })) break;
        }
        for (auto& s : round) registered += s->reply("server_info") ? 1 : 0;
    }
    ASSERT_EQ(registered, kAddresses * kEach);
    ASSERT_GT(registered, 128) << "the shared list holds 128";

    EXPECT_TRUE(match.stepUntil([&] { return joined(match, honest); }, 10)) << "the honest registration was kept";
}


TEST(JoinAdmission, ABannedAddressIsRefusedAtItsFirstConnectionAndTheLobbyShowsWhy) {
    WebMatch w;
    const rk::Json one = {{"name", "Pub"}, {"level", "1"}, {"type", "0"}, {"players", "0"}, {"url", "127.0.0.9:50109"}};
    ASSERT_TRUE(w.start({{"servers", {one}}, {"banned", {"127.0.0.1:griefing"}}})) << w.web.error();
    Match match(1, 0, {}, w.configure());
    // The host's own listing brings the ban.
    ASSERT_TRUE(match.stepUntil([&] { return !match.host->net().banned.empty(); }, 10));
    match.clients.push_back(Machine::atTitle(w.configure()));
    Machine& c = *match.clients.back();
    const rk::NodeRef<ServerBrowser> lobby(openLobby(*c.root));
    ASSERT_TRUE(lobby);
    // The lobby's own list answers first, so that its text does not cover the join's.
    ASSERT_TRUE(match.stepUntil([&] { return !lobby->stats().text().empty() && !lobby->icon().visible(); }, 10));

    test::LogCapture log;
    c.net().thePort = match.port;
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.net().start_client("127.0.0.1"));
    EXPECT_TRUE(match.stepUntil([&] { return c.net().connectionType == 0; }, 5));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("banned address refused after %.3f s\n", seconds);
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(c.net().connectionStatus, 0) << "it was never welcomed, so it never registered";
    EXPECT_TRUE(log.has("****** A BANNED IP ADDRESS ATTEMPTED TO CONNECT : 127.0.0.1"));
    EXPECT_FALSE(log.has("SERVER RECEIVED INCOMING CONNECTION")) << "no slot was given";
    ASSERT_TRUE(lobby) << "the lobby stays";
    EXPECT_EQ(c.root->servers.get(), lobby.get());
    EXPECT_EQ(lobby->icon().animation(), "error");
    EXPECT_NE(lobby->stats().text().find("Error joining server. This address is banned from the server."),
              std::string::npos)
        << lobby->stats().text();
}

// The host's listing reply bans an address, or the account of a logged-in player, while players are in: those
// it names are dropped with the reason, the others play on.
TEST(JoinAdmission, ARefreshedBanDropsThePlayersItNamesWithTheReason) {
    struct Case {
        const char* banned;
        bool annDropped, otherDropped;
    };
    for (const Case& k : {Case{"ann:cheating", true, false}, Case{"127.0.0.1:griefing", true, true}}) {
        SCOPED_TRACE(k.banned);
        WebMatch w;
        ASSERT_TRUE(w.start({})) << w.web.error();
        Match match(1, 0, {}, w.configure());
        Network& host = match.host->net();
        match.clients.push_back(Machine::atTitle(w.configure(), 20));
        Machine& ann = *match.clients.back();
        ann.net().realUsername = "ann";
        ann.net().realToken = "TOKEN-ANN";
        ann.net().thePort = match.port;
        ASSERT_TRUE(ann.net().start_client("127.0.0.1"));
        ASSERT_TRUE(match.stepUntil([&] { return joined(match, ann); }, 15));
        Machine& other = match.join();
        const std::int64_t annId = ann.net().myNetworkID, otherId = other.net().myNetworkID;
        ASSERT_EQ(host.totalPlayers.size(), 2u);

        test::LogCapture log;
        w.web.setScript({{"banned", {k.banned}}});
        WebPosts* posts = webPostsOf(*match.host->root);
        ASSERT_TRUE(posts);
        posts->update_server_listing();
        ASSERT_TRUE(match.stepUntil([&] { return !host.banned.empty(); }, 10));
        match.stepFor(1);

        EXPECT_EQ(host.find_client_index(annId) < 0, k.annDropped);
        EXPECT_EQ(host.find_client_index(otherId) < 0, k.otherDropped);
        EXPECT_EQ(ann.tree.isPaused(), k.annDropped) << "the lost-host panel";
        EXPECT_EQ(other.tree.isPaused(), k.otherDropped);
        EXPECT_TRUE(log.has("Dropped Player_" + std::to_string(annId) + " (ann) from 127.0.0.1: the " +
                            (k.otherDropped ? "address" : "account") + " is banned"));
        EXPECT_TRUE(log.has("The host ended the connection: This address is banned from the server."));
        EXPECT_EQ(log.has("Dropped Player_" + std::to_string(otherId)), k.otherDropped);
    }
}

}  // namespace
}  // namespace game
