// Online matches on the real objects: a host and clients over ENet on 127.0.0.1, each with its own tree and level
// scene from the shipped level files, and the web-service double for logins and listings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/node2d.h"
#include "engine/input/input_service.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/io/json.h"
#include "engine/physics/area_2d.h"
#include "game/enemies/airstrike.h"
#include "game/enemies/enemy.h"
#include "game/level/map_panel.h"
#include "game/loader/main_game_loader.h"
#include "game/net/lobby.h"
#include "game/net/lobby_shell.h"
#include "game/net/server_high_scores.h"
#include "game/net/web_posts.h"
#include "game/story/level_story.h"
#include "game/world/team_flag.h"
#include "game/world/vehicle_prop.h"
#include "net_fixture.h"
#include "web_match.h"
#include "web_test_util.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using testing::WebMatch;
using testing::feedShows;
using testing::shownMessage;

// The level's start points 1 to 4 as its files set them.
std::vector<rk::Vec2> startPoints(Network& net) {
    std::vector<rk::Vec2> out;
    for (int k = 1; k <= 4; ++k) out.push_back(net.startPoint(k));
    return out;
}

// Client `from` reports hits on `target` (a host object id or "Player_<peer>") until `done` holds.
bool hitUntil(Match& match, Machine& from, const NetJson& target, const std::function<bool()>& done) {
    for (int k = 0; k < 40 && !done(); ++k) {
        from.net().client_send_request({{"ac", "g_s"}, {"i", target}, {"bw", "explode"}, {"u", 1}, {"x", 0}, {"y", 0}});
        match.stepFor(0.1);
    }
    return done();
}

// A live enemy of the host's level that its loader registered.
rk::NodeRef<Enemy> aLevelEnemy(Machine& host) {
    for (const RegistryEntry& e : host.level()->registry.entries()) {
        auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        if (u && e.enemyType > 0 && u->deathStatus == 0 && u->isAppearing == 0) return rk::NodeRef<Enemy>(u);
    }
    return {};
}

