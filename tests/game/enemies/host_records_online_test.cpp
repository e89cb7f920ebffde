// The units of a dedicated server as they meet a client over ENet on 127.0.0.1, through the server's player records:
// a route walker waits until a client comes near, the campus camera watches and zaps a client, a charging
// legionary knocks a client only where its hand shield does not face it, and a client's kills of a rioter, a cop
// and of its own recruit go to that client's record.
#include <gtest/gtest.h>

#include "../net/net_fixture.h"
#include "online_units.h"
#include "engine/core/node_ref.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"

namespace game::testing {
namespace {

// The client reports blasts on `id` until the unit is dead or gone.
bool killByReports(Match& m, Machine& from, rk::NodeRef<Enemy>& unit) {
    const auto id = static_cast<std::int64_t>(unit->instanceId());
    for (int k = 0; k < 40 && unit && unit->deathStatus == 0; ++k) {
        from.net().client_send_request({{"ac", "g_s"}, {"i", id}, {"bw", "explode"}, {"u", 1}, {"x", 0}, {"y", 0}});
        m.stepFor(0.1);
    }
    return !unit || unit->deathStatus != 0;
}

// Level 1's park walker (a liberal on its route, waiting in mode 3) stands still while every client is far, and
// takes up its route once a client comes within 800 x 400 px.
TEST(HostRecordsOnline, ARouteWalkerWaitsUntilAClientComesNear) {
    Match m(1, 0);
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    rk::NodeRef<Enemy> walker = byLevelId(*m.host->level(), 10037);
    ASSERT_TRUE(walker);
    ASSERT_EQ(walker->movementMode, 3);
    ASSERT_GE(walker->pathIndex, 0);
    ASSERT_LE(walker->pathIndex, 3);
    walkTo(m, j, walker->position() + rk::Vec2{0, 1500});
    const rk::Vec2 was = walker->position();
    m.stepFor(3);
    ASSERT_TRUE(walker);
    EXPECT_LT(walker->position().distanceTo(was), 1) << "nobody near: it waits";
    walkTo(m, j, was + rk::Vec2{300, 300});
    EXPECT_TRUE(m.stepUntil([&] { return walker && walker->position().distanceTo(was) > 40; }, 15))
        << "a client near: it walks its route";
}

// Level 11's campus camera on the server locks onto a client standing under it, turns red and zaps its record.
TEST(HostRecordsOnline, TheCampusCameraWatchesAClientAndZapsIt) {
    Match m(11, 0);
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    rk::NodeRef<Enemy> cam = byLevelId(*m.host->level(), 110024);
    ASSERT_TRUE(cam);
    ASSERT_EQ(cam->enemyType, 14);
    EXPECT_LE(cam->enemyCameraStatus, 0) << "nobody watched yet";
    walkTo(m, j, cam->position() + rk::Vec2{40, 60});
    ASSERT_TRUE(m.stepUntil([&] { return cam && cam->enemyCameraStatus > 0; }, 10)) << "it locks on";
    EXPECT_EQ(cam->theTarget.get(), j.avatar) << "onto the client's avatar";
    EXPECT_TRUE(m.stepUntil([&] { return rk::getReal(j.record, "health", 100) < 100; }, 5)) << "and zaps it";
}

// A legionary charging from the east runs into the client's avatar: the client's hand shield turned to it takes the
// charge; turned away, or without a shield, the charge knocks the client, as the record shows.
TEST(HostRecordsOnline, AChargingLegionaryKnocksAClientOnlyPastItsShield) {
    struct Row {
        const char* what;
        int weapon;
        double aim;
        bool struck;
    };
    for (const Row& r : {Row{"shield facing the charge", 5, 0, false}, Row{"shield turned away", 5, 180, true},
                         Row{"no shield", 1, 0, true}}) {
        SCOPED_TRACE(r.what);
        Match m(1, 0);
        Match::Joined j = m.joinOne();
        ASSERT_TRUE(j.avatar);
        rk::NodeRef<Player> me = j.client.player();
        walkTo(m, j, me->position() + rk::Vec2{0, 120});
        me->weaponEquipped = r.weapon;
        me->gunRotation = r.aim;
        ASSERT_TRUE(m.stepUntil([&] { return j.avatar->weaponEquipped == r.weapon && j.avatar->gunRotation == r.aim; }, 3));
        std::unique_ptr<Enemy> made = makeEnemy("EnemyLegion");
        made->setPosition(j.avatar->position() + rk::Vec2{90, 0});
        made->processRegardless = 1;
        Enemy* legionary = m.host->portal()->addChild(std::move(made));
        m.host->level()->registry.add(legionary->instanceId(), legionary->enemyType, kRuntimeSpawn);
        legionary->setName("Enemy_" + std::to_string(legionary->instanceId()));
        legionary->movementMode = 56;
        legionary->theTarget = j.avatar;
        legionary->targetType = TargetType::NPC;
        legionary->enemyTargetting = static_cast<std::int64_t>(j.avatar->instanceId());
        legionary->enemyDroneStatus = 2;  // the stabber of the ring, mid-charge
        legionary->enemyCameraStatus = 2;
        legionary->enemyDroneMovedir = {-1, 0};
        legionary->bannerOffsetY1 = 1;
        legionary->bannerOffsetY2 = 0;
        // Only the blows of the charge from the front count: pressing on, the charger slides round the avatar's
        // body, and from its side the shield no longer covers it.
        rk::NodeRef<Enemy> charger(legionary);
        bool struck = false;
        for (int k = 0; k < 90; ++k) {
            m.frame();
            struck = struck || rk::getReal(m.recordOf(j.id), "health", 100) < 100;
            if (!charger || (charger->position() - j.avatar->position()).normalized().dot(rk::Vec2{1, 0}) < 0.5) break;
        }
        EXPECT_EQ(struck, r.struck);
    }
}

// A client's kills go to its own record: a rioter to statsTotalDead, a cop also to statsPigsOffed, and the
// comrade it recruited, once lost, to statsComradesLost; a second client's record stays clean.
TEST(HostRecordsOnline, AClientsKillsAndLossesGoToItsRecord) {
    Match m(1, 0);
    // The records are read afresh: a join may move them.
    Match::Joined a = m.joinOne();
    Match::Joined b = m.joinOne();
    MainGame* g = m.host->level();
    auto first = [&](const std::function<bool(const Enemy&)>& pick) {
        for (const RegistryEntry& e : g->registry.entries()) {
            auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
            if (u && u->deathStatus == 0 && u->isAppearing == 0 && pick(*u)) return rk::NodeRef<Enemy>(u);
        }
        return rk::NodeRef<Enemy>();
    };
    rk::NodeRef<Enemy> rioter = first([](const Enemy& u) { return u.enemyType == 1 || u.enemyType == 2; });
    rk::NodeRef<Enemy> cop = first([](const Enemy& u) { return u.enemyType == 5 || u.enemyType == 4; });
    rk::NodeRef<Enemy> comrade = first([](const Enemy& u) { return u.enemyType == -1 && !u.enemyNPCActivated; });
    ASSERT_TRUE(rioter && cop && comrade) << "level 1 has rioters, cops and free comrades";

    ASSERT_TRUE(killByReports(m, a.client, rioter));
    EXPECT_EQ(rk::getInt(m.recordOf(a.id), "statsTotalDead"), 1);
    EXPECT_EQ(rk::getInt(m.recordOf(a.id), "statsPigsOffed"), 0);
    ASSERT_TRUE(killByReports(m, a.client, cop));
    EXPECT_EQ(rk::getInt(m.recordOf(a.id), "statsTotalDead"), 2);
    EXPECT_EQ(rk::getInt(m.recordOf(a.id), "statsPigsOffed"), 1);

    comrade->setPosition(a.avatar->position() + rk::Vec2{0, 200});
    a.client.net().client_send_request({{"ac", "c_t"}, {"i", comrade->instanceId()}});
    ASSERT_TRUE(m.stepUntil([&] { return comrade && comrade->teamleader == a.id; }, 2));
    comrade->enemyHealth = 1;
    comrade->gotShot("punch", {}, 5);
    EXPECT_EQ(rk::getInt(m.recordOf(a.id), "statsComradesLost"), 1);

    for (const char* k : {"statsTotalDead", "statsPigsOffed", "statsComradesLost"}) {
        EXPECT_EQ(rk::getInt(m.recordOf(b.id), k), 0) << k;
    }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// On a dedicated server only the clients' surroundings count: a rioter beside the server's hidden player, chasing
// a client far away, stands still until that client comes near.
TEST(HostRecordsOnline, ADedicatedServerRunsNoUnitNearOnlyItsHiddenPlayer) {
    Match m(1, 0);
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    Player* hidden = m.host->player();
    ASSERT_TRUE(hidden);
    walkTo(m, j, hidden->position() + rk::Vec2{0, 2500});
    std::unique_ptr<Enemy> made = makeEnemy("Enemy");
    made->setPosition(hidden->position() + rk::Vec2{100, 0});
    Enemy* e = m.host->portal()->addChild(std::move(made));
    m.host->level()->registry.add(e->instanceId(), e->enemyType, kRuntimeSpawn);
    e->setName("Enemy_" + std::to_string(e->instanceId()));
    const rk::NodeRef<Enemy> rioter(e);
    m.frame();
    rioter->movementMode = 1;
    rioter->theTarget = j.avatar;
    rioter->targetType = TargetType::NPC;
    rioter->enemyTargetting = static_cast<std::int64_t>(j.avatar->instanceId());
    const rk::Vec2 was = rioter->position();
    m.stepFor(1);
    ASSERT_TRUE(rioter);
    EXPECT_LT(rioter->position().distanceTo(was), 1) << "nobody but the hidden player near: it waits";
    walkTo(m, j, was + rk::Vec2{0, 300});
    EXPECT_TRUE(m.stepUntil([&] { return rioter && rioter->position().distanceTo(was) > 20; }, 3))
        << "a client near: it runs";
}

}  // namespace
}  // namespace game::testing
