// The host's handling of client pickups, vehicles, comrades, hand-overs, pushes, banners and tags, driven by real
// clients over ENet, and malformed requests for them dropped.
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/loader/loaded_objects.h"
#include "game/world/bullet.h"
#include "game/world/graffiti.h"
#include "game/world/hostile_flag.h"
#include "game/world/item.h"
#include "game/world/shell.h"
#include "game/world/team_flag.h"
#include "game/world/tree.h"
#include "game/net/net_read.h"
#include "net_fixture.h"
#include "online_pictures.h"
#include "support/picture_support.h"
#include "web_test_util.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using testing::queued;

// A host match whose batches are kept on the host, so the tests read what it queued.
struct ItemMatch : Match {
    // Raises the batch interval on the host's network and on its player, which has a field of the
    // same name, so that what a handler queues stays in `server_flush` for the test to read. The
    // player is guarded because the host may have none. With the short interval left in place, a
    // queued event could be sent off before an assertion looks for it.
    explicit ItemMatch(int level = 1) : Match(level) {
        host->net().connectionTimeMax = 1e9;
        if (Player* p = host->player()) p->connectionTimeMax = 1e9;
    }
    Network& hostNet() { return host->net(); }
    // Goes through the client's own network, so the host handles the request during a later step
    // and nothing has changed when this returns. Requests carry their code in "ac" and the host's
    // events carry theirs in "a": "p_i" is answered by "pi", for example, and "p_d" by "pa".
    void request(Machine& from, const NetJson& r) { from.net().client_send_request(r); }
    // Sends `r` from `from` and steps until the host queued an event `a` (or a second has passed).
    bool requestAndWait(Machine& from, const NetJson& r, std::string_view a) {
        // The wait ends at the first event with code `a`, including one left over from an earlier
        // request. A test that waits twice for the same code has to clear `server_flush` in
        // between, or the second wait succeeds at once.
        request(from, r);
        return stepUntil([&] { return !queued(hostNet(), a).empty(); }, 1.5);
    }
};

// Puts a pickup on the host under the name "Item_<instance id>", the name the tests later look up
// with `onPortal`. The portal owns the item and the returned pointer is only a view, so it must
// not be used after a client has taken the item; keep the id instead.
Item* addItem(Machine& host, std::string_view kind, rk::Vec2 at) {
    auto item = std::make_unique<Item>();
    item->itemType = std::string(kind);
    item->setName("Item_" + std::to_string(item->instanceId()));
    item->setPosition(at);
    return host.portal()->addChild(std::move(item));
}

// Builds a comrade that belongs to no leader and enters it in the level's registry. Type, team and
// movement mode are set after `addChild`, so they stand over whatever joining the tree sets up.
// Tests turn the unit into another kind by changing `enemyType` afterwards, which leaves its
// registry entry as it was made here.
Enemy* addNpc(Machine& host, rk::Vec2 at, int team = 0) {
    std::unique_ptr<Enemy> u = makeEnemy("NPC");
    u->setPosition(at);
    Enemy* c = host.portal()->addChild(std::move(u));
    c->enemyType = -1;
    c->team = team;
    c->movementMode = 3;
    // Tests use this entry to tell whether a unit is still in play: a capture removes it, a
    // refused request leaves it.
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
    // `addItem` does not touch the late-join list, so the entry is made by hand. Without it the
    // loop at the end would have no entry of this item to miss.
    host.lateJoin(LateJoinList::totalItems).push_back({{"i", itemId}, {"t", "cash"}});
    // Drops what the joins have queued, so the events counted below come from the two requests.
    host.server_flush.clear();

    match.request(a, {{"ac", "p_i"}, {"i", itemId}});
    // The same item is named here by decimal text, while the other client sent a number.
    match.request(b, {{"ac", "p_i"}, {"i", std::to_string(itemId)}});
    match.stepFor(0.5);

    const auto pi = queued(host, "pi");
    ASSERT_EQ(pi.size(), 1u) << "the item is taken once";
    // Which of two peers is served first is not fixed, so the winner is read from the event. The
    // records must then agree with it: the cash of both adds up to 1, and that 1 is with the
    // taker.
    const std::int64_t taker = rk::getInt(pi[0], "w");
    EXPECT_TRUE(taker == idA || taker == idB);
    EXPECT_EQ(rk::getText(pi[0], "t"), "cash");
    EXPECT_EQ(rk::getInt(record(idA), "haveCash") + rk::getInt(record(idB), "haveCash"), 1);
    EXPECT_EQ(rk::getInt(record(taker), "haveCash"), 1);
    for (const NetJson& rec : host.lateJoin(LateJoinList::totalItems)) {
        EXPECT_NE(rk::getInt(rec, "i"), itemId) << "the late-join entry goes with the item";
    }
    EXPECT_FALSE(match.host->onPortal("Item_" + std::to_string(itemId)));
}