// A dedicated server on level 1 from its shipped files and three clients, ALICE, BOB and CAROL, over ENet: they
// join and see each other, ALICE scores (a kill of an enemy in co-op, of BOB in the rival modes, a flag capture in capture
// the flag), the score reaches every client, the clock runs out and every client shows the results with ALICE's score.
TEST(OnlineMatch, EveryModePlaysFromTheJoinToTheResults) {
    struct Case {
        int mode;
        const char* what;
        std::int64_t aliceScore;
    };
    for (const Case& c : {Case{0, "co-op", 3}, Case{1, "deathmatch", 100}, Case{2, "capture the flag", 300},
                          Case{3, "team deathmatch", 100}}) {
        SCOPED_TRACE(c.what);
        Match match(1, c.mode, {"TIME=30"});
        Network& host = match.host->net();
        Machine& a = match.joinAs("ALICE");
        Machine& b = match.joinAs("BOB");
        Machine& c3 = match.joinAs("CAROL");
        const std::int64_t idA = a.net().myNetworkID, idB = b.net().myNetworkID, idC = c3.net().myNetworkID;
        ASSERT_TRUE(match.stepUntil([&] {
            return a.avatarOf(idB) && a.avatarOf(idC) && b.avatarOf(idA) && b.avatarOf(idC) && c3.avatarOf(idA) &&
                   c3.avatarOf(idB);
        }, 5)) << "they see each other";
        EXPECT_EQ(rk::getText(match.recordOf(idA), "name"), "ALICE");
        EXPECT_EQ(rk::getText(match.recordOf(idB), "name"), "BOB");
        EXPECT_EQ(rk::getText(match.recordOf(idC), "name"), "CAROL");
        const std::int64_t teamA = rk::getInt(match.recordOf(idA), "team");
        const std::int64_t teamB = rk::getInt(match.recordOf(idB), "team");
        if (c.mode >= 2) {
            ASSERT_NE(teamA, teamB) << "the second player joins the emptier team";
        }

        if (c.mode == 0) {
            // ALICE's blasts kill an enemy of the host; the kill is hers.
            rk::NodeRef<Enemy> foe = aLevelEnemy(*match.host);
            ASSERT_TRUE(foe.get());
            const auto foeId = static_cast<std::int64_t>(foe->instanceId());
            EXPECT_TRUE(hitUntil(match, a, foeId, [&] { return !foe.get() || foe->deathStatus != 0; }));
            EXPECT_EQ(rk::getInt(match.recordOf(idA), "statsTotalDead"), 1);
            EXPECT_EQ(rk::getInt(match.recordOf(idB), "statsTotalDead"), 0);
            EXPECT_EQ(rk::getInt(match.recordOf(idC), "statsTotalDead"), 0);
        } else if (c.mode == 2) {
            // ALICE carries BOB's team flag home.
            auto* flag = dynamic_cast<Trophy*>(match.host->onPortal("Trophy_" + std::to_string(teamB)));
            ASSERT_TRUE(flag);
            a.net().client_send_request({{"ac", "p_t"}, {"f", teamB}});
            ASSERT_TRUE(match.stepUntil([&] { return flag->carriedBy == idA; }, 2));
            a.net().client_send_request({{"ac", "f_p"}, {"i", teamB}});
            const auto t = static_cast<std::size_t>(teamA);
            ASSERT_TRUE(match.stepUntil([&] {
                return a.net().teamScore[t] == 1 && b.net().teamScore[t] == 1 && c3.net().teamScore[t] == 1;
            }, 2)) << "the capture reaches every client";
            EXPECT_EQ(rk::getInt(match.recordOf(idA), "statsCaptures"), 1);
            EXPECT_EQ(flag->carriedBy, 0);
        } else {
            // ALICE's blasts kill BOB: the kill line reaches every feed, and each side its message.
            RemoteAvatar* bob = match.host->avatarOf(idB);
            ASSERT_TRUE(bob);
            EXPECT_TRUE(hitUntil(match, a, "Player_" + std::to_string(idB), [&] { return bob->deathStatus == 1; }));
            EXPECT_EQ(rk::getInt(match.recordOf(idA), "statsOnlineKills"), 1);
            const std::string line = "ALICE\ndefeated\nBOB";
            EXPECT_TRUE(match.stepUntil([&] { return feedShows(a, line) && feedShows(b, line) && feedShows(c3, line); }, 2));
            EXPECT_TRUE(feedShows(*match.host, line)) << "the host's feed too";
            EXPECT_EQ(shownMessage(a), "You defeated BOB");
            EXPECT_TRUE(shownMessage(b).starts_with("Defeated by ALICE")) << shownMessage(b);
        }

        // The clock runs out: both clients pause behind the results, which list ALICE's score.
        ASSERT_GT(host.timeEnd, 5) << "the match is still on";
        ASSERT_TRUE(match.stepUntil([&] { return shownMessage(b) == "Five Seconds Remaining!"; }, 30))
            << "the warning shows on the clients";
        ASSERT_TRUE(match.stepUntil([&] { return host.gameComplete == 1; }, 7));
        const std::string entry = "ALICE (" + std::to_string(c.aliceScore) + ")";
        for (Machine* m : {&a, &b, &c3}) {
            ASSERT_TRUE(match.stepUntil([&] {
                auto* o = m->level() ? dynamic_cast<ServerHighScores*>(m->level()->serverHighScores.get()) : nullptr;
                return o && !o->icon()->visible() && m->net().gameComplete == 1;
            }, 3));
            auto* overlay = dynamic_cast<ServerHighScores*>(m->level()->serverHighScores.get());
            EXPECT_NE(overlay->stats()->text().find(entry), std::string::npos) << overlay->stats()->text();
            EXPECT_TRUE(m->tree.isPaused());
        }
        auto* own = dynamic_cast<ServerHighScores*>(match.host->level()->serverHighScores.get());
        ASSERT_TRUE(own) << "the host shows its own results";
        EXPECT_NE(own->stats()->text().find(entry), std::string::npos);
    }
}

