// Other players as every machine shows them, over real connections: deaths and respawns, the wrecks their
// vehicles leave, vehicles of players listed to a late joiner, a taken riot truck's shield, and a carried flag.
#include <string>

#include "engine/core/timer.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/world/blast.h"
#include "game/world/item.h"
#include "game/world/shell.h"
#include "game/world/team_flag.h"
#include "game/world/world_links.h"
#include "net_fixture.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

rk::CanvasItem* partOf(rk::Node& n, std::string_view name) { return dynamic_cast<rk::CanvasItem*>(n.findChild(name)); }

// Client `from` reports blasts on `target` (a peer id, or "Player_1") until `done` holds.
bool blastUntil(Match& match, Machine& from, const NetJson& target, const std::function<bool()>& done) {
    const std::int64_t by = from.net().myNetworkID;
    for (int k = 0; k < 40 && !done(); ++k) {
        from.net().client_send_request({{"ac", "g_s"}, {"i", target}, {"bw", "explode"}, {"u", by}, {"x", 0}, {"y", 0}});
        match.stepFor(0.1);
    }
    return done();
}

// A playing host and two clients in a deathmatch (no comrade takes a dead player over): each death hides the
// dead player on the other machines, and 5 s later every machine shows it again; a player killed by blasts
// does not burn on after it is back.
TEST(RemoteRespawn, ADeadPlayerShowsAgainOnEveryOtherMachineAndNoLongerBurns) {
    Match match(Match::PlayingHost{1, 1});
    Machine& a = match.join();
    Machine& b = match.join();
    const std::int64_t idA = a.net().myNetworkID, idB = b.net().myNetworkID;
    ASSERT_TRUE(match.stepUntil([&] { return a.avatarOf(idB) && b.avatarOf(idA) && a.avatarOf(1) && b.avatarOf(1); }, 3));
    rk::NodeRef<RemoteAvatar> bOnHost(match.host->avatarOf(idB)), bOnA(a.avatarOf(idB));
    rk::NodeRef<RemoteAvatar> hostOnA(a.avatarOf(1)), hostOnB(b.avatarOf(1));
    ASSERT_TRUE(bOnHost && bOnA);

    // A blasts B to death.
    ASSERT_TRUE(blastUntil(match, a, idB, [&] { return bOnHost->deathStatus != 0; })) << "B falls on the host";
    ASSERT_TRUE(match.stepUntil([&] { return !bOnA->visible(); }, 2)) << "A sees B fall";
    rk::CanvasItem* fire = partOf(*bOnHost.get(), "fire");
    ASSERT_TRUE(fire);
    EXPECT_TRUE(fire->visible()) << "the killing blast set B on fire on the host";
    EXPECT_TRUE(match.stepUntil([&] { return bOnA->visible() && bOnHost->deathStatus == 0; }, 6.5))
        << "B is back on A and on the host";
    EXPECT_TRUE(bOnHost->visible());
    EXPECT_FALSE(fire->visible()) << "B no longer burns on the host";
    EXPECT_FALSE(partOf(*bOnA.get(), "fire")->visible());

    // A blasts the host's own player to death: both clients hide Player_1, then show it again.
    Player* me = match.host->player();
    ASSERT_TRUE(me);
    ASSERT_TRUE(blastUntil(match, a, "Player_1", [&] { return me->isDead != 0; })) << "the host's player falls";
    ASSERT_TRUE(match.stepUntil([&] { return !hostOnA->visible() && !hostOnB->visible(); }, 2));
    EXPECT_TRUE(match.stepUntil([&] { return hostOnA->visible() && hostOnB->visible(); }, 6.5))
        << "Player_1 shows again on both clients";
}

// A pickup of `kind` that the host throws out at `at`, as a death throws an inventory: on the host, and by its
// "ci" event on every client. Returns its id.
std::uint64_t throwPickup(Match& match, const std::string& kind, rk::Vec2 at) {
    Machine& h = *match.host;
    std::unique_ptr<rk::Node> node = h.level()->library().get("Item").instance();
    auto* item = dynamic_cast<rk::Node2D*>(node.get());
    auto* toss = dynamic_cast<TossSetup*>(node.get());
    if (!item || !toss) return 0;
    const std::uint64_t id = item->instanceId();
    item->setName("Item_" + std::to_string(id));
    item->setPosition(at);
    toss->setToss(kind, 0.2, 0.3, 0);
    h.net().appendEvent({{"a", "ci"}, {"i", id}, {"t", kind}, {"x", static_cast<int>(at.x)},
                         {"y", static_cast<int>(at.y)}, {"d", 0}});
    h.portal()->addChildNode(std::move(node));
    return id;
}

