// Ranged units and guards in a level: gunmen keep their distance and shoot, walls block their sight, sprayers
// burst, throwers lob only at what they see, bottle throwers burst, bodyguards and guard posts hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/enemies/enemy_fixture.h"
#include "game/player/player.h"
#include "game/player/player_health.h"
#include "game/player/player_parts.h"
#include "game/player/player_scene.h"
#include "game/player/thrown_weapons.h"
#include "game/world/world_scenes.h"

namespace game::testing {
namespace {

void withWorld(SceneLibrary& library) { registerWorldScenes(library); }

void withWorldAndPlayer(SceneLibrary& library) {
    registerWorldScenes(library);
    installPlayer(library);
}

void aimAtPlayer(Enemy& e, LevelPlayer* p) {
    e.theTarget = p;
    e.targetType = TargetType::Player;
    e.enemyTargetting = -1;
}

int eventsOf(const EnemyFixture& f, std::string_view kind) {
    int n = 0;
    for (const auto& e : f.net.events) n += e.value("a", "") == kind;
    return n;
}

TEST(FieldGunmen, AGunmanKeepsItsDistanceAndItsBulletsHitThePlayer) {
    EnemyFixture f(withWorldAndPlayer, 3);
    auto* p = dynamic_cast<Player*>(f.player1());
    ASSERT_NE(p, nullptr);
    p->setPosition({0, 0});
    Enemy* gunman = f.spawn("EnemyRiotCopGun", {500, 0}, [&](Enemy& u) { u.movementMode = 36; });
    aimAtPlayer(*gunman, p);
    const double before = p->health;
    f.frames(6 * 60);
    const double d = gunman->position().distanceTo(p->position());
    EXPECT_GT(d, 130);
    EXPECT_LT(d, 200) << "it closed in to firing range and stays there";
    EXPECT_LT(p->health, before) << "its bullets hit";

}

TEST(FieldGunmen, AGunmanFiresOnlyInRangeAndInSight) {
    struct Row {
        const char* name;
        double distance;
        bool wall;
        bool fires;
    };
    const Row rows[] = {
        {"180 px in the open", 180, false, true},
        {"190 px in the open", 190, false, false},
        {"100 px behind a wall", 100, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EnemyFixture f(withWorld, 3);
        f.net.role = 1;
        f.player1()->setPosition({0, 0});
        if (r.wall) {
            auto wall = std::make_unique<rk::StaticBody2D>("tilemap");
            wall->emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::RectangleShape{{5, 100}});
            wall->setPosition({50, 0});
            f.level->portal()->addChild(std::move(wall));
        }
        Enemy* gunman = f.spawn("EnemyMilitia", {r.distance, 0}, [](Enemy& u) { u.movementMode = 6; });
        aimAtPlayer(*gunman, f.player1());
        f.frames(1);
        EXPECT_EQ(eventsOf(f, "es") > 0, r.fires);
    }
}

TEST(FieldGunmen, AboutOneCooldownInFourIsLong) {
    EnemyFixture f(withWorld, 3);
    f.net.role = 1;
    f.player1()->setPosition({0, 0});
    Enemy* gunman = f.spawn("EnemyMilitia", {150, 0}, [](Enemy& u) { u.movementMode = 6; });
    aimAtPlayer(*gunman, f.player1());
    // Count the frames between shots over a minute; the gunman is held where it stands.
    int shots = 0, longWaits = 0, since = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        const int before = eventsOf(f, "es");
        f.frames(1);
        gunman->setPosition({150, 0});
        ++since;
        if (eventsOf(f, "es") > before) {
            if (shots > 0 && since > 60) ++longWaits;
            ++shots;
            since = 0;
        }
    }
    ASSERT_GT(shots, 40);
    const double share = static_cast<double>(longWaits) / (shots - 1);
    EXPECT_GT(share, 0.12);
    EXPECT_LT(share, 0.4);
}

TEST(FieldSpray, ACopBurstsItsLastChargesFrozenInItsMacePose) {
    EnemyFixture f(withWorld, 3);
    f.net.role = 1;
    f.player1()->setPosition({0, 0});
    Enemy* cop = f.spawn("EnemyCop", {0, 100}, [](Enemy& u) {
        u.movementMode = 1;
        u.weapon = 1;
        u.weaponAmmo = 5;
    });
    aimAtPlayer(*cop, f.player1());
    f.frames(2);
    const rk::Vec2 at = cop->position();
    f.frames(23);
    EXPECT_EQ(cop->position(), at) << "a sprayer stands";
    EXPECT_NE(cop->sprite()->animation().find("_mace"), std::string::npos);
    EXPECT_EQ(cop->sprite()->frame(), 0);
    f.frames(40);
    EXPECT_EQ(cop->weaponAmmo, 0);
    int bursts = 0;
    for (const auto& e : f.net.events) {
        if (e.value("a", "") != "ep") continue;
        ++bursts;
        EXPECT_EQ(e["m"], 5);
    }
    EXPECT_EQ(bursts, 1);
}

TEST(FieldSpray, ABurstYieldsAboutTenPuffsAndOfflineAnnouncesNothing) {
    EnemyFixture f(withWorld, 3);
    f.player1()->setPosition({0, 0});
    Enemy* brawler = f.spawn("EnemyProudBoy", {0, 100}, [](Enemy& u) {
        u.movementMode = 1;
        u.weapon = 1;
        u.weaponAmmo = 100;
    });
    aimAtPlayer(*brawler, f.player1());
    f.frames(61);
    const int puffs = 100 - brawler->weaponAmmo;
    EXPECT_GE(puffs, 9);
    EXPECT_LE(puffs, 11);
    EXPECT_NE(brawler->sprite()->animation().find("_punching"), std::string::npos);
    for (const auto& e : f.net.events) EXPECT_NE(e.value("a", ""), "ep");
}

TEST(FieldThrowers, AThrowerLobsGasOnlyAtAVisibleTarget) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "visible");
        EnemyFixture f(withWorld, 3);
        f.net.role = 1;
        f.player1()->setPosition({0, 0});
        f.player1()->isHidden = hidden ? 1 : 0;
        Enemy* thrower = f.spawn("EnemyCopBoss", {300, 0}, [](Enemy& u) { u.movementMode = 7; });
        aimAtPlayer(*thrower, f.player1());
        f.frames(4 * 60);
        int throws = 0;
        for (const auto& e : f.net.events) throws += e.value("a", "") == "tt";
        if (hidden) {
            EXPECT_EQ(throws, 0);
            EXPECT_EQ(thrower->enemyThrowStatus, 0);
        } else {
            EXPECT_GE(throws, 1);
        }
    }
}