// Co-op on level 1 from its shipped files with three clients: a unit of the host goes for the client standing next
// to it and its blows reach that client's player; a comrade that a client recruits follows that client's avatar,
// not the others'.
TEST(OnlineMatch, CoopTheHostsUnitsAttackAClientAndARecruitFollowsItsClient) {
    Match match(1, 0);
    Machine& a = match.join();
    Machine& b = match.join();
    match.join();
    const std::int64_t idA = a.net().myNetworkID, idB = b.net().myNetworkID;
    MainGame* g = match.host->level();

    // B walks up to an idle unit of the level, away from the start where the level's comrades stand.
    rk::NodeRef<Enemy> foe;
    const rk::Vec2 start = b.player()->position();
    for (const RegistryEntry& e : g->registry.entries()) {
        auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        if (u && e.enemyType > 0 && u->deathStatus == 0 && u->isAppearing == 0 && !u->theTarget.get() &&
            u->position().distanceTo(start) > 800) {
            foe = rk::NodeRef<Enemy>(u);
            break;
        }
    }
    ASSERT_TRUE(foe.get());
    const rk::NodeRef<RemoteAvatar> bOnHost(match.host->avatarOf(idB));
    ASSERT_TRUE(bOnHost.get());
    const rk::Vec2 there = foe->position() + rk::Vec2{60, 0};
    ASSERT_TRUE(match.place(b, there));
    ASSERT_TRUE(match.stepUntil([&] { return foe.get() && foe->theTarget.get() == bOnHost.get(); }, 12))
        << "the unit targets B's avatar";
    ASSERT_TRUE(match.stepUntil([&] { return rk::getReal(match.recordOf(idB), "health", 100) < 100; }, 8))
        << "its blows land on B's record";
    EXPECT_TRUE(match.stepUntil([&] { return b.player() && b.player()->health < 100; }, 2))
        << "and hurt B's own player on B's machine";
    EXPECT_EQ(rk::getReal(match.recordOf(idA), "health", 100), 100) << "A stands far from it";
    foe->queueFree();

    // A recruits a free comrade of the level, which then follows A's avatar.
    rk::NodeRef<Enemy> comrade;
    for (const RegistryEntry& e : g->registry.entries()) {
        auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        if (u && u->enemyType == -1 && u->team == 0 && u->deathStatus == 0 && !u->enemyNPCActivated &&
            u->isAppearing == 0) {
            comrade = rk::NodeRef<Enemy>(u);
            break;
        }
    }
    ASSERT_TRUE(comrade.get()) << "level 1 has comrades to recruit";
    const rk::NodeRef<RemoteAvatar> aOnHost(match.host->avatarOf(idA));
    ASSERT_TRUE(aOnHost.get());
    comrade->setPosition(aOnHost->position() + rk::Vec2{0, 260});
    a.net().client_send_request({{"ac", "c_t"}, {"i", comrade->instanceId()}});
    ASSERT_TRUE(match.stepUntil([&] { return comrade.get() && comrade->teamleader == idA; }, 2));
    EXPECT_EQ(comrade->team, rk::getInt(match.recordOf(idA), "team"));
    const double before = comrade->position().distanceTo(aOnHost->position());
    ASSERT_TRUE(match.stepUntil([&] {
        return comrade.get() && comrade->position().distanceTo(aOnHost->position()) < before - 100;
    }, 6)) << "it walks to A";
    // On A's machine its replica comes along too.
    const std::string name = std::to_string(comrade->instanceId());
    auto replicaNear = [&] {
        auto* r = dynamic_cast<rk::Node2D*>(a.onPortal(name));
        Player* me = a.player();
        return r && me && r->position().distanceTo(me->position()) < before - 100;
    };
    EXPECT_TRUE(match.stepUntil(replicaNear, 3)) << "A sees its comrade beside it";

    // Its death on the host is a comrade lost for A's record alone.
    for (int k = 0; k < 20 && comrade.get() && comrade->deathStatus == 0; ++k) {
        comrade->gotShot("explode", {}, attacker::kNoSource);
        match.frame();
    }
    ASSERT_TRUE(!comrade.get() || comrade->deathStatus != 0);
    EXPECT_EQ(rk::getInt(match.recordOf(idA), "statsComradesLost"), 1);
    EXPECT_EQ(rk::getInt(match.recordOf(idB), "statsComradesLost"), 0);
}

