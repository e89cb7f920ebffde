// A dedicated server and real clients over loopback: the two-step join and teams, position reports moving the
// avatars, the join snapshot on a late client, a thrown brick replayed for the other client, leaving, and the
// match clock ending with results.
#include <algorithm>

#include "engine/io/json.h"
#include "engine/ui/label.h"
#include "game/net/server_high_scores.h"
#include "game/world/breakables.h"
#include "game/world/brick.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// Lists the brick nodes in child order, so back() is the last one in the portal's list; empty
// while the machine has no level. Unlike the fixture's onPortal template, it keeps bricks that are
// already queued for deletion.
std::vector<Brick*> bricks(Machine& m) {
    std::vector<Brick*> out;
    if (!m.portal()) return out;
    for (std::size_t k = 0; k < m.portal()->childCount(); ++k) {
        if (auto* b = dynamic_cast<Brick*>(m.portal()->child(k))) out.push_back(b);
    }
    return out;
}

TEST(Join, TwoStepsGiveARecordAnAvatarATeamAndTheSnapshot) {
    Match match;
    ASSERT_TRUE(match.host->level());
    EXPECT_TRUE(match.host->net().totalPlayers.empty()) << "a dedicated server has no record of its own";

    Machine& a = match.join();
    Network& host = match.host->net();
    const std::int64_t id = a.net().myNetworkID;
    // A playing host's own record goes under id 1, so ids of this size cannot be taken for it.
    EXPECT_GE(id, 100000);
    EXPECT_EQ(a.net().connectionType, 2);
    EXPECT_EQ(a.level()->whatLevel, 1);
    EXPECT_EQ(a.level()->difficultyRating, 1) << "clients load the host's level at difficulty 1";

    ASSERT_EQ(host.totalPlayers.size(), 1u);
    // The reference points into the live list, so it is read only until the next step, which may
    // change that list.
    const NetJson& record = host.totalPlayers[0];
    EXPECT_EQ(rk::getInt(record, "id"), id) << "the record is keyed by the transport's peer id";
    // The exact count pins the whole key set: one default added or dropped fails here. A login
    // token adds one key, hence 57 in the token test.
    EXPECT_EQ(record.size(), 56u) << "ten join keys and the defaults";
    EXPECT_TRUE(rk::getText(record, "name").starts_with("USER_"));
    const std::int64_t team = rk::getInt(record, "team");
    EXPECT_GE(team, 1);
    EXPECT_LE(team, 16);
    EXPECT_EQ(a.player()->team, team);

    RemoteAvatar* av = match.host->avatarOf(id);
    ASSERT_TRUE(av);
    // The host's registry is keyed by the avatar's instance id, not by the peer id that finds the
    // avatar.
    const RegistryEntry* entry = match.host->level()->registry.find(av->instanceId());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->enemyType, -2);
    EXPECT_LT(av->position().distanceTo(Network::recordPosition(record)), 5) << "avatar and record agree";

    // The client's copy of the list comes from the host, without its own avatar.
    ASSERT_TRUE(match.stepUntil([&] { return a.net().totalPlayers.size() == 1; }));
    EXPECT_FALSE(a.avatarOf(id));
}

