// The host's replica events applied on a real client over ENet: deaths and removals reach the replica's own hooks,
// comrades change teams and speak, mutual aid stacks its loot, and bosses, dogs and cameras act and animate.
#include <gtest/gtest.h>

#include "../net/net_fixture.h"
#include "../net/web_test_util.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "game/enemies/airstrike.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/level_widgets.h"
#include "game/player/player.h"
#include "game/replicas/enemy_replica.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// The host and its one joined client live in the same process, so a test can queue an event on one
// side and look straight at the replica on the other. The members are initialised in the order
// they are declared: `client` comes from `match.join()`, so `match` has to stay above it.
struct ReplicaMatch {
    Match match{1};
    Machine& client = match.join();
    // Far above the ids this process hands out, so a made replica never meets a real one.
    std::uint64_t nextId = 1ULL << 52;

    // The limit is raised on the host's network object and, when the host has a player, on that
    // player too; the null check covers a host without one.
    ReplicaMatch() {
        match.host->net().connectionTimeMax = 1e9;
        if (Player* p = match.host->player()) p->connectionTimeMax = 1e9;
    }

    // A replica of `type` built on the client by the factory, far from everything else.
    EnemyReplica* make(int type, int team = 0, rk::Vec2 at = {-20000, -20000}) {
        // Only the client gets this replica; the helper puts no matching enemy on the host. Events
        // still find it because they address it by id. The result is null if the factory hands
        // back nothing or another class, so callers assert it.
        ReplicaRecord r;
        r.t = type;
        r.s = team;
        r.id = nextId++;
        r.x = at.x;
        r.y = at.y;
        auto* made = dynamic_cast<EnemyReplica*>(client.net().client_create_enemy(r));
        // Two frames run before the replica is handed out, so tests change its fields after its
        // first updates and not before them.
        match.stepFor(2 * testing::kFrame);
        return made;
    }
    // A replica's node name is its id in decimal, which is the form events carry. A name that is
    // not a number would make `stoull` throw.
    static std::uint64_t idOf(const EnemyReplica& r) { return std::stoull(r.name()); }
    // Queues the event, flushes it and runs frames until `done` holds, giving up with false after
    // 2 s. It suits events with a visible effect; `done` is checked repeatedly, so what it
    // captures must outlive the call.
    bool send(const NetJson& e, const std::function<bool()>& done) {
        match.host->net().appendEvent(e);
        match.host->net().server_send_flush();
        return match.stepUntil(done, 2);
    }
    // For events that should change nothing, or whose effect offers no condition to wait on: a
    // fixed 0.2 s passes and the caller then checks the state.
    void settle(const NetJson& e) {
        match.host->net().appendEvent(e);
        match.host->net().server_send_flush();
        match.stepFor(0.2);
    }
};

// Counts direct children only; a text box nested deeper is not seen.
int bubbles(rk::Node& n) {
    int k = 0;
    for (std::size_t i = 0; i < n.childCount(); ++i) k += dynamic_cast<TextBox*>(n.child(i)) ? 1 : 0;
    return k;
}

// Looks through every slot of the feed's ring for an exact match. A missing feed ends the loop at
// once and gives false, and slots that hold no label are skipped.
bool feedHas(Machine& m, std::string_view text) {
    Feed* feed = m.level()->feed.get();
    for (int k = 0; feed && k < Feed::kRing; ++k) {
        if (auto* line = dynamic_cast<rk::Label*>(feed->entry(k)); line && line->text() == text) return true;
    }
    return false;
}

TEST(ReplicaEvents, DeathsAndRemovalsGoThroughTheReplicasOwnHooks) {
    ReplicaMatch t;
    EnemyReplica* comrade = t.make(-1, 3);
    EnemyReplica* cop = t.make(5);
    EnemyReplica* other = t.make(5);
    ASSERT_TRUE(comrade && cop && other);
    // Copied while the cop exists, because the pointer must not be used once the removal has gone
    // through.
    const std::string copName = cop->name();

    ASSERT_TRUE(t.send({{"a", "die"}, {"i", ReplicaMatch::idOf(*comrade)}}, [&] { return comrade->deathStatus == 1; }));
    EXPECT_TRUE(feedHas(t.client, "Comrade Down!")) << "every comrade's death is told in cooperative play";
    EXPECT_EQ(comrade->bodySprite()->animation(), "crying");

    // Removal by list: empty and malformed entries are passed over.
    ASSERT_TRUE(t.send({{"a", "dp"}, {"x", "|" + std::to_string(ReplicaMatch::idOf(*cop)) + "||../" + "|abc"}},
                       [&] { return t.client.onPortal(copName) == nullptr; }));
    EXPECT_TRUE(t.client.onPortal(other->name())) << "only the listed replica goes";
    t.settle({{"a", "dp"}, {"x", ""}});
    EXPECT_TRUE(t.client.onPortal(other->name()));

    ASSERT_TRUE(t.send({{"a", "zm"}, {"i", ReplicaMatch::idOf(*other)}}, [&] { return other->isAppearing == 2; }));
    // The bite has just been seen on the client, so 4.3 s leaves about 0.3 s of margin over the 4
    // s change.
    t.match.stepFor(4.3);
    EXPECT_EQ(other->enemyType, 1) << "a bitten bystander becomes a zombie after 4 s";
}

