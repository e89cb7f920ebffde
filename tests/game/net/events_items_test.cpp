// The host's handling of client pickups, vehicles, comrades, hand-overs, pushes, banners and tags, driven by real
// clients over ENet, and malformed requests for them dropped.
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/world/bullet.h"
#include "game/world/graffiti.h"
#include "game/world/hostile_flag.h"
#include "game/world/item.h"
#include "game/world/shell.h"
#include "game/world/team_flag.h"
#include "game/net/net_read.h"
#include "net_fixture.h"
#include "web_test_util.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using testing::queued;

// A host match whose batches are kept on the host, so the tests read what it queued.
struct ItemMatch : Match {
    ItemMatch() {
        host->net().connectionTimeMax = 1e9;
        if (Player* p = host->player()) p->connectionTimeMax = 1e9;
    }
    Network& hostNet() { return host->net(); }
    void request(Machine& from, const NetJson& r) { from.net().client_send_request(r); }
    // Sends `r` from `from` and steps until the host queued an event `a` (or a second has passed).
    bool requestAndWait(Machine& from, const NetJson& r, std::string_view a) {
        request(from, r);
        return stepUntil([&] { return !queued(hostNet(), a).empty(); }, 1.5);
    }
};

Item* addItem(Machine& host, std::string_view kind, rk::Vec2 at) {
    auto item = std::make_unique<Item>();
    item->itemType = std::string(kind);
    item->setName("Item_" + std::to_string(item->instanceId()));
    item->setPosition(at);
    return host.portal()->addChild(std::move(item));
}

Enemy* addNpc(Machine& host, rk::Vec2 at, int team = 0) {
    std::unique_ptr<Enemy> u = makeEnemy("NPC");
    u->setPosition(at);
    Enemy* c = host.portal()->addChild(std::move(u));
    c->enemyType = -1;
    c->team = team;
    c->movementMode = 3;
    host.level()->registry.add(c->instanceId(), -1);
    return c;
}

TEST(HostItems, TwoClientsRequestOneItemAndOnlyTheFirstTakesIt) {
    ItemMatch match;
    Machine& a = match.joinOne().client;
    Machine& b = match.joinOne().client;
    Network& host = match.hostNet();
    const std::int64_t idA = a.net().myNetworkID, idB = b.net().myNetworkID;
    // Records are looked up afresh: a join may move them.
    auto record = [&](std::int64_t id) -> NetJson& {
        return host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(id)));
    };
    Item* cash = addItem(*match.host, "cash", {-40000, -40000});
    const auto itemId = static_cast<std::int64_t>(cash->instanceId());
    host.totalItems.push_back({{"i", itemId}, {"t", "cash"}});
    host.server_flush.clear();

    match.request(a, {{"ac", "p_i"}, {"i", itemId}});
    match.request(b, {{"ac", "p_i"}, {"i", std::to_string(itemId)}});
    match.stepFor(0.5);

    const auto pi = queued(host, "pi");
    ASSERT_EQ(pi.size(), 1u) << "the item is taken once";
    const std::int64_t taker = rk::getInt(pi[0], "w");
    EXPECT_TRUE(taker == idA || taker == idB);
    EXPECT_EQ(rk::getText(pi[0], "t"), "cash");
    EXPECT_EQ(rk::getInt(record(idA), "haveCash") + rk::getInt(record(idB), "haveCash"), 1);
    EXPECT_EQ(rk::getInt(record(taker), "haveCash"), 1);
    EXPECT_TRUE(host.totalItems.empty()) << "the late-join entry goes with the item";
    EXPECT_FALSE(match.host->onPortal("Item_" + std::to_string(itemId)));
}