// On a dedicated server a route walker of the level stands while no client is near it and walks its route once
// a client comes up to it.
TEST(OnlineMatch, CoopARouteWalkerOnTheHostWalksOnlyNearAClient) {
    Match match(1, 0);
    Machine& a = match.join();
    MainGame* g = match.host->level();
    rk::NodeRef<Enemy> walker;
    for (const RegistryEntry& e : g->registry.entries()) {
        auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        if (u && u->deathStatus == 0 && u->movementMode == 3 && u->pathIndex == 3) walker = rk::NodeRef<Enemy>(u);
    }
    ASSERT_TRUE(walker.get()) << "level 1's walker on its fourth route";
    const rk::Vec2 from = walker->position();
    const rk::Vec2 client = Network::recordPosition(match.recordOf(a.net().myNetworkID));
    ASSERT_TRUE(std::fabs(client.x - from.x) > 800 || std::fabs(client.y - from.y) > 400) << "the client starts away";
    match.stepFor(2);
    EXPECT_EQ(walker->position(), from) << "no client near: it stands";

    ASSERT_TRUE(match.place(a, from + rk::Vec2{200, 0}));
    EXPECT_TRUE(match.stepUntil([&] { return walker.get() && walker->position().distanceTo(from) > 100; }, 4))
        << "the client beside it: it walks its route";
}

// On a dedicated server the police van that the story sends waits until a client comes near, then drives: the
// client's record is the only player it can measure.
TEST(OnlineMatch, CoopAPoliceVanOnADedicatedServerSetsOffForTheClientNearIt) {
    Match match(1, 0);
    Machine& a = match.join();
    LevelStory& story = LevelStory::of(*match.host->level());
    story.raisePoliceStatus();
    story._on_PigTimer_timeout();
    rk::NodeRef<Car> van(dynamic_cast<Car*>(story.spawnedCopCar.get()));
    ASSERT_TRUE(van.get()) << "the police sent a van";
    const rk::Vec2 from = van->position();
    ASSERT_TRUE(match.place(a, from + rk::Vec2{-3000, 0}));
    match.stepFor(1);
    ASSERT_TRUE(van.get());
    EXPECT_EQ(van->position(), from) << "no client near: it waits";
    ASSERT_TRUE(match.place(a, from + rk::Vec2{-450, 0}));
    EXPECT_TRUE(match.stepUntil([&] { return van.get() && van->position().distanceTo(from) > 50; }, 4))
        << "it drives off toward the client";
}

// Co-op on level 14 hosted by a playing host with two clients: at high alert the host's search light sweeps on
// every client, a client whose player stands in the light is locked on, and the host's strike comes down on every
// machine.
TEST(OnlineMatch, CoopTheAirstrikeSweepsOnTheClientsAndStrikesWhereAClientWasCaught) {
    Match match(Match::PlayingHost{14, 0});
    Machine& a = match.join();
    Machine& b = match.join();
    MainGame* g = match.host->level();
    auto* light = dynamic_cast<EnemySwoop*>(g->swoop.get());
    ASSERT_TRUE(light) << "level 14 has its search light";
    auto lightOf = [](Machine& m) { return m.level() ? dynamic_cast<EnemySwoop*>(m.level()->swoop.get()) : nullptr; };
    ASSERT_TRUE(lightOf(a) && lightOf(b));
    auto strikes = [](Machine& m) {
        int n = 0;
        for (std::size_t k = 0; m.portal() && k < m.portal()->childCount(); ++k) {
            n += dynamic_cast<BomberTarget*>(m.portal()->child(k)) != nullptr;
        }
        return n;
    };

    match.host->player()->highAlert = 3;
    light->startSwoop();
    EXPECT_EQ(match.host->player()->highAlert, 2);
    ASSERT_TRUE(match.stepUntil([&] { return lightOf(a)->lightShown() && lightOf(b)->lightShown(); }, 2))
        << "the sweep shows on both clients";

    // A's player steps into its light and is locked on; the host strikes there once.
    for (int k = 0; k < 3 * 60 && strikes(*match.host) == 0; ++k) {
        if (a.player() && lightOf(a)->lightShown()) a.player()->setPosition(lightOf(a)->scan()->position());
        match.frame();
    }
    ASSERT_EQ(strikes(*match.host), 1) << "the host's strike";
    EXPECT_EQ(light->alreadyLocked, 1);
    EXPECT_TRUE(match.stepUntil([&] { return strikes(a) == 1 && strikes(b) == 1; }, 2)) << "on both clients";
    EXPECT_EQ(lightOf(b)->alreadyLocked, 1);
}

