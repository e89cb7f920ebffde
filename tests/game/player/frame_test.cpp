// The frame's small stages: player 2's draw order, tear-gas exposure, the camera lead in one- and two-player
// games, the stun, the push after a hit and the two-player leash.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerFixture;

struct TwoPlayers : PlayerFixture {
    Player* one = nullptr;
    Player* two = nullptr;
    TwoPlayers(rk::Vec2 a, rk::Vec2 b) {
        // Both copies of the two-player setting must be in place before add(), because a player
        // picks its gamepad as it is added. Player 1 goes in first and so runs first in each
        // frame.
        shell.twoPlayer = level.twoPlayer = 2;
        one = add(1, a);
        two = add(2, b);
    }
};

TEST(DrawOrder, PlayerTwoInFrontWhenLowerWithinFourHundredPixels) {
    struct Case {
        double dy;
        int z;
    };
    // The layer is 375 plus the height difference, cut toward zero: 375 - 399.5 = -24.5 gives -24.
    // The order of the rows matters, since one fixture serves them all: at 400 and -400 the 774 is
    // left over from the 399.9 row.
    const Case cases[] = {{0, 375}, {-399.5, -24}, {399.9, 774}, {400, 774}, {-400, 774}, {120, 495}};
    TwoPlayers f({0, 1000}, {0, 1000});
    for (const Case& c : cases) {
        f.two->setPosition({0, 1000 + c.dy});
        f.frames();
        EXPECT_EQ(f.two->zIndex(), c.z) << c.dy << " (400 keeps the last value)";
    }
}

TEST(TearGas, ClampedDecayingAndHurtingEveryFrameUnlessMasked) {
    PlayerFixture f;
    f.net.role = kClient;
    Player* p = f.add(1);
    p->smokeValue = 1.0;
    f.frames();
    // One frame at 60 per second takes 0.3 / 60 = 0.005 off the clamped 0.8, leaving 0.795. The
    // damage uses this decayed value, so health drops by 0.19875.
    const double v = 0.8 - 0.3 / 60;
    EXPECT_NEAR(p->smokeValue, v, 1e-12) << "clamped to 0.8 before it decays";
    EXPECT_NEAR(p->health, 100 - v / 4, 1e-12);
    EXPECT_NEAR(p->clientFogDamage, v / 4, 1e-12);
    EXPECT_NEAR(p->Head->modulate().g, 1 + 5 * v, 1e-12);
    // At 0.005 a frame, 0.795 is used up after 159 frames, so 200 must end at exactly 0 and not
    // below, with the head's tint back to plain white.
    f.frames(200);
    EXPECT_EQ(p->smokeValue, 0);
    EXPECT_EQ(p->Head->modulate(), (rk::Color{1, 1, 1, 1}));

    p->haveGasmask = 1;
    p->smokeValue = 0.5;
    const double health = p->health;
    f.frames(30);
    EXPECT_EQ(p->smokeValue, 0.5) << "a gas mask keeps the exposure as it is";
    EXPECT_EQ(p->health, health);
}

TEST(CameraLead, OnePlayerLeadsTheWalkAndSnapsBackWhenDead) {
    PlayerFixture f;
    f.pad1.setPad(true);
    Player* p = f.add(1, {500, 500});
    f.pad1.hold(Act::Down);
    f.pad1.hold(Act::Right);
    f.frames();
    // Two held keys lead by 70 px on each axis, about 99 px in all, as the key vector is not
    // normalised.
    EXPECT_NEAR(p->cameraPosition()->position().length(), 70 * std::sqrt(2.0), 1e-9) << "a key diagonal";
    f.pad1.releaseAll();
    f.pad1.setAxis(0, 1);
    f.pad1.setAxis(1, 1);
    f.frames();
    EXPECT_NEAR(p->cameraPosition()->position().length(), 70, 1e-9) << "a stick is clamped to length 1";
    // The stick is still pushed here, so a zero lead and an unchanged position show that being
    // down overrides the input.
    p->isDead = kDownWaiting;
    const rk::Vec2 at = p->position();
    f.frames();
    EXPECT_EQ(p->cameraPosition()->position(), rk::Vec2{});
    EXPECT_EQ(p->position(), at);
}

TEST(CameraLead, TwoPlayersShareOneCamera) {
    TwoPlayers f({0, 0}, {200, 100});
    f.frames();
    EXPECT_EQ(f.one->cameraPosition()->position(), (rk::Vec2{100, 50})) << "the midpoint";
    f.one->isDead = kDownWaiting;
    f.pad2.setPad(true);
    f.pad2.setAxis(0, 1);
    f.frames(2);
    // The camera position is relative to player 1, hence the subtraction. The 90 px is the lead
    // from player 2's stick.
    const rk::Vec2 expected = f.two->position() - f.one->position() + rk::Vec2{90, 0};
    // 100 / 60 px is one frame of walking at 100 px per second, the distance player 2 covers after
    // player 1 has read its position.
    EXPECT_NEAR((f.one->cameraPosition()->position() - expected).length(), 100.0 / 60, 1e-6)
        << "player 1 down: the view follows player 2 (read a frame late, player 2 runs after player 1)";
    f.one->isDead = kAlive;
    f.two->isDead = kDownWaiting;
    f.pad1.hold(Act::Left);
    f.frames();
    EXPECT_EQ(f.one->cameraPosition()->position(), (rk::Vec2{-90, 0}));
}

TEST(Stun, StandsStillButStillShoots) {
    PlayerFixture f;
    Player* p = f.add(1, {300, 300});
    p->isStunned = 1;
    f.pad1.hold(Act::Left);
    f.pad1.hold(Act::ShootUp);
    f.frames(10);
    EXPECT_EQ(p->position(), (rk::Vec2{300, 300}));
    EXPECT_EQ(p->cameraPosition()->position(), rk::Vec2{});
    EXPECT_FALSE(f.arsenal.shots.empty());
}

TEST(Push, OverridesTheInputAtTwiceTheWalkingSpeed) {
    PlayerFixture f;
    Player* p = f.add(1, {300, 300});
    p->setDirection = {0, 5};
    // The 0.1 s push lasts about six frames, so the three measured ones, 10 px in all, lie within
    // it.
    p->PushTimer->start(0.1);
    f.pad1.hold(Act::Left);
    f.frames(3);
    EXPECT_NEAR(p->position().y - 300, 3 * 200.0 / 60, 1e-6);
    EXPECT_EQ(p->position().x, 300);
    EXPECT_EQ(p->Legs->animation(), "left") << "the walk's facing stays";
}

TEST(Leash, FarApartTheyCannotDriftFurther) {
    TwoPlayers f({0, 0}, {0, 350});
    f.pad2.setPad(true);
    f.pad2.setAxis(1, 1);  // down, away
    f.frames(5);
    EXPECT_EQ(f.two->position().y, 350);
    // The downward axis stays pushed as well, so the unchanged y below still tests the leash.
    f.pad2.setAxis(0, 1);  // sideways is free
    f.frames(5);
    EXPECT_GT(f.two->position().x, 0);
    EXPECT_EQ(f.two->position().y, 350);
    f.one->isDead = kDownWaiting;
    f.frames(5);
    EXPECT_GT(f.two->position().y, 350) << "the leash is off while the other is down";
}

}  // namespace
}  // namespace game