TEST(HostItems, AGolfCartIsBoardedAndLeftAsATossedPickup) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    Network& host = match.hostNet();
    Item* cart = addItem(*match.host, "cartupleft", {-40000, -40000});
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "p_i"}, {"i", cart->instanceId()}}, "pi"));
    EXPECT_EQ(av->isCart, 1);
    testing::avatarPart(*av, "Cart", "upleft");
    rk::AnimatedSprite* legs = testing::avatarPart(*av, "Legs", "idle");
    legs->hide();
    host.server_flush.clear();

    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "e_c"}}, "ec"));
    const auto ci = queued(host, "ci");
    ASSERT_EQ(ci.size(), 1u);
    EXPECT_EQ(rk::getText(ci[0], "t"), "cartupleft");
    EXPECT_EQ(rk::getText(host.server_flush.back(), "a"), "ec") << "the pickup is announced before the exit";
    EXPECT_EQ(rk::getInt(host.server_flush.back(), "k"), 0);
    EXPECT_EQ(av->isCart, 0);
    EXPECT_EQ(rk::getInt(r, "isCart"), 0);
    EXPECT_TRUE(legs->visible());
    auto* left = dynamic_cast<Item*>(match.host->onPortal("Item_" + rk::getText(ci[0], "i")));
    ASSERT_TRUE(left) << "the cart is a pickup again";
    EXPECT_EQ(left->itemType, "cartupleft");

    host.server_flush.clear();
    match.request(a, {{"ac", "e_c"}});
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "ec").empty()) << "leaving on foot does nothing";
}

TEST(HostItems, ARiotTruckIsCapturedAndLeftAsAnEnterableWreck) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    Network& host = match.hostNet();
    Enemy* truck = addNpc(*match.host, {-40000, -40000});
    truck->enemyType = 55;
    const auto truckId = static_cast<std::int64_t>(truck->instanceId());
    match.request(a, {{"ac", "t_k"}, {"i", truckId}, {"t", 11}});
    match.request(a, {{"ac", "t_k"}, {"i", truckId}, {"t", 11}});
    match.stepFor(0.5);
    EXPECT_EQ(queued(host, "tk").size(), 1u) << "the second capture finds no enemy";
    EXPECT_EQ(av->isCart, 5);
    EXPECT_EQ(rk::getInt(r, "isCart"), 5);
    EXPECT_FALSE(match.host->level()->registry.contains(static_cast<InstanceId>(truckId)));

    testing::avatarPart(*av, "Cart", "riottruck7");
    host.server_flush.clear();
    host.totalItems.clear();
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "e_c"}}, "ec"));
    const NetJson ec = queued(host, "ec").at(0);
    EXPECT_EQ(rk::getInt(ec, "k"), 5);
    EXPECT_EQ(rk::getText(ec, "tt"), "7");
    EXPECT_EQ(rk::getInt(r, "health"), 100);
    EXPECT_EQ(av->isCart, 0);
    ASSERT_EQ(host.totalItems.size(), 1u);
    EXPECT_EQ(rk::getText(host.totalItems[0], "j"), "2");
    EXPECT_EQ(rk::getText(host.totalItems[0], "t"), "riottruck");
    EXPECT_EQ(rk::getText(host.totalItems[0], "tt"), "7");
    match.stepFor(0.1);
    auto* wreck = dynamic_cast<Shell*>(rk::instanceFromId(static_cast<std::uint64_t>(rk::getInt(ec, "c"))));
    ASSERT_TRUE(wreck);
    EXPECT_EQ(wreck->itemType, "riottruck");
    EXPECT_EQ(wreck->tt, "7");
}

TEST(HostItems, AFreeNpcIsRecruitedOnceAndAFollowerIsNot) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    Enemy* npc = addNpc(*match.host, {-40000, -40000});
    Enemy* taken = addNpc(*match.host, {-40100, -40000}, 3);
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "c_t"}, {"i", npc->instanceId()}}, "ct"));
    EXPECT_EQ(npc->teamleader, id);
    EXPECT_EQ(npc->team, rk::getInt(r, "team"));
    EXPECT_EQ(npc->movementMode, 5);
    EXPECT_EQ(npc->oldMovementMode, 5);
    EXPECT_EQ(rk::getInt(queued(host, "ct").at(0), "t"), npc->team);

    host.server_flush.clear();
    match.request(a, {{"ac", "c_t"}, {"i", taken->instanceId()}});
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "ct").empty());
    EXPECT_EQ(taken->teamleader, 0);
}