TEST(OnlineMatch, TheHostsOwnPlayerStartsAtAStartPointInEveryTeamMode) {
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Match match(Match::PlayingHost{1, mode});
        Network& net = match.host->net();
        Player* me = match.host->player();
        ASSERT_TRUE(me);
        const std::vector<rk::Vec2> points = startPoints(net);
        for (const rk::Vec2& p : points) EXPECT_NE(p, rk::Vec2{}) << "level 1 sets start points 1 to 4";
        if (mode == 2) {
            EXPECT_EQ(me->position(), net.startPoint(me->team)) << "the team's own start point";
        } else {
            EXPECT_NE(std::find(points.begin(), points.end(), me->position()), points.end())
                << me->position().x << ", " << me->position().y;
        }
    }
}

TEST(OnlineMatch, CaptureTheFlagPutsTheHostsFlagsAndMarkersAtTheFlagPoints) {
    Match match(Match::PlayingHost{1, 2});
    Network& host = match.host->net();
    MainGame* g = match.host->level();
    // level1net.xml: FLAG1 to FLAG4.
    const rk::Vec2 expected[5] = {{}, {600, 600}, {7400, 600}, {600, 6380}, {7400, 6600}};
    for (int t = 1; t <= 4; ++t) {
        SCOPED_TRACE("team " + std::to_string(t));
        EXPECT_EQ(host.flagPoint(t), expected[t]);
        auto* flag = dynamic_cast<rk::Node2D*>(match.host->onPortal("Trophy_" + std::to_string(t)));
        ASSERT_TRUE(flag);
        EXPECT_EQ(flag->position(), expected[t]);
    }
    // Opened, the map's markers keep the flags' layout (their common centre cancels out).
    g->_on_Map_pressed(nullptr, "gamepad");
    match.stepFor(0.1);
    auto marker = [&](int t) {
        auto* m = dynamic_cast<rk::Node2D*>(g->getNodeOrNull("MapMenu/map/flag" + std::to_string(t)));
        return m ? m->position() : rk::Vec2{-1e9, -1e9};
    };
    for (int t = 2; t <= 4; ++t) {
        const rk::Vec2 want = mapMarkerPosition(1, expected[t]) - mapMarkerPosition(1, expected[1]);
        const rk::Vec2 got = marker(t) - marker(1);
        EXPECT_NEAR(got.x, want.x, 1e-6) << t;
        EXPECT_NEAR(got.y, want.y, 1e-6) << t;
    }

    // A joining client learns the same points from its host.
    Machine& c = match.join();
    ASSERT_TRUE(match.stepUntil([&] { return c.net().flagPoint(4) != rk::Vec2{}; }, 3));
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(c.net().flagPoint(t), expected[t]) << t;
}