TEST(HostItems, AGolfCartIsBoardedAndLeftAsATossedPickup) {
    ItemMatch match;
    // `r` refers to the host's own record of this client: reading it shows what a handler wrote,
    // and writing to it in other tests decides what the client carries. `av` is the client's
    // avatar on the host. A further join may move the records, so `r` is good only while nobody
    // else joins.
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    Network& host = match.hostNet();
    Item* cart = addItem(*match.host, "cartupleft", {-40000, -40000});
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "p_i"}, {"i", cart->instanceId()}}, "pi"));
    EXPECT_EQ(av->isCart, 1);
    // Gives the avatar a "Cart" part that shows the frame "upleft". The pickup left behind is
    // expected to be "cartupleft", so its type agrees with this frame.
    testing::avatarPart(*av, "Cart", "upleft");
    rk::AnimatedSprite* legs = testing::avatarPart(*av, "Legs", "idle");
    // Hidden first, so that the visibility check after the exit proves that leaving the cart
    // brought the legs back.
    legs->hide();
    host.server_flush.clear();

    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "e_c"}}, "ec"));
    const auto ci = queued(host, "ci");
    ASSERT_EQ(ci.size(), 1u);
    EXPECT_EQ(rk::getText(ci[0], "t"), "cartupleft");
    // The wait stops as soon as "ec" is there, so the last entry of the queue is the exit and "ci"
    // must stand before it. A client that works through the batch in order then knows the pickup
    // before the driver gets out.
    EXPECT_EQ(rk::getText(host.server_flush.back(), "a"), "ec") << "the pickup is announced before the exit";
    EXPECT_EQ(rk::getInt(host.server_flush.back(), "k"), 0);
    EXPECT_EQ(av->isCart, 0);
    EXPECT_EQ(rk::getInt(r, "isCart"), 0);
    EXPECT_TRUE(legs->visible());
    // The cart comes back as a new object, so it is found by the id that "ci" carries and not by
    // the old `cart` pointer, whose item went with the boarding.
    auto* left = dynamic_cast<Item*>(match.host->onPortal("Item_" + rk::getText(ci[0], "i")));
    ASSERT_TRUE(left) << "the cart is a pickup again";
    EXPECT_EQ(left->itemType, "cartupleft");

    host.server_flush.clear();
    match.request(a, {{"ac", "e_c"}});
    // A refused request queues nothing that could be waited for. The test steps for a fixed time,
    // long enough for the host to have handled the request, and then checks that the queue is
    // still empty. The other refusals below are tested the same way.
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "ec").empty()) << "leaving on foot does nothing";
}

TEST(HostItems, ARiotTruckIsCapturedAndLeftAsAnEnterableWreck) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    Network& host = match.hostNet();
    Enemy* truck = addNpc(*match.host, {-40000, -40000});
    // Changed after `addNpc`, which made the unit with type -1. The capture goes by the type the
    // unit has when the request arrives.
    truck->enemyType = 55;
    const auto truckId = static_cast<std::int64_t>(truck->instanceId());
    match.request(a, {{"ac", "t_k"}, {"i", truckId}, {"t", 11}});
    // A deliberate repeat. The first capture takes the truck out of the registry, so this one
    // finds no unit under the id and must not announce a second "tk".
    match.request(a, {{"ac", "t_k"}, {"i", truckId}, {"t", 11}});
    match.stepFor(0.5);
    EXPECT_EQ(queued(host, "tk").size(), 1u) << "the second capture finds no enemy";
    EXPECT_EQ(av->isCart, 5);
    EXPECT_EQ(rk::getInt(r, "isCart"), 5);
    EXPECT_FALSE(match.host->level()->registry.contains(static_cast<InstanceId>(truckId)));

    // The digits at the end of the frame name are the facing: "riottruck7" has to come back as
    // "tt" = "7" in the exit event, in the late-join entry and on the wreck itself.
    testing::avatarPart(*av, "Cart", "riottruck7");
    host.server_flush.clear();
    // Emptied so that the one entry counted after the exit is the wreck's.
    host.lateJoin(LateJoinList::totalItems).clear();
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "e_c"}}, "ec"));
    const NetJson ec = queued(host, "ec").at(0);
    EXPECT_EQ(rk::getInt(ec, "k"), 5);
    EXPECT_EQ(rk::getText(ec, "tt"), "7");
    EXPECT_EQ(rk::getInt(r, "health"), 100);
    EXPECT_EQ(av->isCart, 0);
    ASSERT_EQ(host.lateJoin(LateJoinList::totalItems).size(), 1u);
    EXPECT_EQ(rk::getText(host.lateJoin(LateJoinList::totalItems)[0], "j"), "2");
    EXPECT_EQ(rk::getText(host.lateJoin(LateJoinList::totalItems)[0], "t"), "riottruck");
    EXPECT_EQ(rk::getText(host.lateJoin(LateJoinList::totalItems)[0], "tt"), "7");
    match.stepFor(0.1);
    // "c" in the exit event is the wreck's instance id, which leads straight to the host's object.
    // If the id names nothing, or something that is not a `Shell`, the cast gives null and the
    // test stops at the next line.
    auto* wreck = dynamic_cast<Shell*>(rk::instanceFromId(static_cast<std::uint64_t>(rk::getInt(ec, "c"))));
    ASSERT_TRUE(wreck);
    EXPECT_EQ(wreck->itemType, "riottruck");
    EXPECT_EQ(wreck->tt, "7");
}