TEST(HostItems, MutualAidHandsOverTheCarriedLoot) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    Enemy* station = addNpc(*match.host, {-40000, -40000});
    r["ammoSoups"] = 3;
    r["haveDiapers"] = 1;
    r["haveCash"] = 2;
    r["haveFlatscreens"] = 5;
    r["statsCash"] = 4;
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "m_a"}, {"i", std::to_string(station->instanceId())}}, "ma"));
    EXPECT_EQ(rk::getText(queued(host, "ma").at(0), "w"), "3,1,0,0,0,0,2,1,5");
    EXPECT_EQ(rk::getInt(r, "statsSoupsDelivered"), 3);
    EXPECT_EQ(rk::getInt(r, "statsDiapers"), 1);
    EXPECT_EQ(rk::getInt(r, "statsCash"), 6);
    EXPECT_EQ(rk::getInt(r, "statsFlatscreens"), 5);
    for (const char* k : {"ammoSoups", "haveDiapers", "haveCash", "haveFlatscreens"}) {
        EXPECT_EQ(rk::getInt(r, k), 0) << k;
    }
}

TEST(HostItems, ATagIsCompletedOnceAndCreditedOnce) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    auto t = std::make_unique<Tag>();
    t->setName("Tag_" + std::to_string(t->instanceId()));
    t->setPosition({-40000, -40000});
    Tag* tag = match.host->portal()->addChild(std::move(t));
    const NetJson req = {{"ac", "t_a"}, {"i", tag->instanceId()}};
    match.request(a, req);
    match.request(a, req);
    match.stepFor(0.5);
    const auto ta = queued(host, "ta");
    ASSERT_EQ(ta.size(), 1u);
    EXPECT_EQ(rk::getText(ta[0], "i"), std::to_string(tag->instanceId()));
    EXPECT_EQ(tag->totalSpray, Tag::kSprays);
    EXPECT_EQ(rk::getInt(r, "statsGraffiti"), 1);
}

TEST(HostItems, ATakeoverNeedsADownedSenderAndItsOwnComrade) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    Enemy* mine = addNpc(*match.host, {-40000, -40000});
    const auto mineId = static_cast<std::int64_t>(mine->instanceId());
    mine->teamleader = id;
    mine->team = av->team;
    Enemy* stranger = addNpc(*match.host, {-40100, -40000}, av->team == 1 ? 2 : 1);

    match.request(a, {{"ac", "p_d"}, {"i", mine->instanceId()}});
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "pa").empty()) << "a standing player takes over nobody";

    av->deathStatus = 1;
    match.request(a, {{"ac", "p_d"}, {"i", stranger->instanceId()}});
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "pa").empty()) << "another side's comrade is not taken";

    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "p_d"}, {"i", mineId}}, "pa"));
    EXPECT_EQ(av->deathStatus, 0);
    EXPECT_EQ(rk::getInt(queued(host, "pa").at(0), "z"), mineId);
}

TEST(HostItems, ATankShotFlashesAtTheTurretFrameAndFiresAShellAhead) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    testing::avatarPart(*av, "Shield", "3");
    rk::AnimatedSprite* flash = testing::avatarPart(*av, "LaserFlash", "fire");
    flash->hide();
    const rk::Vec2 at = av->position();
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "p_v"}, {"l", 0}, {"md", 900}}, "pv"));
    const NetJson pv = queued(match.hostNet(), "pv").at(0);
    EXPECT_EQ(rk::getText(pv, "i"), std::to_string(id)) << "the shooter travels as text";
    EXPECT_EQ(rk::getInt(pv, "md"), 900);
    EXPECT_TRUE(flash->visible());
    EXPECT_EQ(flash->position(), (rk::Vec2{70, -74}));
    Bullet* shell = nullptr;
    rk::Node2D* port = match.host->portal();
    for (std::size_t k = 0; k < port->childCount(); ++k) {
        auto* b = dynamic_cast<Bullet*>(port->child(k));
        if (b && b->whoShot == static_cast<AttackerCode>(av->instanceId())) shell = b;
    }
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->whatType, Bullet::kShell);
    EXPECT_EQ(shell->maxDistance, 900);
    EXPECT_NEAR(shell->theDirection.x, 750, 1e-6);
    EXPECT_LT(std::abs(shell->position().x - (at.x + 100)), 30) << "fired from ahead of the avatar";
}