// Client A takes a golf cart, a bike or an air cart that the host threw out, and the host kills it: client B
// sees the wreck picture (and the golf cart's blast) where A died, and A back on foot after its respawn.
TEST(RemoteRespawn, ACartBikeOrAirCartDeathLeavesItsWreckOnTheOtherClient) {
    Match match(1, 1);
    auto [a, idA, avA, rA] = match.joinOne();
    Machine& b = match.join();
    ASSERT_TRUE(match.stepUntil([&] { return b.avatarOf(idA) != nullptr; }, 3));
    rk::NodeRef<RemoteAvatar> aOnB(b.avatarOf(idA));
    struct Case {
        const char* pickup;
        int isCart;
        const char* picture;  // the wreck picture's texture, or its start for the golf cart's eight directions
        bool blast;
    };
    const Case cases[] = {{"cartbikeleft", 2, "Graphics/wrecks/bike.png", false},
                          {"cartairup", 3, "Graphics/wrecks/cartupright.png", false},
                          {"cartdownleft", 1, "Graphics/wrecks/cart", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickup);
        const std::uint64_t id = throwPickup(match, c.pickup, a.player()->position());
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(match.stepUntil([&] { return b.onPortal("Item_" + std::to_string(id)) != nullptr; }, 2));
        a.net().client_send_request({{"ac", "p_i"}, {"i", id}});
        ASSERT_TRUE(match.stepUntil([&] { return aOnB->isCart == c.isCart; }, 2)) << "B sees A drive it";
        EXPECT_TRUE(partOf(*aOnB.get(), "Cart")->visible());

        const rk::Vec2 at = aOnB->position();
        match.host->net().playerDied(*avA);
        ASSERT_TRUE(match.stepUntil([&] { return !aOnB->visible(); }, 2)) << "A dies on B";
        match.frame();
        std::string picture;
        std::size_t blasts = 0;
        for (auto* s : testing::onPortal<rk::Sprite>(b)) {
            if (s->name().starts_with("Wreck_") && s->position().distanceTo(at) < 200 && s->texture()) {
                picture = s->texture()->name();
            }
        }
        for (auto* x : testing::onPortal<ExplosionBigger>(b)) blasts += x->position().distanceTo(at) < 200;
        EXPECT_TRUE(picture.starts_with(c.picture) && picture.ends_with(".png")) << picture;
        EXPECT_EQ(blasts, c.blast ? 1u : 0u);
        EXPECT_EQ(aOnB->isCart, 0);
        EXPECT_FALSE(partOf(*aOnB.get(), "Cart")->visible());

        ASSERT_TRUE(match.stepUntil([&] { return aOnB->visible(); }, 6)) << "A is back";
        match.stepFor(0.2);
        EXPECT_TRUE(partOf(*aOnB.get(), "Legs")->visible()) << "on foot";
        for (auto* s : testing::onPortal<rk::Sprite>(b)) {
            if (s->name().starts_with("Wreck_")) s->queueFree();
        }
    }
}

// A late joiner builds the avatars of players already in a tank or a riot truck with their vehicles.
TEST(LateJoinAvatars, APlayerListedInATankOrRiotTruckShowsItsVehicle) {
    struct Case {
        const char* vehicle;
        int isCart;
        bool turret, shield;
    };
    for (const Case& c : {Case{"tank", 4, true, false}, Case{"riottruck", 5, false, true}}) {
        SCOPED_TRACE(c.vehicle);
        Match match;
        auto [a, idA, avA, rA] = match.joinOne();
        match.host->net().client_pickup_item(c.vehicle, idA);
        ASSERT_EQ(rk::getInt(rA, "isCart"), c.isCart);
        Machine& b = match.join();
        ASSERT_TRUE(match.stepUntil([&] { return b.avatarOf(idA) != nullptr; }, 3));
        match.stepFor(0.3);
        RemoteAvatar* aOnB = b.avatarOf(idA);
        EXPECT_EQ(aOnB->isCart, c.isCart);
        auto* cart = dynamic_cast<rk::AnimatedSprite*>(aOnB->findChild("Cart"));
        ASSERT_TRUE(cart);
        EXPECT_TRUE(cart->visible());
        EXPECT_EQ(cart->scale(), (rk::Vec2{1, 1}));
        EXPECT_TRUE(cart->animation().starts_with(c.vehicle)) << cart->animation();
        EXPECT_EQ(partOf(*aOnB, "Turret")->visible(), c.turret);
        EXPECT_EQ(partOf(*aOnB, "RiotTruckShield")->visible(), c.shield);
        EXPECT_FALSE(b.player()->hasCollisionExceptionWith(aOnB)) << "the vehicle is solid to the joiner";
    }
}