// An enterable wreck named "Item_<id>" on one machine, drawn with the given frames.
Shell* addWreck(Machine& m, std::uint64_t id, bool tank, const std::string& turret, const std::string& hull) {
    // Host and viewer each need their own object for one wreck, and instance ids differ between
    // objects. The viewer's copy is therefore given the host's id in `newID` and in its name,
    // under which the two machines can agree on the wreck.
    auto s = std::make_unique<Shell>();
    s->setPosition({-40000, -40000});
    Shell* w = m.portal()->addChild(std::move(s));
    // A riot truck has a single frame, passed as `hull`; `turret` matters for a tank only.
    tank ? w->becomeTankItem(turret, hull) : w->becomeRiotTruckItem(hull);
    w->newID = static_cast<std::int64_t>(id);
    w->c = -1;
    w->setName("Item_" + std::to_string(id));
    return w;
}

TEST(HostItems, AVehicleTakenFromAWreckIsDrawnOnTheOtherClientAsTheWreckStood) {
    testing::TwoClients t;
    ASSERT_TRUE(t.aOnB);
    // Both avatars have to exist before the cases are built, because the second case swaps the
    // roles and watches B on A's machine.
    ASSERT_TRUE(t.match.stepUntil([&] { return t.a.avatarOf(t.idB) != nullptr; }, 3));
    rk::NodeRef<RemoteAvatar> bOnA(t.a.avatarOf(t.idB));
    rk::NodeRef<RemoteAvatar> aOnB(t.aOnB);
    // One vehicle and who takes it. `shown` is the taker's avatar on the viewer's machine.
    // `turret` or `shield` is null where the vehicle has no such part, and the matching animation
    // check is then skipped.
    struct Case {
        Machine& taker;
        Machine& viewer;
        rk::NodeRef<RemoteAvatar> shown;
        bool tank;
        const char *cart, *turret, *shield;
    };
    // A takes a tank with turret 3 on hull 12; B a riot truck facing 9.
    Case cases[] = {{t.a, t.b, aOnB, true, "tank12", "3", nullptr}, {t.b, t.a, bOnA, false, "riottruck9", nullptr, "9"}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.cart);
        // The host's wreck is made with id 0, since its instance id is known only once it exists;
        // the name is corrected right after. The viewer's copy can then be made with the real id.
        Shell* onHost = addWreck(*t.match.host, 0, c.tank, "3", c.tank ? "12" : "9");
        const std::uint64_t id = onHost->instanceId();
        onHost->setName("Item_" + std::to_string(id));
        addWreck(c.viewer, id, c.tank, "3", c.tank ? "12" : "9");
        c.taker.net().client_send_request({{"ac", "p_i"}, {"i", id}});
        ASSERT_TRUE(t.match.stepUntil([&] { return !queued(t.match.host->net(), "pi").empty(); }, 2)) << "the host gives it";
        // Sends the host's batch by hand, so the viewer learns of the pickup now. This comes after
        // the check for "pi", which reads the queue before it goes out.
        t.match.host->net().server_send_flush();
        // The state is read from the taker's avatar on the viewer, not from the host: 4 stands for
        // the tank and 5 for the riot truck.
        ASSERT_TRUE(t.match.stepUntil([&] { return c.shown->isCart == (c.tank ? 4 : 5); }, 3)) << "the taker drives";
        t.match.host->net().server_send_flush();
        t.match.stepFor(0.2);
        auto* cart = dynamic_cast<rk::AnimatedSprite*>(c.shown->findChild("Cart"));
        auto* turret = dynamic_cast<rk::AnimatedSprite*>(c.shown->findChild("Turret"));
        auto* shield = dynamic_cast<rk::AnimatedSprite*>(c.shown->findChild("RiotTruckShield"));
        ASSERT_TRUE(cart && turret && shield);
        EXPECT_TRUE(cart->visible());
        EXPECT_EQ(cart->animation(), c.cart);
        // Turret and shield exclude each other. The part that does not belong to the vehicle must
        // be hidden, even though the avatar has both sprites.
        EXPECT_EQ(turret->visible(), c.tank);
        EXPECT_EQ(shield->visible(), !c.tank);
        if (c.turret) EXPECT_EQ(turret->animation(), c.turret);
        if (c.shield) EXPECT_EQ(shield->animation(), c.shield);
        Player* own = c.taker.player();
        ASSERT_TRUE(own);
        EXPECT_EQ(own->isCart, c.tank ? 4 : 5);
        // The taker's own vehicle stands as the wreck did.
        if (c.turret) EXPECT_EQ(own->Turret->animation(), c.turret);
        if (c.shield) EXPECT_EQ(own->Cart->animation(), c.cart);
        if (c.shield) EXPECT_EQ(own->RiotTruckShield->animation(), c.shield);
        // The viewer's copy of the wreck must be gone, or the vehicle would be seen twice: once as
        // a wreck and once under its driver.
        EXPECT_FALSE(c.viewer.onPortal("Item_" + std::to_string(id)));

        // The viewer draws the vehicle's own pictures: the body and the turret or shield frames of the wreck.
        Player* viewerPlayer = c.viewer.player();
        ASSERT_TRUE(viewerPlayer);
        c.shown->setPosition(viewerPlayer->position() + rk::Vec2{220, 0});  // into the viewer's sight, drawn only
        t.match.frame();
        // Gives the name of the texture the sprite would draw now, or an empty string if it has
        // none, so that a missing picture fails the search below instead of dereferencing null.
        const auto textureOf = [](rk::AnimatedSprite* s) {
            const rk::TextureRef tex = s->currentTexture();
            return tex ? tex->name() : std::string();
        };
        const std::string body = textureOf(cart);
        const std::string top = textureOf(c.tank ? turret : shield);
        // The animation's name stands between two '#' in the texture's name. Searching with both
        // marks keeps a short name from matching a longer one: "#tank1#" is not found in
        // "#tank12#".
        EXPECT_NE(body.find("#" + std::string(c.cart) + "#"), std::string::npos) << body;
        EXPECT_NE(top.find("#" + std::string(c.tank ? c.turret : c.shield) + "#"), std::string::npos) << top;
        auto display = rk::test::offscreenDisplay();
        const pictures::Diff d = pictures::drawnBy(*display, c.viewer.tree, *cart, std::string("taken_") + c.cart + ".png");
        // The limits are floors that tell a drawn vehicle from nothing or a few stray pixels, not
        // exact sizes. The turret or shield is a smaller part and gets a lower one.
        EXPECT_GT(d.pixels, 400) << "the vehicle is drawn";
        EXPECT_GT(pictures::drawnBy(*display, c.viewer.tree, c.tank ? *turret : *shield, "").pixels, 20);
    }
}

