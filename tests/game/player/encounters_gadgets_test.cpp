// The player's gadgets on their own: the tank's shell with its recoil and flash, the riot truck's hose and
// shield flash, the mask's timers and announcements, the tea aura's life, and the kill streak.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/physics/area_2d.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/line_2d.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy_links.h"
#include "game/player/kill_streak.h"
#include "game/player/mask_stealth.h"
#include "game/player/player_hits.h"
#include "game/player/tank_cannon.h"
#include "game/player/tea_aura.h"
#include "game/player/thrown_weapons.h"
#include "game/world/brick.h"
#include "encounter_fixture.h"

namespace game {
namespace {

// The base fixture's scene maker returns a real Bullet for the scene "Bullet", so a shot leaves a
// child in the portal that lastShell can pick out by its type.
struct Gadgets : testing::EncounterFixture {
    explicit Gadgets(int role = kOffline, int twoPlayer = 0) : EncounterFixture(role, 1, twoPlayer) {}
    Bullet* lastShell() const {
        // The loop doesn't stop at the first match, so the shell added last wins. Without a shell
        // the result is null, so a test must check it before reading the shell's fields.
        Bullet* b = nullptr;
        for (std::size_t i = 0; i < portal->childCount(); ++i) {
            if (auto* s = dynamic_cast<Bullet*>(portal->child(i))) b = s;
        }
        return b;
    }
};

TEST(TankCannon, TheShellFliesAlongTheTurretWithItsRangeShortOfTheMarker) {
    struct Case {
        const char* turret;
        rk::Vec2 direction;
        double angle;
    };
    const double s = 0.38268343236508984;  // sin 22.5
    const double c = 0.92387953251128674;
    // Turret names step by 22.5 degrees, with "5" pointing right: (1 - 5) * 22.5 = -90, (9 - 5) *
    // 22.5 = 90 and (16 - 5) * 22.5 = 247.5. Since y grows downwards, 90 points down and 247.5
    // points up and to the left, at (-s, -c).
    const Case cases[] = {{"5", {1, 0}, 0}, {"1", {0, -1}, -90}, {"9", {0, 1}, 90}, {"16", {-s, -c}, 247.5}};
    for (const Case& k : cases) {
        Gadgets g(kHost);
        Player& p = *g.p1;
        p.becomeTank(k.turret, "7");
        p.weaponTarget->setPosition({30, 0});  // 30 px out: a range of -20 bursts at once
        shootTank(p);
        Bullet* shell = g.lastShell();
        ASSERT_NE(shell, nullptr) << k.turret;
        EXPECT_EQ(shell->whatType, Bullet::kShell);
        EXPECT_NEAR(shell->theDirection.x, k.direction.x * 750, 1e-9) << k.turret;
        EXPECT_NEAR(shell->theDirection.y, k.direction.y * 750, 1e-9) << k.turret;
        // The range is the marker's distance less 50: 30 - 50 = -20. It isn't clamped at zero.
        EXPECT_NEAR(shell->maxDistance, -20, 1e-9);
        // The shell starts 100 px from the player along the turret's direction, so turret "1" puts
        // it at (100, 0).
        EXPECT_NEAR(shell->position().x, 100 + k.direction.x * 100, 1e-9);
        EXPECT_NEAR(shell->position().y, 100 + k.direction.y * 100, 1e-9);
        EXPECT_EQ(shell->whoShot, static_cast<AttackerCode>(p.instanceId()));
        ASSERT_FALSE(g.net.batch.empty());
        const auto& pv = g.net.batch.back();
        EXPECT_EQ(pv["a"], "pv");
        // The message carries whole degrees: the cast drops the fraction, so 247.5 is expected as
        // 247.
        EXPECT_EQ(pv["l"], static_cast<std::int64_t>(k.angle));
        EXPECT_EQ(p.gunStatus, 1);
        EXPECT_FALSE(p.GunTimer->isStopped());
        EXPECT_EQ(g.shell.sounds.back(), "tankshoot");
        EXPECT_TRUE(p.LaserFlash->visible());
    }
}

TEST(TankCannon, TheTurretRecoilsAndComesBack) {
    Gadgets g;
    Player& p = *g.p1;
    p.becomeTank("5", "5");
    p.weaponTarget->setPosition({400, 0});
    shootTank(p);
    ASSERT_NE(g.lastShell(), nullptr);
    // Again 50 less than the marker's distance: 400 - 50 = 350.
    EXPECT_NEAR(g.lastShell()->maxDistance, 350, 1e-9);
    g.frames(5);  // 0.083 s: fully back
    // The recoil pulls the sprite 15 px back along its own x axis. The tolerance leaves room for a
    // tween that is sampled once a frame and may not stand exactly at its furthest point.
    EXPECT_NEAR(p.Turret->offset().x, -15, 0.6);
    EXPECT_EQ(p.LaserFlash->position(), (rk::Vec2{276 - 150, 139 - 150}));
    g.frames(30);
    EXPECT_NEAR(p.Turret->offset().x, 0, 1e-9);
}

TEST(TankCannon, AClientAsksTheHostForTheSameShell) {
    Gadgets g(kClient);
    g.p1->becomeTank("9", "5");
    g.p1->weaponTarget->setPosition({0, 250});
    shootTank(*g.p1);
    ASSERT_EQ(g.net.requests.size(), 1u);
    // The numbers follow the host's rules: turret "9" gives 90 degrees and the range is 250 - 50 =
    // 200. The whole text is compared, so the order of the keys and the ".0" count as well.
    EXPECT_EQ(g.net.requests[0].dump(), R"({"ac":"p_v","t":2,"l":90,"md":200.0})");
}

TEST(TankCannon, ThePlayersOwnArsenalThrowsAndShoots) {
    Gadgets g;
    Player& p = *g.p1;
    p.setArsenal(nullptr);  // the player's own weapons, not the fixture's recorder
    p.ammoBricks = 3;
    p.arsenal().throwBrick(p);
    EXPECT_EQ(p.ammoBricks, 2);
    bool brick = false;
    for (std::size_t i = 0; i < g.portal->childCount(); ++i) brick |= dynamic_cast<Brick*>(g.portal->child(i)) != nullptr;
    EXPECT_TRUE(brick) << "the thrown weapons answer";
    p.becomeTank("5", "5");
    p.weaponTarget->setPosition({200, 0});
    p.arsenal().shootTank(p);
    EXPECT_NE(g.lastShell(), nullptr) << "the vehicle guns answer";
}

TEST(RiotTruck, TheHoseStopsAndTellsTheOthersByRole) {
    // The hose stops in the same way for every role, and just the reporting differs: the host
    // queues a broadcast, a client sends a request, and offline nothing leaves the game.
    for (int role : {kOffline, kHost, kClient}) {
        Gadgets g(role);
        Player& p = *g.p1;
        p.becomeRiotTruck("riottruck11");
        p.Hose->show();
        p.startAim = 1;
        shootWater(p);
        EXPECT_FALSE(p.Hose->visible());
        EXPECT_EQ(p.startAim, 0);
        if (role == kHost) {
            // The host sends the facing as the string "9" and adds whose truck it is, while the
            // client below sends the number 9 without a player. Whoever reads these messages
            // depends on that difference.
            EXPECT_EQ(g.net.batch.back().dump(), R"({"a":"rt","t":"9","i":1})");
        } else if (role == kClient) {
            EXPECT_EQ(g.net.requests.back().dump(), R"({"ac":"r_t","t":9})");
        } else {
            EXPECT_TRUE(g.net.batch.empty());
            EXPECT_TRUE(g.net.requests.empty());
        }
    }
}

TEST(RiotTruck, AFrontalHitFlashesTheShieldAndATruckInATruckKeepsTheWeaponToRestore) {
    Gadgets g;
    Player& p = *g.p1;
    p.weaponEquipped = kWeaponBricks;
    p.becomeRiotTruck("5");
    // Boarding stores the weapon in hand for later. The second boarding happens with the water
    // cannon in hand, so storing it again would lose the bricks.
    p.becomeRiotTruck("7");
    EXPECT_EQ(p.previousWeapon, kWeaponBricks);
    EXPECT_EQ(p.weaponEquipped, kWeaponWaterCannon);
    p.gunRotation = 0;
    // The hit comes from (300, 100), straight to the right of the player at (100, 100), and gun
    // rotation 0 faces that way. The shield therefore takes the damage and the player's health
    // stays at 100.
    p.gotHit("bullet", HitSource{}, {300, 100});
    EXPECT_EQ(p.hasRiotTruckShieldHealth, 250);
    EXPECT_EQ(p.health, 100);
    g.frames(2);
    EXPECT_GT(p.RiotTruckShield->modulate().r, 1) << "the shield flashes white";
    g.frames(10);
    EXPECT_DOUBLE_EQ(p.RiotTruckShield->modulate().r, 1);
}

TEST(MaskStealth, AHostWithoutFollowersAnnouncesAnEmptyListAndEndsQuietly) {
    Gadgets g(kHost);
    Player& p = *g.p1;
    startAnonMask(p);
    EXPECT_EQ(p.isHidden, 1);
    EXPECT_DOUBLE_EQ(p.modulate().a, 0.3);
    EXPECT_EQ(g.net.hostHidden, 1);
    ASSERT_EQ(g.net.batch.size(), 1u);
    // The message goes out even when the list of followers is empty.
    EXPECT_EQ(g.net.batch[0].dump(), R"({"a":"mg","w":""})");
    // The pulse of the last five seconds.
    g.frames(35 * 60 + 20);
    EXPECT_GT(p.modulate().a, 0.3);
    // Together with the frames above this makes 2420 frames, or 40.3 s, just past the mask's 40 s.
    // The check before it fell at 35.3 s, inside the pulse.
    g.frames(5 * 60);
    EXPECT_EQ(p.isHidden, 0);
    EXPECT_DOUBLE_EQ(p.modulate().a, 1);
    EXPECT_EQ(g.net.hostHidden, 0);
    // The batch held a message earlier and is empty by the end, so looking at the batch alone
    // would miss one that had already left. The log of calls is searched too.
    for (const std::string& sent : g.net.calls) {
        EXPECT_EQ(sent.find(R"("a":"mr")"), std::string::npos) << "no \"mr\" with nobody to unmask";
    }
    EXPECT_TRUE(g.net.batch.empty());
    EXPECT_EQ(g.level.count("updateHUD"), 3) << "set-up, mask on, mask off";
}

TEST(MaskStealth, DeathEndsTheMaskAtOnce) {
    Gadgets g;
    Player& p = *g.p1;
    startAnonMask(p);
    EXPECT_NE(p.Head->frames(), nullptr);
    // The masked frames are kept so that the check after death can tell a restored head from one
    // that still wears the mask.
    const auto masked = p.Head->frames();
    p.updateHealth(-200);
    EXPECT_NE(p.isDead, 0);
    EXPECT_EQ(p.isHidden, 0);
    EXPECT_DOUBLE_EQ(p.modulate().a, 1);
    EXPECT_NE(p.Head->frames(), masked) << "the normal head";
    // A timer left running would end the mask a second time, after the player's death.
    EXPECT_TRUE(p.timer("MaskTimer")->isStopped());
}

TEST(TeaAura, TenSecondsUntouchableBlinkingAtTheEnd) {
    Gadgets g;
    Player& p = *g.p1;
    auto* tea = p.findChildAs<rk::Area2D>("tea");
    auto* sparks = p.findChildAs<rk::AnimatedSprite>("sparks");
    startTeaAura(p);
    EXPECT_TRUE(p.teaMode);
    EXPECT_TRUE(tea->visible());
    EXPECT_TRUE(sparks->visible());
    EXPECT_EQ(g.level.count("feed video tea"), 1);
    p.gotHit("bullet", HitSource{}, {0, 100});
    EXPECT_EQ(p.health, 100) << "no hits under the aura";
    g.frames(60);
    // 60 frames are one second. The angle isn't wrapped at 360, so it reads 800 and not 80.
    EXPECT_NEAR(tea->rotationDegrees(), 800, 1e-6) << "the aura turns 800 degrees a second";
    // A second tea restarts the ten seconds, adds no video and starts the spark pulse.
    startTeaAura(p);
    EXPECT_EQ(g.level.count("feed video tea"), 1);
    g.frames(20);
    EXPECT_GT(sparks->scale().x, 1.05);
    g.frames(8 * 60 + 40 + 10);  // 8.8 s in: blinking
    // Counts the changes of visibility from one frame to the next. The blinking also proves the
    // restart: 60 + 20 + 530 = 610 frames have passed since the first tea, so its own ten seconds
    // (600 frames) would be over by now.
    int toggles = 0;
    bool last = tea->visible();
    for (int i = 0; i < 60; ++i) {
        g.frames(1);
        toggles += tea->visible() != last;
        last = tea->visible();
        EXPECT_EQ(sparks->visible(), tea->visible());
    }
    EXPECT_GE(toggles, 10);
    g.frames(60);
    EXPECT_FALSE(p.teaMode);
    EXPECT_FALSE(tea->visible());
    EXPECT_FALSE(sparks->visible());
    p.gotHit("bullet", HitSource{}, {0, 100});
    // The same bullet that did nothing under the aura now takes 40 from 100.
    EXPECT_EQ(p.health, 60) << "hits count again";
}

TEST(KillStreak, KillsWithinThreeSecondsBuildTheStreakAndTheLongestStays) {
    Gadgets g;
    Player& p = *g.p1;
    for (int i = 0; i < 5; ++i) {
        updateStreak(p);
        g.frames(174);  // 2.9 s
    }
    EXPECT_EQ(p.streakCount, 5);
    // With the 174 frames after the last kill this is 5.9 s without one, well past the three
    // seconds, so the running count drops to 0 while the record keeps 5.
    g.frames(180);
    EXPECT_EQ(p.streakCount, 0);
    EXPECT_EQ(p.statsStreak, 5);
    updateStreak(p);
    EXPECT_EQ(p.streakCount, 1);
    EXPECT_EQ(p.statsStreak, 5) << "never falls";

    // Setting the count by hand saves 29 kills. The next kill makes 30, which stays silent, and
    // ten more make 40, which is announced once.
    p.streakCount = 29;
    updateStreak(p);
    for (const std::string& c : g.level.calls) EXPECT_EQ(c.find("message"), std::string::npos) << "not at 30";
    for (int i = 0; i < 10; ++i) updateStreak(p);
    EXPECT_EQ(g.level.count("message VELK EXTERMINATION STREAK! 40"), 1);
    EXPECT_EQ(p.statsStreak, 40);
}

TEST(KillStreak, EachPlayerHasItsOwnAndTheEnemiesCreditIt) {
    Gadgets g(kOffline, 1);
    g.p2->streakCount = 49;
    GameEnemyLinks().updateStreak(*g.p2);
    EXPECT_EQ(g.p2->streakCount, 50);
    EXPECT_EQ(g.p1->streakCount, 0);
    // With two players the message names the player on a line of its own. The one-player message
    // in the test above has no such line.
    EXPECT_EQ(g.level.count("message PLAYER 2\nVELK EXTERMINATION STREAK! 50"), 1);
}

}  // namespace
}  // namespace game
