// A dedicated server's units and a client over ENet on 127.0.0.1: once the client wears the anonymous mask or is
// down, its avatar stops being a target. The campus camera lets go, a gunman holds its fire, a latched
// dog lets go, a chaser stops, and the decision tick of a boss and of a hostile unit passes the downed avatar by.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>
#include <string>

#include "../net/net_fixture.h"
#include "online_units.h"
#include "engine/core/node_ref.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/player/item_pickup.h"
#include "game/player/player.h"
#include "game/world/blast.h"
#include "game/world/boss_throwables.h"

namespace game::testing {
namespace {

// A unit of `scene` on the server, `offset` from the avatar, aimed at it.
rk::NodeRef<Enemy> placeAimedAt(Match& m, RemoteAvatar& avatar, std::string_view scene, rk::Vec2 offset) {
    std::unique_ptr<Enemy> made = makeEnemy(scene);
    made->setPosition(avatar.position() + offset);
    made->processRegardless = 1;
    Enemy* e = m.host->portal()->addChild(std::move(made));
    m.host->level()->registry.add(e->instanceId(), e->enemyType, kRuntimeSpawn);
    e->setName("Enemy_" + std::to_string(e->instanceId()));
    e->theTarget = &avatar;
    e->targetType = TargetType::NPC;
    e->enemyTargetting = static_cast<std::int64_t>(avatar.instanceId());
    return rk::NodeRef<Enemy>(e);
}

// The two ways a client stops being a target, each through the server's own routine: the mask picked up, and
// the record's death.
struct Way {
    const char* what;
    std::function<void(Match&, Match::Joined&)> apply;
};
const Way kWays[] = {
    {"masked", [](Match& m, Match::Joined& j) { m.host->net().client_pickup_item("anon", j.id); }},
    {"down", [](Match& m, Match::Joined& j) { m.host->net().playerDied(*j.avatar); }},
};

// Whether the server queues an event of kind `a` from unit `id` within `seconds`.
bool sendsFrom(Match& m, std::string_view a, std::uint64_t id, double seconds) {
    return m.stepUntil([&] {
        for (const NetJson& e : queued(m.host->net(), a)) {
            if (rk::getInt(e, "i") == static_cast<std::int64_t>(id)) return true;
        }
        return false;
    }, seconds);
}

TEST(HostAvatarTargets, TheCampusCameraLetsGoOfAMaskedOrDownedClient) {
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.what);
        Match m(11, 0);
        Match::Joined j = m.joinOne();
        ASSERT_TRUE(j.avatar);
        rk::NodeRef<Enemy> cam = byLevelId(*m.host->level(), 110024);
        ASSERT_TRUE(cam);
        walkTo(m, j, cam->position() + rk::Vec2{40, 60});
        auto watched = [&] { return cam && cam->enemyCameraStatus > 0 && cam->theTarget.get() == j.avatar; };
        ASSERT_TRUE(m.stepUntil(watched, 10)) << "it locks onto the client while it is seen";
        w.apply(m, j);
        EXPECT_TRUE(m.stepUntil([&] { return !watched(); }, 2)) << "it lets go";
        bool again = false;
        for (int k = 0; k < 2 * 60; ++k) {
            m.frame();
            again = again || watched();
        }
        EXPECT_FALSE(again) << "and does not lock on again";
    }
}

TEST(HostAvatarTargets, AGunmanHoldsItsFireAtAMaskedOrDownedClient) {
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.what);
        Match m(1, 0);
        Match::Joined j = m.joinOne();
        ASSERT_TRUE(j.avatar);
        rk::NodeRef<Enemy> gunman = placeAimedAt(m, *j.avatar, "EnemyMilitia", {150, 0});
        gunman->movementMode = 6;
        ASSERT_TRUE(sendsFrom(m, "es", gunman->instanceId(), 3)) << "it fires at the client while it is seen";
        w.apply(m, j);
        m.stepFor(0.5);  // a shot already on its way
        // It may turn on someone else, but fires no more at the client.
        bool firedAtClient = false;
        for (int k = 0; k < 3 * 60 && gunman; ++k) {
            m.frame();
            const bool atClient = gunman->theTarget.get() == j.avatar;
            firedAtClient = firedAtClient || (atClient && sendsFrom(m, "es", gunman->instanceId(), 0));
        }
        EXPECT_FALSE(firedAtClient) << "then it holds its fire at the client";
    }
}