TEST(ReplicaEvents, ComradesChangeTeamsShowTheirMarkerAndSpeakOnce) {
    ReplicaMatch t;
    EnemyReplica* c = t.make(-1, 2);
    ASSERT_TRUE(c);
    const auto id = ReplicaMatch::idOf(*c);
    ASSERT_TRUE(t.send({{"a", "ct"}, {"i", id}, {"t", 0}}, [&] { return c->team == 0; }));
    EXPECT_FALSE(c->enemyNPCActivated);
    EXPECT_NE(c->triangle_updownstatus, -1) << "a freed comrade shows its recruit marker";
    ASSERT_TRUE(t.send({{"a", "ct"}, {"i", id}, {"t", 4}}, [&] { return c->team == 4; }));
    EXPECT_TRUE(c->enemyNPCActivated);
    EXPECT_EQ(c->triangle_updownstatus, -1);
    EXPECT_EQ(c->modulate(), Network::colorTeam[4]);
    // The team is 4 at this point, so the check tells a dropped event from one that falls back to
    // team 0 or is clamped to 16.
    t.settle({{"a", "ct"}, {"i", id}, {"t", 99}});
    EXPECT_EQ(c->team, 4) << "a team outside 0-16 is dropped";

    // This list is split at commas, unlike the bars of "dp", and its empty and malformed entries
    // are passed over in the same way.
    ASSERT_TRUE(t.send({{"a", "mg"}, {"w", ",," + std::to_string(id) + ",../x"}}, [&] { return c->isHidden == 1; }));
    EXPECT_DOUBLE_EQ(c->modulate().a, 0.3) << "cooperative play shows masked comrades faintly";

    // A replica with `timeLeft` well below zero counts as stale and stays silent, as the last case
    // here shows, so it is set above zero before the first line is sent.
    c->timeLeft = 1;
    ASSERT_TRUE(t.send({{"a", "tx"}, {"i", id}, {"t", "hello"}}, [&] { return bubbles(*c) == 1; }));
    t.settle({{"a", "tx"}, {"i", id}, {"t", "again"}});
    EXPECT_EQ(bubbles(*c), 1) << "a line while a bubble shows is dropped";

    // A fresh replica has no bubble yet, so the zero below can only come from its being stale and
    // not from the rule of one bubble at a time.
    EnemyReplica* stale = t.make(-1, 2);
    stale->timeLeft = -3.1;
    t.settle({{"a", "tx"}, {"i", ReplicaMatch::idOf(*stale)}, {"t", "hi"}});
    EXPECT_EQ(bubbles(*stale), 0) << "a stale replica says nothing";
}

