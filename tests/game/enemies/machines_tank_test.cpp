// The tank: standing beyond its reach, the announced shot fired along its announced angle with flash and
// recoil, the turret's turn across the seam, and the smoke of a badly damaged tank.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/convert.h"

#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_codes.h"
#include "game/enemies/machines_fixture.h"
#include "game/player/contact_reads.h"
#include "game/world/bullet.h"

namespace game::testing {
namespace {

Enemy* tank(MachineFixture& f, rk::Vec2 at, const std::function<void(Enemy&)>& more = {}) {
    return f.spawn("EnemyTank", at, [&](Enemy& u) {
        u.movementMode = 60;
        u.processRegardless = 1;
        if (more) more(u);
    });
}

std::vector<Bullet*> shells(MachineFixture& f) {
    std::vector<Bullet*> out;
    for (std::size_t i = 0; i < f.level->portal()->childCount(); ++i) {
        if (auto* b = dynamic_cast<Bullet*>(f.level->portal()->child(i))) out.push_back(b);
    }
    return out;
}

TEST(MachinesTank, BeyondAbout894PxItWaits) {
    MachineFixture f;
    Enemy* t = tank(f, {900, 0});
    f.frames(120);
    EXPECT_EQ(t->bannerHolder1Z, 1);
    EXPECT_EQ(t->position(), (rk::Vec2{900, 0}));
}

TEST(MachinesTank, AnnouncesAShotOnTargetAndFiresItAlongTheAnnouncedAngle) {
    MachineFixture f;
    f.net.role = 1;
    f.library.add("Bullet", [] { return std::make_unique<Bullet>(); });
    f.player1()->setPosition({400, 0});
    Enemy* t = tank(f, {0, 0}, [](Enemy& u) {
        u.bannerHolder1Z = 4;
        u.machineStateLength = 0.25;
        u.enemyCameraStatus = 10;  // within 20 degrees
    });
    f.frames(16);
    const auto announced = f.events("tk", 1);
    ASSERT_EQ(announced.size(), 1u);
    const double angle = announced[0]["l"].get<double>();
    EXPECT_NEAR(angle, 5, 0.5) << "the turret turned to within 5 degrees meanwhile";
    EXPECT_NEAR(announced[0]["md"].get<double>(), 350, 1e-6);
    EXPECT_EQ(t->tankFireStep, 1);
    // The target moves; the turret holds and the shell flies the announced way.
    f.player1()->setPosition({0, 400});
    f.frames(15);
    EXPECT_TRUE(shells(f).empty());
    EXPECT_NEAR(t->enemyCameraStatus, angle, 1e-9);
    f.frames(2);
    const std::vector<Bullet*> fired = shells(f);
    ASSERT_EQ(fired.size(), 1u);
    const Bullet* shell = fired[0];
    EXPECT_EQ(shell->whatType, Bullet::kShell);
    EXPECT_NEAR(rk::angleDegrees(shell->theDirection), angle, 1e-6);
    EXPECT_NEAR(shell->theDirection.length(), 750, 1e-6);
    EXPECT_NEAR(shell->maxDistance, 350, 1e-6);
    EXPECT_EQ(shell->whoShot, static_cast<AttackerCode>(t->instanceId()));
    EXPECT_LT(shell->position().distanceTo(rk::fromAngleDegrees(angle) * 100), 750.0 / 60 + 1);
    EXPECT_EQ(t->tankShotRange, 0);
    auto* flash = t->findChildAs<rk::AnimatedSprite>("LaserFlash");
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->visible());
    EXPECT_EQ(flash->modulate().r, 7);
    // Recoil against the shot, then back.
    EXPECT_LT(t->shieldSprite()->offset().x, -1);
    f.frames(20);
    EXPECT_LT(t->shieldSprite()->offset().length(), 0.5);
    // A rounded draw of 2 (fixed draws): it decides anew.
    EXPECT_NE(t->bannerHolder1Z, 4);
}

TEST(MachinesTank, TheTurretTurnsAtFortyDegreesASecondTheShorterWay) {
    struct Row {
        double turret, target, after;  // turret angle after 1 s
    };
    // It rests within 5 degrees of the line.
    const Row rows[] = {{170, -170, -175}, {10, -100, -30}, {-30, 60, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.turret) + " to " + std::to_string(r.target));
        MachineFixture f;
        f.player1()->setPosition(rk::fromAngleDegrees(r.target) * 400);
        Enemy* t = tank(f, {0, 0}, [&](Enemy& u) {
            u.bannerHolder1Z = 2;  // a long pause: the turret turns in its first half
            u.machineStateLength = 10;
            u.enemyCameraStatus = r.turret;
        });
        double nearestZero = 180;
        for (int i = 0; i < 60; ++i) {
            f.frames(1);
            nearestZero = std::min(nearestZero, std::abs(t->enemyCameraStatus));
        }
        EXPECT_NEAR(t->enemyCameraStatus, r.after, 1);
        if (r.turret == 170) {
            EXPECT_GT(nearestZero, 150) << "across the seam, not through 0";
        }
        EXPECT_EQ(t->shieldSprite()->animation(), std::to_string(enemy::sectorFrame(t->enemyCameraStatus)));
    }
}

