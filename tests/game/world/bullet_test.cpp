// Straight projectiles in a real level scene: culling, walls at every speed, shields, shells and their range,
// and what each machine lets them strike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "world_fixture.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// The bullet starts at x 415 and gains about 11.7 px a frame at 700, so it is clearly outside the
// 400 limit. It still survives the first frame in both roles, and only the second shows the cull.
// NodeRef reads false once its node is freed, which a raw pointer could not report.
TEST(BulletFlight, OfflineItIsCulledBesidePlayerOneOnlineItFliesOn) {
    for (int role : {0, 1}) {
        WorldFixture w(role);
        rk::NodeRef<Bullet> far(w.shoot({415, 0}, {700, 0}));
        rk::NodeRef<Bullet> edge(w.shoot({0, 400.9}, {0, 1e-9}));  // 400 after the cut: still in
        EXPECT_EQ(far->name(), "Rubberbullet" + std::to_string(far->instanceId()));
        w.frames(1);
        EXPECT_TRUE(far);
        w.frames(1);
        EXPECT_EQ(static_cast<bool>(far), role != 0) << "role " << role;
        EXPECT_TRUE(edge);
    }
}

// At 1 px a second the bullet moves only about 20 px in its whole life, so age alone ends it. The
// checks sit at 1199 and 1201 frames, on either side of the 1200 that make twenty seconds.
TEST(BulletFlight, EveryProjectileEndsAfterTwentySeconds) {
    WorldFixture w(1);
    rk::NodeRef<Bullet> b(w.shoot({0, 0}, {1, 0}));
    w.frames(60 * 20 - 1);
    EXPECT_TRUE(b);
    w.frames(2);
    EXPECT_FALSE(b);
}

TEST(BulletFlight, StopsAtAThinWallAtEverySpeed) {
    // At 1400 a step is about 23.3 px: twelve frames reach 280 and the thirteenth would land at
    // 303.3, past the thin wall at 300. A check of end positions alone would miss it, so the path
    // between frames has to count.
    for (double speed : {400.0, 500.0, 700.0, 750.0, 1400.0, 6000.0}) {
        for (int type : {Bullet::kRubber, Bullet::kShell}) {
            WorldFixture w(1);
            Target* wall = w.target("tilemap1", {300, 0}, {1, 300});
            rk::NodeRef<Bullet> b(w.shoot({0, 0}, {speed, 0}, type));
            double furthest = 0;
            for (int i = 0; i < 120 && b; ++i) {
                w.frames(1);
                // The frame just run may have freed the bullet, so the reference is tested again
                // before its position is read.
                if (b) furthest = std::max(furthest, b->position().x);
            }
            EXPECT_FALSE(b) << speed;
            EXPECT_LT(furthest, wall->position().x) << speed;
            EXPECT_EQ(w.probes("ExplosionBig").size(), type == Bullet::kShell ? 1u : 0u) << speed;
        }
    }
}

// The shot comes from the left, so facing 180 turns the player towards it and 0 away. A blocked
// shell still bursts, and its blast reaches the player as a separate hit; that is why its 180 row
// has both a call and the shield sound.
TEST(BulletContacts, AFacingHandShieldBlocksOnlyTheBulletNotTheShellsBlast) {
    struct Case {
        int type;
        double facing;
        std::vector<std::string> calls;
        const char* sound;
    } cases[] = {
        {Bullet::kRubber, 180, {}, "shieldhit"},
        {Bullet::kRubber, 0, {"gotHit bullet"}, "hurt"},
        {Bullet::kLance, 0, {"gotHit lasertag"}, "hurt"},
        {Bullet::kShell, 180, {"gotHit explode"}, "shieldhit"},
        {Bullet::kShell, 0, {"gotHit explode"}, "hurt"},
    };
    for (const auto& c : cases) {
        WorldFixture w;
        Target* me = w.target("Player2", {200, 0});
        me->weapon = 5;
        me->facing = c.facing;
        w.shoot({0, 0}, {700, 0}, c.type);
        w.frames(30);
        EXPECT_EQ(me->calls, c.calls) << c.type << " facing " << c.facing;
        EXPECT_TRUE(w.heard(c.sound));
        EXPECT_EQ(w.probes("ExplosionBig").size(), c.type == Bullet::kShell ? 1u : 0u);
    }
}

// Type 3 also faces the shot yet takes it as a hit, so facing alone does not give a push back; the
// type must carry a shield too.
TEST(BulletContacts, UnitsTakeBulletsShieldBearersArePushedBack) {
    struct Case {
        int enemyType;
        double facing;
        const char* call;
    } cases[] = {
        {4, 180, "pushBack"}, {4, 0, "gotShot bullet 0"}, {-2, 180, "pushBack"}, {56, 180, "pushBack"},
        {3, 180, "gotShot bullet 0"},
    };
    for (const auto& c : cases) {
        WorldFixture w;
        Target* unit = w.target(c.enemyType < 0 ? "NPC_1" : "Enemy_1", {200, 0});
        unit->enemyType = c.enemyType;
        unit->facing = c.facing;
        rk::NodeRef<Bullet> b(w.shoot({0, 0}, {700, 0}));
        w.frames(30);
        EXPECT_THAT(unit->calls, ElementsAre(c.call)) << c.enemyType;
        // The push is the bullet's full velocity, not a unit direction, for hits and push backs
        // alike.
        EXPECT_NEAR(unit->lastPush.x, 700, 1e-9);
        EXPECT_FALSE(b);
    }
}