TEST(HostItems, AFreeComradeIsRecruitedOnceAndNothingElseIs) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    Enemy* npc = addNpc(*match.host, {-40000, -40000});
    // Not yet activated and on team 0: this is the state in which a comrade can be recruited.
    npc->enemyNPCActivated = false;
    // Also not activated, but already on team 3. It differs from `npc` in its team, and that alone
    // must make the later request fail.
    Enemy* taken = addNpc(*match.host, {-40100, -40000}, 3);
    taken->enemyNPCActivated = false;
    // Refused: a unit that is no comrade, and a free comrade already active.
    Enemy* police = addNpc(*match.host, {-40200, -40000});
    police->enemyType = 5;
    police->enemyNPCActivated = false;
    // `enemyNPCActivated` is left as the unit was made, and the case relies on that being true. If
    // `makeEnemy` came to build comrades that are not activated, this one would be recruited and
    // the test would fail.
    Enemy* active = addNpc(*match.host, {-40300, -40000});
    for (Enemy* e : {police, active}) match.request(a, {{"ac", "c_t"}, {"i", e->instanceId()}});
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "ct").empty());
    EXPECT_EQ(police->teamleader, 0);
    EXPECT_EQ(active->teamleader, 0);

    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "c_t"}, {"i", npc->instanceId()}}, "ct"));
    EXPECT_EQ(npc->teamleader, id);
    // The recruit takes the team from the sender's record on the host; the request itself names no
    // team.
    EXPECT_EQ(npc->team, rk::getInt(r, "team"));
    EXPECT_EQ(npc->movementMode, 5);
    // The former mode is overwritten as well, so a unit that falls back to `oldMovementMode` still
    // behaves as a recruit.
    EXPECT_EQ(npc->oldMovementMode, 5);
    EXPECT_EQ(rk::getInt(queued(host, "ct").at(0), "t"), npc->team);

    // The "ct" of the recruit just made is still queued and would spoil the check that the next
    // request adds none.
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
    // Only a station (movement mode 10) takes the loot.
    match.request(a, {{"ac", "m_a"}, {"i", std::to_string(station->instanceId())}});
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "ma").empty());
    EXPECT_EQ(rk::getInt(r, "ammoSoups"), 3);
    // The same unit now counts as a station, so the refusal above was due to its mode and not to
    // its id or the sender.
    station->movementMode = 10;
    r["haveDiapers"] = 1;
    r["haveCash"] = 2;
    r["haveFlatscreens"] = 5;
    r["statsCash"] = 4;
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "m_a"}, {"i", std::to_string(station->instanceId())}}, "ma"));
    // "w" lists nine counts by position, separated by commas, with zeros kept for what the client
    // does not carry. Here the 3 is the soups, the 2 the cash and the last 5 the flatscreens.
    EXPECT_EQ(rk::getText(queued(host, "ma").at(0), "w"), "3,1,0,0,0,0,2,1,5");
    EXPECT_EQ(rk::getInt(r, "statsSoupsDelivered"), 3);
    EXPECT_EQ(rk::getInt(r, "statsDiapers"), 1);
    // Deliveries are added to what was there: 4 from before and 2 now make 6. The starting value
    // of 4 is what tells adding from overwriting.
    EXPECT_EQ(rk::getInt(r, "statsCash"), 6);
    EXPECT_EQ(rk::getInt(r, "statsFlatscreens"), 5);
    // What was handed over leaves the record, so the same loot cannot be credited again by a
    // second request.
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
    // The same request is sent three times: without paint, with paint, and once more on the
    // finished tag. The refused first try must leave the tag open for the second.
    const NetJson req = {{"ac", "t_a"}, {"i", tag->instanceId()}};
    match.request(a, req);
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "ta").empty()) << "no spray paint, no tag";
    r["ammoSpraypaint"] = 100;
    match.request(a, req);
    match.request(a, req);
    match.stepFor(0.5);
    const auto ta = queued(host, "ta");
    ASSERT_EQ(ta.size(), 1u);
    EXPECT_EQ(rk::getText(ta[0], "i"), std::to_string(tag->instanceId()));
    // A single accepted request brings the tag to its full count of sprays, and that finished
    // state is what turns the repeat away.
    EXPECT_EQ(tag->totalSpray, Tag::kSprays);
    EXPECT_EQ(rk::getInt(r, "statsGraffiti"), 1);
}

