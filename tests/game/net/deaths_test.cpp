// Deaths of remote players on the host, the playing host's own record, the spray-arm batching rule and comrades
// freed when their leader leaves.
#include <map>

#include "engine/core/timer.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "engine/render/sprite.h"
#include "game/world/blast.h"
#include "game/world/item.h"
#include "game/world/shell.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// Drives deaths, departures and host start-up in hosted matches and checks what the host queues,
// what it keeps in its player records and what its avatars show. Many of the tests empty
// server_flush, cause one event and read the queue before further frames can send it; longer steps
// then let pickups land and respawns run out. A queued event is a JSON object whose "a" names its
// kind. codes() reduces a batch to those names, with the pickup type added to "ci", so that one
// comparison covers both content and order.
std::vector<std::string> codes(const std::vector<NetJson>& batch) {
    std::vector<std::string> out;
    for (const NetJson& e : batch) {
        const std::string a = rk::getText(e, "a");
        out.push_back(a == "ci" ? "ci " + rk::getText(e, "t") : a);
    }
    return out;
}

// Makes an activated comrade on the host's portal, which owns it; the returned pointer is only
// borrowed. The unit is registered by its instance id, the same id that a "pd" event gives in "w"
// when the comrade is handed to a dead player. The triangle is hidden only on units that have one.
Enemy* addComrade(Machine& host, rk::Vec2 at, int type = -1) {
    std::unique_ptr<Enemy> u = makeEnemy("NPC");
    u->setPosition(at);
    Enemy* c = host.portal()->addChild(std::move(u));
    c->enemyType = type;
    c->enemyNPCActivated = true;
    if (c->triangle()) c->triangle()->hide();
    host.level()->registry.add(c->instanceId(), type);
    return c;
}

TEST(Deaths, ARemotePlayerDropsItsInventoryAndRespawnsAfterFiveSeconds) {
    Match match;
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    Network& host = match.host->net();
    r["ammoBricks"] = 10;
    r["ammoMolotov"] = 2;
    r["hasWendal"] = true;
    r["statsCash"] = 4;
    r["isCart"] = 4;
    av->setPosition({-40000, -40000});  // far from the level's comrades
    // Drops whatever joining has queued, so the batch compared below comes from this death alone.
    host.server_flush.clear();
    host.playerDied(*av);
    // The death itself comes first, then one "ci" for each kind dropped. The hasWendal flag comes
    // out as "mittens", while statsCash and the record's isCart of 4 produce no pickup.
    EXPECT_EQ(codes(host.server_flush), (std::vector<std::string>{"pd", "ci molotov", "ci mittens", "ci bricks"}));
    EXPECT_TRUE(host.server_flush[0].contains("x")) << "no comrade near: a respawn point";
    EXPECT_EQ(rk::getInt(r, "ammoBricks"), 0);
    EXPECT_EQ(rk::getInt(r, "isCart"), 0);
    EXPECT_FALSE(rk::getBool(r, "hasWendal"));
    EXPECT_EQ(rk::getInt(r, "statsCash"), 4) << "counters stay";
    EXPECT_EQ(av->deathStatus, 1);
    EXPECT_FALSE(av->visible());

    host.server_flush.clear();
    host.playerDied(*av);
    EXPECT_TRUE(host.server_flush.empty()) << "a second death report changes nothing";
    // A little more than the five-second wait, so the respawn is certain to have happened.
    match.stepFor(5.2);
    EXPECT_EQ(av->deathStatus, 0);
    EXPECT_TRUE(av->visible());
}

