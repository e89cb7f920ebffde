// A client as the host's units and auras meet it over ENet: the client's reports carry its weapon and aim to its
// avatar, the host's units strike the avatar only where its hand shield does not face them, and in capture the
// flag the host's tea aura strikes another team's avatar, whose player takes the shot; a client's aura shoots the
// host's rioters through their replicas.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../net/net_fixture.h"
#include "engine/core/node_ref.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/player/tea_aura.h"

namespace game {
namespace {

using testing::Machine;
using testing::Match;

// A unit of `scene` placed on the host's level beside the avatar; `setUp` gives it its state.
Enemy* placeBeside(Match& m, RemoteAvatar& avatar, std::string_view scene, rk::Vec2 offset,
                   const std::function<void(Enemy&)>& setUp) {
    std::unique_ptr<Enemy> unit = makeEnemy(scene);
    unit->setPosition(avatar.position() + offset);
    unit->processRegardless = 1;
    Enemy* e = m.host->portal()->addChild(std::move(unit));
    m.host->level()->registry.add(e->instanceId(), e->enemyType, kRuntimeSpawn);
    e->setName("Enemy_" + std::to_string(e->instanceId()));
    setUp(*e);
    return e;
}

// The unit stands east of the avatar; the client aims east (at it) or west (away), with a shield or without.
struct Row {
    const char* what;
    int weapon;
    double aim;
    bool struck;
};
constexpr Row kRows[] = {
    {"shield facing the unit", 5, 0, false},
    {"riot shield facing the unit", 6, 10, false},
    {"shield turned away", 5, 180, true},
    {"no shield", 1, 0, true},
};

// Runs `strike` once the host's avatar shows the client's weapon and aim, and checks where a blow landed.
void expectStrikes(const std::function<void(Match&, RemoteAvatar&)>& strike) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.what);
        Match m(1, 0);
        Match::Joined j = m.joinOne();
        rk::NodeRef<Player> me = j.client.player();
        ASSERT_TRUE(me && j.avatar);
        me->weaponEquipped = r.weapon;
        me->gunRotation = r.aim;
        ASSERT_TRUE(m.stepUntil([&] {
            return j.avatar->weaponEquipped == r.weapon && j.avatar->gunRotation == r.aim;
        }, 3)) << "the client's reports carry its weapon and aim to the host";
        const double before = me->health;
        strike(m, *j.avatar);
        // A landed blow shows in the record and then on the client; a repeated one may end in a respawn.
        bool recordHit = false, playerHit = false;
        for (int k = 0; k < 60; ++k) {
            m.frame();
            recordHit = recordHit || rk::getReal(j.record, "health", 100) < 100;
            playerHit = playerHit || (me && me->health < before);
        }
        EXPECT_EQ(recordHit, r.struck) << "the host's record";
        EXPECT_EQ(playerHit, r.struck) << "the client's own player";
    }
}

TEST(AvatarShieldOnline, AMeleeBlowFromTheFrontIsTakenByTheShield) {
    expectStrikes([](Match& m, RemoteAvatar& avatar) {
        Enemy* cop = placeBeside(m, avatar, "EnemyRiotCop", {60, 0}, [&](Enemy& u) {
            u.theTarget = &avatar;
            u.targetType = TargetType::NPC;
            u.enemyTargetting = static_cast<std::int64_t>(avatar.instanceId());
        });
        m.frame();
        cop->sprite()->setAnimation("walking_left_punching");
        cop->_on_AnimatedSprite_animation_finished();
    });
}

TEST(AvatarShieldOnline, ALatchedDogsBiteIsTakenByTheShield) {
    expectStrikes([](Match& m, RemoteAvatar& avatar) {
        placeBeside(m, avatar, "EnemyCopDog", {30, 0}, [&](Enemy& u) {
            u.movementMode = 58;
            u.enemyDroneStatus = 4;
            u.enemyDroneMovedir = {-30, 0};
            u.bannerHolder2Z = 0.3;
            u.theTarget = &avatar;
            u.targetType = TargetType::NPC;
            u.enemyTargetting = static_cast<std::int64_t>(avatar.instanceId());
        });
    });
}