TEST(HostItems, ADoorTakesTheSendersNearComradesAlong) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    const rk::Vec2 door{-40000, -40000}, dest{-30000, -30000};
    Enemy* near = addNpc(*match.host, door + rk::Vec2{200, 0}, av->team);
    Enemy* far = addNpc(*match.host, door + rk::Vec2{400, 0}, av->team);
    Enemy* other = addNpc(*match.host, door, av->team);
    near->teamleader = far->teamleader = id;
    ASSERT_TRUE(match.requestAndWait(
        a, {{"ac", "c_d"}, {"x", door.x}, {"y", door.y}, {"a", dest.x}, {"b", dest.y}}, "cd"));
    EXPECT_LE(std::abs(near->position().x - dest.x), 60);
    EXPECT_LE(std::abs(near->position().y - dest.y), 60);
    EXPECT_EQ(far->position(), (door + rk::Vec2{400, 0})) << "beyond 300 px it stays";
    EXPECT_EQ(other->position(), door) << "another leader's comrade stays";
}

TEST(HostItems, ABannerIsUnfurledOnceAndOnlyWithABanner) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    auto d = std::make_unique<BannerDrop>();
    d->setName("Item_" + std::to_string(d->instanceId()));
    d->setPosition({-40000, -40000});
    BannerDrop* drop = match.host->portal()->addChild(std::move(d));
    const auto dropId = static_cast<std::int64_t>(drop->instanceId());
    host.totalBanners.push_back({{"i", dropId}, {"s", 0}});
    const NetJson req = {{"ac", "b_f"}, {"i", dropId}};
    match.request(a, req);
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "bf").empty()) << "no banner carried";

    r["ammoBanners"] = 2;
    match.request(a, req);
    match.request(a, req);
    match.stepFor(0.4);
    EXPECT_EQ(queued(host, "bf").size(), 1u);
    EXPECT_EQ(rk::getInt(host.totalBanners[0], "s"), 1);
    EXPECT_EQ(rk::getInt(r, "ammoBanners"), 1);
    EXPECT_EQ(rk::getInt(r, "statsActions"), 1);
    EXPECT_FALSE(drop->indicator()->visible());
}

TEST(HostFlagsAndChat, AFlagIsTakenByTheFirstAndCapturedForItsTeam) {
    ItemMatch match;
    Machine& a = match.joinOne().client;
    Machine& b = match.joinOne().client;
    Network& host = match.hostNet();
    const std::int64_t idA = a.net().myNetworkID;
    auto tr = std::make_unique<Trophy>();
    tr->setName("Trophy_3");
    Trophy* flag = match.host->portal()->addChild(std::move(tr));
    host.setFlagPoint(3, {700, 800});
    host.teamScore = {0, 2, 0, 1, 0};
    NetJson& rA = host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(idA)));
    rA["team"] = 1;

    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "p_t"}, {"f", 3}}, "pt"));
    match.request(b, {{"ac", "p_t"}, {"f", 3}});
    match.request(b, {{"ac", "f_p"}, {"i", 3}});
    match.stepFor(0.3);
    EXPECT_EQ(queued(host, "pt").size(), 1u) << "the second taker changes nothing";
    EXPECT_TRUE(queued(host, "fp").empty()) << "only the carrier captures";
    EXPECT_EQ(flag->carriedBy, idA);

    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "f_p"}, {"i", 3}}, "fp"));
    EXPECT_EQ(host.teamScore, (std::array<int, 5>{0, 3, 0, 0, 0}));
    const NetJson fp = queued(host, "fp").at(0);
    EXPECT_EQ(fp.at("z"), NetJson::parse("[0, 3, 0, 0, 0]"));
    EXPECT_EQ(flag->carriedBy, 0);
    EXPECT_EQ(flag->position(), (rk::Vec2{700, 800}));
    EXPECT_EQ(rk::getInt(rA, "statsCaptures"), 1);
}

