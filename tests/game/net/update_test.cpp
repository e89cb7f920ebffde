// The periodic host update built from a real level scene and applied to replicas: nearness bounds, forced
// positions, animation codes, and on the client the snap, the glide and the dead zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/offline_parts.h"
#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/main_game.h"
#include "game/net/json_text.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/replicas/clone_player.h"
#include "game/replicas/enemy_replica.h"

namespace game {
namespace {

// Puts a level and a network node in one scene tree, has the host side turn that level into update
// text, and feeds hand-written updates to the client side. Level is the shared fixture: its player
// records decide which units count as near, its units sit under the portal, and entryOf builds an
// update and picks one unit's entry out of it. Host tests pass role 1 and client tests role 2.
// Building an update advances state kept between calls, so the number and order of those calls
// matter to the checks.
struct Level {
    rk::SceneTree tree;
    SceneLibrary library;
    Network* net = tree.root()->addChild(std::make_unique<Network>());
    MainGame* level = tree.root()->addChild(game::testing::offlineLevel(&library));

    explicit Level(int role) { net->connectionType = role; }
    void addRecord(std::int64_t id, rk::Vec2 at) {
        NetJson r = {{"name", "p"}, {"id", id}, {"position", NetJson::array({at.x, at.y})},
                     {"velocity", NetJson::array({0, 0})}, {"gunRotation", 0}, {"weaponEquipped", 1}, {"team", 1}};
        // Runs before the push because push_back stores a copy; defaults added to r afterwards
        // would not reach the list.
        Network::add_defaults(r);
        net->totalPlayers.push_back(r);
    }
    // The portal owns the unit once it is added, so the returned pointer is only valid while the
    // level lives.
    Enemy* addUnit(rk::Vec2 at) {
        std::unique_ptr<Enemy> u = makeEnemy("Enemy");
        u->setPosition(at);
        Enemy* e = level->portal()->addChild(std::move(u));
        level->registry.add(e->instanceId(), e->enemyType);
        return e;
    }
    // The entity entry of `unit` in a fresh update, or null.
    NetJson entryOf(const Enemy* unit) {
        // Each call builds a real update, so two calls in a row look at two successive updates and
        // not at the same one twice.
        const std::string text = net->buildHostUpdate(*level, nullptr);
        if (text.empty()) return nullptr;
        const std::optional<NetJson> entries = rk::parseJson(text);
        if (!entries) return nullptr;
        for (const NetJson& e : *entries) {
            // An entry that also carries "j" is passed over even when its number matches, which
            // leaves only the entity entry.
            if (rk::getInt(e, "i") == static_cast<std::int64_t>(unit->instanceId()) && !e.contains("j")) return e;
        }
        return nullptr;
    }
};

TEST(HostUpdate, OnlyUnitsNearSomePlayerTravelBoundsIncluded) {
    Level h(1);
    h.net->connectionHeadless = 1;
    Enemy* edge = h.addUnit({0, 0});
    EXPECT_TRUE(h.net->buildHostUpdate(*h.level, nullptr).empty()) << "a dedicated server without clients sends nothing";
    h.addRecord(100001, {850, 600});
    // The record stands at x 850, so this unit at -1 is 851 px away while the one at 0 is exactly
    // 850.
    Enemy* beyond = h.addUnit({-1, 0});
    EXPECT_TRUE(h.entryOf(edge).is_object()) << "850 px across and 600 px up is near";
    EXPECT_TRUE(h.entryOf(beyond).is_null()) << "one pixel more is not";

    // Headless off makes the first record the host's own player. The same single record that
    // earned an update above now gives empty text.
    h.net->connectionHeadless = 0;
    h.net->totalPlayers.resize(1);
    EXPECT_TRUE(h.net->buildHostUpdate(*h.level, nullptr).empty()) << "a playing host alone sends nothing";
}

TEST(HostUpdate, ForcedMovesAndAnimationCodesTravelInTheirUpdates) {
    Level h(1);
    h.net->connectionHeadless = 1;
    h.addRecord(100001, {0, 0});
    Enemy* u = h.addUnit({10, 10});
    // One request is spent over two updates. Every entryOf call uses one up, so adding a call here
    // would shift the results below.
    u->forceRefresh = 1;
    EXPECT_TRUE(h.entryOf(u).contains("p"));
    EXPECT_TRUE(h.entryOf(u).contains("p"));
    EXPECT_FALSE(h.entryOf(u).contains("p")) << "exactly two updates carry the forced move";

    ASSERT_TRUE(u->sprite());
    u->sprite()->setAnimation("down_punching");
    EXPECT_EQ(rk::getInt(h.entryOf(u), "s", -1), 2);
    EXPECT_FALSE(h.entryOf(u).contains("s")) << "sent only when it changes";
    // Punching is code 2 and throwing is code 1. Going straight from one to the other sends 0
    // first and holds the 1 back for the next update, hence the two calls.
    u->sprite()->setAnimation("down_throwing");
    EXPECT_EQ(rk::getInt(h.entryOf(u), "s", -1), 0) << "one action to another goes through 0";
    EXPECT_EQ(rk::getInt(h.entryOf(u), "s", -1), 1);
}

// Peers read the update as the JSON dump of its document: the text written is exactly that dump.
TEST(HostUpdate, TheTextIsTheDumpOfItsOwnDocument) {
    Level h(1);
    h.net->connectionHeadless = 1;
    h.addRecord(100001, {12.5, -40});
    h.addRecord(100002, {300, 200});
    h.net->totalPlayers[1]["velocity"] = NetJson::array({0.123456, -7});
    h.net->totalPlayers[1]["isCart"] = 4;
    Enemy* a = h.addUnit({10, 10});
    a->clientDirection = {1.0 / 3, -0.005};
    a->clientFacing = {0, 1};
    a->forceRefresh = 1;
    Enemy* b = h.addUnit({-20.75, 5});
    b->enemyType = 55;
    b->bannerHolder2Z = 0.1 + 0.2;
    b->enemyDroneStatus = 1e-7;
    b->enemyCameraStatus = -3.75;
    Enemy* c = h.addUnit({5, 5});
    c->enemyType = 60;
    // JSON has no way to write NaN, so a raw one in the text would make the parse below fail.
    c->enemyCameraStatus = std::nan("");
    // Three rounds cover changing state: the forced move of the first unit travels in the first
    // two updates and is gone from the third.
    for (int k = 0; k < 3; ++k) {
        const std::string text = h.net->buildHostUpdate(*h.level, nullptr);
        const std::optional<NetJson> doc = rk::parseJson(text);
        ASSERT_TRUE(doc && doc->is_array()) << text;
        // Two player records and three units make five entries.
        EXPECT_EQ(doc->size(), 5u) << text;
        EXPECT_EQ(rk::dumpJson(*doc), text);
    }
}

TEST(HostUpdate, NumbersAreWrittenAsTheJsonDumpWritesThem) {
    std::string text;
    JsonText out(text);
    NetJson doc = NetJson::array();
    // Sends the same value through the writer and into a document. The second member "w" covers
    // the separator inside an object, and repeated calls cover the one between objects.
    auto add = [&](auto v) {
        out.beginObject();
        out.member("v", v);
        out.member("w", v);
        out.endObject();
        doc.push_back({{"v", v}, {"w", v}});
    };
    // Covers the sign of zero, rounding noise (0.1 + 0.2), exponents, the smallest and largest
    // finite doubles, and values JSON cannot express as numbers.
    for (double v : {0.0, -0.0, 1.0, -12.34, 0.1 + 0.2, 1.0 / 3, 1e21, 1e-7, 5e-324, 1.7976931348623157e308,
                     std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        add(v);
    }
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, INT64_MIN, INT64_MAX}) add(v);
    // Too large for a signed 64-bit integer, so it must go through as unsigned. The int and bool
    // below likewise keep their own types.
    add(UINT64_MAX);
    add(7);
    add(true);
    out.finish();
    EXPECT_EQ(text, rk::dumpJson(doc));