TEST(Deaths, ThePickupsADeadPlayerThrowsOutCarryTheirKindsAndAnotherPlayerTakesOne) {
    Match match;
    auto [a, idA, avA, rA] = match.joinOne();
    auto [b, idB, avB, rB] = match.joinOne();
    ASSERT_TRUE(avA && avB);
    Network& host = match.host->net();
    // The record is looked up by id after both joins, so the test does not depend on rA still
    // referring to it once the second player has been added.
    host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(idA)))["ammoBricks"] = 10;
    host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(idA)))["ammoSpraypaint"] = 3;
    avA->setPosition({-40000, -40000});
    host.server_flush.clear();
    host.playerDied(*avA);
    std::map<std::string, std::string> thrown;  // kind -> id
    // Read before any frame runs, since stepping the match may send the queue and empty it.
    for (const NetJson& e : host.server_flush) {
        if (rk::getText(e, "a") == "ci") thrown[rk::getText(e, "t")] = rk::getText(e, "i");
    }
    ASSERT_EQ(thrown.size(), 2u);
    match.stepFor(0.5);  // the pickups land
    for (const auto& [kind, id] : thrown) {
        // The id from the "ci" event ties everything together: the node is called Item_ plus that
        // id, and the pickup request below sends the same id in "i".
        auto* item = dynamic_cast<Item*>(match.host->onPortal("Item_" + id));
        ASSERT_TRUE(item) << kind;
        EXPECT_EQ(item->itemType, kind);
        EXPECT_FALSE(item->flying()) << kind;
    }
    host.server_flush.clear();
    b.net().client_send_request({{"ac", "p_i"}, {"i", thrown.at("bricks")}});
    ASSERT_TRUE(match.stepUntil([&] { return !testing::queued(host, "pi").empty(); }, 2)) << "the brick pile is taken";
    EXPECT_EQ(rk::getText(testing::queued(host, "pi").at(0), "t"), "bricks");
    EXPECT_GT(rk::getInt(host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(idB))), "ammoBricks"), 0);
}