TEST(Join, TeamsAreBalancedAndNamesCleaned) {
    Match match(1, 3);
    Machine& a = match.join();
    match.clients.push_back(Machine::atTitle());
    Machine& b = *match.clients.back();
    // The hex escape ends at the backslash that follows it. Without the two control characters and
    // the slashes the name reads "ZedtheLong-Named Player of Rackavale"; its first 24 characters
    // end just after "Player ", so the trailing space stays.
    b.root->configUsername = "Zed\x01\nthe//Long-Named Player of Rackavale";
    b.net().thePort = match.port;
    ASSERT_TRUE(b.net().start_client("127.0.0.1"));
    ASSERT_TRUE(match.stepUntil([&] { return b.net().connectionStatus == 2; }, 15));

    Network& host = match.host->net();
    ASSERT_EQ(host.totalPlayers.size(), 2u);
    const std::int64_t ta = rk::getInt(host.totalPlayers[0], "team");
    const std::int64_t tb = rk::getInt(host.totalPlayers[1], "team");
    EXPECT_GE(ta, 1);
    EXPECT_LE(ta, 4);
    // With A alone in one of four teams the other three are empty. Which of them B gets is left
    // open.
    EXPECT_NE(ta, tb) << "the newcomer goes to an emptier team";
    const std::string name = rk::getText(host.totalPlayers[1], "name");
    EXPECT_EQ(name, "ZedtheLong-Named Player ") << "control characters and separators gone, 24 characters";

    // Each client builds the other's avatar from the player list.
    ASSERT_TRUE(match.stepUntil([&] { return a.avatarOf(b.net().myNetworkID) && b.avatarOf(a.net().myNetworkID); }));
    EXPECT_EQ(a.avatarOf(b.net().myNetworkID)->team, tb);
}

TEST(Replication, ReportsMoveTheAvatarOnTheHostAndOnTheOtherClient) {
    Match match;
    Machine& a = match.join();
    Machine& b = match.join();
    const std::int64_t ida = a.net().myNetworkID;
    ASSERT_TRUE(match.stepUntil([&] { return b.avatarOf(ida) != nullptr; }));

    // A's body swept 300 px right and 120 up stops where the level's walls stop it; the avatars slide the same way.
    a.player()->moveAndCollide({300, -120});
    // The host's avatar and record are compared with this point by ==, so it carries no fraction,
    // and the player is put exactly on it before the next report.
    const rk::Vec2 target{std::trunc(a.player()->position().x), std::trunc(a.player()->position().y)};
    a.player()->setPosition(target);
    a.player()->gunRotation = 45;
    ASSERT_TRUE(match.stepUntil([&] { return match.host->avatarOf(ida)->position() == target; }, 3));
    // A joined first, so its record is at index 0.
    const NetJson& record = match.host->net().totalPlayers[0];
    EXPECT_EQ(Network::recordPosition(record), target);
    EXPECT_EQ(rk::getInt(record, "gunRotation"), 45);

    // The other client's avatar glides toward the reported place by the estimated velocity.
    EXPECT_TRUE(match.stepUntil([&] { return b.avatarOf(ida)->position().distanceTo(target) < 20; }, 4));
    EXPECT_EQ(b.avatarOf(ida)->gunRotation, 45);
}

TEST(Replication, ALateClientGetsTheHostsObjectsFromTheSnapshot) {
    Match match;
    // The host's level runs for half a second before anyone joins, so its characters are older
    // than the client and can reach it only as existing objects.
    match.stepFor(0.5);
    // A reference to the live list, not a copy: the host keeps running during the join, and the
    // second loop walks the entries as they stand afterwards. The expected count is taken before,
    // so it relies on the number of buildable characters not changing in between.
    const auto& entries = match.host->level()->registry.entries();
    std::size_t expected = 0;
    for (const RegistryEntry& e : entries) expected += replicaTypeBuilds(e.enemyType) ? 1 : 0;
    ASSERT_GT(expected, 0u) << "level 1 holds characters on the host";

    Machine& late = match.join();
    std::size_t built = 0;
    for (const RegistryEntry& e : entries) {
        if (!replicaTypeBuilds(e.enemyType)) continue;
        // A replica is named after the host's instance id in decimal, which is how the two
        // machines' objects are matched.
        auto* r = dynamic_cast<RemoteReplica*>(late.onPortal(std::to_string(e.id)));
        // An entry without a replica is passed over here, and a missing one shows up in the final
        // comparison of the counts.
        if (!r) continue;
        ++built;
        EXPECT_EQ(r->enemyType, e.enemyType);
    }
    EXPECT_EQ(built, expected);
    EXPECT_TRUE(late.level()->registry.empty()) << "replicas are not entered in the client's registry";
}