TEST(OnlineMatch, AnAddressBannedByTheListingIsRefusedAtTheJoinEvenAfterItRegistered) {
    WebMatch w;
    ASSERT_TRUE(w.start({})) << w.web.error();
    test::LogCapture log;
    Match match(1, 1, {}, w.configure());
    Network& host = match.host->net();

    match.clients.push_back(Machine::atTitle(w.configure()));
    Machine& c = *match.clients.back();
    c.net().thePort = match.port;
    ASSERT_TRUE(c.net().start_client("127.0.0.1"));
    ASSERT_TRUE(match.stepUntil([&] { return c.net().connectionStatus == 1; }, 5)) << "registered";

    // While the client loads, the host's listing reply bans its address.
    w.web.setScript({{"banned", {"127.0.0.1:griefing"}}});
    WebPosts* posts = webPostsOf(*match.host->root);
    ASSERT_TRUE(posts);
    posts->update_server_listing();
    for (int k = 0; k < 600 && host.banned.empty(); ++k) {
        match.host->tree.frame(testing::kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(host.banned, std::vector<std::string>{"127.0.0.1"}) << "the network node's one list";

    // Its first connection, when still open, is dropped with the new list; otherwise its second connection is
    // refused. Either way it learns why and goes back to the title.
    EXPECT_TRUE(match.stepUntil([&] { return c.net().connectionType == 0; }, 5)) << "turned away";
    EXPECT_TRUE(host.totalPlayers.empty());
    EXPECT_FALSE(match.host->avatarOf(c.net().myNetworkID));
    EXPECT_TRUE(log.has("A BANNED IP ADDRESS ATTEMPTED TO CONNECT : 127.0.0.1") ||
                log.has("from 127.0.0.1: the address is banned"));
    EXPECT_TRUE(log.has("This address is banned from the server."));
}

TEST(OnlineMatch, ALobbyLoginsNameAndTokenReachTheHostsRecordAndTheFinalScoresWhenTheClockRunsOut) {
    WebMatch w;
    ASSERT_TRUE(w.start({{"accounts", {{"ann", {{"password", "pw1"}, {"token", "TOKEN-ANN"}}}}}})) << w.web.error();
    Match match(1, 1, {"TIME=40"}, w.configure());

    match.clients.push_back(Machine::atTitle(w.configure()));
    Machine& c = *match.clients.back();
    c.root->configUsername = "ann";
    c.root->configPassword = "pw1";
    ServerBrowser* lobby = openLobby(*c.root);
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(match.stepUntil([&] { return lobby->accountLabel().text() == "ACCOUNT"; }, 10)) << "logged in";
    EXPECT_EQ(c.net().realUsername, "ann");
    c.root->configUsername = "someone else";  // the saved handle may differ: the token is ann's

    c.net().thePort = match.port;
    ASSERT_TRUE(c.net().start_client("127.0.0.1"));
    ASSERT_TRUE(match.stepUntil([&] { return c.net().connectionStatus == 2 && c.player(); }, 15));
    Network& host = match.host->net();
    const int k = host.find_client_index(c.net().myNetworkID);
    ASSERT_GE(k, 0);
    const NetJson& record = host.totalPlayers.at(static_cast<std::size_t>(k));
    EXPECT_EQ(rk::getText(record, "name"), "ann");
    EXPECT_EQ(rk::getText(record, "token"), "TOKEN-ANN");

    // The clock runs out and the host posts the final scores.
    EXPECT_TRUE(test::requestsTo(w.web, "/scores/onlinehighscores.php").empty());
    std::vector<rk::Json> sent;
    ASSERT_TRUE(match.stepUntil([&] {
        sent = test::requestsTo(w.web, "/scores/onlinehighscores.php");
        return !sent.empty();
    }, 45));
    EXPECT_EQ(host.gameComplete, 1);
    const rk::Json* data = rk::member(sent.back(), "data");
    ASSERT_TRUE(data);
    const rk::Json* list = rk::member(*data, "data");
    ASSERT_TRUE(list && list->is_array() && list->size() == 1) << rk::dumpJson(*data);
    EXPECT_EQ(rk::getText((*list)[0], "token"), "TOKEN-ANN");
}

TEST(OnlineMatch, ADeadCarriersFlagDropsOnTheHostAndItsTeamCanReturnIt) {
    Match match(1, 2);
    Machine& a = match.join();
    Machine& b = match.join();
    Network& host = match.host->net();
    const std::int64_t idA = a.net().myNetworkID, idB = b.net().myNetworkID;
    auto& recA = host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(idA)));
    auto& recB = host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(idB)));
    const int teamB = static_cast<int>(rk::getInt(recB, "team"));
    int teamA = static_cast<int>(rk::getInt(recA, "team"));
    if (teamA == teamB) {
        teamA = teamB % 4 + 1;
        recA["team"] = teamA;
        host.avatar(idA)->team = teamA;
    }
    auto* flag = dynamic_cast<Trophy*>(match.host->onPortal("Trophy_" + std::to_string(teamB)));
    ASSERT_TRUE(flag) << "the level file's flag of team " << teamB;

    // A takes B's team flag, carries it a little and is killed on the host.
    Match::sendRaw(a, "receive", rk::dumpJson(NetJson{{"ac", "p_t"}, {"f", teamB}}));
    ASSERT_TRUE(match.stepUntil([&] { return flag->carriedBy == idA; }, 3));
    RemoteAvatar* carrier = host.avatar(idA);
    ASSERT_TRUE(carrier);
    carrier->setPosition(carrier->position() + rk::Vec2{120, 0});
    match.stepFor(0.2);
    for (int k = 0; k < 4 && carrier->deathStatus == 0; ++k) carrier->gotShot("explode", {}, attacker::kNoSource);
    ASSERT_EQ(carrier->deathStatus, 1);

    EXPECT_EQ(flag->carriedBy, 0) << "nobody carries it any more";
    ASSERT_TRUE(flag->picture());
    EXPECT_EQ(flag->picture()->animation(), "dead");
    const std::string dropped = std::string(Network::teamName[static_cast<std::size_t>(teamB)]) + " flag dropped!";
    EXPECT_TRUE(feedShows(*match.host, dropped)) << "the host's feed";
    EXPECT_EQ(shownMessage(*match.host), dropped);
    // B's machine shows it lying too.
    auto* flagOnB = dynamic_cast<Trophy*>(b.onPortal("Trophy_" + std::to_string(teamB)));
    ASSERT_TRUE(flagOnB);
    EXPECT_TRUE(match.stepUntil([&] {
        return flagOnB->carriedBy == 0 && flagOnB->picture() && flagOnB->picture()->animation() == "dead";
    }, 2)) << "the drop reaches the other client";

    // B's team returns its dropped flag home.
    Match::sendRaw(b, "receive", rk::dumpJson(NetJson{{"ac", "f_r"}, {"f", teamB}}));
    ASSERT_TRUE(match.stepUntil([&] { return flag->picture()->animation() == "stand"; }, 3));
    EXPECT_EQ(flag->position(), host.flagPoint(teamB));
}