// A riot truck that client A left is taken by client B, who joined later: A shows B's truck with the shield
// frame of its direction, as the body's, not a truck picture name.
TEST(VehicleTakeovers, ATakenRiotTruckShowsItsShieldFrameOnTheOtherClient) {
    Match match;
    auto [a, idA, avA, rA] = match.joinOne();
    match.host->net().client_pickup_item("riottruck", idA);
    a.net().client_send_request({{"ac", "e_c"}});
    std::string itemId;
    ASSERT_TRUE(match.stepUntil([&] {
        for (Shell* s : testing::onPortal<Shell>(*match.host)) {
            if (s->itemType == "riottruck" && s->name().starts_with("Item_")) itemId = s->name().substr(5);
        }
        return !itemId.empty();
    }, 3)) << "A leaves an enterable truck";
    auto [b, idB, avB, rB] = match.joinOne();
    ASSERT_TRUE(match.stepUntil([&] { return a.avatarOf(idB) && b.onPortal("Item_" + itemId); }, 3));
    b.net().client_send_request({{"ac", "p_i"}, {"i", itemId}});
    RemoteAvatar* bOnA = a.avatarOf(idB);
    ASSERT_TRUE(match.stepUntil([&] { return bOnA->isCart == 5; }, 2)) << "A sees B in the truck";
    auto* cart = dynamic_cast<rk::AnimatedSprite*>(bOnA->findChild("Cart"));
    auto* shield = dynamic_cast<rk::AnimatedSprite*>(bOnA->findChild("RiotTruckShield"));
    ASSERT_TRUE(cart && shield);
    ASSERT_TRUE(cart->animation().starts_with("riottruck")) << cart->animation();
    EXPECT_EQ(shield->animation(), cart->animation().substr(9)) << "the shield takes the body's frame number";
    EXPECT_TRUE(shield->visible());
}

// Another player's hose: drawn on a client only when the truck is on that client's screen as the hose starts.
TEST(VehicleTakeovers, AnotherPlayersHoseIsDrawnOnlyWhenItsTruckIsOnScreen) {
    Match match;
    auto [a, idA, avA, rA] = match.joinOne();
    auto [b, idB, avB, rB] = match.joinOne();
    ASSERT_TRUE(match.stepUntil([&] { return b.avatarOf(idA) != nullptr; }, 3));
    match.host->net().client_pickup_item("riottruck", idA);
    RemoteAvatar* aOnB = b.avatarOf(idA);
    auto* hose = dynamic_cast<rk::CanvasItem*>(aOnB->findChild("Hose"));
    ASSERT_TRUE(hose);
    for (const bool onScreen : {false, true}) {
        SCOPED_TRACE(onScreen);
        b.player()->setPosition(a.player()->position() + rk::Vec2{onScreen ? 150.0 : 4000.0, 0});
        match.stepFor(0.5);
        a.net().client_send_request({{"ac", "r_t"}, {"t", 8}});
        ASSERT_TRUE(match.stepUntil([&] { return aOnB->isSpraying; }, 2));
        EXPECT_EQ(hose->visible(), onScreen);
        a.net().client_send_request({{"ac", "r_t"}, {"t", 9}});
        ASSERT_TRUE(match.stepUntil([&] { return !aOnB->isSpraying; }, 2));
        EXPECT_FALSE(hose->visible());
    }
}