    std::string empty;
    JsonText none(empty);
    // With no object written, finish alone must still produce both brackets.
    none.finish();
    EXPECT_EQ(empty, "[]");
}

TEST(ClientUpdate, FarReplicasSnapNearOnesGlideAndTinyGapsStand) {
    Level c(2);
    auto* r = c.level->portal()->addChild(std::make_unique<EnemyReplica>());
    // Replicas are found by node name, which is the decimal text of "i". This number is above
    // 4294967296, so cutting it to 32 bits would miss the node.
    r->setName("4294999999");
    r->enemyType = 1;
    struct Case {
        rk::Vec2 from, reported;
        bool snaps;
        rk::Vec2 velocity;
    };
    const double T = c.net->connectionTimeMax;
    // The gap picks the branch. At (60, 40) the replica jumps and takes the reported velocity (5,
    // 6); at (30, 30) it stays put and gets the speed that closes the gap in T; at 0.04 it stays
    // with zero velocity.
    for (const Case k : {Case{{0, 0}, {60, 40}, true, {5, 6}}, Case{{0, 0}, {30, 30}, false, {30 / T, 30 / T}},
                         Case{{0, 0}, {0.04, -0.04}, false, {0, 0}}}) {
        // One replica serves all the cases, so its position has to be reset before each update.
        r->setPosition(k.from);
        const NetJson update = NetJson::array({{{"i", 4294999999}, {"x", k.reported.x}, {"y", k.reported.y}, {"a", 5}, {"b", 6}}});
        c.net->applyHostUpdate(update, *c.level->portal());
        if (k.snaps) {
            EXPECT_EQ(r->position(), (rk::Vec2{std::trunc(k.reported.x), std::trunc(k.reported.y)}));
        } else {
            EXPECT_EQ(r->position(), k.from);
        }
        EXPECT_NEAR(r->velocity.x, k.velocity.x, 1e-6);
        EXPECT_NEAR(r->velocity.y, k.velocity.y, 1e-6);
        // The time left is refreshed to the same amount whichever branch was taken.
        EXPECT_DOUBLE_EQ(r->timeLeft, 8 * T);
    }
    // A long-stale replica with a forced position is placed exactly.
    r->setPosition({0, 0});
    // The gap of (20, 10) is smaller than the one that glided above, so distance alone would not
    // cause this jump.
    r->timeLeft = -6;
    c.net->applyHostUpdate(NetJson::array({{{"i", 4294999999}, {"x", 20}, {"y", 10}, {"a", 0}, {"b", 0}, {"p", 1}}}),
                           *c.level->portal());
    EXPECT_EQ(r->position(), (rk::Vec2{20, 10}));
    // Entries naming nothing, or the client's own player, change nothing.
    c.net->myNetworkID = 100005;
    // Players are named by their negated id, so -100005 is this client itself. 77 matches no node,
    // and the bare 5 is not even an object.
    c.net->applyHostUpdate(NetJson::array({{{"i", -100005}, {"x", 1}, {"y", 1}}, {{"i", 77}, {"x", 1}, {"y", 1}}, 5}),
                           *c.level->portal());
}

TEST(ClientUpdate, AnAvatarsGunTakesTheShortWayAcross180) {
    Level c(2);
    auto* a = c.level->portal()->addChild(std::make_unique<ClonePlayer>());
    a->setName("Player_100002");
    a->gunRotation = 170;
    c.net->applyHostUpdate(NetJson::array({{{"i", -100002}, {"x", 0}, {"y", 0}, {"c", -170}}}), *c.level->portal());
    // From 170 to -170 is -340 degrees directly but +20 the short way, so the target is kept
    // unwrapped as -170 + 360 = 190.
    EXPECT_DOUBLE_EQ(a->endRotation, 190);
    // Half a second of frames lets the turn finish, after which 190 is folded back to -170.
    for (int k = 0; k < 30; ++k) c.tree.frame(1.0 / 60);
    EXPECT_DOUBLE_EQ(a->gunRotation, -170);
}

}  // namespace
}  // namespace game
