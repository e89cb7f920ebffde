// Player records on the host: the defaults, healing caps, item effects on record and avatar, team balancing and the
// results table.
#include "engine/io/json.h"
#include "engine/ui/label.h"
#include "game/net/net_read.h"
#include "game/net/server_high_scores.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// Builds a record from a name, an id and a team, and add_defaults fills in the rest without
// replacing the given team. The name is always "p" plus the id, which the results tests later
// match in the printed text.
NetJson record(std::int64_t id, int team) {
    NetJson r = {{"name", "p" + std::to_string(id)}, {"id", id}, {"team", team}};
    Network::add_defaults(r);
    return r;
}

// A remembered slot is only a hint: records of another key order, shorter ones, ones that lack the member and
// values that are not objects all read right.
TEST(Records, RememberedSlotsReadRecordsOfEveryShape) {
    // One key serves the whole test, so the slot it remembers from one record is tried on the
    // next, differently shaped one.
    const netread::RecordKey team{"team"};
    NetJson full = record(1, 3);
    NetJson reordered = {{"team", 4}, {"id", 2}};
    NetJson bare = {{"id", 3}};
    const NetJson notObject = NetJson::array({1, 2});
    EXPECT_EQ(team.intIn(full), 3);
    EXPECT_EQ(team.intIn(reordered), 4);
    // Going back to the first shape makes the slot remembered from `reordered` wrong in its turn.
    EXPECT_EQ(team.intIn(full), 3);
    EXPECT_EQ(team.intIn(bare, -1), -1);
    EXPECT_EQ(team.in(notObject), nullptr);
    EXPECT_EQ(team.intIn(NetJson{{"team", 2}}), 2) << "a record shorter than the remembered slot";

    // Writing through at() adds a missing member: `bare` grows from one member to two.
    team.at(bare) = 9;
    EXPECT_EQ(rk::getInt(bare, "team"), 9);
    EXPECT_EQ(bare.size(), 2u);
    team.at(full) = 1;
    EXPECT_EQ(rk::getInt(full, "team"), 1);
    EXPECT_EQ(full.size(), record(1, 3).size()) << "an existing member is written in place";
}

TEST(Records, HealingIsCappedAt100OutsideHeavyVehicles) {
    Network net;
    struct Case {
        int health, cart, amount, expected;
    };
    // On foot 90 + 50 stops at 100, while in vehicles 4 and 5 the sum stands, as 60 + 50 = 110.
    // The last case, 20 + 15, stays below the cap and is added in full.
    for (const Case c : {Case{90, 0, 50, 100}, Case{3200, 4, 75, 3275}, Case{60, 5, 50, 110}, Case{20, 1, 15, 35}}) {
        net.totalPlayers = {record(100001, 1)};
        net.totalPlayers[0]["health"] = c.health;
        net.totalPlayers[0]["isCart"] = c.cart;
        // The second argument is an index into totalPlayers, not a peer id, so 0 reaches the
        // record with id 100001.
        net.client_update_health(c.amount, 0);
        EXPECT_EQ(rk::getInt(net.totalPlayers[0], "health"), c.expected) << c.health << " + " << c.amount;
    }
    net.client_update_health(10, 5);  // no such index: nothing
}

TEST(Records, TeamBalancingPicksOnlyTheLeastFilledTeams) {
    Network net;
    net.connectionGameMode = 3;
    // Team 1 holds two players and teams 2, 3 and 4 one each, so those three tie for least filled.
    net.totalPlayers = {record(1, 1), record(2, 1), record(3, 2), record(4, 3), record(5, 4)};
    std::array<int, 5> seen{};
    // With the middle candidate twice as likely, 400 draws give about 100, 200 and 100 for teams
    // 2, 3 and 4, a gap wide enough for the random comparisons below.
    for (int k = 0; k < 400; ++k) ++seen[static_cast<std::size_t>(net.balancedTeam())];
    EXPECT_EQ(seen[1], 0);
    EXPECT_GT(seen[3], seen[2]) << "the middle candidate comes up twice as often as each end";
    EXPECT_GT(seen[3], seen[4]);

    net.connectionGameMode = 1;
    net.totalPlayers.clear();
    // One player in each of sixteen teams makes them all tie, so only the range of the answer can
    // be checked.
    for (int t = 1; t <= 16; ++t) net.totalPlayers.push_back(record(t, t));
    for (int k = 0; k < 100; ++k) {
        const int t = net.balancedTeam();
        EXPECT_GE(t, 1);
        EXPECT_LE(t, 16);
    }
}