TEST(Requests, AThrownBrickIsBookedReplayedAndSkippedByItsThrower) {
    Match match;
    Machine& a = match.join();
    Machine& b = match.join();
    const std::int64_t ida = a.net().myNetworkID;
    // The counts are taken before the throw because the checks compare against them; none of the
    // three levels has to start without bricks.
    const std::size_t hostBefore = bricks(*match.host).size();
    const std::size_t aBefore = bricks(a).size();
    const std::size_t bBefore = bricks(b).size();

    // "i" names the other player: the sender is still the thrower.
    match.recordOf(ida)["ammoBricks"] = 10;
    const rk::Vec2 from = match.host->avatarOf(ida)->position();
    const rk::Vec2 to = from + rk::Vec2{200, 60};
    a.net().client_send_request(
        {{"ac", "t_b"}, {"x", from.x}, {"y", from.y}, {"q", to.x}, {"w", to.y}, {"i", b.net().myNetworkID}});
    ASSERT_TRUE(match.stepUntil([&] { return bricks(*match.host).size() > hostBefore; }, 2));
    Brick* onHost = bricks(*match.host).back();
    // A brick thrown by a client carries the negated peer id: peer 100000 gives -100000.
    EXPECT_EQ(onHost->whoThrew, -ida);
    // The target lies 0.01 below the requested point: a request for (700, 360) gives (700,
    // 360.01). The comparison is exact, so the expected value is built with the same addition.
    EXPECT_EQ(onHost->targetPosition, (rk::Vec2{to.x, to.y + 0.01}));
    EXPECT_EQ(rk::getInt(match.recordOf(ida), "ammoBricks"), 9) << "the throw took a brick";

    ASSERT_TRUE(match.stepUntil([&] { return bricks(b).size() > bBefore; }, 2));
    EXPECT_EQ(bricks(b).back()->whoThrew, -ida);
    // That nothing happens can only be checked after a wait. B has already replayed the throw, and
    // A gets 0.4 s more in which a second brick would appear.
    match.stepFor(0.4);
    EXPECT_EQ(bricks(a).size(), aBefore) << "the thrower skips the event of its own throw";
}

// A store window of level 1 that a client's brick breaks on the host is credited once, to that client's record:
// not to the host's player, another client's record or the player of the client that replays the throw.
TEST(Requests, AStoreBrokenByAClientsBrickIsCreditedToItsRecordAlone) {
    Match match;
    Machine& a = match.join();
    Machine& b = match.join();
    const std::int64_t ida = a.net().myNetworkID, idb = b.net().myNetworkID;
    ASSERT_TRUE(match.stepUntil([&] { return b.avatarOf(ida) != nullptr; }, 3));
    Window* store = nullptr;
    rk::Node2D* port = match.host->portal();
    for (std::size_t k = 0; k < port->childCount() && !store; ++k) {
        auto* w = dynamic_cast<Window*>(port->child(k));
        // The first store that is still whole and not marked friendly is taken; one already broken
        // would end the wait below at once, without a throw.
        if (w && w->isWindow && w->family() == WindowFamily::Store && w->friendly != "true" && !w->broken()) store = w;
    }
    ASSERT_TRUE(store) << "level 1 has stores";
    // The window's node name is the same on every machine that loaded the level, so it finds B's
    // copy of this store.
    const std::string name = std::string(store->name());
    auto* storeOnB = dynamic_cast<Window*>(b.onPortal(name));
    ASSERT_TRUE(storeOnB) << "B has the same store";
    // Looks the record up afresh on each call, because the list may change while the match is
    // stepped. A negative index for an unknown peer becomes a huge unsigned one, and at() throws
    // instead of reading a wrong record.
    auto record = [&](std::int64_t id) -> NetJson& {
        return match.host->net().totalPlayers.at(static_cast<std::size_t>(match.host->net().find_client_index(id)));
    };
    record(ida)["ammoBricks"] = 5;

    const rk::Vec2 w = store->position();
    // The throw starts 130 px right of the window and aims 10 px past it to the left, so its path
    // crosses the window: for one at x 1000 it runs from 1130 to 990.
    a.net().client_send_request({{"ac", "t_b"}, {"x", w.x + 130}, {"y", w.y}, {"q", w.x - 10}, {"w", w.y}});
    ASSERT_TRUE(match.stepUntil([&] { return store->broken(); }, 3)) << "the brick breaks the host's store";
    EXPECT_TRUE(match.stepUntil([&] { return storeOnB->broken(); }, 2)) << "and B sees it broken";
    // Time for a late or second credit to arrive, so that the exact 1 and the zeros below mean
    // something.
    match.stepFor(0.5);
    EXPECT_EQ(rk::getInt(record(ida), "statsStoresLooted"), 1);
    EXPECT_EQ(rk::getInt(record(idb), "statsStoresLooted"), 0);
    EXPECT_EQ(match.host->player()->statsStoresLooted, 0) << "the host's own player";
    EXPECT_EQ(b.player()->statsStoresLooted, 0) << "the client that replays the throw";
}