TEST(ReplicaEvents, MutualAidDrawsOnePicturePerItemAndContinuesTheStack) {
    ReplicaMatch t;
    EnemyReplica* npc = t.make(-1, 0, {1000, 1000});
    ASSERT_TRUE(npc);
    rk::Node2D* port = t.client.portal();
    // Scans the portal anew on each call and keeps child order, so an index into the result is the
    // slot number, counted on across hand-overs.
    const auto items = [&] {
        std::vector<rk::Sprite*> out;
        for (std::size_t k = 0; k < port->childCount(); ++k) {
            if (auto* s = dynamic_cast<rk::Sprite*>(port->child(k)); s && s->name().starts_with("MutualAidItem")) {
                out.push_back(s);
            }
        }
        return out;
    };
    // Each hand-over here takes one slot more than its items: 4 + 1 makes 5, then 1 + 1 makes 7,
    // then 9 + 1 makes 17.
    ASSERT_TRUE(t.send({{"a", "ma"}, {"i", ReplicaMatch::idOf(*npc)}, {"w", "2,1,0,0,0,0,0,1,1"}},
                       [&] { return npc->totalItems > 0; }));
    EXPECT_EQ(npc->totalItems, 5) << "four items and one empty slot";
    const auto drawn = items();
    ASSERT_EQ(drawn.size(), 5u);
    // The pile grows upward from a point 60 px right of the comrade: slot 0 lies at y 1000 and
    // slot 4 at y 960.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(drawn[static_cast<std::size_t>(k)]->position(), (rk::Vec2{1060, 1000.0 - 10 * k}));
    }
    EXPECT_EQ(drawn[3]->texture()->name(), "Graphics/Items/item - flatscreen.png");
    ASSERT_TRUE(t.send({{"a", "ma"}, {"i", ReplicaMatch::idOf(*npc)}, {"w", "0,0,0,0,1,0,0,0,0"}},
                       [&] { return npc->totalItems == 7; }));
    // Slots 0 to 4 belong to the first hand-over, so index 5 is the first picture of the second
    // one.
    EXPECT_EQ(items()[5]->texture()->name(), "Graphics/Items/item - iphone.png") << "the phone as every hand-over draws it";
    ASSERT_TRUE(t.send({{"a", "ma"}, {"i", ReplicaMatch::idOf(*npc)}, {"w", "9,0,0,0,0,0,0,0,0"}},
                       [&] { return npc->totalItems == 17; }));
    // A column holds ten slots. Slot 10 goes back to the comrade's own height, 35 px right of the
    // first column: 1060 + 35 = 1095.
    EXPECT_EQ(items()[10]->position(), (rk::Vec2{1095, 1000})) << "the eleventh slot starts a second column";
    t.settle({{"a", "ma"}, {"i", ReplicaMatch::idOf(*npc)}, {"w", std::string(100, '9')}});
    EXPECT_EQ(npc->totalItems, 17) << "an oversized loot text is dropped";
}

TEST(ReplicaEvents, DogsBossesAndTheBomberFollowTheHost) {
    ReplicaMatch t;
    EnemyReplica* dog = t.make(58);
    ASSERT_TRUE(dog);
    ASSERT_TRUE(t.send({{"a", "dx"}, {"i", ReplicaMatch::idOf(*dog)}, {"t", 1}}, [&] { return dog->windingUp == 1; }));
    // No second event is sent: the replica itself goes from the wind-up to the attack as frames
    // run.
    ASSERT_TRUE(t.match.stepUntil([&] { return dog->attacking == 1; }, 1)) << "the wind-up ends in the attack";
    EXPECT_EQ(dog->windingUp, 0);
    EXPECT_EQ(dog->bodySprite()->offset(), (rk::Vec2{0, 0}));
    ASSERT_TRUE(t.send({{"a", "dx"}, {"i", ReplicaMatch::idOf(*dog)}, {"t", 6}}, [&] { return dog->attacking == 0; }));

    EnemyReplica* boss = t.make(50);
    ASSERT_TRUE(boss);
    // The "tr" event carries no id, so it reaches whichever replica the client holds as its boss.
    // This check makes sure that is the one just made.
    ASSERT_EQ(t.client.net().theBoss(), static_cast<std::int64_t>(boss->instanceId()));
    // `shakeTime` is below zero while the shake runs and back at zero or above when it is over.
    ASSERT_TRUE(t.send({{"a", "tr"}}, [&] { return boss->shakeTime < 0; }));
    ASSERT_TRUE(t.match.stepUntil([&] { return boss->shakeTime >= 0; }, 3.5)) << "a shake lasts 2.6 s";

    EnemyReplica* tharvel = t.make(15);
    ASSERT_TRUE(tharvel);
    {
        test::LogCapture log;
        t.settle({{"a", "tr"}, {"t", 0}});
        EXPECT_TRUE(log.has("WTF not vostrel got hurt"));
    }

    // Coordinates lose their fraction and are not rounded: 10.9 arrives as 10 and 20.1 as 20.
    EnemyReplica* murdek = t.make(9);
    ASSERT_TRUE(t.send({{"a", "go"}, {"i", ReplicaMatch::idOf(*murdek)}, {"w", 424242}, {"x", 10.9}, {"y", 20.1}},
                       [&] { return murdek->targetPosition == rk::Vec2{10, 20}; }));
    ASSERT_TRUE(t.match.stepUntil([&] { return murdek->targetStatus == 0; }, 1)) << "a shot lasts half a second";

    EnemyReplica* statue = t.make(100);
    ASSERT_TRUE(statue);
    ASSERT_TRUE(t.send({{"a", "bh"}, {"i", ReplicaMatch::idOf(*statue)}, {"e", 321}, {"w", 1}},
                       [&] { return statue->enemyHealth == 321; }));

    MainGame* g = t.client.level();
    // The "bo" event works on the light in the level's `swoop`, so the test puts one there. The
    // portal owns the node; `swoop` is only a pointer to it.
    auto* light = g->portal()->addChild(std::make_unique<EnemySwoop>());
    g->swoop = light;
    ASSERT_TRUE(t.send({{"a", "bo"}, {"w", 2}, {"m", 50}, {"x", 5}, {"y", 6}, {"f", 1}}, [&] { return light->alreadyLocked == 1; }));
    BomberTarget* strike = nullptr;
    // The strike may appear some frames after the light locks, so the portal is scanned again on
    // each try until one is found. The event asks for 50 bombs and the strike keeps 10.
    const auto findStrike = [&] {
        for (std::size_t k = 0; k < g->portal()->childCount() && !strike; ++k) {
            strike = dynamic_cast<BomberTarget*>(g->portal()->child(k));
        }
        return strike != nullptr;
    };
    ASSERT_TRUE(t.match.stepUntil(findStrike, 1));
    EXPECT_EQ(strike->bombAmount, 10) << "the bomb count is bounded";
    EXPECT_EQ(strike->position(), (rk::Vec2{5, 6}));
}