// In capture the flag the host's avatar of a carrier passes through the flag it carries, and collides with it
// again once the flag is home.
TEST(HostFlags, ACarriersAvatarDoesNotCollideWithTheFlagItCarries) {
    Match match(1, 2);
    auto [a, idA, avA, rA] = match.joinOne();
    const std::int64_t idB = match.joinOne().id;
    // The second join may move the host's records: both are read afresh.
    const auto teamB = rk::getInt(match.recordOf(idB), "team");
    ASSERT_NE(teamB, rk::getInt(match.recordOf(idA), "team"));
    auto* flag = dynamic_cast<Trophy*>(match.host->onPortal("Trophy_" + std::to_string(teamB)));
    ASSERT_TRUE(flag);
    a.net().client_send_request({{"ac", "p_t"}, {"f", teamB}});
    ASSERT_TRUE(match.stepUntil([&] { return flag->carriedBy == idA; }, 2));
    EXPECT_TRUE(avA->hasCollisionExceptionWith(flag));
    a.net().client_send_request({{"ac", "f_p"}, {"i", teamB}});
    ASSERT_TRUE(match.stepUntil([&] { return flag->carriedBy == 0; }, 2));
    EXPECT_FALSE(avA->hasCollisionExceptionWith(flag));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A riot truck left a moment before a join: its wreck has not yet taken its item name on the host, and the
// joiner still gets it, enterable, from the snapshot.
TEST(LateJoinAvatars, AWreckLeftJustBeforeAJoinIsInTheSnapshot) {
    Match match;
    auto [a, idA, avA, rA] = match.joinOne();
    match.host->net().client_pickup_item("riottruck", idA);
    a.net().client_send_request({{"ac", "e_c"}});
    std::string wreck;
    ASSERT_TRUE(match.stepUntil([&] {
        for (Shell* s : testing::onPortal<Shell>(*match.host)) {
            if (s->itemType == "riottruck") wreck = "Item_" + std::to_string(s->instanceId());
        }
        return !wreck.empty();
    }, 2)) << "the wreck is on the host";
    ASSERT_FALSE(match.host->onPortal(wreck)) << "not yet under its item name";
    match.clients.push_back(Machine::atTitle({}, 40));
    Machine& b = *match.clients.back();
    b.net().thePort = match.port;
    ASSERT_TRUE(b.net().start_client("127.0.0.1"));
    ASSERT_TRUE(match.stepUntil([&] { return b.net().connectionStatus == 2 && b.player(); }, 15));
    ASSERT_TRUE(match.stepUntil([&] { return b.onPortal(wreck) != nullptr; }, 2)) << wreck << " is missing on the joiner";
    auto* shell = dynamic_cast<Shell*>(b.onPortal(wreck));
    ASSERT_TRUE(shell) << wreck << " is missing on the joiner";
    EXPECT_EQ(shell->itemType, "riottruck");
}

}  // namespace
}  // namespace game


#include <filesystem>
#include <unistd.h>

#include "engine/render/renderer.h"
#include "support/picture_support.h"

namespace game {
namespace {

// The other client's screen after a bike death: the bike's wreck lies drawn where its driver fell.
TEST(RemoteRespawn, TheWreckIsDrawnOnTheOtherClientsScreen) {
    Match match(1, 1);
    auto [a, idA, avA, rA] = match.joinOne();
    Machine& b = match.join();
    ASSERT_TRUE(match.stepUntil([&] { return b.avatarOf(idA) != nullptr; }, 3));
    const std::uint64_t id = throwPickup(match, "cartbikeleft", a.player()->position());
    ASSERT_TRUE(match.stepUntil([&] { return b.onPortal("Item_" + std::to_string(id)) != nullptr; }, 2));
    a.net().client_send_request({{"ac", "p_i"}, {"i", id}});
    ASSERT_TRUE(match.stepUntil([&] { return b.avatarOf(idA)->isCart == 2; }, 2));
    match.host->net().playerDied(*avA);
    rk::Sprite* wreck = nullptr;
    ASSERT_TRUE(match.stepUntil([&] {
        for (auto* s : testing::onPortal<rk::Sprite>(b)) {
            if (s->name().starts_with("Wreck_")) wreck = s;
        }
        return wreck != nullptr;
    }, 2));
    b.player()->setPosition(wreck->position() + rk::Vec2{200, 0});
    match.stepFor(1.5);  // the camera catches up
    auto display = rk::test::offscreenDisplay();
    ASSERT_TRUE(display);
    rk::Renderer renderer(*display);
    const auto shown = rk::test::drawKept(*display, renderer, b.tree, "bike_wreck");
    wreck->hide();
    const auto hidden = rk::test::drawKept(*display, renderer, b.tree, "bike_wreck_hidden");
    ASSERT_TRUE(shown->valid() && hidden->valid());
    const int differ = rk::test::changedPixels(*shown, *hidden, 8);
    EXPECT_GT(differ, 400) << "the wreck covers its place on the screen";
}

}  // namespace
}  // namespace game