TEST(AvatarShieldOnline, AGatorRunningIntoTheAvatarIsStoppedByTheShield) {
    expectStrikes([](Match& m, RemoteAvatar& avatar) {
        // A gator patrolling west runs into the avatar from the east.
        placeBeside(m, avatar, "EnemyGator", {120, 0}, [](Enemy& u) {
            u.movementMode = 31;
            u.bannerHolder1Z = 1;
        });
    });
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(TeaAuraOnline, TheHostsAuraStrikesAnotherTeamsClientInCaptureTheFlag) {
    testing::Match m(testing::Match::PlayingHost{7, 2});
    testing::Match::Joined j = m.joinOne();
    Player* host = m.host->player();
    rk::NodeRef<Player> me = j.client.player();
    ASSERT_TRUE(host && me && j.avatar);
    ASSERT_NE(rk::getInt(j.record, "team"), host->team) << "the client joins the other team";
    ASSERT_TRUE(m.place(j.client, host->position() + rk::Vec2{400, 0}));
    startTeaAura(*host);
    const double before = me->health;
    me->setPosition(host->position());
    EXPECT_TRUE(m.stepUntil([&] { return me && me->health < before; }, 3))
        << "the avatar walks into the aura and its player takes the shot";
}

// A client's own aura: a host's rioter whose replica walks into it is shot on the host, at the client's request;
// a comrade's replica is spared.
TEST(TeaAuraOnline, AClientsAuraShootsTheHostsRioterThroughItsReplica) {
    testing::Match m(1, 0);
    const rk::Vec2 far{-40000, -40000};  // away from the level's own characters
    // Placed before the join, so the join snapshot brings their replicas.
    const auto place = [&](std::string_view scene, rk::Vec2 at) {
        std::unique_ptr<Enemy> unit = makeEnemy(scene);
        unit->setPosition(at);
        unit->processRegardless = 1;
        unit->enemySpeed = 0;
        Enemy* e = m.host->portal()->addChild(std::move(unit));
        m.host->level()->registry.add(e->instanceId(), e->enemyType, kRuntimeSpawn);
        return rk::NodeRef<Enemy>(e);
    };
    rk::NodeRef<Enemy> rioter = place("Enemy", far + rk::Vec2{300, 0});
    rk::NodeRef<Enemy> comrade = place("NPC", far + rk::Vec2{0, 300});
    m.stepFor(0.1);
    ASSERT_TRUE(rioter && comrade);
    ASSERT_GT(rioter->enemyType, 0);
    testing::Match::Joined j = m.joinOne();
    rk::NodeRef<Player> me = j.client.player();
    ASSERT_TRUE(me && j.avatar);
    ASSERT_TRUE(m.place(j.client, far));
    const auto replicaOf = [&](const rk::NodeRef<Enemy>& e) {
        return e ? j.client.onPortal(std::to_string(e->instanceId())) : nullptr;
    };
    ASSERT_TRUE(replicaOf(rioter) && replicaOf(comrade)) << "both replicated";
    const double rioterHealth = rioter->enemyHealth, comradeHealth = comrade->enemyHealth;
    startTeaAura(*me.get());
    // The client walks to each at a walker's pace, so that the host follows its reports unclamped.
    for (const rk::Vec2 at : {far + rk::Vec2{0, 300}, far + rk::Vec2{300, 0}}) {
        while (me && me->position().distanceTo(at) > 1) {
            const rk::Vec2 step = at - me->position();
            me->setPosition(me->position() + (step.length() > 2 ? step.normalized() * 2 : step));
            m.frame();
        }
        m.stepFor(0.3);
    }
    EXPECT_TRUE(m.stepUntil([&] { return !rioter || rioter->enemyHealth < rioterHealth; }, 2))
        << "the host shoots the rioter for the client";
    ASSERT_TRUE(comrade);
    EXPECT_EQ(comrade->enemyHealth, comradeHealth) << "a comrade is no foe";
}

}  // namespace
}  // namespace game
