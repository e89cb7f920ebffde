// The laser-cycle bosses in a level scene stepped frame by frame: shot cadence and its end, drones, hidden
// targets, the host's announcements, the dark boss's glasses, clear-out, summon and throws.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/boss_fixture.h"
#include "game/enemies/boss_rig.h"

namespace game::testing {
namespace {

// A still boss of `scene` at `at` from player 1, aimed at the player, its cycle about to fire.
Enemy* laserBoss(BossFixture& f, std::string_view scene, rk::Vec2 at, int mode = 0) {
    // With a mode of 0 the callback changes nothing, so the unit keeps the movementMode its scene
    // gave it; the drone queen's tests rely on that.
    Enemy* e = f.spawn(scene, at, [mode](Enemy& u) {
        if (mode != 0) u.movementMode = mode;
    });
    // Speed 0 holds the boss at its spawn point, so the distances the tests choose stay exact.
    // Tests about movement set a speed again after this returns.
    e->enemySpeed = 0;
    f.aimAtPlayer(*e);
    // The clock counts seconds from 1, and a reading of 0 means no cycle is running. A shot shows
    // as a jump to 3 or more about 61 frames later, when plain counting would have reached just
    // over 2.
    e->bannerHolder1Z = 1;
    return e;
}

// The loop stops on the frame the first unit of kind 13 registers, so the checks below see the
// state right at the cycle's end. The cap of 3600 frames, a simulated minute, keeps a cycle that
// doesn't end from hanging the test.
TEST(BossLaser, TheDroneQueenFiresEveryHalfSecondUntilTheDrawEndsTheCycleThenLaunchesADrone) {
    BossFixture f;
    Enemy* queen = laserBoss(f, "EnemyDroneQueen", {150, 0});
    std::vector<int> shotFrames;
    int frame = 0;
    while (f.units(13).empty() && frame < 60 * 60) {
        const double before = queen->bannerHolder1Z;
        f.frames(1);
        ++frame;
        // A shot is counted where the clock crosses 3 within one frame. It has to drop below 3
        // again before the next shot can be counted.
        if (before < 3 && queen->bannerHolder1Z >= 3) shotFrames.push_back(frame);
    }
    ASSERT_GE(shotFrames.size(), 1u);
    // The first shot after the 1 s wind-up, then one every 0.5 s and a frame.
    EXPECT_NEAR(shotFrames[0], 61, 1);
    // Half a second is 30 frames and the extra frame makes 31; the upper bound of 32 leaves one
    // more for rounding in the summed frame times.
    for (std::size_t k = 1; k < shotFrames.size(); ++k) {
        EXPECT_GE(shotFrames[k] - shotFrames[k - 1], 31) << k;
        EXPECT_LE(shotFrames[k] - shotFrames[k - 1], 32) << k;
    }
    EXPECT_EQ(queen->bannerHolder1Z, 0);
    // The beam's end made the world's sparks (their burn is the sparks' own).
    EXPECT_FALSE(f.links.sparks.empty());
    // The drone is registered, named and drifting toward the target.
    const std::vector<Enemy*> drones = f.units(13);
    ASSERT_EQ(drones.size(), 1u);
    Enemy* d = drones[0];
    EXPECT_EQ(d->name(), "Enemy_" + std::to_string(d->instanceId()));  // its own id, not the counter
    // Two numbers identify a drone: its node name carries the instance id, while its map id is 200
    // plus the level's enemy counter as it stands after the launch.
    EXPECT_EQ(f.level->registry.find(d->instanceId())->mapId, 200 + f.level->enemyCounter);
    EXPECT_EQ(d->movementMode, 18);
    EXPECT_EQ(d->enemyCameraStatus, -5);
    EXPECT_NEAR(d->enemyCameraMovedir.x, -1, 1e-9);
    // The fixture's default role is 0, and in that role a whole cycle with a drone launch sends
    // nothing over the network.
    EXPECT_TRUE(f.net.events.empty());
}

// The two distances pin the range limit between 244 and 245. Ending by distance launches a drone
// just as ending by the draw does.
TEST(BossLaser, ARepeatedShotEndsTheCycleOnlyWhenTheTargetIsBeyondRange) {
    struct Case {
        double x;
        bool repeats;
    };
    for (const Case c : {Case{244, true}, Case{245, false}}) {
        BossFixture f;
        Enemy* queen = laserBoss(f, "EnemyDroneQueen", {c.x, 0});
        f.frames(62);  // the first shot is out
        ASSERT_GE(queen->bannerHolder1Z, 3) << c.x;
        // The draw is overwritten once the first shot is out, leaving distance as the one thing
        // that can end the cycle. The 32 frames that follow cover the longest gap to a second
        // shot.
        queen->bannerHolder2Z = 5;  // not the ending draw
        f.frames(32);
        EXPECT_EQ(queen->bannerHolder1Z != 0, c.repeats) << c.x;
        EXPECT_EQ(f.units(13).size(), c.repeats ? 0u : 1u) << c.x;
    }
}

TEST(BossLaser, AHiddenPlayerFreezesMurdeksWindUpAndStopsHim) {
    BossFixture f;
    Enemy* murdek = laserBoss(f, "EnemyMurdek", {150, 0}, 16);
    // The helper left him at speed 0, which would make the check that he stops pass for the wrong
    // reason.
    murdek->enemySpeed = 100;
    f.frames(20);
    const double clock = murdek->bannerHolder1Z;
    // Twenty frames add a third of a second to the starting 1, so the clock should read about
    // 1.33.
    ASSERT_GT(clock, 1.2);
    f.player1()->isHidden = 1;
    const rk::Vec2 at = murdek->position();
    f.frames(30);
    // The clock may stand still or fall back while the target is hidden, but it may not advance.
    // That is why the resumed value is read afresh below.
    EXPECT_LE(murdek->bannerHolder1Z, clock);
    EXPECT_EQ(murdek->position(), at);
    f.player1()->isHidden = 0;
    const double resumed = murdek->bannerHolder1Z;
    f.frames(5);
    EXPECT_NEAR(murdek->bannerHolder1Z, resumed + 5.0 / 60, 1e-6);
}

TEST(BossLaser, TheDroneQueenFiresAtAHiddenPlayerWithoutMoving) {
    BossFixture f;
    Enemy* queen = laserBoss(f, "EnemyDroneQueen", {150, 0});
    queen->enemySpeed = 100;
    f.player1()->isHidden = 1;
    const rk::Vec2 at = queen->position();
    // 65 frames run past the wind-up of about 61, so a reading of 3 or more proves that hiding did
    // not hold back the shot.
    f.frames(65);
    EXPECT_GE(queen->bannerHolder1Z, 3);
    EXPECT_EQ(queen->position(), at);
}

TEST(BossLaser, TheHostNamesTheTargetOfEachShotTwice) {
    BossFixture f(1, 1);
    Enemy* queen = laserBoss(f, "EnemyDroneQueen", {150, 0});
    // The first shot comes near frame 61 and a second can't come before about frame 91, so both
    // "go" events belong to a single shot.
    f.frames(85);
    std::vector<nlohmann::ordered_json> go = f.events("go");
    ASSERT_EQ(go.size(), 2u);
    EXPECT_EQ(go[0]["w"], "Player");
    EXPECT_EQ(go[0]["i"], queen->instanceId());

    // A remote player's avatar is named by its bare peer id.
    auto* avatar = f.level->portal()->emplaceChild<rk::Node2D>("Player_7");
    avatar->setPosition({0, 40});
    // enemyTargetting takes the instance id of the node aimed at; the helper's value of -1 stood
    // for player 1.
    queen->enemyTargetting = static_cast<std::int64_t>(avatar->instanceId());
    queen->targetType = TargetType::Enemy;
    // Forty frames from 1 bring the clock to about 1.67, short of a shot, so the event checked
    // below is one sent during the wind-up.
    queen->bannerHolder1Z = 1;
    queen->bannerOffsetY1 = 0;
    f.net.events.clear();
    f.frames(40);
    go = f.events("go");
    ASSERT_FALSE(go.empty());
    EXPECT_EQ(go[0]["w"], "7");
}

// A draw of 3 within range is the one case that starts a cycle. The draw is used up in all four
// cases, whether or not a cycle starts.
TEST(BossLaser, RunTimerStartsACycleOnlyFromHoldingWithTheTargetNear) {
    struct Case {
        double choice, x;
        bool starts;
    };
    for (const Case c : {Case{3, 200, true}, Case{3, 245, false}, Case{1, 200, false}, Case{2, 200, false}}) {
        BossFixture f;
        Enemy* queen = laserBoss(f, "EnemyDroneQueen", {c.x, 0});
        queen->bannerHolder1Z = 0;
        queen->bannerHolder2Z = c.choice;
        queen->_on_runtimer_timeout();
        EXPECT_EQ(queen->bannerHolder1Z == 1, c.starts) << c.choice << " " << c.x;
        EXPECT_EQ(queen->bannerHolder2Z, 0);
    }
}

TEST(BossLaser, TheDarkBossSparksAreBlueAndOthersKeepTheSceneColour) {
    for (int mode : {16, 61, 0}) {
        BossFixture f;
        Enemy* e = mode == 61 ? laserBoss(f, "EnemyDarkcorvath", {150, 0}, 61)
                   : mode == 16 ? laserBoss(f, "EnemyMurdek", {150, 0}, 16)
                                : laserBoss(f, "EnemyDroneQueen", {150, 0});
        f.frames(85);
        ASSERT_FALSE(f.links.sparks.empty()) << mode;
        EXPECT_EQ(f.links.sparks[0].second, mode == 61) << mode;
        // The player stands at x 0 and the boss at 150, so this shows the sparks appear at the
        // target and not at the muzzle.
        EXPECT_NEAR(f.links.sparks[0].first.x, 0, 1e-9);
        if (mode == 61) {
            // sparkTints is filled just when a tint is passed, so reading its first entry is valid
            // for mode 61 alone.
            EXPECT_EQ(f.links.sparkTints[0], (rk::Color{0.05, 0.05, 1, 0.45}));
        }
        (void)e;
    }
}

TEST(BossLaser, TheDarkBossLosesItsGlassesOnceAtHalfHealth) {
    BossFixture f(1, 1);
    Enemy* dark = laserBoss(f, "EnemyDarkcorvath", {300, 0}, 61);
    dark->bannerHolder1Z = 0;
    f.frames(1);
    ASSERT_TRUE(dark->supportSprite());
    // Exactly half health must still leave the glasses on; one point less takes them off. The
    // later drop to 1 checks that the loss is not announced again.
    dark->enemyHealth = dark->enemyMaxHealth / 2;
    f.frames(2);
    EXPECT_TRUE(f.events("gg").empty());
    dark->enemyHealth = dark->enemyMaxHealth / 2 - 1;
    f.frames(3);
    dark->enemyHealth = 1;
    f.frames(3);
    EXPECT_EQ(f.events("gg").size(), 1u);
    EXPECT_FALSE(dark->supportSprite()->visible());
    EXPECT_NE(f.level->portal()->findChild("DarkGlasses"), nullptr);
}

TEST(BossLaser, TheLevelEightClearOutHappensOnceAndSparesTheDarkBosses) {
    BossFixture f(8);
    Enemy* a = laserBoss(f, "EnemyDarkcorvath", {300, 0}, 61);
    Enemy* b = laserBoss(f, "EnemyDarkcorvath", {-300, 0}, 61);
    Enemy* cop = f.spawn("EnemyCop", {0, 300});
    // The id is saved while the cop exists, because the pointer can't be used once the clear-out
    // has freed it.
    const std::uint64_t copId = cop->instanceId();
    f.frames(2);
    EXPECT_FALSE(f.alive(copId));
    EXPECT_EQ(f.player1()->storyCompleted[36].value, 1);
    // A cop that arrives after the clear-out must survive, which shows that the sweep doesn't
    // repeat while the dark bosses live on.
    Enemy* late = f.spawn("EnemyCop", {0, -300});
    f.frames(3);
    EXPECT_TRUE(f.alive(late->instanceId()));
    EXPECT_EQ(f.units(61).size(), 2u);
    (void)a, (void)b;
}

TEST(BossLaser, TheDarkBossSummonsThenHurlsLiberalsFromAlternateHands) {
    BossFixture f(1, 1);
    Enemy* dark = laserBoss(f, "EnemyDarkcorvath", {300, 0}, 61);
    dark->bannerHolder1Z = 0;
    f.frames(1);
    // A dodge draw of 9 starts the summon.
    rk::ScriptedRandom nine{{0.9}};
    f.level->setRandom(&nine);
    dark->bannerHolder2Z = 0;
    f.frames(1);
    // The scripted source serves one frame. It must also be replaced before the test ends, since
    // it is destroyed before the fixture, whose destructor still steps the level.
    f.level->setRandom(&f.draws);
    EXPECT_EQ(dark->var6, -1);
    EXPECT_EQ(f.events("bd").size(), 1u);
    EXPECT_TRUE(dark->bossRig()->summonflash->visible());
    // The signal is emitted by hand so the test needn't wait for the flash to play; its handler is
    // what hides the flash.
    dark->bossRig()->summonflash->animationFinished.emit();
    EXPECT_FALSE(dark->bossRig()->summonflash->visible());
    dark->var6 = -5;  // the boss's "spawn" animation ended
    f.frames(12);
    ASSERT_GE(f.links.thrown.size(), 2u);
    const ThrownLaunch& t0 = f.links.thrown[0];
    const ThrownLaunch& t1 = f.links.thrown[1];
    EXPECT_EQ(t0.kind, "liberal");
    EXPECT_EQ(t0.status, 2);
    // The second throw starts 84 px to the right of the first, at the other hand. Both hands are
    // 90 px above the boss's position.
    EXPECT_NEAR(t1.position.x - t0.position.x, 84, 1e-9);
    EXPECT_NEAR(t0.position.y, dark->position().y - 90, 1e-9);
    EXPECT_NEAR(t0.velocity.length(), 400, 1e-9);
    EXPECT_LT(t0.velocity.x, 0);  // toward the player on the left
    // On a host each throw leaves one record for players who join later and sends one "cs" event,
    // so the three counts must agree.
    EXPECT_EQ(f.links.lateJoin.size(), f.links.thrown.size());
    EXPECT_EQ(f.links.lateJoin[0]["t"], "liberal");
    EXPECT_EQ(f.events("cs").size(), f.links.thrown.size());
}

}  // namespace
}  // namespace game::testing