TEST(HostItems, ATakeoverIsOnlyOfTheComradeTheSendersDeathNamed) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    Enemy* mine = addNpc(*match.host, {-40000, -40000});
    mine->movementMode = 5;
    // Makes the unit the sender's own comrade. `other` gets the same movement mode but no leader.
    mine->teamleader = id;
    const auto mineId = static_cast<std::int64_t>(mine->instanceId());
    Enemy* other = addNpc(*match.host, {-40000, -40000});
    other->movementMode = 5;
    const auto otherId = static_cast<std::int64_t>(other->instanceId());

    // "p_d" asks to take over a comrade. The avatar is alive and no death has named anyone, so
    // even the sender's own comrade is refused.
    match.request(a, {{"ac", "p_d"}, {"i", mineId}});
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "pa").empty()) << "a standing player takes over nobody";

    // The client's reports move the avatar: the comrades are placed beside it in the frame it dies.
    mine->setPosition(av->position() + rk::Vec2{1, 0});
    other->setPosition(av->position() + rk::Vec2{200, 0});
    // Hits the host's avatar directly, as many times as it takes and at most six. The loop ends at
    // the hit that kills, so no further blow lands on the dead avatar, and the comrades are still
    // where they were just placed when the death picks one.
    for (int k = 0; k < 6 && av->deathStatus == 0; ++k) av->gotShot("explode", {}, attacker::kNoSource);
    ASSERT_EQ(av->deathStatus, 1);
    const auto pd = queued(host, "pd");
    ASSERT_EQ(pd.size(), 1u);
    // "w" of the death event is the offer the host holds the client to: `mine` is 1 px away,
    // `other` 200 px. The requests below are accepted or refused by this id.
    ASSERT_EQ(rk::getInt(pd[0], "w"), mineId) << "the nearest comrade is named";

    match.request(a, {{"ac", "p_d"}, {"i", otherId}});
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "pa").empty()) << "a comrade the death did not name is not taken";
    // The refused comrade must also still be registered, since a takeover that went halfway could
    // remove it without queuing "pa".
    EXPECT_TRUE(match.host->level()->registry.contains(static_cast<InstanceId>(otherId)));

    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "p_d"}, {"i", mineId}}, "pa"));
    // The takeover puts the player back on its feet, and "z" tells the clients which comrade was
    // used up for it.
    EXPECT_EQ(av->deathStatus, 0);
    EXPECT_EQ(rk::getInt(queued(host, "pa").at(0), "z"), mineId);
}

TEST(HostItems, ATankShotFlashesAtTheTurretFrameAndFiresAShellAhead) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    ASSERT_TRUE(av);
    // The turret's frame is read from the "Shield" part. With frame "3" the flash is expected at
    // (70, -74), so a change of frame here needs another position below.
    testing::avatarPart(*av, "Shield", "3");
    rk::AnimatedSprite* flash = testing::avatarPart(*av, "LaserFlash", "fire");
    flash->hide();
    // Noted before the shot, because the client's reports may move the avatar while the test
    // waits.
    const rk::Vec2 at = av->position();
    // Puts the avatar into a tank by calling the host's pickup handling directly, with no item on
    // the portal.
    match.hostNet().client_pickup_item("tank", id);
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "p_v"}, {"l", 0}, {"md", 900}}, "pv"));
    const NetJson pv = queued(match.hostNet(), "pv").at(0);
    EXPECT_EQ(rk::getText(pv, "i"), std::to_string(id)) << "the shooter travels as text";
    EXPECT_EQ(rk::getInt(pv, "md"), 900);
    EXPECT_TRUE(flash->visible());
    EXPECT_EQ(flash->position(), (rk::Vec2{70, -74}));
    Bullet* shell = nullptr;
    rk::Node2D* port = match.host->portal();
    // The shell is not named in the event, so it is looked for among the portal's children: a
    // `Bullet` whose `whoShot` is the avatar's instance id. That passes over shots fired by others
    // in the level.
    for (std::size_t k = 0; k < port->childCount(); ++k) {
        auto* b = dynamic_cast<Bullet*>(port->child(k));
        if (b && b->whoShot == static_cast<AttackerCode>(av->instanceId())) shell = b;
    }
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->whatType, Bullet::kShell);
    EXPECT_EQ(shell->maxDistance, 900);
    // An "l" of 0 points along positive x, which gives the direction an x of 750.
    EXPECT_NEAR(shell->theDirection.x, 750, 1e-6);
    // The shell starts about 100 px ahead and may have flown a little by now, so its x may lie
    // anywhere between 70 and 130 px past the noted position.
    EXPECT_LT(std::abs(shell->position().x - (at.x + 100)), 30) << "fired from ahead of the avatar";
}