// A playing host's own player killed by a client's blasts in a deathmatch: the kill is the client's, and the
// defeat shows in both feeds and on the client's screen.
TEST(OnlineMatch, APlayingHostKilledByAClientCreditsTheKillToTheClient) {
    Match match(Match::PlayingHost{1, 1});
    Machine& a = match.joinAs("ALICE");
    const std::int64_t idA = a.net().myNetworkID;
    Player* me = match.host->player();
    ASSERT_TRUE(me);
    const std::string hostName = rk::getText(match.recordOf(1), "name");
    ASSERT_FALSE(hostName.empty());
    EXPECT_TRUE(hitUntil(match, a, "Player_1", [&] { return me->isDead != 0; })) << "the host's player falls";
    EXPECT_EQ(rk::getInt(match.recordOf(idA), "statsOnlineKills"), 1);
    const std::string line = "ALICE\ndefeated\n" + hostName;
    EXPECT_TRUE(match.stepUntil([&] { return feedShows(a, line); }, 2)) << "the client's feed";
    EXPECT_TRUE(feedShows(*match.host, line)) << "the host's feed";
    EXPECT_EQ(shownMessage(a), "You defeated " + hostName);
}

TEST(OnlineMatch, TheHudScoresButtonOpensAndClosesTheInMatchScoreboard) {
    Match match(1, 1);
    Machine& c = match.join();
    MainGame* g = c.level();
    auto* button = dynamic_cast<rk::Control*>(g->getNodeOrNull("HUD/viewscores"));
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isVisibleInTree()) << "shown online";
    auto press = [&] {
        rk::InputService& input = rk::InputService::of(c.tree);
        const rk::Vec2 at = button->globalRect().center();
        input.injectMouseButton(rk::kMouseLeft, true, at);
        match.frame();
        input.injectMouseButton(rk::kMouseLeft, false, at);
        match.frame();
    };
    press();
    auto* board = dynamic_cast<ServerHighScores*>(g->serverHighScores.get());
    ASSERT_TRUE(board) << "the in-match scoreboard opened";
    // It asks the host for the results and shows them.
    EXPECT_TRUE(match.stepUntil([&] { return board->stats()->text().starts_with("TOP SCORES"); }, 3))
        << board->stats()->text();
    press();
    match.frame();
    EXPECT_FALSE(g->serverHighScores.get()) << "a second press closes it";
}

}  // namespace
}  // namespace game