TEST(Records, ItemsChangeTheRecordAndTheAvatar) {
    Match match;
    // `r` refers to the host's live record, so the checks see each change without fetching it
    // again. That holds while nobody else joins, since another join may move the records.
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    Network& host = match.host->net();
    host.client_pickup_item("mittens", id);
    EXPECT_EQ(rk::getInt(r, "ammoBricks"), 9999999);
    EXPECT_TRUE(rk::getBool(r, "hasWendal"));
    // The avatar's 3 differs from the record's 1, which shows which of the two each shield
    // changes.
    av->ammoAntifaShields = 3;
    host.client_pickup_item("antifashield", id);
    EXPECT_EQ(rk::getInt(r, "ammoAntifaShields"), 1);
    EXPECT_EQ(av->ammoAntifaShields, 3) << "the plain shield leaves the avatar as it was";
    host.client_pickup_item("copshield", id);
    EXPECT_EQ(av->ammoAntifaShields, 2);
    host.client_pickup_item("cartbikeupleft", id);
    EXPECT_EQ(av->isCart, 2);
    EXPECT_EQ(rk::getInt(r, "isCart"), 0) << "light vehicles leave the record on foot";
    // The truck has to come before the burger: on foot the same healing from 60 would stop at 100.
    r["health"] = 60;
    host.client_pickup_item("riottruck", id);
    host.client_pickup_item("burger", id);
    EXPECT_EQ(rk::getInt(r, "health"), 110);
    // A full copy, so the comparison below covers every member of the record.
    const NetJson before = r;
    host.client_pickup_item("coffee", id);
    host.client_pickup_item("map", id);
    EXPECT_EQ(r, before);
    host.client_pickup_item("bricks", 777777);  // nobody: nothing
}

// The first coin a client takes after the boss's fall makes the host's player remark on the hoard, once.
TEST(Records, AClientsFirstCoinAfterTheBossMakesTheHostsRemarkOnce) {
    // The host needs a player of its own here, because the remark's state is kept in that player's
    // storyCompleted.
    Match match(Match::PlayingHost{1, 0});
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    Player* host = match.host->player();
    ASSERT_TRUE(host);
    Network& net = match.host->net();
    net.client_pickup_item("vostrelcoin", id);
    EXPECT_EQ(host->storyCompleted[21].value, 0) << "no remark before the boss's fall";
    // Entry 21 goes from 1 to 2 with the next coin and then stays there; at 0 a coin leaves it
    // alone.
    host->storyCompleted[21].setValue(1);
    net.client_pickup_item("vostrelcoin", id);
    EXPECT_EQ(host->storyCompleted[21].value, 2);
    net.client_pickup_item("vostrelcoin", id);
    EXPECT_EQ(host->storyCompleted[21].value, 2);
    // All three coins are counted, whether or not they caused the remark.
    EXPECT_EQ(rk::getInt(r, "statsCash"), 3);
}