TEST(HostItems, ADoorOfTheLevelTakesTheSendersNearComradesAlong) {
    ItemMatch match(4);  // level4.xml has a door inside the capitol
    auto [a, id, av, r] = match.joinOne();
    Door* levelDoor = nullptr;
    rk::Node2D* port = match.host->portal();
    for (std::size_t k = 0; k < port->childCount() && !levelDoor; ++k) levelDoor = dynamic_cast<Door*>(port->child(k));
    ASSERT_TRUE(levelDoor);
    // The door's destination is cut to whole numbers, toward zero: 812.6 would be sent as 812. The
    // host has to accept this as the door's destination, so its comparison cannot demand exact
    // fractions.
    const rk::Vec2 door{-40000, -40000}, dest{std::trunc(levelDoor->destination.x), std::trunc(levelDoor->destination.y)};
    // The three comrades are placed around the door point that the request gives, not around the
    // avatar. `near` and `far` differ in distance alone, 200 px and 400 px; `other` stands on the
    // door itself but does not follow the sender.
    Enemy* near = addNpc(*match.host, door + rk::Vec2{200, 0}, av->team);
    Enemy* far = addNpc(*match.host, door + rk::Vec2{400, 0}, av->team);
    Enemy* other = addNpc(*match.host, door, av->team);
    near->teamleader = far->teamleader = id;
    // A destination no door of the level has moves nobody; (2800, 2400) starts no scene on this level.
    for (const rk::Vec2 wrong : {rk::Vec2{-30000, -30000}, rk::Vec2{2800, 2400}}) {
        match.request(a, {{"ac", "c_d"}, {"x", door.x}, {"y", door.y}, {"a", wrong.x}, {"b", wrong.y}});
    }
    match.stepFor(0.3);
    EXPECT_TRUE(queued(match.hostNet(), "cd").empty());
    // Checks the comrade that would have come along, so a wrong destination is seen to move nobody
    // as well as to announce nothing.
    EXPECT_EQ(near->position(), (door + rk::Vec2{200, 0}));
    ASSERT_TRUE(match.requestAndWait(
        a, {{"ac", "c_d"}, {"x", door.x}, {"y", door.y}, {"a", dest.x}, {"b", dest.y}}, "cd"));
    // A comrade arrives near the destination and not exactly on it, so up to 60 px on either axis
    // is accepted.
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
    // "s" is the banner's state for clients that join later, 0 while it is furled. The test adds
    // the entry itself and then expects the handler to set it to 1.
    host.lateJoin(LateJoinList::totalBanners).push_back({{"i", dropId}, {"s", 0}});
    const NetJson req = {{"ac", "b_f"}, {"i", dropId}};
    match.request(a, req);
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "bf").empty()) << "no banner carried";

    // Two banners, so that a repeat would show: one unfurling leaves 1, while a second one wrongly
    // accepted would leave 0. Starting from 1, the repeat could also have been refused for lack of
    // a banner.
    r["ammoBanners"] = 2;
    match.request(a, req);
    match.request(a, req);
    match.stepFor(0.4);
    EXPECT_EQ(queued(host, "bf").size(), 1u);
    EXPECT_EQ(rk::getInt(host.lateJoin(LateJoinList::totalBanners).back(), "s"), 1);
    EXPECT_EQ(rk::getInt(r, "ammoBanners"), 1);
    EXPECT_EQ(rk::getInt(r, "statsActions"), 1);
    // The marker over the drop point goes once the banner hangs, as there is nothing left to do
    // there.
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
    // Sets where flag 3 belongs. The flag has to return to this point after the capture.
    host.setFlagPoint(3, {700, 800});
    // Scores are indexed by team. Team 1 captures the flag of team 3, so slot 1 goes from 2 to 3
    // and slot 3 from 1 to 0.
    host.teamScore = {0, 2, 0, 1, 0};
    // Looked up after both joins, because a join may move the records and would leave an earlier
    // reference dangling.
    NetJson& rA = host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(idA)));
    rA["team"] = 1;

    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "p_t"}, {"f", 3}}, "pt"));
    match.request(b, {{"ac", "p_t"}, {"f", 3}});
    // B has just failed to take the flag and now claims the capture. The host goes by `carriedBy`,
    // which still names A.
    match.request(b, {{"ac", "f_p"}, {"i", 3}});
    match.stepFor(0.3);
    EXPECT_EQ(queued(host, "pt").size(), 1u) << "the second taker changes nothing";
    EXPECT_TRUE(queued(host, "fp").empty()) << "only the carrier captures";
    EXPECT_EQ(flag->carriedBy, idA);

    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "f_p"}, {"i", 3}}, "fp"));
    EXPECT_EQ(host.teamScore, (std::array<int, 5>{0, 3, 0, 0, 0}));
    const NetJson fp = queued(host, "fp").at(0);
    // The event carries the whole score table and not a difference, so a client can simply replace
    // its own.
    EXPECT_EQ(fp.at("z"), NetJson::parse("[0, 3, 0, 0, 0]"));
    EXPECT_EQ(flag->carriedBy, 0);
    EXPECT_EQ(flag->position(), (rk::Vec2{700, 800}));
    EXPECT_EQ(rk::getInt(rA, "statsCaptures"), 1);
}

