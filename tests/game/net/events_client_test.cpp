// Player and vehicle events from the host applied on real clients over ENet: deaths in vehicles and with flags,
// takeovers, hits, door travel, masks off, hijacks, vehicle exits, pickups and tank shots.
#include "engine/core/node_ref.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/player/player_codes.h"
#include "game/world/bullet.h"
#include "game/world/hostile_flag.h"
#include "game/world/item.h"
#include "game/world/vehicle_prop.h"
#include "game/world/shell.h"
#include "game/world/team_flag.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/replicas/enemy_replica.h"
#include "net_fixture.h"
#include "engine/assets/sprite_frames.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;
using testing::TwoClients;

// Most of these tests put events into the host's queue by hand and check how real clients apply
// them, without the play that would normally cause them. TwoClients joins A and B to one host;
// aOnB is A's avatar as B shows it, and A's own player often has to treat the same event
// differently. Each wait takes a condition that shows the event has arrived, and the checks after
// it read the rest of the state. shells() counts the Shell nodes directly on a client's portal, so
// a test can compare the number before and after an event.
int shells(Machine& m) {
    rk::Node2D* port = m.portal();
    int n = 0;
    for (std::size_t k = 0; k < port->childCount(); ++k) n += dynamic_cast<Shell*>(port->child(k)) ? 1 : 0;
    return n;
}

TEST(PlayerEvents, ADeathInATankLeavesAWreckAndTheAvatarComesBackOnFoot) {
    TwoClients t;
    ASSERT_TRUE(t.aOnB);
    const int wrecks = shells(t.b);
    // The tank and the flag are set on B's copies only, so what changes on them comes from B's own
    // handling of the event.
    t.aOnB->isCart = 4;
    auto trophy = std::make_unique<Trophy>();
    trophy->setName("Trophy_2");
    Trophy* flag = t.b.portal()->addChild(std::move(trophy));
    // The link is set from both sides, the flag's carrier and the avatar's slot 2, and the death
    // has to clear both.
    flag->carriedBy = t.idA;
    t.aOnB->carryingFlag[2] = 1;

    ASSERT_TRUE(t.send({{"a", "pd"}, {"i", t.idA}, {"x", 100}, {"y", 200}}, [&] { return !t.aOnB->visible(); }));
    EXPECT_EQ(t.aOnB->isCart, 0);
    EXPECT_EQ(shells(t.b), wrecks + 1) << "a tank wreck where it died";
    EXPECT_EQ(flag->carriedBy, 0);
    EXPECT_EQ(t.aOnB->carryingFlag[2], 0);
    EXPECT_EQ(flag->picture()->animation(), "dead");
    // Placed at its respawn point; the own player waits out its countdown.
    EXPECT_EQ(t.aOnB->position(), (rk::Vec2{100, 200}));
    Player* me = t.a.player();
    ASSERT_TRUE(me);
    // A does not jump to the point as its avatar on B does: it stores the point and starts
    // counting down.
    ASSERT_TRUE(t.match.stepUntil([&] { return me->isDead == kClientRespawnCountdown; }, 1));
    EXPECT_EQ(me->connectionRespawnPosition, (rk::Vec2{100, 200}));
    EXPECT_EQ(me->respawnSeconds, 5);

    // Weapon 3 serves as a marker. Once it turns to 1 the second "pd" has arrived, and only then
    // does the unchanged respawn point mean anything.
    me->weaponEquipped = 3;
    ASSERT_TRUE(t.send({{"a", "pd"}, {"i", t.idA}, {"x", 900}, {"y", 900}}, [&] { return me->weaponEquipped == 1; }));
    EXPECT_EQ(me->connectionRespawnPosition, (rk::Vec2{100, 200})) << "already down: only the weapon changes";
}

