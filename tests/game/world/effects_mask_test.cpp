// Mask shots and laser-tag beams in a real level scene: culling, masking and pushing back by enemy type, the
// police alert, team tints and the colour cycle, and what each machine scores or reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "effects_fixture.h"
#include "engine/core/node_ref.h"
#include "engine/render/animated_sprite.h"
#include "game/world/mask_shot.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// Each test builds a fresh level, puts a mask shot into it with its velocity and shooter already
// set, runs a few 60 Hz frames and reads the outcome from recording targets, the fake network or
// the shot itself. Shots are held through rk::NodeRef where they may be freed, since the reference
// then turns false instead of dangling. The fixture's first argument sets the machine: 0 plays
// alone, 1 hosts and 2 is a client, and the same hit is scored or reported differently on each.
constexpr rk::Vec2 kP1{1000, 1000};

// The velocity and shooter go in through the set-up callback, so they are in place before the shot
// enters the level.
Mask* shot(EffectsFixture& w, rk::Vec2 at, rk::Vec2 velocity, AttackerCode who = 1) {
    return w.add<Mask>("Mask", at, [&](Mask& m) { m.setShot(velocity, who); });
}

// The shots have no velocity, so the offset alone decides. The cases bracket the limits by a
// pixel: 749 across stays and 751 goes, 599 down stays and 601 up goes.
TEST(MaskShot, CulledBeyondTheBoxAroundPlayerOnesLaunchPosition) {
    struct Case {
        rk::Vec2 offset;
        bool kept;
    } cases[] = {{{-751, 0}, false}, {{751, 0}, false}, {{-749, 0}, true}, {{0, -601}, false}, {{0, 599}, true}};
    for (const auto& c : cases) {
        EffectsFixture w;
        w.level->player1()->setPosition(kP1);
        rk::NodeRef<Mask> m(shot(w, kP1 + c.offset, {}));
        EXPECT_EQ(m->name(), "Mask_" + std::to_string(m->instanceId()));
        w.frames(2);
        EXPECT_EQ(static_cast<bool>(m), c.kept) << c.offset.x << "," << c.offset.y;
    }
}

TEST(MaskShot, HostBeamsAreNotCulledByTheBoxButEndAfterTwentySeconds) {
    EffectsFixture w(1);
    w.level->player1()->setPosition(kP1);
    rk::NodeRef<Mask> m(shot(w, kP1 + rk::Vec2{-2000, 0}, {}));
    // At 2000 px out the beam is far beyond the 750 px limit, so only its age can end it; the two
    // checks fall half a second either side of kMaxLife.
    w.seconds(Mask::kMaxLife - 0.5);
    EXPECT_TRUE(m);
    w.seconds(1);
    EXPECT_FALSE(m);
}

TEST(MaskShot, MasksAnOrdinaryUnitAndPushesBackAMaskProofCopWithAnAlert) {
    EffectsFixture w;
    w.level->player1()->setPosition(kP1);
    Target* rioter = w.target("Enemy_1", kP1 + rk::Vec2{100, 0});
    rioter->enemyType = 1;
    Target* cop = w.target("Enemy_4", kP1 + rk::Vec2{0, 100});
    cop->enemyType = 4;
    Target* truck = w.target("Enemy_55", kP1 + rk::Vec2{-100, 0});
    truck->enemyType = 55;
    PoliceProbe* police = w.police(cop->position() + rk::Vec2{0, 30});
    // Each shot starts 40 px out with its target at 100 px. At 600 px/s, 12 frames cover 120 px,
    // enough to cross the 60 px gap.
    rk::NodeRef<Mask> a(shot(w, kP1 + rk::Vec2{40, 0}, {600, 0}));
    rk::NodeRef<Mask> b(shot(w, kP1 + rk::Vec2{0, 40}, {0, 600}));
    rk::NodeRef<Mask> c(shot(w, kP1 + rk::Vec2{-40, 0}, {-600, 0}));
    w.frames(12);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    EXPECT_THAT(rioter->calls, ElementsAre("gotShot mask 1"));
    // An ordinary unit is handed a push of length 1, not the shot's 600 px/s velocity.
    EXPECT_NEAR(rioter->lastPush.length(), 1, 1e-9);
    EXPECT_THAT(cop->calls, ElementsAre("pushBack"));
    // The truck records no call at all, yet its shot is spent like the other two.
    EXPECT_THAT(truck->calls, ElementsAre());  // too heavy to push
    EXPECT_EQ(police->alerted, 1);
    EXPECT_TRUE(w.heard("slap_mask"));
}