// A smoke emitter, counted.
struct Smoke : rk::Node2D, SmokerFields {
    static inline int made = 0;
    Smoke() { ++made; }
};

TEST(MachinesTank, ABadlyDamagedTankSmokesNearThePlayerAndReportsItOnce) {
    struct Row {
        double gap;
        bool smokes;
    };
    const Row rows[] = {{250, true}, {300, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gap);
        MachineFixture f;
        f.net.role = 1;
        Smoke::made = 0;
        f.library.add("Smoker", [] { return std::make_unique<Smoke>(); });
        f.player1()->setPosition({r.gap, 0});
        Enemy* t = tank(f, {0, 0}, [](Enemy& u) {
            u.bannerHolder1Z = 2;
            u.machineStateLength = 100;
        });
        t->enemyHealth = t->enemyMaxHealth / 5;
        f.frames(60 * 4);
        EXPECT_EQ(f.events("tk", 3).size(), r.smokes ? 1u : 0u);
        EXPECT_EQ(t->weaponStatus, r.smokes ? 1 : 0);
        if (r.smokes) {
            EXPECT_NEAR(Smoke::made, 5, 1) << "one every 0.8 s";
        } else {
            EXPECT_EQ(Smoke::made, 0);
        }
    }
}

TEST(MachinesTank, ADrivingTankRunsATreeOverAwayFromItself) {
    for (const double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        MachineFixture f;
        f.player1()->setPosition({side * 500, 0});
        Tree* tree = f.plant({side * 90, 0});
        tank(f, {0, 0}, [&](Enemy& u) {
            u.bannerHolder1Z = 3;  // driving at the player, through the tree
            u.machineStateLength = 100;
            u.bannerHolder2Z = side > 0 ? 0 : 180;
        });
        f.run(1);
        EXPECT_LT(tree->status, 0) << "felled";
        EXPECT_EQ(tree->attackedFrom, side > 0 ? 1 : -1);
    }
}

// A tank whose move touches a standing tree and then a comrade fells the tree and handles nothing more in that
// frame: the comrade it touched is not knocked until a later contact.
TEST(MachinesTank, FellingATreeEndsTheContactsOfThatFrame) {
    for (const bool withTree : {true, false}) {
        SCOPED_TRACE(withTree);
        MachineFixture f;
        f.player1()->setPosition({500, 0});
        Enemy* t = tank(f, {0, 0}, [&](Enemy& u) {
            u.bannerHolder1Z = 3;  // driving east at the player
            u.machineStateLength = 100;
            u.bannerHolder2Z = 0;
        });
        Enemy* comrade = f.spawn("NPC", {69, 0}, [](Enemy& u) { u.movementMode = 0; });
        // Overlapping the tank's front, so the move's first contact is the push out of it.
        Tree* tree = withTree ? f.plant({0, -73}) : nullptr;
        const double health = comrade->enemyHealth;
        int frame = 0, bothTouched = 0;
        for (; frame < 60 && comrade->enemyHealth == health; ++frame) {
            const int before = tree ? tree->status : 0;
            f.frames(1);
            bool touchedTree = false, touchedComrade = false;
            for (int i = 0; i < t->slideCollisionCount(); ++i) {
                touchedTree = touchedTree || (tree && t->slideCollision(i).collider == tree);
                touchedComrade = touchedComrade || t->slideCollision(i).collider == comrade;
            }
            if (tree && before >= 0 && tree->status < 0) {
                EXPECT_TRUE(touchedTree && touchedComrade) << "one move touched both";
                EXPECT_EQ(comrade->enemyHealth, health) << "nothing after the felling";
                bothTouched += touchedTree && touchedComrade;
            }
        }
        if (withTree) {
            EXPECT_EQ(bothTouched, 1);
            EXPECT_LT(tree->status, 0) << "felled";
        }
        EXPECT_LT(comrade->enemyHealth, health) << "a later contact knocks it";
    }
}

}  // namespace
}  // namespace game::testing