TEST(PlayerEvents, TakeoversDoorsAndMasksMoveAndShowTheAvatar) {
    TwoClients t;
    ASSERT_TRUE(t.aOnB);
    Player* me = t.a.player();
    ASSERT_TRUE(me);
    // Puts the avatar in the state a death leaves, so that its becoming visible can only come from
    // the takeover.
    t.aOnB->hide();
    t.aOnB->deathStatus = 1;
    ASSERT_TRUE(t.send({{"a", "pa"}, {"i", t.idA}, {"z", 999999}, {"s", 321.7}, {"d", 654.2}},
                       [&] { return t.aOnB->visible(); }));
    EXPECT_EQ(t.aOnB->deathStatus, 0);
    // Fractions are cut off, not rounded: 321.7 becomes 321 and 654.2 becomes 654.
    EXPECT_EQ(t.aOnB->position(), (rk::Vec2{321, 654}));

    const rk::Vec2 mine = me->position();
    ASSERT_TRUE(t.send({{"a", "cd"}, {"i", t.idA}, {"x", 1500}, {"y", 1600}},
                       [&] { return t.aOnB->position().distanceTo({1500, 1600}) < 40; }));
    EXPECT_LT(me->position().distanceTo(mine), 50) << "the own client moved itself already";

    t.aOnB->startAnonMask();
    auto* head = dynamic_cast<rk::AnimatedSprite*>(t.aOnB->findChild("Head"));
    auto* arms = dynamic_cast<rk::AnimatedSprite*>(t.aOnB->findChild("Arms"));
    ASSERT_TRUE(head && arms && head->frames() && arms->frames());
    // Makes sure the masked set is really on, or the check for the plain set after the event would
    // prove nothing.
    EXPECT_EQ(head->frames()->name(), "Graphics/player/headmask");
    // The list separates its entries with commas and writes a player's id with a minus sign. The
    // empty entries and "abc" have to be passed over without losing the valid one.
    ASSERT_TRUE(t.send({{"a", "mr"}, {"w", ",-" + std::to_string(t.idA) + ",,abc,"}},
                       [&] { return t.aOnB->isHidden == 0; }));
    EXPECT_EQ(t.aOnB->modulate().a, 1);
    EXPECT_EQ(head->frames()->name(), "Graphics/player/head") << "the masked sets come off";
    EXPECT_EQ(arms->frames()->name(), "Graphics/player/arms");
}

TEST(PlayerEvents, ADeathHandingOverAComradeThisClientLacksIsTakenOverWhereThePlayerStands) {
    TwoClients t;
    Player* me = t.a.player();
    ASSERT_TRUE(me);
    RemoteAvatar* onHost = t.match.host->avatarOf(t.idA);
    ASSERT_TRUE(onHost);
    // A comrade the host holds and never announced: client A has no replica of it.
    std::unique_ptr<Enemy> u = makeEnemy("NPC");
    // One unit from the avatar, so that this comrade is the nearest one when the player dies.
    u->setPosition(onHost->position() + rk::Vec2{1, 0});
    Enemy* comrade = t.match.host->portal()->addChild(std::move(u));
    comrade->enemyType = -1;
    comrade->movementMode = 5;
    if (comrade->triangle()) comrade->triangle()->hide();
    t.match.host->level()->registry.add(comrade->instanceId(), -1);
    // Becomes empty when the host frees the comrade, which is how the test sees that the takeover
    // went through.
    rk::NodeRef<Enemy> held(comrade);
    // One explosion may not be enough, so up to six are tried, and the loop stops as soon as the
    // avatar is down.
    for (int k = 0; k < 6 && onHost->deathStatus == 0; ++k) onHost->gotShot("explode", {}, attacker::kNoSource);
    ASSERT_EQ(onHost->deathStatus, 1);
    t.match.host->net().server_send_flush();
    // Confirms the starting point: a replica would bear the comrade's id as its name, and A has no
    // such node.
    ASSERT_FALSE(t.a.onPortal(std::to_string(comrade->instanceId())));

    EXPECT_TRUE(t.match.stepUntil([&] { return onHost->deathStatus == 0 && !held.get(); }, 4))
        << "the client took the comrade over and the host let it";
    EXPECT_EQ(me->isDead, 0);
    EXPECT_TRUE(me->visible());
}

TEST(PlayerEvents, AHitTheClientFoundItselfIsNotTakenTwiceButBurnsTheAvatarElsewhere) {
    TwoClients t;
    ASSERT_TRUE(t.aOnB);
    Player* me = t.a.player();
    ASSERT_TRUE(me);
    rk::AnimatedSprite* flames = testing::avatarPart(*t.aOnB, "fire", "");
    // Hidden first, so that visible flames can only come from the event.
    flames->hide();
    const double health = me->health;
    ASSERT_TRUE(t.send({{"a", "gs"}, {"i", t.idA}, {"w", "exla"}, {"x", 0}, {"y", 0}},
                       [&] { return flames->visible(); }));
    // The flames show only that B has the event. The extra 0.2 seconds give A time to handle its
    // own copy before its health is compared.
    t.match.stepFor(0.2);
    EXPECT_EQ(me->health, health);
}