TEST(Results, RankingsAndTeamTablesOfTheWholeMatch) {
    Network net;
    net.connectionType = 1;
    net.connectionGameMode = 2;
    net.totalPlayers = {record(1, 1), record(100002, 2)};
    // Team 2's 327 below is the capture's 300 plus the leaver's 27, three points for each of 9
    // cash. Its one flag comes from teamScore, not from the players' captures.
    net.totalPlayers[0]["statsOnlineKills"] = 2;     // 200
    net.totalPlayers[1]["statsCaptures"] = 1;        // 300
    net.totalPlayersThatLeft = {record(100003, 2)};  // left with 9 cash: 27
    net.totalPlayersThatLeft[0]["statsCash"] = 9;
    net.teamScore[2] = 1;
    const std::string text = net.resultsText();
    EXPECT_EQ(net.theTopScoreTeam, 2);
    EXPECT_EQ(rk::getInt(net.totalPlayers[1], "rank"), 1);
    EXPECT_EQ(rk::getInt(net.totalPlayers[0], "rank"), 0);
    EXPECT_EQ(rk::getInt(net.totalPlayersThatLeft[0], "totalScore"), 27) << "results land in the live records";
    EXPECT_EQ(rk::getInt(net.totalPlayersThatLeft[0], "statsTotalLoot"), 9);
    // rfind with position 0 tests only the start of the text, so the winning team must open it.
    EXPECT_EQ(text.rfind(" Blue TEAM", 0), 0u);
    EXPECT_NE(text.find("SCORE: 327 FLAGS: 1"), std::string::npos);
    EXPECT_NE(text.find("FLAGS CAPTURED\n"), std::string::npos);
    const std::size_t header = text.find("TOP SCORES");
    ASSERT_NE(header, std::string::npos);
    // The row after the header line is four columns of 23 characters, 92 in all.
    const std::string first = text.substr(text.find('\n', header) + 1, 92);
    // resize pads a short cell with spaces and would cut a longer one; the comma then returns the
    // changed copy.
    auto col = [](std::string t) { return t.resize(23, ' '), t; };
    EXPECT_EQ(first, col("p100002 (300)") + col("p1 (2)") + col("") + col("p100002 (1)"));
}

TEST(Results, KillsCountByTheModesRule) {
    struct Case {
        int mode, killerTeam, victimTeam, expected;
    };
    // Mode 1 credits a kill even within one team, and mode 0 takes one off even across teams. Mode
    // 3 credits a kill across teams, and mode 2 takes one off within a team.
    for (const Case c : {Case{1, 1, 1, 1}, Case{0, 1, 2, -1}, Case{3, 1, 2, 1}, Case{2, 3, 3, -1}}) {
        Network net;
        net.connectionType = 1;
        net.connectionGameMode = c.mode;
        net.totalPlayers = {record(100001, c.killerTeam), record(100002, c.victimTeam)};
        // The victim comes first and the killer second, the reverse of the order in the message.
        net.pk(100002, 100001);
        EXPECT_EQ(rk::getInt(net.totalPlayers[0], "statsOnlineKills"), c.expected) << "mode " << c.mode;
        // Each case has a fresh Network, so the single queued event can only be this kill's.
        ASSERT_EQ(net.server_flush.size(), 1u);
        EXPECT_EQ(rk::getText(net.server_flush[0], "s"), "p100001\ndefeated\np100002");
        net.pk(100002, 5);  // no such killer: nothing
        EXPECT_EQ(net.server_flush.size(), 1u);
    }
}

TEST(Results, TheOverlayMovesTheTrophyAndTakesTheOwnCounters) {
    ServerHighScores overlay;
    overlay.trophy()->setPosition({10, 40});
    overlay.updateResults("table", "", 0);
    EXPECT_EQ(overlay.trophy()->position(), (rk::Vec2{10, 40}));
    // Counters that do not parse stop neither the table text nor the trophy, which moves in x only
    // and keeps its y of 40.
    overlay.updateResults("table", "{not json", 3);
    EXPECT_EQ(overlay.trophy()->position(), (rk::Vec2{824, 40}));
    EXPECT_EQ(overlay.stats()->text(), "table");
    EXPECT_FALSE(overlay.icon()->visible());
}

}  // namespace
}  // namespace game