TEST(FieldThrowers, TheAgentThrowsStunGrenades) {
    EnemyFixture f(withWorld, 3);
    f.net.role = 1;
    f.player1()->setPosition({0, 0});
    Enemy* agent = f.spawn("EnemyAgent", {300, 0}, [](Enemy& u) { u.movementMode = 35; });
    aimAtPlayer(*agent, f.player1());
    f.frames(3 * 60);
    bool stun = false;
    for (const auto& e : f.net.events) stun = stun || (e.value("a", "") == "ts" && e.contains("z"));
    EXPECT_TRUE(stun);
}

TEST(FieldBottles, BottlesComeOneThenInBurstsOfFour) {
    EnemyFixture f(withWorld, 3);
    f.player1()->setPosition({0, 0});
    Enemy* thrower = f.spawn("Enemy", {150, 0}, [](Enemy& u) { u.movementMode = 17; });
    aimAtPlayer(*thrower, f.player1());
    std::vector<double> at;
    int last = thrower->enemyThrowStatus;
    const rk::Vec2 start = thrower->position();
    for (int i = 0; i < 10 * 60; ++i) {
        f.frames(1);
        if (thrower->enemyThrowStatus != last) at.push_back(i / 60.0);
        last = thrower->enemyThrowStatus;
        // Held still here: a bottle thrower walks only toward targets beyond 200 px.
        thrower->setPosition(start);
    }
    ASSERT_GE(at.size(), 8u);
    const double gaps[] = {3, 0.5, 0.5, 0.5, 3, 0.5, 0.5};
    for (std::size_t k = 0; k < std::size(gaps); ++k) EXPECT_NEAR(at[k + 1] - at[k], gaps[k], 0.05) << k;
}

TEST(FieldGuards, ABodyguardFollowsItsWardAndChasesOnceItIsGone) {
    EnemyFixture f(withWorld, 3);
    f.player1()->setPosition({0, 300});
    Enemy* ward = f.spawn("Enemy", {0, 0}, [](Enemy& u) { u.movementMode = 0; }, 77);
    Enemy* guard = f.spawn("EnemyRiotCop", {-300, 0}, [](Enemy& u) { u.protectID = 77; }, 78);
    aimAtPlayer(*guard, f.player1());
    f.frames(1);
    EXPECT_EQ(guard->movementMode, 11);
    EXPECT_EQ(guard->protectInstance.get(), ward);
    EXPECT_EQ(guard->bannerHolder2Z, 5000);
    const double x0 = guard->position().x;
    f.frames(1);
    EXPECT_GT(guard->position().x - x0, 3.5) << "it runs faster the farther behind it is";
    f.frames(120);
    EXPECT_LT(guard->position().distanceTo(ward->position()), 160);
    ward->delete_enemy();
    f.frames(2);
    EXPECT_EQ(guard->movementMode, 1);
}

TEST(FieldGuards, APostedRiotCopFacesItsWayTurnsToNearTargetsAndWalksBack) {
    EnemyFixture f(withWorld, 3);
    f.player1()->setPosition({400, 0});
    Enemy* cop = f.spawn("EnemyRiotCop", {0, 0}, [](Enemy& u) {
        u.var6 = -5;
        u.var7 = {0, 0};
        u.var8 = 5;
    });
    aimAtPlayer(*cop, f.player1());
    f.frames(10);
    EXPECT_NEAR(cop->deg, 90, 0.01) << "facing down";
    EXPECT_EQ(cop->position(), rk::Vec2{});
    f.player1()->setPosition({200, 0});
    f.frames(2);
    EXPECT_NEAR(cop->deg, 0, 1) << "facing the player";
    f.player1()->setPosition({-500, 0});
    cop->setPosition({30, 0});
    f.frames(60);
    EXPECT_LE(std::abs(cop->position().x), 20.5);
}

}  // namespace
}  // namespace game::testing