TEST(PlayerEvents, MalformedPlayerEventsAreIgnored) {
    TwoClients t;
    ASSERT_TRUE(t.aOnB);
    const rk::Vec2 at = t.aOnB->position();
    // The rows cover text, arrays and objects in place of an id, ids that belong to nobody,
    // coordinates that are not numbers, missing fields and very long strings.
    const std::vector<NetJson> bad{
        {{"a", "pd"}, {"i", "Player_3"}},
        {{"a", "pd"}, {"i", 77777}, {"w", "../x"}, {"x", "north"}},
        {{"a", "pa"}, {"i", NetJson::array()}},
        {{"a", "gs"}, {"i", NetJson::object()}, {"w", 5}},
        {{"a", "tw"}, {"i", -99999999}, {"t", std::string(5000, 'p')}},
        {{"a", "cd"}, {"i", t.idA}, {"x", "inf"}, {"y", 1}},
        {{"a", "mr"}, {"w", std::string(20000, ',')}},
        {{"a", "mr"}},
    };
    for (const NetJson& e : bad) t.match.host->net().appendEvent(e);
    t.match.host->net().appendEvent({{"a", "cd"}, {"i", t.idA}, {"x", 10}, {"y", 20}});
    ASSERT_TRUE(t.flushUntil([&] { return t.aOnB->position().distanceTo({10, 20}) < 40; }))
        << "the good event after the bad ones still arrives";
    // The avatar did not start at the target, so the wait above could not succeed without the
    // move.
    EXPECT_NE(at, (rk::Vec2{10, 20}));
    EXPECT_TRUE(t.aOnB->visible());
}

TEST(VehicleEvents, AHijackedTankShowsOnOtherClientsWithItsTurret) {
    TwoClients t;
    ASSERT_TRUE(t.aOnB);
    // The tank (body 3, turret 9) on both clients.
    const auto addTank = [](Machine& m) {
        auto r = std::make_unique<EnemyReplica>();
        r->setName("987654");
        r->enemyType = 60;
        RemoteReplica* tank = m.portal()->addChild(std::move(r));
        testing::avatarPart(*tank, "AnimatedSprite", "3");
        testing::avatarPart(*tank, "Shield", "9");
        return tank;
    };
    addTank(t.a);
    // Held by reference, since the tank may be freed before the test looks at it again.
    const rk::NodeRef<RemoteReplica> tankRef(addTank(t.b));
    rk::AnimatedSprite* cart = testing::avatarPart(*t.aOnB, "Cart", "");
    rk::AnimatedSprite* turret = testing::avatarPart(*t.aOnB, "Turret", "");
    cart->hide();
    turret->hide();
    ASSERT_TRUE(t.send({{"a", "tk"}, {"i", 987654}, {"t", 11}, {"w", t.idA}}, [&] { return t.aOnB->isCart == 4; }));
    // The body's animation "3" is put after "tank", while the turret's "9" is taken over as it is.
    EXPECT_EQ(cart->animation(), "tank3");
    EXPECT_TRUE(cart->visible());
    EXPECT_EQ(turret->animation(), "9");
    EXPECT_TRUE(turret->visible());
    // Accepts both outcomes, already freed or still waiting to be freed, as the wait ends when
    // isCart changes.
    EXPECT_TRUE(!tankRef || tankRef->isQueuedForDeletion()) << "the empty tank goes";
    Player* own = t.a.player();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->isCart, 4);
    EXPECT_EQ(own->Turret->animation(), "9") << "the taker's turret stands as the tank's did";
}