TEST(HostFlagsAndChat, ChatTextIsRelayedAsCappedPlainText) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    const std::string line = "hi\n<b>" + std::string(300, 'x') + "\x01";
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "x_e"}, {"t", line + "\x01"}, {"w", 7}}, "xe"));
    const NetJson xe = queued(host, "xe").at(0);
    EXPECT_EQ(rk::getInt(xe, "i"), id) << "the sender is the peer";
    EXPECT_EQ(rk::getInt(xe, "w"), 0) << "an unknown audience is everyone";
    const std::string t = rk::getText(xe, "t");
    EXPECT_LE(t.size(), netread::kChatCap);
    EXPECT_EQ(t.find('\x01'), std::string::npos);

    // Wrapping counts characters, not bytes.
    struct Wrap {
        std::string in, out;
    };
    for (const Wrap& c : std::vector<Wrap>{{"abcdefghij", "abcdefghij"},
                                           {std::string(25, 'a'), std::string(10, 'a') + "\n" +
                                                                      std::string(10, 'a') + "\n" + "aaaaa"},
                                           {std::string(20, 'a'), std::string(10, 'a') + "\n" + std::string(10, 'a')},
                                           {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\n\u00e9"}}) {
        EXPECT_EQ(Network::add_new_lines(c.in), c.out) << c.in;
    }
}

TEST(HostItems, MalformedRequestsAreDroppedWithAConsoleLine) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    Enemy* npc = addNpc(*match.host, {-40000, -40000});
    const rk::Vec2 before = npc->position();
    struct Case {
        NetJson request;
        const char* line;  // a part of the console line, or null when the request is silently void
    };
    const std::vector<Case> cases{
        {{{"ac", "p_i"}, {"i", "Item_3/../x"}}, "bad item id"},
        {{{"ac", "p_i"}, {"i", -5}}, nullptr},
        {{{"ac", "p_i"}, {"i", 1e300}}, nullptr},
        {{{"ac", "t_k"}, {"i", npc->instanceId()}, {"t", 12}}, "not a vehicle capture"},
        {{{"ac", "t_k"}, {"i", NetJson::array()}, {"t", 11}}, "bad enemy id"},
        {{{"ac", "p_v"}, {"l", "north"}, {"md", 800}}, "out of bounds"},
        {{{"ac", "p_v"}, {"l", 90}, {"md", -1}}, "out of bounds"},
        {{{"ac", "r_t"}, {"t", 7}}, "unknown hose switch"},
        {{{"ac", "c_t"}, {"i", "12abc"}}, "bad NPC id"},
        {{{"ac", "c_t"}, {"i", 1}}, nullptr},
        {{{"ac", "m_a"}, {"i", NetJson::object()}}, "bad NPC id"},
        {{{"ac", "p_o"}, {"i", "Player_" + std::to_string(id)}, {"x", 5}, {"y", 5}}, nullptr},
        {{{"ac", "p_o"}, {"i", npc->instanceId()}, {"x", "inf"}, {"y", 5}}, "bad push vector"},
        {{{"ac", "c_d"}, {"x", 1}, {"y", 2}, {"a", 3}}, "missing door points"},
        {{{"ac", "b_f"}, {"i", "x"}}, "bad drop point id"},
        {{{"ac", "t_a"}, {"i", true}}, "bad tag id"},
        {{{"ac", "p_t"}, {"f", 9}}, "flag out of range"},
        {{{"ac", "f_p"}, {"i", -1}}, "flag out of range"},
        {{{"ac", "f_r"}, {"f", "x"}}, "flag out of range"},
        {{{"ac", "p_f"}, {"i", "Flag_1"}}, "bad flag id"},
        {{{"ac", "x_e"}, {"t", 5}}, "neither emoji nor text"},
    };
    host.server_flush.clear();
    for (const Case& c : cases) {
        test::LogCapture log;
        match.request(a, c.request);
        match.stepFor(0.1);
        if (c.line) {
            EXPECT_TRUE(log.has(c.line)) << c.request.dump();
        }
        for (const char* code : {"pi", "tk", "pv", "rt", "ct", "mg", "ma", "cd", "bf", "ta", "ec", "ci", "pa", "pt", "fp", "fr", "pf", "xe"}) {
            EXPECT_TRUE(queued(host, code).empty()) << c.request.dump();
        }
        host.server_flush.clear();
    }
    EXPECT_EQ(npc->team, 0);
    EXPECT_EQ(npc->position(), before) << "nothing pushed the NPC";
    EXPECT_TRUE(match.host->level()->registry.contains(npc->instanceId()));
}

}  // namespace
}  // namespace game