TEST(ReplicaContacts, ATankTouchingThePlayerReportsOnePunchAndTheImmunityEnds) {
    ReplicaMatch t;
    Player* me = t.client.player();
    ASSERT_TRUE(me);
    // Emptied first, so that any "gs" found later was queued during this contact.
    t.match.host->net().server_flush.clear();
    EnemyReplica* tank = t.make(60, 0, me->position() + rk::Vec2{-150, 0});
    ASSERT_TRUE(tank);
    // Keeps the replica from going stale, since no host updates arrive for it. It starts 150 px
    // left of the player and is then driven right.
    tank->timeLeft = 1e9;
    tank->velocity = {600, 0};
    ASSERT_TRUE(t.match.stepUntil([&] { return !me->isVulnerable; }, 2)) << "the tank reaches the player";
    EXPECT_EQ(t.client.net().theBoss(), static_cast<std::int64_t>(tank->instanceId()));
    ASSERT_TRUE(t.match.stepUntil([&] { return !testing::queued(t.match.host->net(), "gs").empty(); }, 2));
    // The extra half second gives a second report time to turn up before they are counted.
    t.match.stepFor(0.5);
    const auto gs = testing::queued(t.match.host->net(), "gs");
    ASSERT_EQ(gs.size(), 1u) << "one report per contact";
    EXPECT_EQ(rk::getText(gs[0], "w"), "punch");
    EXPECT_EQ(rk::getInt(gs[0], "i"), t.client.net().myNetworkID);
    // The tank is stopped before the wait for the immunity to end.
    tank->velocity = {};
    t.match.stepFor(0.7);
    EXPECT_TRUE(me->isVulnerable) << "the immunity ends even without the host's hit";
}

TEST(ReplicaEffects, TheStatueGlowsBelowTenDegreesAndADroneFallsOntoItsShadow) {
    ReplicaMatch t;
    Player* me = t.client.player();
    ASSERT_TRUE(me);
    MainGame* g = t.client.level();
    // Filled in by hand because `make` does not set `v` and `n`.
    ReplicaRecord rec;
    rec.t = 100;
    rec.v = 102;
    rec.n = -2;
    rec.id = t.nextId++;
    rec.x = -20000;
    rec.y = -20000;
    auto* statue = dynamic_cast<EnemyReplica*>(t.client.net().client_create_enemy(rec));
    ASSERT_TRUE(statue);
    t.match.stepFor(2 * testing::kFrame);
    me->storyCompleted[3].setValue(0);
    g->orvantisHealth = -1;  // two ropes held: it leans toward the fall
    // Just above the threshold of ten, so a tenth of a second of leaning carries it below. The
    // story flag is cleared and the health set to 50 beforehand, so the 1 and the 100 checked
    // afterwards show that the crossing set them.
    statue->attachedID = 10.01;
    statue->enemyHealth = 50;
    t.match.stepFor(0.1);
    EXPECT_LT(statue->attachedID, 10);
    EXPECT_EQ(me->storyCompleted[3].value, 1);
    EXPECT_EQ(me->storyCompleted[4].value, 1);
    EXPECT_EQ(statue->enemyHealth, 100);
    g->orvantisHealth = 1;  // nobody pulls: it rights itself
    t.match.stepFor(0.3);
    EXPECT_GE(statue->attachedID, 10);
    EXPECT_EQ(me->storyCompleted[3].value, 0) << "rising back stops the glow";
    g->orvantisHealth = 0;

    EnemyReplica* drone = t.make(13, 0, me->position() + rk::Vec2{-300, 0});
    ASSERT_TRUE(drone);
    // Name and starting place are copied now, because the drone is gone by the last check.
    const std::string name = drone->name();
    const rk::Vec2 from = drone->position();
    ASSERT_TRUE(t.send({{"a", "die"}, {"i", ReplicaMatch::idOf(*drone)}}, [&] { return drone->deathStatus == 1; }));
    t.match.stepFor(2 * testing::kFrame);
    EXPECT_DOUBLE_EQ(drone->rotationDegrees(), -20) << "it tilts away from the player on its right";
    EXPECT_LT(drone->position().x, from.x);
    EXPECT_GT(drone->position().y, from.y);
    EXPECT_TRUE(t.match.stepUntil([&] { return t.client.onPortal(name) == nullptr; }, 4)) << "it bursts on its shadow";
}