TEST(HostFlagsAndChat, ChatTextIsRelayedAsCappedPlainText) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    // Mixes what plain chat text has to cope with: a line break, markup, 300 characters in a row
    // and a control character.
    const std::string line = "hi\n<b>" + std::string(300, 'x') + "\x01";
    match.request(a, {{"ac", "x_e"}, {"t", "hello"}, {"w", 7}});
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "xe").empty()) << "an unknown audience is dropped";
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "x_e"}, {"t", line + "\x01"}}, "xe"));
    const NetJson xe = queued(host, "xe").at(0);
    EXPECT_EQ(rk::getInt(xe, "i"), id) << "the sender is the peer";
    // The request has no "w", which the host reads as 0. An unknown value such as the 7 above is
    // refused instead of being turned into 0.
    EXPECT_EQ(rk::getInt(xe, "w"), 0) << "no audience is everyone";
    const std::string t = rk::getText(xe, "t");
    // The cap is in bytes and holds for the text as it is sent, including line breaks added by
    // wrapping.
    EXPECT_LE(t.size(), netread::kChatCap);
    EXPECT_EQ(t.find('\x01'), std::string::npos);

    // Wrapping counts characters, not bytes.
    struct Wrap {
        std::string in, out;
    };
    // Lines break after ten characters, and no break is added at the end: 25 letters give 10, 10
    // and 5, and 20 give two lines without a trailing break. The last case has eleven two-byte
    // letters, so its break falls after byte 20; counting bytes would break after the fifth
    // letter.
    for (const Wrap& c : std::vector<Wrap>{{"abcdefghij", "abcdefghij"},
                                           {std::string(25, 'a'), std::string(10, 'a') + "\n" +
                                                                      std::string(10, 'a') + "\n" + "aaaaa"},
                                           {std::string(20, 'a'), std::string(10, 'a') + "\n" + std::string(10, 'a')},
                                           {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\n\u00e9"}}) {
        EXPECT_EQ(Network::add_new_lines(c.in), c.out) << c.in;
    }
}

// Requests that name an object of the wrong kind or state change nothing; the right one acts.
TEST(HostRequests, VehicleCapturesAndTreeBlastsActOnlyOnTheirKind) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    Enemy* police = addNpc(*match.host, {-40000, -40000});
    // Refused for its kind, while `wreck` is refused for its state: it is already dead.
    police->enemyType = 5;
    Enemy* wreck = addNpc(*match.host, {-40100, -40000});
    wreck->enemyType = 60;
    wreck->deathStatus = 1;
    for (Enemy* e : {police, wreck}) match.request(a, {{"ac", "t_k"}, {"i", e->instanceId()}, {"t", 11}});

    // A tree of level1.xml: "w" other than 2 leaves it standing.
    Tree* tree = nullptr;
    rk::Node2D* port = match.host->portal();
    for (std::size_t k = 0; k < port->childCount() && !tree; ++k) tree = dynamic_cast<Tree*>(port->child(k));
    ASSERT_TRUE(tree);
    // These go out in the same batch as the two captures, so one wait covers all five refusals.
    for (int w : {0, 1, 3}) match.request(a, {{"ac", "tr_a"}, {"i", tree->instanceId()}, {"w", w}});
    match.stepFor(0.4);
    EXPECT_TRUE(queued(host, "tk").empty());
    EXPECT_TRUE(match.host->level()->registry.contains(police->instanceId()));
    EXPECT_TRUE(match.host->level()->registry.contains(wreck->instanceId()));
    EXPECT_EQ(av->isCart, 0);
    EXPECT_FALSE(tree->burning());
    EXPECT_TRUE(queued(host, "tra").empty());

    // The same tree and sender as before with "w" set to 2, which shows that the earlier refusals
    // were due to "w" alone.
    ASSERT_TRUE(match.requestAndWait(a, {{"ac", "tr_a"}, {"i", tree->instanceId()}, {"w", 2}}, "tra"));
    EXPECT_TRUE(tree->burning()) << "the client's blast set the host's tree on fire";
    EXPECT_EQ(rk::getText(queued(host, "tra").at(0), "i"), std::to_string(tree->instanceId()));
}