TEST(VehicleEvents, LeavingATankElsewhereLeavesAnEnterableItemUnderTheHostsId) {
    TwoClients t;
    ASSERT_TRUE(t.aOnB);
    t.aOnB->isCart = 4;
    // The avatar shows tank5 while the event says "2" and "6". The item must end up with the
    // event's values, so the two are made to differ.
    testing::avatarPart(*t.aOnB, "Cart", "tank5");
    rk::AnimatedSprite* legs = testing::avatarPart(*t.aOnB, "Legs", "idle");
    legs->hide();
    ASSERT_TRUE(t.send({{"a", "ec"}, {"i", t.idA}, {"c", 4242}, {"k", 4}, {"tt", "2"}, {"ta", "6"}},
                       [&] { return t.aOnB->isCart == 0; }));
    EXPECT_TRUE(legs->visible());
    ASSERT_TRUE(t.match.stepUntil([&] { return t.b.onPortal("Item_4242") != nullptr; }, 2))
        << "the wreck takes the host's id as its name";
    auto* item = dynamic_cast<Shell*>(t.b.onPortal("Item_4242"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemType, "tank");
    EXPECT_EQ(item->tt, "2");
    EXPECT_EQ(item->ta, "6");
}

TEST(VehicleEvents, AnotherPlayersCartPickupAndTankShotShowOnTheAvatar) {
    TwoClients t;
    ASSERT_TRUE(t.aOnB);
    auto it = std::make_unique<Item>();
    it->itemType = "cartupleft";
    it->setName("Item_777");
    t.b.portal()->addChild(std::move(it));
    rk::AnimatedSprite* cart = testing::avatarPart(*t.aOnB, "Cart", "");
    ASSERT_TRUE(t.send({{"a", "pi"}, {"i", 777}, {"t", "cartupleft"}, {"w", t.idA}},
                       [&] { return t.aOnB->isCart == 1; }));
    EXPECT_TRUE(cart->visible());
    EXPECT_EQ(cart->animation(), "cartupleft");
    // The item may outlast the change on the avatar by a moment, so a few frames run before it is
    // looked for.
    t.match.stepFor(0.1);
    EXPECT_FALSE(t.b.onPortal("Item_777"));

    // Looks for the first bullet fired by A's avatar on B. whoShot holds the avatar's instance id
    // on this client, not the player's network id, and the result tells whether that bullet is a
    // shell.
    const auto fired = [&] {
        rk::Node2D* port = t.b.portal();
        for (std::size_t k = 0; k < port->childCount(); ++k) {
            auto* b = dynamic_cast<Bullet*>(port->child(k));
            if (b && b->whoShot == static_cast<AttackerCode>(t.aOnB->instanceId())) return b->whatType == Bullet::kShell;
        }
        return false;
    };
    // Here the player's id is sent as text, where the other events send a number; the client has
    // to accept it.
    ASSERT_TRUE(t.send({{"a", "pv"}, {"t", 1}, {"i", std::to_string(t.idA)}, {"l", 45}, {"md", 700}}, fired));
    EXPECT_EQ(t.aOnB->gunRotation, 45);
}

TEST(WorldEvents, PickupsCarsAndBannerDropsAreBuiltUnderTheHostsIds) {
    TwoClients t;
    ASSERT_TRUE(t.aOnB);
    // Replicas exist for 5001 and 5002 only. The car's rider list below also names 5003, so two
    // riders are expected.
    for (const char* n : {"5001", "5002"}) {
        auto r = std::make_unique<EnemyReplica>();
        r->setName(n);
        t.b.portal()->addChild(std::move(r));
    }
    Network& host = t.match.host->net();
    // This pickup has a "d" and the next one has none. That is the difference between a tossed
    // item, which starts disabled, and one that simply lies there.
    host.appendEvent({{"a", "ci"}, {"i", 8001}, {"t", "cash"}, {"x", 10}, {"y", 20}, {"d", 90}});
    host.appendEvent({{"a", "ci"}, {"i", 8002}, {"t", "burger"}, {"x", 30}, {"y", 40}});
    host.appendEvent({{"a", "ci"}, {"i", "../8003"}, {"t", "cash"}, {"x", 30}, {"y", 40}});
    host.appendEvent({{"a", "ca"}, {"i", 8100}, {"t", 3}, {"x", 500}, {"y", 600}, {"r", "5001,5002,5003"},
                      {"e", "true"}, {"f", "false"}, {"m", "false"}});
    // Queued last, so once its item exists the events before it have had their turn.
    host.appendEvent({{"a", "bd"}, {"i", 8200}, {"t", "red"}, {"x", 70.9}, {"y", 80.2}, {"s", 0}});
    ASSERT_TRUE(t.flushUntil([&] { return t.b.onPortal("Item_8200") != nullptr; }));

    auto* tossed = dynamic_cast<Item*>(t.b.onPortal("Item_8001"));
    auto* lying = dynamic_cast<Item*>(t.b.onPortal("Item_8002"));
    ASSERT_TRUE(tossed && lying);
    EXPECT_EQ(tossed->itemType, "cash");
    EXPECT_TRUE(tossed->startDisabled);
    EXPECT_FALSE(lying->startDisabled);
    EXPECT_FALSE(lying->flying());
    auto* car = dynamic_cast<Car*>(t.b.onPortal("Car_8100"));
    ASSERT_TRUE(car);
    EXPECT_EQ(car->carType, 3);
    EXPECT_EQ(car->riders.size(), 2u) << "at most two riders, those that exist";
    // The link runs both ways: the car lists its riders, and each rider keeps the car's instance
    // id.
    EXPECT_EQ(dynamic_cast<RemoteReplica*>(t.b.onPortal("5001"))->isRiding, car->instanceId());
    auto* drop = dynamic_cast<BannerDrop*>(t.b.onPortal("Item_8200"));
    ASSERT_TRUE(drop);
    // Cut to whole numbers again: 70.9 becomes 70 and 80.2 becomes 80.
    EXPECT_EQ(drop->position(), (rk::Vec2{70, 80}));

    Player* me = t.b.player();
    ASSERT_TRUE(me);
    // Starts at 2, so using one banner on the drop leaves 1, and that is what the wait below looks
    // for.
    me->ammoBanners = 2;
    host.appendEvent({{"a", "bf"}, {"w", t.idB}, {"i", 8200}});
    host.appendEvent({{"a", "cx"}, {"i", 8100}});
    ASSERT_TRUE(t.flushUntil([&] { return me->ammoBanners == 1; }));
    EXPECT_FALSE(drop->indicator()->visible());
    t.match.stepFor(0.1);
    EXPECT_FALSE(t.b.onPortal("Car_8100"));
}

}  // namespace
}  // namespace game
