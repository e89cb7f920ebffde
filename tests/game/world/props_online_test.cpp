// Level 1 online, a host and a client over ENet on 127.0.0.1: an enemy's rubber bullet that breaks a store, on
// each machine's own copy of it, credits no player and no record; and the host credits a client's torched car
// only once its own car has burnt; a client's mask on the main boss's replica angers its face.
#include <gtest/gtest.h>

#include "../net/net_fixture.h"
#include "engine/core/node_ref.h"
#include "game/enemies/enemy.h"
#include "game/world/breakables.h"
#include "game/world/bullet.h"
#include "game/world/mask_shot.h"
#include "game/world/vehicle_prop.h"
#include "game/enemies/enemy_scenes.h"
#include "engine/render/animated_sprite.h"

namespace game::testing {
namespace {

// Returns the first store within 100 px, or null if there is none, so callers must check. Each
// machine has its own copy and has to be searched separately.
Window* storeNear(Machine& m, rk::Vec2 at) {
    for (Window* w : onPortal<Window>(m)) {
        if (w->position().distanceTo(at) < 100) return w;
    }
    return nullptr;
}

// A rubber bullet of unit `shooter` fired from 150 px west of `store` straight into it.
void fireInto(Machine& m, Window& store, AttackerCode shooter) {
    // A failed ASSERT leaves only this helper and not the calling test, which would then fail at
    // its wait for the stores to break.
    std::unique_ptr<Bullet> b = m.level()->library().get("Bullet").instanceAs<Bullet>();
    ASSERT_TRUE(b);
    b->theDirection = {700, 0};
    b->whoShot = shooter;
    b->setPosition(store.position() + rk::Vec2{-150, 0});
    m.portal()->addChild(std::move(b));
}

TEST(BreakablesOnline, AnEnemyBulletThatBreaksAStoreCreditsNobody) {
    Match m(Match::PlayingHost{1, 0});
    Match::Joined j = m.joinOne();
    Player* host = m.host->player();
    rk::NodeRef<Player> me = j.client.player();
    ASSERT_TRUE(host && me);
    const rk::Vec2 at{2000, 2450};
    Window* onHost = storeNear(*m.host, at);
    Window* onClient = storeNear(j.client, at);
    ASSERT_TRUE(onHost && onClient) << "both machines have level 1's store";
    AttackerCode unit = 0;
    for (const RegistryEntry& e : m.host->level()->registry.entries()) {
        // The loop keeps the last registered enemy with a positive type. Its instance id doubles
        // as the attacker code of the bullets, which marks them as fired by a unit and not by a
        // player.
        if (auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id)); u && u->enemyType > 0) unit = e.id;
    }
    ASSERT_NE(unit, 0) << "level 1 has hostile units";
    const rk::NodeRef<Window> hostStore(onHost), clientStore(onClient);
    // Each machine gets its own bullet for its own store, so either copy can break locally and
    // both credit paths are put to the test.
    fireInto(*m.host, *onHost, unit);
    fireInto(j.client, *onClient, unit);
    ASSERT_TRUE(m.stepUntil([&] { return hostStore->broken() && clientStore->broken(); }, 2)) << "both break";
    // The extra half second gives a wrong credit time to cross the network before the counters are
    // read.
    m.stepFor(0.5);
    // The two players' own counters are checked first, then the records kept on the host, because
    // a credit could reach one without the other.
    EXPECT_EQ(host->statsStoresLooted, 0);
    EXPECT_EQ(me->statsStoresLooted, 0);
    EXPECT_EQ(rk::getInt(m.recordOf(j.id), "statsStoresLooted"), 0);
    EXPECT_EQ(rk::getInt(m.host->net().totalPlayers.at(0), "statsStoresLooted"), 0);
}

