// Tear-gas canisters in a real level scene: the flight and its three shrinking hops, bounces off walls, units
// and players, holding and re-throwing, and the gas trail that gasses a player.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "effects_fixture.h"
#include "engine/core/convert.h"
#include "engine/core/node_ref.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/world/effects.h"
#include "game/world/tear_gas.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// Several tests place walls, units and the player relative to this start point, so moving it
// shifts those scenes as a whole.
constexpr rk::Vec2 kFrom{200, 800};

// Start and aim may be the same point: the gas trail test does this to get a canister that smokes
// where it was put.
Teargas* canister(EffectsFixture& w, rk::Vec2 from, rk::Vec2 to) {
    return w.add<Teargas>("Teargas", from, [&](Teargas& t) { t.targetPosition = to; });
}

// Runs until the canister lies, recording each new aim point; false when it never came to rest.
bool runToRest(EffectsFixture& w, Teargas* t, std::vector<rk::Vec2>& aims, int limit = 600) {
    // The first aim is recorded before any frame runs, so a run with three hops gives four
    // entries.
    aims.push_back(t->targetPosition);
    // The loop ends when brickStatus leaves 0 or the frame limit is spent. A status other than 1
    // therefore counts as a failed run, just like the time-out.
    for (int i = 0; i < limit && t->brickStatus == 0; ++i) {
        w.frames(1);
        // Aims are compared once a frame, so two changes within one frame would be recorded as
        // one.
        if (t->targetPosition != aims.back()) aims.push_back(t->targetPosition);
    }
    return t->brickStatus == 1;
}

TEST(TearGas, LandsThenHopsFiftyTwentyFiveAndSixteenAndLies) {
    EffectsFixture w;
    Teargas* t = canister(w, kFrom, kFrom + rk::Vec2{300, 0});
    EXPECT_EQ(t->name(), "Teargas_" + std::to_string(t->instanceId()));
    std::vector<rk::Vec2> aims;
    ASSERT_TRUE(runToRest(w, t, aims));
    ASSERT_EQ(aims.size(), 4u);
    const double hops[] = {50, 25, 16};
    // The throw goes along +x, so the first hop is measured against a heading of 0. The difference
    // needs no wrapping at 180 degrees: three turns of at most 20 reach 60 at the furthest.
    double heading = 0;
    for (int k = 0; k < 3; ++k) {
        const rk::Vec2 d = aims[k + 1] - aims[k];
        EXPECT_NEAR(d.length(), hops[k], 1e-6) << k;
        const double turned = std::abs(rk::angleDegrees(d) - heading);
        EXPECT_LE(turned, 20.0 + 1e-6) << k;
        heading = rk::angleDegrees(d);
    }
    // The landing from the throw counts too, which makes four bounces for three hops.
    EXPECT_EQ(t->totalBounces, 4);
    EXPECT_FALSE(t->shadow()->visible());
    EXPECT_NEAR(t->position().distanceTo(aims.back()), 0, 8);
}

TEST(TearGas, BouncesTenPixelsOffAWallThenHopsOnceAndLies) {
    EffectsFixture w;
    // Near the end of the flight, where the canister hits again.
    w.target("tilemap", kFrom + rk::Vec2{270, 0}, {10, 200});
    Teargas* t = canister(w, kFrom, kFrom + rk::Vec2{300, 0});
    std::vector<rk::Vec2> aims;
    ASSERT_TRUE(runToRest(w, t, aims));
    // Off the wall (10 px back), then one 16 px hop.
    ASSERT_EQ(aims.size(), 3u);
    // The wall stands at x 470. The new aim, and later the resting place, must lie below x 460, on
    // the side the throw came from.
    EXPECT_LT(aims[1].x, kFrom.x + 260);
    // The hit uses up the 50 and 25 px hops, so only the last length is left.
    EXPECT_NEAR((aims[2] - aims[1]).length(), 16, 1e-6);
    EXPECT_LT(t->position().x, kFrom.x + 260);
}