TEST(HostFlagsAndChat, TeamFlagsAreTakenFromOthersReturnedByTheirOwnAndFlagsCreditedOnce) {
    // The second argument selects the mode whose level places the team flags that are looked up by
    // name below.
    Match match(1, 2);
    auto [a, id, av, rec] = match.joinOne();
    Network& host = match.host->net();
    host.connectionTimeMax = 1e9;  // batches stay on the host to be read
    NetJson& r = host.totalPlayers.at(static_cast<std::size_t>(host.find_client_index(id)));
    const int own = static_cast<int>(rk::getInt(r, "team"));
    // Picks the next team and wraps around: 1 gives 2, and 4 gives 1. For teams 1 to 4 the result
    // is a valid team other than the own one.
    const int other = own % 4 + 1;
    auto* ownFlag = dynamic_cast<Trophy*>(match.host->onPortal("Trophy_" + std::to_string(own)));
    auto* otherFlag = dynamic_cast<Trophy*>(match.host->onPortal("Trophy_" + std::to_string(other)));
    ASSERT_TRUE(ownFlag && otherFlag) << "level1net.xml's team flags";
    auto send = [&](const NetJson& m) { a.net().client_send_request(m); };

    // The own flag cannot be taken, so no round trip scores.
    send({{"ac", "p_t"}, {"f", own}});
    // Follows the refused "p_t". Since the sender does not carry its own flag, this claim must not
    // score either.
    send({{"ac", "f_p"}, {"i", own}});
    match.stepFor(0.4);
    EXPECT_TRUE(queued(host, "pt").empty());
    EXPECT_EQ(ownFlag->carriedBy, 0);
    EXPECT_EQ(rk::getInt(r, "statsCaptures"), 0);

    send({{"ac", "p_t"}, {"f", other}});
    // Waits for the flag's state and not for the event, because the capture below depends on
    // `carriedBy` being set.
    ASSERT_TRUE(match.stepUntil([&] { return otherFlag->carriedBy == id; }, 2));
    send({{"ac", "f_p"}, {"i", other}});
    // The first capture puts the flag down, so the sender is no longer its carrier when this
    // repeat is handled.
    send({{"ac", "f_p"}, {"i", other}});
    match.stepFor(0.4);
    EXPECT_EQ(rk::getInt(r, "statsCaptures"), 1) << "one score per capture";
    EXPECT_EQ(host.teamScore[static_cast<std::size_t>(own)], 1);

    // Lying flags: only the own team's is returned by the sender.
    for (Trophy* f : {ownFlag, otherFlag}) f->picture()->setAnimation("dead");
    // Clears the events of the capture, so an "fr" found below could come only from the return
    // requests.
    host.server_flush.clear();
    send({{"ac", "f_r"}, {"f", other}});
    match.stepFor(0.3);
    EXPECT_TRUE(queued(host, "fr").empty());
    EXPECT_EQ(otherFlag->picture()->animation(), "dead");
    send({{"ac", "f_r"}, {"f", own}});
    // A returned flag stands again. The animation is checked because it is what marks a flag as
    // lying or standing here.
    ASSERT_TRUE(match.stepUntil([&] { return ownFlag->picture()->animation() == "stand"; }, 2));

    // A hostile flag of level1.xml burnt twice is credited once.
    Flag* flag = nullptr;
    rk::Node2D* port = match.host->portal();
    for (std::size_t k = 0; k < port->childCount() && !flag; ++k) flag = dynamic_cast<Flag*>(port->child(k));
    ASSERT_TRUE(flag);
    const std::string flagId = std::to_string(flag->instanceId());
    ASSERT_EQ(flag->name(), "Flag_" + flagId);
    // The id is sent as bare digits, without the "Flag_" of the object's name. Once the first
    // request has set the flag burning, the other two must add nothing to the sender's count.
    for (int k = 0; k < 3; ++k) send({{"ac", "p_f"}, {"i", flagId}, {"b", 1}});
    match.stepFor(0.4);
    EXPECT_TRUE(flag->burning());
    EXPECT_EQ(rk::getInt(r, "statsFlagsRecovered"), 1);
}

TEST(HostItems, MalformedRequestsAreDroppedWithAConsoleLine) {
    ItemMatch match;
    auto [a, id, av, r] = match.joinOne();
    Network& host = match.hostNet();
    Enemy* npc = addNpc(*match.host, {-40000, -40000});
    // The requests below include recruiting, capturing and pushing, several of them aimed at this
    // unit, so its place, team and registry entry are compared at the end.
    const rk::Vec2 before = npc->position();
    struct Case {
        NetJson request;
        const char* line;  // a part of the console line, or null when the request is silently void
    };
    // Three sorts of request are mixed here: ids of the wrong type or form, values out of range or
    // missing, and well-formed requests that name nothing usable. The last sort, such as a
    // negative item id or 1e300, which no 64-bit integer can hold, has a null line, and the
    // console is then not checked.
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
        // A fresh capture for each case, so a line logged for an earlier request cannot pass for
        // this one.
        test::LogCapture log;
        match.request(a, c.request);
        match.stepFor(0.1);
        if (c.line) {
            EXPECT_TRUE(log.has(c.line)) << c.request.dump();
        }
        // Looks for events of other handlers too, so a request that ends up in the wrong one is
        // also caught.
        for (const char* code : {"pi", "tk", "pv", "rt", "ct", "mg", "ma", "cd", "bf", "ta", "ec", "ci", "pa", "pt", "fp", "fr", "pf", "xe"}) {
            EXPECT_TRUE(queued(host, code).empty()) << c.request.dump();
        }
        // Cleared after each case, so that one wrongly accepted request is reported once, with its
        // own text, and does not fail the cases after it.
        host.server_flush.clear();
    }
    EXPECT_EQ(npc->team, 0);
    EXPECT_EQ(npc->position(), before) << "nothing pushed the NPC";
    EXPECT_TRUE(match.host->level()->registry.contains(npc->instanceId()));
}

}  // namespace
}  // namespace game