TEST(CarsOnline, TheHostCreditsATorchedCarOnlyWhenItsOwnCarBurnt) {
    Match m(1, 0);
    Match::Joined j = m.joinOne();
    Car* car = nullptr;
    for (Car* c : onPortal<Car>(*m.host)) {
        // The car must still stand, must count towards the non-Vostrel counter read below, and
        // must have a "Car_" name, because its id is parsed from that.
        if (!c->burnt() && !c->isVostrelVehicle() && c->name().starts_with("Car_")) car = c;
    }
    ASSERT_TRUE(car) << "level 1 has cars";
    const rk::NodeRef<Car> ref(car);
    // Skipping the four characters of "Car_" leaves the number, so "Car_812" would give 812.
    const std::int64_t id = std::stoll(std::string(car->name().substr(4)));
    // The claim is sent straight from the client's network object with no hit played on the
    // client, so the outcome rests on the host's own car. The 0.2 s lets the host handle it.
    auto report = [&](const char* kind) {
        j.client.net().client_send_request({{"ac", "h_c"}, {"i", id}, {"b", kind}, {"d", 1}});
        m.stepFor(0.2);
    };
    const char* counter = "statsNonVostrelCarsTorched";
    report("punch");
    ASSERT_TRUE(ref && !ref->burnt());
    EXPECT_EQ(rk::getInt(m.recordOf(j.id), counter), 0) << "a claim for a standing car credits nothing";
    // Blasts are reported until the host's car burns, at most ten times. The reference is tested
    // before each use because the car could be freed while the match steps.
    for (int k = 0; k < 10 && ref && !ref->burnt(); ++k) report("explode");
    ASSERT_TRUE(ref && ref->burnt()) << "the reported blasts burn the host's car";
    EXPECT_EQ(rk::getInt(m.recordOf(j.id), counter), 1) << "the burnt car is credited once";
    // One more claim for the burnt car must leave the counter at 1.
    report("explode");
    EXPECT_EQ(rk::getInt(m.recordOf(j.id), counter), 1);
}

TEST(MaskOnline, AClientsMaskOnTheMainBossAngersItsReplicasFace) {
    Match m(1, 0);
    Match::Joined j = m.joinOne();
    rk::NodeRef<Player> me = j.client.player();
    ASSERT_TRUE(me);
    // The host brings the main boss in beside the client, as its spawns do.
    std::unique_ptr<Enemy> made = makeEnemy("EnemyVostrel");
    const rk::Vec2 at = j.avatar->position() + rk::Vec2{200, 0};
    made->setPosition(at);
    Enemy* boss = m.host->portal()->addChild(std::move(made));
    const rk::NodeRef<Enemy> hostBoss(boss);
    // Registry, name and event all carry the boss's instance id. That number ties the host's boss
    // to the client's replica, so the three must agree.
    m.host->level()->registry.add(boss->instanceId(), boss->enemyType, kRuntimeSpawn);
    boss->setName("Enemy_" + std::to_string(boss->instanceId()));
    m.host->net().appendEvent({{"a", "ce"}, {"t", 50}, {"s", 0}, {"i", boss->instanceId()}, {"x", at.x}, {"y", at.y},
                               {"m", 0}});
    // The replica is looked up afresh on each call, by the host's id as text, since it does not
    // exist until the client has handled the event.
    auto replica = [&] { return dynamic_cast<rk::Node2D*>(j.client.onPortal(std::to_string(boss->instanceId()))); };
    ASSERT_TRUE(m.stepUntil([&] { return replica() != nullptr; }, 3)) << "the client builds the boss's replica";
    rk::Node2D* copy = replica();
    rk::Node* body = copy->findChild("AnimatedSprite");
    // The face is a child of the body sprite. A missing body yields a null face, so the next check
    // covers both.
    auto* face = body ? body->findChildAs<rk::AnimatedSprite>("face") : nullptr;
    ASSERT_NE(face, nullptr);
    // The face must not be angry yet, or the wait below would succeed without any hit.
    ASSERT_NE(face->animation(), "angry");
    std::unique_ptr<Mask> mask = j.client.level()->library().get("Mask").instanceAs<Mask>();
    ASSERT_TRUE(mask);
    // The mask starts 60 px left of the replica and flies right into it. It is added on the client
    // only, so the host's boss can learn of the hit only over the network.
    mask->setShot({600, 0}, 1);
    mask->setPosition(copy->position() + rk::Vec2{-60, 0});
    j.client.portal()->addChild(std::move(mask));
    EXPECT_TRUE(m.stepUntil([&] { return face->animation() == "angry"; }, 1)) << "the mask angers the face";
    // And the host hears of the hit.
    EXPECT_TRUE(m.stepUntil([&] { return hostBoss && hostBoss->lastShotByWhat == "mask"; }, 1)) << "the host's boss takes the mask";
}

}  // namespace
}  // namespace game::testing