TEST(HostAvatarTargets, ALatchedDogLetsGoOfAMaskedOrDownedClient) {
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.what);
        Match m(1, 0);
        Match::Joined j = m.joinOne();
        ASSERT_TRUE(j.avatar);
        rk::NodeRef<Enemy> dog = placeAimedAt(m, *j.avatar, "EnemyCopDog", {30, 0});
        dog->movementMode = 58;
        dog->enemyDroneStatus = 4;
        dog->enemyDroneMovedir = {-30, 0};
        dog->bannerHolder2Z = 0.3;
        m.stepFor(0.5);
        ASSERT_TRUE(dog);
        ASSERT_EQ(dog->enemyDroneStatus, 4) << "it holds on while the client is seen";
        w.apply(m, j);
        EXPECT_TRUE(sendsFrom(m, "dx", dog->instanceId(), 1)) << "it tells the clients it let go";
        EXPECT_NE(dog->enemyDroneStatus, 4);
    }
}

TEST(HostAvatarTargets, AChaserStopsAtAMaskedClient) {
    Match m(1, 0);
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    m.host->net().client_pickup_item("anon", j.id);
    ASSERT_EQ(j.avatar->isHidden, 1);
    rk::NodeRef<Enemy> rioter = placeAimedAt(m, *j.avatar, "Enemy", {220, 0});
    rioter->movementMode = 1;
    const double was = rioter->position().distanceTo(j.avatar->position());
    m.stepFor(0.5);
    ASSERT_TRUE(rioter);
    EXPECT_GT(rioter->position().distanceTo(j.avatar->position()), was - 10) << "it does not close in";
}

// The decision tick: a boss (an aimer of the nearest record) and a hostile rioter pick a living client, and
// pass a downed one by for the host's own player.
TEST(HostAvatarTargets, TheDecisionTickPassesADownedClientBy) {
    for (const char* scene : {"EnemyMurdek", "Enemy"}) {
        SCOPED_TRACE(scene);
        Match m(1, 0);
        Match::Joined j = m.joinOne();
        ASSERT_TRUE(j.avatar);
        Player* hidden = m.host->player();
        ASSERT_TRUE(hidden);
        // Away from the start's crowd, where no other foe stands near; the server's hidden player is parked off
        // the map, farther still.
        const std::optional<rk::Vec2> start = m.host->level()->startPosition;
        ASSERT_TRUE(start);
        walkTo(m, j, *start + rk::Vec2{2000, 0});
        ASSERT_GT(hidden->position().distanceTo(j.avatar->position()), 2000);
        rk::NodeRef<Enemy> unit = placeAimedAt(m, *j.avatar, scene, {120, 0});
        unit->movementMode = 1;
        unit->theTarget = hidden;
        unit->targetType = TargetType::Player;
        unit->enemyTargetting = -1;
        m.frame();
        bool chose = false;
        for (int k = 0; k < 20 && !chose; ++k) {
            unit->_on_AITimer_timeout();
            chose = unit->theTarget.get() == j.avatar;
        }
        ASSERT_TRUE(chose) << "a living client near it is chosen";
        m.host->net().playerDied(*j.avatar);
        ASSERT_EQ(j.avatar->deathStatus, 1);
        for (int k = 0; k < 20; ++k) {
            unit->_on_AITimer_timeout();
            EXPECT_NE(unit->theTarget.get(), j.avatar) << "a downed client is passed by";
        }
    }
}