// What a vehicle leaves where its remote driver died on the host, with the masked player seen again and the
// avatar back on foot at its respawn.
TEST(Deaths, AVehicleLeavesItsWreckOnTheHostAndTheAvatarComesBackOnFoot) {
    Match match;
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    Network& host = match.host->net();
    rk::Node2D* port = match.host->portal();
    // One row per vehicle. A null wreck means that a Shell is expected and no picture; otherwise a
    // sprite whose name starts with "Wreck_" must show the given texture.
    struct Case {
        const char* pickup;
        const char* wreck;  // the wreck picture's texture, or null for an enterable wreck
        bool blast;
    };
    const Case cases[] = {{"tank", nullptr, false},
                          {"riottruck", nullptr, false},
                          {"cart", "Graphics/wrecks/cartupleft.png", true},
                          {"cartbike", "Graphics/wrecks/bike.png", false},
                          {"cartair", "Graphics/wrecks/cartupright.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickup);
        // The pointer difference is the row's index, so row 0 dies at x -40000 and row 4 at
        // -44000. Rows lie 1000 apart and the search below reaches 150, so a wreck of an earlier
        // row is not counted again.
        const rk::Vec2 at{-40000.0 - 1000 * static_cast<double>(&c - cases), -40000};  // away from the level's comrades
        av->setPosition(at);
        host.client_pickup_item(c.pickup, id);
        // The mask goes on after the vehicle, so the player dies with both and the death has to
        // end both.
        host.client_pickup_item("anon", id);
        ASSERT_EQ(av->isHidden, 1);
        auto* cart = dynamic_cast<rk::AnimatedSprite*>(av->findChild("Cart"));
        ASSERT_TRUE(cart);
        // The expected cartupleft.png belongs to this facing, so the cart is turned before the
        // death.
        if (std::string_view(c.pickup) == "cart") cart->setAnimation("upleft");
        host.playerDied(*av);
        match.frame();

        EXPECT_EQ(av->isHidden, 0) << "the mask ended with the death";
        EXPECT_EQ(rk::getInt(r, "isHidden"), 0);
        EXPECT_EQ(av->isCart, 0);
        EXPECT_FALSE(cart->visible());
        std::size_t shells = 0, blasts = 0;
        std::string picture;
        for (std::size_t k = 0; k < port->childCount(); ++k) {
            auto* n = dynamic_cast<rk::Node2D*>(port->child(k));
            // Leaves out children without a position and those too far away to come from this
            // death.
            if (!n || n->position().distanceTo(at) > 150) continue;
            shells += dynamic_cast<Shell*>(n) != nullptr;
            blasts += dynamic_cast<ExplosionBigger*>(n) != nullptr;
            auto* s = dynamic_cast<rk::Sprite*>(n);
            if (s && s->name().starts_with("Wreck_") && s->texture()) picture = s->texture()->name();
        }
        EXPECT_EQ(shells, c.wreck ? 0u : 1u);
        // The picture stays empty when no wreck sprite is found, so for the tank and the riottruck
        // this also checks that there is none.
        EXPECT_EQ(picture, c.wreck ? c.wreck : "");
        EXPECT_EQ(blasts, c.blast ? 1u : 0u);

        match.stepFor(5.2);
        // The next row needs a living player, because a death report for one already down leaves
        // no new wreck.
        ASSERT_EQ(av->deathStatus, 0) << "respawned";
        auto* legs = dynamic_cast<rk::CanvasItem*>(av->findChild("Legs"));
        ASSERT_TRUE(legs);
        EXPECT_TRUE(legs->visible()) << "on foot";
    }
}

// On level 11 a remote player's death, also of one already down, takes the hold-out back: its slot goes and its
// pending completion timer with it.
TEST(Deaths, OnLevelElevenADeathCancelsThePendingCompletion) {
    Match match(11, 0);
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    ASSERT_EQ(match.host->level()->whatLevel, 11);
    Player* host = match.host->player();
    ASSERT_TRUE(host);
    // Builds a pending completion by hand: story slot 31 is set to 1 and storyHandles[2] points to
    // a timer on the level. The caller gets a reference of its own, so it can see the timer freed
    // even after the host has cleared its handle.
    auto arm = [&] {
        host->storyCompleted[31].setValue(1);
        rk::Node* timer = match.host->level()->addChild(std::make_unique<rk::Timer>());
        host->storyHandles[2] = rk::NodeRef<rk::Node>(timer);
        return rk::NodeRef<rk::Node>(timer);
    };
    av->setPosition({-40000, -40000});
    rk::NodeRef<rk::Node> first = arm();
    match.host->net().playerDied(*av);
    match.frame();
    EXPECT_EQ(host->storyCompleted[31].value, 0);
    EXPECT_FALSE(first.get()) << "the pending completion is cancelled";

    // Only one frame has passed, far less than the respawn takes, so the second death meets a
    // player who is still down.
    ASSERT_EQ(av->deathStatus, 1);
    rk::NodeRef<rk::Node> second = arm();
    match.host->net().playerDied(*av);
    match.frame();
    EXPECT_EQ(host->storyCompleted[31].value, 0);
    EXPECT_FALSE(second.get()) << "also by a player already down";
}

TEST(Deaths, GasInTheReportsKillsAndANearComradeIsTakenOver) {
    Match match;
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    Network& host = match.host->net();
    const rk::Vec2 far{-40000, -40000};  // away from the level's own comrades
    ASSERT_TRUE(match.place(a, far));
    // Two comrades stand 300 and 600 away. Both could be handed over, so the check on "w" shows
    // that the nearer one is chosen.
    Enemy* near = addComrade(*match.host, av->position() + rk::Vec2{300, 0});
    addComrade(*match.host, av->position() + rk::Vec2{600, 0});
    host.server_flush.clear();
    // The damage is set on the client alone and has to reach the host in the client's reports, so
    // the test steps the match instead of calling playerDied.
    a.player()->clientFogDamage = 150;
    ASSERT_TRUE(match.stepUntil([&] { return av->deathStatus == 1; }, 2)) << "reported gas took the health below 0";
    ASSERT_FALSE(host.server_flush.empty());
    const NetJson& pd = host.server_flush.front();
    EXPECT_EQ(rk::getText(pd, "a"), "pd");
    EXPECT_EQ(rk::getInt(pd, "w"), static_cast<std::int64_t>(near->instanceId()));
    // A takeover names a comrade in "w" and gives no respawn point; the two ways back exclude each
    // other here.
    EXPECT_FALSE(pd.contains("x"));
}

TEST(Leaving, ComradesOfTheLeaverBecomeFreeBystanders) {
    Match match;
    Machine& a = match.join();
    const std::int64_t id = a.net().myNetworkID;
    // The comrade belongs to the player only through teamleader, set below to the network id. Team
    // 3 is there so that the reset to 0 can be seen.
    Enemy* c = addComrade(*match.host, {500, 500}, -2);
    c->teamleader = id;
    c->team = 3;
    match.host->net().server_flush.clear();
    a.net().goOffline();
    // The departure has to cross the link, and the empty record list shows that the host has dealt
    // with it.
    ASSERT_TRUE(match.stepUntil([&] { return match.host->net().totalPlayers.empty(); }, 5));
    EXPECT_EQ(c->teamleader, 0);
    EXPECT_EQ(c->team, 0);
    EXPECT_EQ(c->movementMode, 3);
    EXPECT_FALSE(c->enemyNPCActivated);
}

TEST(Host, APlayingHostHasItsOwnRecordAndBatchesTheArmApart) {
    auto m = Machine::atTitle();
    Network& net = m->net();
    net.thePort = testing::freePort();
    for (int mode : {0, 2}) {
        net.connectionGameMode = mode;
        // The second start follows the first with no goOffline between them, and the list must
        // again hold one record, not two.
        ASSERT_TRUE(net.start_server());
        ASSERT_EQ(net.totalPlayers.size(), 1u);
        const NetJson& own = net.totalPlayers[0];
        EXPECT_EQ(own.size(), 54u);
        EXPECT_EQ(rk::getInt(own, "id"), 1);
        EXPECT_FALSE(own.contains("gunRotation"));
        const std::string name = rk::getText(own, "name");
        // Four letters of "anon" and three more characters make seven, and none of them may be a
        // 9.
        ASSERT_EQ(name.size(), 7u);
        EXPECT_EQ(name.substr(0, 4), "anon");
        EXPECT_EQ(name.find('9'), std::string::npos);
        EXPECT_LE(rk::getInt(own, "team"), mode == 2 ? 4 : 16);
        EXPECT_EQ(net.connectionGameMode, mode) << "the host keeps the chosen mode";
    }
    net.appendEvent({{"a", "aa"}, {"i", 100001}, {"o", 1}, {"w", 7}});
    // The raise of 100001 is already queued, so its lowering waits in server_flush_next. Player
    // 100002 has no raise in the batch, so that lowering joins server_flush: 1 + 1 = 2 events now
    // and one for later.
    net.appendArmDown(100001);
    net.appendArmDown(100002);
    EXPECT_EQ(net.server_flush.size(), 2u);
    ASSERT_EQ(net.server_flush_next.size(), 1u) << "a raise and a lowering in one tick go out in two batches";
    net.server_send_flush();
    // Sending moves the waiting batch up, so the one event left is the lowering, with "o" at 0.
    ASSERT_EQ(net.server_flush.size(), 1u);
    EXPECT_EQ(rk::getInt(net.server_flush[0], "o"), 0);
    net.goOffline();
    EXPECT_TRUE(net.server_flush.empty()) << "a closed match leaves nothing for the next";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A client calls its comrades with a megaphone; when it dies once they have appeared, the host names one of them
// for its takeover and the client takes it over. In cooperative play and in a deathmatch.
TEST(Deaths, AClientsMegaphoneComradesAreTakenOverAtItsDeath) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Match match(1, mode);
        auto [a, id, av, r] = match.joinOne();
        ASSERT_TRUE(av);
        Network& host = match.host->net();
        // Seconds of play follow, so the avatar is held through a reference from here on, not
        // through the plain pointer.
        rk::NodeRef<RemoteAvatar> avatar(av);
        ASSERT_TRUE(match.place(a, {-40000, -40000}));  // away from the level's own comrades
        match.recordOf(id)["ammoMegaphones"] = 1;
        a.net().client_send_request({{"ac", "d_m"}});
        ASSERT_TRUE(match.stepUntil([&] { return !testing::queued(host, "ce").empty(); }, 2)) << "the comrades come";
        std::vector<std::int64_t> called;
        // The ids are kept now, because the events will have left the queue by the time the player
        // dies.
        for (const NetJson& e : testing::queued(host, "ce")) called.push_back(rk::getInt(e, "i"));
        ASSERT_EQ(called.size(), 8u);
        match.stepFor(5);  // they appear (4 s) and gather round their leader

        host.server_flush.clear();
        host.playerDied(*avatar.get());
        const auto pd = testing::queued(host, "pd");
        ASSERT_EQ(pd.size(), 1u);
        ASSERT_TRUE(pd[0].contains("w")) << "a comrade to take over, not a respawn: " << pd[0].dump();
        const std::int64_t taken = rk::getInt(pd[0], "w");
        EXPECT_NE(std::find(called.begin(), called.end(), taken), called.end()) << "one of its megaphone comrades";
        // Waits for both ends: the host's avatar is alive again and the client's own player no
        // longer counts as dead.
        ASSERT_TRUE(match.stepUntil([&] { return avatar->deathStatus == 0 && a.player()->isDead == 0; }, 12))
            << "taken over";
        match.stepFor(0.1);
        EXPECT_FALSE(rk::instanceFromId(static_cast<std::uint64_t>(taken))) << "the comrade became the player";
    }
}

}  // namespace
}  // namespace game