TEST(ReplicaHijack, StandingByATankForFiveSecondsAsksTheHostToCaptureIt) {
    ReplicaMatch t;
    Player* me = t.client.player();
    ASSERT_TRUE(me);
    MainGame* host = t.match.host->level();
    // The host gets a real tank, and the replica is made under that tank's id, so the client's
    // request names an enemy the host can find. The tank itself stands far off; only the replica
    // is beside the player.
    std::unique_ptr<Enemy> u = makeEnemy("EnemyTank");
    u->setPosition({-30000, -30000});
    Enemy* tank = host->portal()->addChild(std::move(u));
    tank->enemyType = 60;
    host->registry.add(tank->instanceId(), 60);
    ReplicaRecord rec;
    rec.t = 60;
    rec.id = tank->instanceId();
    rec.x = me->position().x + 60;
    rec.y = me->position().y;
    auto* replica = dynamic_cast<EnemyReplica*>(t.client.net().client_create_enemy(rec));
    ASSERT_TRUE(replica);
    t.match.host->net().server_flush.clear();
    ASSERT_TRUE(t.match.stepUntil([&] { return replica->hijackState == 1; }, 1)) << "the player stands in its area";
    // At most 1 s went by in the wait above, so with these 3.1 s the player has stood there for
    // less than five seconds. The next wait allows 3 s more, which takes it past five.
    t.match.stepFor(3.1);
    EXPECT_GT(replica->hijackCount, 0);
    EXPECT_TRUE(testing::queued(t.match.host->net(), "tk").empty()) << "not before five seconds";
    ASSERT_TRUE(t.match.stepUntil([&] { return !testing::queued(t.match.host->net(), "tk").empty(); }, 3));
    EXPECT_EQ(replica->hijackCount, 0);
    EXPECT_EQ(rk::getInt(testing::queued(t.match.host->net(), "tk")[0], "w"), t.client.net().myNetworkID);
}

TEST(ReplicaEvents, MalformedReplicaEventsDoNothing) {
    ReplicaMatch t;
    EnemyReplica* c = t.make(-1, 2);
    ASSERT_TRUE(c);
    const auto id = ReplicaMatch::idOf(*c);
    // These cover ids with a path prefix, a minus sign or the wrong type, fields of the wrong
    // type, and a health of 1e300, far beyond any integer.
    for (const NetJson& e : std::vector<NetJson>{
             {{"a", "die"}, {"i", "../" + std::to_string(id)}},
             {{"a", "die"}, {"i", -static_cast<std::int64_t>(id)}},
             {{"a", "ct"}, {"i", id}, {"t", "x"}},
             {{"a", "ma"}, {"i", id}, {"w", 5}},
             {{"a", "tx"}, {"i", id}, {"t", NetJson::array()}},
             {{"a", "bh"}, {"i", id}, {"e", 1e300}},
             {{"a", "rp"}, {"i", id}, {"w", 1}, {"e", "Tree_1"}},
             {{"a", "ba"}, {"t", 0}},
             {{"a", "db"}, {"t", 2}},
             {{"a", "dp"}, {"i", NetJson::object()}},
         }) {
        t.match.host->net().appendEvent(e);
    }
    // Queued last and flushed together with the bad ones, so seeing team 5 shows that the client
    // got past all of them. The untouched fields can then be checked without a further wait.
    t.match.host->net().appendEvent({{"a", "ct"}, {"i", id}, {"t", 5}});
    t.match.host->net().server_send_flush();
    ASSERT_TRUE(t.match.stepUntil([&] { return c->team == 5; }, 2)) << "the good event after the bad ones applies";
    EXPECT_EQ(c->deathStatus, 0);
    EXPECT_EQ(c->totalItems, 0);
    EXPECT_TRUE(t.client.onPortal(c->name()));
}

}  // namespace
}  // namespace game