TEST(MaskShot, TeamTintsAndTheTwelveStepColourCycle) {
    EXPECT_EQ(*Mask::teamTint(1), (rk::Color{1, 1, 3, 1}));
    const rk::Color t15 = *Mask::teamTint(15);
    EXPECT_NEAR(t15.r, 2.506, 1e-3);
    EXPECT_DOUBLE_EQ(t15.g, 1);
    EXPECT_DOUBLE_EQ(t15.a, 4);
    EXPECT_FALSE(Mask::teamTint(20));

    EffectsFixture w(0, 0, true);
    Player* p = w.player();
    p->forceLaser = 1;
    std::vector<rk::Color> tints;
    // Thirteen shots go once round the twelve tints and one step further, so shot 12 repeats shot
    // 0 and the player's colour counter ends at 1.
    for (int i = 0; i < 13; ++i) {
        Mask* m = shot(w, p->position() + rk::Vec2{0, 30}, {0, 100});
        EXPECT_TRUE(m->laser());
        EXPECT_NEAR(m->theDirection.y, 200, 1e-9);  // laser beams fly twice as fast
        tints.push_back(m->picture()->selfModulate());
    }
    EXPECT_EQ(tints[12], tints[0]);
    EXPECT_NE(tints[1], tints[0]);
    EXPECT_EQ(tints[11], (rk::Color{1, 0.5, 1, 1}));
    EXPECT_EQ(p->currentLaserColor, 1);
}

TEST(MaskShot, OnAClientOnlyItsOwnShotsReportReplicaHits) {
    for (const AttackerCode who : {AttackerCode{1}, AttackerCode{-1}}) {
        EffectsFixture w(2);
        w.level->player1()->setPosition(kP1);
        Target* replica = w.target("4294967555", kP1 + rk::Vec2{100, 0});
        replica->enemyType = 1;
        shot(w, kP1 + rk::Vec2{40, 0}, {600, 0}, who);
        w.frames(12);
        if (who == 1) {
            ASSERT_EQ(w.net.requests.size(), 1u);
            // The client sends the replica's name as the id and the shot's full velocity as x and
            // y, and still plays the hit on its local replica.
            EXPECT_EQ(w.net.requests[0].dump(), R"({"ac":"g_s","i":"4294967555","x":600,"y":0,"bw":"mask","u":100123})");
            EXPECT_THAT(replica->calls, ElementsAre("gotShot mask 1"));
        } else {
            EXPECT_TRUE(w.net.requests.empty());
            EXPECT_TRUE(replica->calls.empty());
        }
    }
}

TEST(MaskShot, HostInCaptureTheFlagScoresOnlyItsOwnBeams) {
    for (const AttackerCode who : {AttackerCode{1}, AttackerCode{-1}}) {
        EffectsFixture w(1);
        w.net.mode = 2;
        w.level->player1()->setPosition(kP1);
        Target* foe = w.target("Enemy_7", kP1 + rk::Vec2{100, 0});
        foe->team = 2;
        Mask* m = shot(w, kP1 + rk::Vec2{40, 0}, {300, 0}, who);
        // The colour is given after the shot has entered the level, and that alone turns a plain
        // mask into a laser beam.
        m->setColor(1);
        EXPECT_TRUE(m->laser());
        w.frames(12);
        if (who == 1) {
            // The order matters to ElementsAre: the banner tween is recorded before the hit.
            EXPECT_THAT(foe->calls, ElementsAre("doTween banner", "gotShot lasertag 1"));
        } else {
            EXPECT_TRUE(foe->calls.empty());
        }
    }
}

// Each of two players fires: the shot joins the level at the end of the frame and passes through its shooter
// alone.
TEST(MaskShot, PlayerFiresARealMaskShot) {
    for (int who : {1, 2}) {
        SCOPED_TRACE(who);
        EffectsFixture w(0, 2, true);
        Player* p = w.player(who);
        // 3 - who names the other player: 2 for 1, and 1 for 2.
        Player* other = w.player(3 - who);
        ASSERT_TRUE(p && other);
        MaskShot s;
        s.position = p->position() + rk::Vec2{25, 0};
        s.theDirection = {750, 0};
        s.whoShot = who;
        p->arsenal().fireMaskShot(*p, s);
        EXPECT_TRUE(w.all<Mask>().empty()) << "not before the frame ends";
        w.frames(1);
        auto masks = w.all<Mask>();
        ASSERT_EQ(masks.size(), 1u);
        EXPECT_EQ(masks[0]->theDirection, (rk::Vec2{750, 0}));
        EXPECT_EQ(masks[0]->whoShot, who);
        EXPECT_TRUE(masks[0]->hasCollisionExceptionWith(p));
        // The exception is held on both bodies, while the other player has none and can still be
        // struck.
        EXPECT_TRUE(p->hasCollisionExceptionWith(masks[0]));
        EXPECT_FALSE(masks[0]->hasCollisionExceptionWith(other));
    }
}

}  // namespace
}  // namespace game::testing