TEST(TearGas, StrikesAnEnemyAsABrickAndAPlayerAsAPunch) {
    EffectsFixture w(0, 0, true);
    Player* p = w.player();
    p->setPosition(kFrom + rk::Vec2{0, 300});
    // The cop stands 5 px beyond the aim point, close enough for the canister to touch it as it
    // arrives.
    Target* cop = w.target("Enemy_1", kFrom + rk::Vec2{45, 0});
    canister(w, kFrom, kFrom + rk::Vec2{40, 0});
    canister(w, p->position() + rk::Vec2{-100, 8}, p->position() + rk::Vec2{0, 8});
    w.frames(30);
    // Exactly one call is allowed: the canister must not strike the same unit again during the
    // rest of the 30 frames.
    EXPECT_THAT(cop->calls, ElementsAre("gotShot brick -99"));
    EXPECT_DOUBLE_EQ(p->health, 80);
}

TEST(TearGas, RiotCopFacingItBlocks) {
    EffectsFixture w;
    Target* cop = w.target("Enemy_1", kFrom + rk::Vec2{45, 0});
    cop->enemyType = 4;
    // The canister comes from the left and 180 degrees faces left. The throw is the same as in the
    // test above, where it does strike; the type and the facing make the difference.
    cop->facing = 180;
    canister(w, kFrom, kFrom + rk::Vec2{40, 0});
    w.frames(30);
    EXPECT_TRUE(cop->calls.empty());
}

TEST(TearGas, HeldCanisterFollowsItsHolderAndVanishesWithIt) {
    EffectsFixture w;
    Target* holder = w.target("Enemy_3", {900, 900});
    // The canister is freed before the test ends, so it is held by a NodeRef that turns false
    // instead of a pointer that would dangle.
    rk::NodeRef<Teargas> t(canister(w, kFrom, kFrom + rk::Vec2{20, 0}));
    t->pickedUp = 1;
    // whoThrew names the holder by instance id while the canister is held.
    t->whoThrew = static_cast<std::int64_t>(holder->instanceId());
    w.frames(2);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->position(), holder->position());
    holder->queueFree();
    w.frames(2);
    EXPECT_FALSE(t);
}

TEST(TearGas, TrailsGasUntilItsEndTimerAndGassesAPlayerWalkingIn) {
    EffectsFixture w(0, 0, true);
    Player* p = w.player();
    const rk::Vec2 at = p->position() + rk::Vec2{300, 0};
    rk::NodeRef<Teargas> t(canister(w, at, at));
    // Starting from zero, a later value above 0.5 can only come from gas met during this test.
    p->smokeValue = 0;
    w.seconds(0.6);
    ASSERT_EQ(w.all<Smoke>().size(), 1u);
    Smoke* first = w.all<Smoke>()[0];
    EXPECT_EQ(first->whatType, 2);
    EXPECT_GE(first->howLong, 3.0);
    EXPECT_LE(first->howLong, 5.0);
    p->setPosition(first->position());
    w.frames(1);
    EXPECT_GT(p->smokeValue, 0.5);
    p->setPosition(at + rk::Vec2{0, 1000});
    w.seconds(Teargas::kSmokingTime);
    // The canister itself outlives its smoking; only the gas stops.
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->smoking());
    // Six seconds outlast the longest puff, which lives at most 5.
    w.seconds(6);
    EXPECT_TRUE(w.all<Smoke>().empty());
}

TEST(TearGas, PlayerThrowsAHeldCanisterAgainTowardItsMarker) {
    EffectsFixture w(0, 0, true);
    Player* p = w.player();
    Teargas* t = canister(w, p->position() + rk::Vec2{0, 300}, p->position() + rk::Vec2{0, 300});
    t->brickStatus = 2;
    t->pickedUp = 1;
    t->whoThrew = 0;
    // The link runs both ways: the canister is marked as held, and the player names it by instance
    // id.
    p->whichTearGas = static_cast<std::int64_t>(t->instanceId());
    p->weaponEquipped = 8;
    w.frames(2);
    EXPECT_EQ(t->position(), p->position());
    EXPECT_FALSE(t->picture()->visible());
    p->weaponTarget->setGlobalPosition(p->position() + rk::Vec2{200, 0});
    p->arsenal().throwTearGas(*p);
    // The throw only marks the canister with -2. The next frame turns that into -3, shows the
    // picture again and sets it moving.
    EXPECT_EQ(t->pickedUp, -2);
    w.frames(1);
    EXPECT_EQ(t->pickedUp, -3);
    EXPECT_TRUE(t->picture()->visible());
    EXPECT_GT(t->direction.x, 400);
    // The player's link is cleared, so a further throw cannot name this canister.
    EXPECT_EQ(p->whichTearGas, -1);
}

}  // namespace
}  // namespace game::testing