TEST(Leaving, TheRecordMovesAndTheOthersLoseTheAvatar) {
    Match match;
    Machine& a = match.join();
    Machine& b = match.join();
    // Read while A is still connected, since the checks after it has left look its avatar up by
    // this id.
    const std::int64_t ida = a.net().myNetworkID;
    ASSERT_TRUE(match.stepUntil([&] { return b.avatarOf(ida) != nullptr; }));
    a.net().goOffline();
    ASSERT_TRUE(match.stepUntil([&] { return match.host->net().totalPlayers.size() == 1; }, 5));
    EXPECT_EQ(match.host->net().totalPlayersThatLeft.size(), 1u);
    // The record leaves the host's list first in this test; the avatars are waited for separately,
    // as B has to hear of the departure over the network.
    EXPECT_TRUE(match.stepUntil([&] { return !b.avatarOf(ida) && !match.host->avatarOf(ida); }, 3));
    EXPECT_EQ(b.net().totalPlayers.size(), 1u);
}

TEST(MatchClock, EndsTheMatchWithResultsForEveryClient) {
    Match match;
    Machine& a = match.join();
    // Cuts the clock down to two seconds. The wait below counts stepped frames, not real time, so
    // its limit of 4 is about 240 frames.
    match.host->net().timeEnd = 2;
    // The kills are written straight into the host's record, from which the results are made. An
    // enemy is worth 3 points in this mode, so 4 of them give the 12 looked for below.
    match.host->net().totalPlayers[0]["statsTotalDead"] = 4;
    ASSERT_TRUE(match.stepUntil([&] { return match.host->net().gameComplete == 1; }, 4));
    // The results reach the client by a message after the host has ended the match, so they need
    // their own wait.
    ASSERT_TRUE(match.stepUntil([&] { return !a.net().lastResults.empty(); }, 2));
    EXPECT_NE(a.net().lastResults.find("TOP SCORES"), std::string::npos);
    EXPECT_NE(a.net().lastResults.find(" (12)"), std::string::npos) << "four enemies defeated score 12";
    auto self = rk::parseJson(a.net().lastSelf);
    ASSERT_TRUE(self);
    EXPECT_EQ(rk::getInt(*self, "id"), a.net().myNetworkID) << "each client gets its own record";
    EXPECT_FALSE(self->contains("token"));
    EXPECT_TRUE(match.stepUntil([&] { return a.net().gameComplete == 1; }, 2)) << "the \"gd\" event ends it on clients";

    // Both ends show the overlay: the host fills its own, the client asks for its results and gets them.
    auto* hostOverlay = dynamic_cast<ServerHighScores*>(match.host->level()->serverHighScores.get());
    ASSERT_TRUE(hostOverlay);
    EXPECT_NE(hostOverlay->stats()->text().find("TOP SCORES"), std::string::npos);
    ASSERT_TRUE(match.stepUntil([&] {
        auto* o = dynamic_cast<ServerHighScores*>(a.level()->serverHighScores.get());
        // The overlay's icon stays visible until the results are in; waiting for it to hide keeps
        // the text comparison below from running too early.
        return o && !o->icon()->visible();
    }, 2));
    auto* overlay = dynamic_cast<ServerHighScores*>(a.level()->serverHighScores.get());
    EXPECT_EQ(overlay->stats()->text(), a.net().lastResults);
    EXPECT_TRUE(a.tree.isPaused()) << "the client waits behind the overlay";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

using testing::Machine;
using testing::Match;

TEST(Join, TheTeamMessageCarriesFlagsStoryAndClockAndIsReadSafely) {
    Match match;
    Machine& a = match.join();
    Network& net = a.net();
    // The message is handed to receive() directly, so its effects can be checked without stepping.
    // The flag list opens with a colon, which leaves piece 0 empty and makes the pieces match the
    // team numbers: piece 1 is 100,200 and piece 4 is 700,800. The story list counts from slot 0,
    // so "x" falls on slot 2.
    net.receive(rk::EnetTransport::kHostId,
                R"({"ac": "server_assign_team", "t": 2, "z": 50, "fl": ":100,200:300,400:500,600:700,800",)"
                R"( "st": "1,2,x,4"})");
    EXPECT_EQ(net.flagPoint(1), (rk::Vec2{100, 200}));
    EXPECT_EQ(net.flagPoint(4), (rk::Vec2{700, 800}));
    EXPECT_EQ(net.timeEnd, 50);
    EXPECT_EQ(a.player()->team, 2);
    EXPECT_EQ(a.player()->storyCompleted[1].value, 2);
    EXPECT_EQ(a.player()->storyCompleted[2].value, 0) << "a malformed piece leaves its slot";
    EXPECT_EQ(a.player()->storyCompleted[3].value, 4);

    // Out-of-range pieces: a team outside 1-16 and a broken flag point leave what was there.
    net.receive(rk::EnetTransport::kHostId, R"({"ac": "server_assign_team", "t": 99, "z": 5, "fl": ":a,b"})");
    // Team 2 and the first flag point come from the message before, so a rejected piece must leave
    // the old value, not reset it.
    EXPECT_EQ(a.player()->team, 2);
    EXPECT_EQ(net.flagPoint(1), (rk::Vec2{100, 200}));
}

TEST(Join, LevelSixSpawnsFollowTheStoryAndTheFireFront) {
    Match match(6, 0);
    Network& host = match.host->net();
    Player* own = match.host->player();
    ASSERT_TRUE(own);
    // One row: the story state to set, the point the spawn must lie around, and the largest
    // distance allowed on each axis.
    struct Case {
        double fireX;
        int slot5;
        rk::Vec2 around;
        double within;
    };
    const rk::Vec2 levelStart = match.host->level()->startPosition.value_or(rk::Vec2{});
    // The first and last rows share fireX -1500 and differ only in slot 5, which moves the spawn
    // from (2039, 3142) to (8000, 8250): the story slot outranks the fire front.
    for (const Case c : {Case{-1500, 0, {2039, 3142}, 40}, Case{2000, 0, {2645, 1589}, 40},
                         Case{9000, 0, levelStart, 40}, Case{-1500, 1, {8000, 8250}, 80}}) {
        // Both values are set in every round, because the same player carries its state from one
        // row to the next.
        own->fireX = c.fireX;
        own->storyCompleted[5].setValue(c.slot5);
        // The point may vary from call to call, so 20 of them are held to the bounds; in the first
        // row x must stay within 1999 to 2079.
        for (int k = 0; k < 20; ++k) {
            const rk::Vec2 p = host.spawnPoint(1);
            EXPECT_LE(std::fabs(p.x - c.around.x), c.within) << c.fireX;
            EXPECT_LE(std::fabs(p.y - c.around.y), c.within) << c.fireX;
        }
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(Events, BatchesCreateRecolourAndDeleteReplicasInOrder) {
    testing::Match match;
    testing::Machine& a = match.join();
    Network& host = match.host->net();
    // One batch: a replica made, recoloured, a stray event for nothing, and a second one made.
    host.appendEvent({{"a", "ce"}, {"t", -1}, {"s", 3}, {"i", 4294990001}, {"x", 5}, {"y", 6}});
    host.appendEvent({{"a", "ct"}, {"i", 4294990001}, {"t", 7}});
    // No replica has this id, and the next event has an unknown code; neither may stop the events
    // behind them.
    host.appendEvent({{"a", "ct"}, {"i", 4294990999}, {"t", 2}});
    host.appendEvent({{"a", "zz"}});
    host.appendEvent({{"a", "ce"}, {"t", 42}, {"i", 4294990002}, {"x", 1}, {"y", 1}});  // the bike cop builds nothing
    host.appendEvent({{"a", "ce"}, {"t", 5}, {"i", 4294990003}, {"x", 9}, {"y", 9}});
    // The last event of the batch serves as the marker: once its replica exists, the earlier ones
    // have been handled, so the missing bike cop below is a result and not a delay.
    ASSERT_TRUE(match.stepUntil([&] { return a.onPortal("4294990003") != nullptr; }, 2));
    auto* comrade = dynamic_cast<RemoteReplica*>(a.onPortal("4294990001"));
    ASSERT_TRUE(comrade);
    EXPECT_EQ(comrade->position(), (rk::Vec2{5, 6}));
    EXPECT_EQ(comrade->team, 7);
    EXPECT_FALSE(a.onPortal("4294990002"));

    // One event deletes several replicas, their ids separated by bars. The unreadable piece stands
    // in the middle, so the id after it shows that the rest of the list is still worked through.
    host.appendEvent({{"a", "dp"}, {"x", "4294990001|junk|4294990003"}});
    ASSERT_TRUE(match.stepUntil([&] { return !a.onPortal("4294990001") && !a.onPortal("4294990003"); }, 2));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(Join, ALoginTokenStaysInTheHostsRecordAlone) {
    testing::Match match;
    match.clients.push_back(testing::Machine::atTitle());
    testing::Machine& c = *match.clients.back();
    // The login is set before start_client, so that it is in place when the join sends the
    // player's data; join() offers no room for that.
    c.net().realUsername = "alice";
    c.net().realToken = "tok-123-secret";
    c.net().thePort = match.port;
    ASSERT_TRUE(c.net().start_client("127.0.0.1"));
    // The wait also asks for a filled player list; over an empty one the loop below would pass
    // without checking a single record.
    ASSERT_TRUE(match.stepUntil([&] { return c.net().connectionStatus == 2 && !c.net().totalPlayers.empty(); }, 15));
    const NetJson& record = match.host->net().totalPlayers.at(0);
    EXPECT_EQ(rk::getText(record, "token"), "tok-123-secret") << "kept for the final scores";
    EXPECT_EQ(record.size(), 57u);
    for (const NetJson& copy : c.net().totalPlayers) EXPECT_FALSE(copy.contains("token"));
    // Searching the whole dumped text finds the token under any key, not just under "token".
    EXPECT_EQ(rk::dumpJson(Network::travellingRecord(record)).find("tok-123"), std::string::npos);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(Leaving, ALostHostPausesTheClientBehindTheDisconnectionPanel) {
    testing::Match match;
    testing::Machine& a = match.join();
    match.host->net().goOffline();
    // The pause is the first sign that the client has noticed the loss; the panel and the closed
    // transport are checked only after it.
    ASSERT_TRUE(match.stepUntil([&] { return a.tree.isPaused(); }, 5));
    auto* panel = dynamic_cast<rk::CanvasItem*>(a.level()->getNodeOrNull("Disconnected"));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(a.level()->gamepadMenuName(), "disconnected") << "a pad can answer the panel";
    EXPECT_FALSE(a.net().transport().isOpen());
}

}  // namespace
}  // namespace game