TEST(BulletContacts, ShellFliesThroughACrowdAndBurstsAtItsRange) {
    WorldFixture w;
    std::vector<Target*> crowd;
    for (int i = 1; i <= 3; ++i) {
        crowd.push_back(w.target("Enemy_" + std::to_string(i), {100.0 * i, 0}));
        crowd.back()->enemyType = 3;
    }
    PoliceProbe* atBurst = w.police({380, 40});
    Bullet* shell = w.shoot({0, 0}, {750, 0}, Bullet::kShell, 77);
    // At 12.5 px a frame the shell is at 375 after 30 frames and 387.5 after 31, so it passes its
    // range between two steps. The position check below therefore allows one step plus a pixel.
    shell->maxDistance = 380;
    w.frames(60);
    for (Target* t : crowd) EXPECT_TRUE(t->calls.empty());
    const auto blasts = w.probes("ExplosionBig");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_NEAR(blasts[0]->position().x, 380, 750.0 / 60 + 1);
    EXPECT_EQ(blasts[0]->setup, "plain 77");
    EXPECT_TRUE(w.heard("explode"));
    EXPECT_EQ(atBurst->alerted, 1);
}

TEST(BulletContacts, ShellAtItsRangeAgainstAWallBurstsOnce) {
    WorldFixture w(1);
    w.target("tilemap1", {106, 0}, {1, 50});
    // 12.5 px a frame: the ninth frame both passes the range and meets the wall.
    Bullet* shell = w.shoot({0, 0}, {750, 0}, Bullet::kShell, 77);
    // Eight frames put the shell at exactly 100, so the extra half pixel keeps the result from
    // hanging on how equality is compared. The ninth frame reaches 112.5, beyond both the range
    // and the wall at 106.
    shell->maxDistance = 100.5;
    w.frames(20);
    const auto blasts = w.probes("ExplosionBig");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->setup, "plain -1");  // the host's shells burst with its own code
}

TEST(BulletContacts, ALanceStrikesARemotePlayerAsLaserTagOnTheHost) {
    WorldFixture w(1);
    Target* avatar = w.target("Player_100123", {200, 0});
    Target* legionary = w.target("Enemy_1", {100, 0});
    legionary->enemyType = 56;
    w.shoot({0, 0}, {500, 0}, Bullet::kLance);
    w.frames(30);
    EXPECT_TRUE(legionary->calls.empty());
    EXPECT_THAT(avatar->calls, ElementsAre("gotShot lasertag -99"));

    // Clearing the record keeps the lance's hit out of the second half, which expects no calls at
    // all.
    avatar->calls.clear();
    avatar->weapon = 16;
    avatar->facing = 180;
    // The bullet is created with no velocity and gets its direction afterwards, so this also
    // relies on theDirection being read while it flies.
    w.shoot({0, 50}, {0, 0}, Bullet::kRubber)->theDirection = {700, 0};
    avatar->setPosition({200, 50});
    w.frames(30);
    EXPECT_TRUE(avatar->calls.empty());  // the riot truck's front
    EXPECT_TRUE(w.heard("shieldhit"));
}

// The shots must still end at their targets, so an empty call list cannot simply mean that they
// missed. Twenty frames at 700 cover about 233 px, well past the targets at 100.
TEST(BulletContacts, OnAClientItStrikesNothing) {
    WorldFixture w(2);
    Target* replica = w.target(std::to_string(attacker::kFirstInstanceId + 5), {100, 0});
    replica->enemyType = 3;
    Target* unit = w.target("Enemy_1", {100, 100});
    Target* me = w.target("Player2", {100, 200});
    std::vector<rk::NodeRef<Bullet>> shots;
    for (double y : {0.0, 100.0, 200.0}) shots.emplace_back(w.shoot({0, y}, {700, 0}));
    w.frames(20);
    for (const auto& s : shots) EXPECT_FALSE(s);
    EXPECT_TRUE(replica->calls.empty());
    EXPECT_TRUE(unit->calls.empty());
    EXPECT_TRUE(me->calls.empty());
}

TEST(BulletContacts, WindowsPassThroughDoorsAndNeverTheShooter) {
    WorldFixture w;
    Target* gunman = w.target("Enemy_1", {0, 0});
    gunman->enemyType = 3;
    Target* door = w.target("Door_1", {60, 0});
    Target* window = w.target("Window_1", {150, 0});
    // The shell starts on top of the gunman and carries his instance id as its attacker code,
    // which is what spares him. The window is nevertheless told 0, not that id.
    rk::NodeRef<Bullet> shell(w.shoot({0, 0}, {750, 0}, Bullet::kShell, static_cast<AttackerCode>(gunman->instanceId())));
    w.frames(30);
    EXPECT_TRUE(gunman->calls.empty());
    EXPECT_TRUE(door->calls.empty());
    EXPECT_THAT(window->calls, ElementsAre("window 0"));
    EXPECT_FALSE(shell);
    EXPECT_TRUE(w.probes("ExplosionBig").empty());  // a window ends a shell without a blast
}

}  // namespace
}  // namespace game::testing