// A playing host that picked up the gas mask spares the comrades of its team from tear gas; without it they choke.
TEST(HostGasMask, TheHostsMaskSparesItsComradesFromGas) {
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked" : "bare");
        Match m(Match::PlayingHost{1, 0});
        Player* host = m.host->player();
        ASSERT_TRUE(host);
        if (masked) {
            const std::uint64_t id = spillItem(*host, "gasmask", host->position() + rk::Vec2{0, 40});
            rk::Node* item = rk::instanceFromId(id);
            ASSERT_TRUE(item);
            pickUpItem(*host, *item);
            ASSERT_EQ(host->haveGasmask, 1);
        }
        std::unique_ptr<Enemy> made = makeEnemy("NPC");
        made->setPosition(host->position() + rk::Vec2{0, 300});
        Enemy* comrade = m.host->portal()->addChild(std::move(made));
        m.host->level()->registry.add(comrade->instanceId(), comrade->enemyType, kRuntimeSpawn);
        m.frame();
        comrade->team = host->team;
        comrade->smokeValue = 0.5;
        const double before = comrade->enemyHealth;
        comrade->gotShot("gas", {}, 0);
        EXPECT_EQ(comrade->enemyHealth, masked ? before : before - 0.5);
    }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Level 2's level-ending banner falls on a dedicated server with a client's avatar and a comrade beside it: its
// 32 blasts go off and strike neither.
TEST(HostBannerFall, TheBannersBlastsStrikeNothingOnline) {
    Match m(2, 0);
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    rk::NodeRef<Enemy> banner = byLevelId(*m.host->level(), 20018);
    ASSERT_TRUE(banner);
    ASSERT_EQ(banner->bannerType, 101);
    walkTo(m, j, banner->position() + rk::Vec2{-100, 110});
    std::unique_ptr<Enemy> made = makeEnemy("NPC");
    made->setPosition(banner->position() + rk::Vec2{100, 110});
    Enemy* c = m.host->portal()->addChild(std::move(made));
    m.host->level()->registry.add(c->instanceId(), c->enemyType, kRuntimeSpawn);
    const rk::NodeRef<Enemy> comrade(c);
    m.frame();
    banner->enemyHealth = 1;
    banner->gotShot("brick", {}, 0);
    ASSERT_NE(banner->deathStatus, 0) << "the banner falls";
    std::set<std::uint64_t> blasts;
    bool struck = false, comradeStruck = false;
    for (int k = 0; k < 4 * 60; ++k) {
        m.frame();
        for (ExplosionBig* b : onPortal<ExplosionBig>(*m.host)) blasts.insert(b->instanceId());
        struck = struck || j.avatar->lastHitKind == "explode";
        comradeStruck = comradeStruck || (comrade && comrade->lastShotByWhat == "explode");
    }
    EXPECT_GE(blasts.size(), 20u) << "the blasts go off";
    EXPECT_FALSE(struck) << "the client's avatar";
    EXPECT_FALSE(comradeStruck) << "the comrade";
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Level 5 on a dedicated server with a client in the senate: the chamber's furniture stands from the start, and
// the boss's tile chain lifts a piece and hurls it at the client.
TEST(HostSenate, TheBossHurlsTheChambersFurnitureAtAClient) {
    Match m(5, 0);
    Match::Joined j = m.joinOne();
    ASSERT_TRUE(j.avatar);
    m.stepFor(1);
    std::vector<rk::NodeRef<Senate>> furniture;
    for (Senate* s : onPortal<Senate>(*m.host)) {
        if (s->status == 0 && !s->isBall() && !s->isShotKind()) furniture.emplace_back(s);
    }
    ASSERT_EQ(furniture.size(), 5u) << "the furniture stands";
    walkTo(m, j, {1314, 884});
    rk::NodeRef<Enemy> boss;
    for (const RegistryEntry& e : m.host->level()->registry.entries()) {
        auto* u = dynamic_cast<Enemy*>(rk::instanceFromId(e.id));
        if (u && u->enemyType == 15) boss = rk::NodeRef<Enemy>(u);
    }
    ASSERT_TRUE(boss);
    boss->_on_tileTimer_timeout();
    rk::NodeRef<Senate> hurled;
    ASSERT_TRUE(m.stepUntil([&] {
        for (const rk::NodeRef<Senate>& s : furniture) {
            if (s && s->status == 2) hurled = s;
        }
        return static_cast<bool>(hurled);
    }, 3)) << "a piece is lifted and launched";
    const rk::Vec2 toClient = j.avatar->position() - hurled->position();
    EXPECT_GT(hurled->direction.normalized().dot(toClient.normalized()), 0.9) << "at the client";
}

}  // namespace
}  // namespace game::testing
