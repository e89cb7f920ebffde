// Blasts and fire strips in a real level scene: who is hit inside the area and beyond it, the counting rule on
// each machine, the riot truck's shield, the size table, vehicle credits, the stun flash and the fire wall.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/node_ref.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "effects_fixture.h"
#include "game/enemies/airstrike.h"
#include "game/world/blast.h"
#include "game/world/effects.h"
#include "game/world/fire.h"
#include "game/world/hostile_flag.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;
using Calls = std::vector<std::string>;

// Targets are placed as kAt plus an offset, so the offset is also their distance from the blast
// and the raw push they should receive.
constexpr rk::Vec2 kAt{400, 300};

// The fields are set in the callback, so the blast has its thrower and direction from the start.
// Setting them later goes through setBlast, which the mirrored test covers.
ExplosionBig* bigBlast(EffectsFixture& w, AttackerCode who, bool dir = false, rk::Vec2 at = kAt) {
    return w.add<ExplosionBig>("ExplosionBig", at, [&](ExplosionBig& b) {
        b.whoThrew = who;
        b.whichDir = dir;
    });
}

// The near units stay inside the area for all 30 frames, so a single recorded call shows that a
// lasting overlap does not hit again.
TEST(Blast, HitsUnitsInsideOnceAndNothingBeyondThenFreesItself) {
    EffectsFixture w;
    Target* near = w.target("Enemy_1", kAt + rk::Vec2{40, 0});
    Target* npc = w.target("NPC_2", kAt + rk::Vec2{0, 30});
    Target* far = w.target("Enemy_3", kAt + rk::Vec2{200, 0});
    rk::NodeRef<ExplosionBig> blast(bigBlast(w, 0));
    w.frames(30);
    EXPECT_THAT(near->calls, ElementsAre("gotShot explode 0"));
    EXPECT_NEAR(near->lastPush.x, 40, 1e-9);  // the raw offset, not a unit push
    EXPECT_THAT(npc->calls, ElementsAre("gotShot explode 0"));
    EXPECT_TRUE(far->calls.empty());
    // It smokes, and after "Explode" and "Smoulder" it is gone.
    EXPECT_EQ(w.all<Smoker>().size(), 1u);
    w.frames(120);
    EXPECT_FALSE(blast);
}

// Offline, both codes tested act. A host acts only on its own -1 and a client only on its own -2;
// blasts from others are left to the machine that owns them, or one explosion would hurt a unit
// several times.
TEST(Blast, CountingRuleByMachineAndCode) {
    struct Case {
        int role;
        AttackerCode code;
        bool acts;
    } cases[] = {{0, 0, true},   {0, 5, true},     {1, -1, true},    {1, 0, false},
                 {1, -100123, false}, {2, -2, true}, {2, 0, false}, {2, -1, false}};
    for (const auto& c : cases) {
        EffectsFixture w(c.role);
        Target* t = w.target("Enemy_1", kAt + rk::Vec2{30, 0});
        bigBlast(w, c.code);
        w.frames(2);
        EXPECT_EQ(t->calls.size(), c.acts ? 1u : 0u) << c.role << " " << c.code;
        // The predicate is checked beside the real blast so that the rule and its use cannot drift
        // apart.
        EXPECT_EQ(blastActsHere(roleOf(c.role), c.code), c.acts);
    }
}

// At 20 px the shooter is well inside the area, since units at 40 px are hit elsewhere. Only the
// match between its instance id and the blast's code spares it.
TEST(Blast, ShooterIsNotHitByItsOwnShell) {
    EffectsFixture w;
    Target* shooter = w.target("Enemy_9", kAt + rk::Vec2{20, 0});
    bigBlast(w, static_cast<AttackerCode>(shooter->instanceId()));
    w.frames(2);
    EXPECT_TRUE(shooter->calls.empty());
}

// The shield is up in both runs and only its angle changes, so it is the angle towards the blast
// that picks shieldHit or gotShot.
TEST(Blast, RiotTruckShieldFacingTheBlastTakesShieldHitBehindItGotShot) {
    for (const bool facing : {true, false}) {
        EffectsFixture w;
        Target* truck = w.target("Enemy_55", kAt + rk::Vec2{40, 0});
        truck->enemyType = 55;
        truck->shieldUp = true;
        truck->shieldAngle = facing ? 180 : 0;  // the blast lies to its left
        bigBlast(w, 0);
        w.frames(2);
        ASSERT_EQ(truck->calls.size(), 1u);
        EXPECT_EQ(truck->calls[0], facing ? "shieldHit explode 0" : "gotShot explode 0");
        // A truck hit from behind gets a push of length 1, unlike ordinary units, which get the
        // raw offset. A blocked blast pushes it by nothing.
        EXPECT_NEAR(truck->lastPush.length(), facing ? 0 : 1, 1e-9);
        // The sound is heard in both runs, so it cannot tell a blocked blast from one that got
        // through.
        EXPECT_TRUE(w.heard("shieldhit"));
    }
}

TEST(Blast, CreditsAVehicleOnceToTheThrowerWhoTorchesIt) {
    EffectsFixture w(0, 2);
    Target* car = w.target("Car_1", kAt + rk::Vec2{30, 0});
    // One hit takes health from 10 to -10, and that crossing earns the credit. Code -2 sends it to
    // the second player, and the vostrel flag picks the counter.
    car->health = 10;
    car->damagePerHit = 20;
    car->vostrel = true;
    Target* burnt = w.target("Car_2", kAt + rk::Vec2{-30, 0});
    // This car is already below zero. It still receives the explosion, but destroying it again
    // must add nothing to either counter.
    burnt->health = -5;
    bigBlast(w, -2);
    w.frames(2);
    EXPECT_THAT(car->calls, ElementsAre("car explode send 0"));
    EXPECT_THAT(burnt->calls, ElementsAre("car explode send 0"));
    EXPECT_EQ(w.level->player2()->statsVostrelCarsTorched, 1);
    EXPECT_EQ(w.level->player2()->statsNonVostrelCarsTorched, 0);
    EXPECT_EQ(w.level->player1()->statsVostrelCarsTorched, 0);
}

TEST(Blast, MirroredBlastNegatesItsOffsets) {
    EffectsFixture w;
    ExplosionBig* b = bigBlast(w, 0, true);
    EXPECT_TRUE(b->picture()->flipH());
    EXPECT_DOUBLE_EQ(b->picture()->position().x, -ExplosionBig::kPictureOffset.x);
    EXPECT_DOUBLE_EQ(b->shape()->position().x, -ExplosionBig::kShapeOffset.x);
    // The creator's late set-up lands the same.
    b->setBlast(true, 0);
    // The offset has to be worked out from the constant each time. Negating the current value
    // instead would turn the second set-up back to the unmirrored side.
    EXPECT_DOUBLE_EQ(b->shape()->position().x, -ExplosionBig::kShapeOffset.x);
}

// The client does not call gotShot on the avatar or the replica; it sends a request for each with
// the raw offset as the push. The tree's number is taken from its name, so Tree_77 becomes 77.
TEST(Blast, ClientReportsItsOwnBlastOnAvatarsAndReplicasAndSignalsTrees) {
    EffectsFixture w(2);
    Target* avatar = w.target("Player_100200", kAt + rk::Vec2{30, 0});
    Target* replica = w.target("4294967300", kAt + rk::Vec2{-30, 0});
    Target* banner = w.target("4294967301bbb", kAt + rk::Vec2{0, 30});
    w.target("Tree_77", kAt + rk::Vec2{0, -30});
    bigBlast(w, -2);
    w.frames(2);
    EXPECT_TRUE(avatar->calls.empty());
    EXPECT_TRUE(replica->calls.empty());
    EXPECT_TRUE(banner->calls.empty());
    std::vector<std::string> sent;
    for (const auto& r : w.net.requests) sent.push_back(r.dump());
    // The matcher takes the requests in any order but allows no extras, so it also proves that the
    // banner sends nothing. Comparing dumped text makes the key order inside each request part of
    // the check.
    EXPECT_THAT(sent, ::testing::UnorderedElementsAre(
                          R"({"ac":"g_s","i":"Player_100200","x":30,"y":0,"bw":"explode","u":100123})",
                          R"({"ac":"g_s","i":"4294967300","x":-30,"y":0,"bw":"explode"})",
                          R"({"ac":"tr_a","i":77,"w":2})"));
}

TEST(Blast, HostsOwnBlastBreaksWindowsBurnsFlagsAndHitsAvatars) {
    EffectsFixture w(1);
    Target* window = w.target("Window_3", kAt + rk::Vec2{30, 0});
    Target* avatar = w.target("Player_100200", kAt + rk::Vec2{-30, 0});
    Target* fallen = w.target("Player_100300", kAt + rk::Vec2{0, -30});
    // He lies as close as the avatar that is hit, so only the standing flag keeps him out.
    fallen->standing = false;
    auto hostile = std::make_unique<Flag>();
    hostile->flagType = "gadsden";
    hostile->setName("Flag_4");
    hostile->setPosition(kAt + rk::Vec2{0, 30});
    // The tree takes ownership here, and addChild returns the plain pointer used for the later
    // checks. The type and name are set beforehand so that the flag enters the scene complete.
    Flag* flag = w.portal()->addChild(std::move(hostile));
    bigBlast(w, -1);
    w.frames(2);
    EXPECT_THAT(window->calls, ElementsAre("window -1"));
    EXPECT_THAT(avatar->calls, ElementsAre("gotShot explode -1"));
    EXPECT_TRUE(fallen->calls.empty());
    EXPECT_TRUE(flag->burning());
    EXPECT_EQ(w.level->player1()->statsFlagsRecovered, 1);
    EXPECT_EQ(w.net.credits, (std::vector<std::string>{"1 statsFlagsRecovered"}));
    // The count is asserted before the event is indexed, so a missing event fails the test instead
    // of reading past the end.
    ASSERT_EQ(w.net.events.size(), 1u);
    EXPECT_EQ(w.net.events[0]["a"], "pf");
    EXPECT_EQ(w.net.events[0]["i"], flag->instanceId());
}

TEST(BiggerBlast, SizeTable) {
    struct Case {
        int car;
        // The first vector is the picture's scale and the second moves the whole blast. Row 23
        // gives a y of 300 + 40 = 340, while row 77 keeps normal scale and place.
        rk::Vec2 picture, shift;
    } cases[] = {{21, {0.8, 0.8}, {}}, {4, {0.6, 0.6}, {}}, {23, {1, 1.1}, {0, 40}}, {28, {0.4, 0.4}, {-10, 20}},
                 {100, {2, 2}, {0, -50}}, {77, {1, 1}, {}}};
    for (const auto& c : cases) {
        EffectsFixture w;
        auto* b = w.add<ExplosionBigger>("ExplosionBigger", kAt, [&](ExplosionBigger& e) { e.forWhichCar = c.car; });
        EXPECT_DOUBLE_EQ(b->picture()->scale().x, c.picture.x) << c.car;
        EXPECT_DOUBLE_EQ(b->picture()->scale().y, c.picture.y) << c.car;
        EXPECT_DOUBLE_EQ(b->position().x, kAt.x + c.shift.x) << c.car;
        EXPECT_DOUBLE_EQ(b->position().y, kAt.y + c.shift.y) << c.car;
        EXPECT_EQ(b->modulate().r, c.car == 100 ? 5 : 1) << c.car;
        // A creator that sets the size after adding gets the same row, shifted once.
        b->setBiggerBlast(c.car, 0);
        // Applying the row again must not add its shift twice: row 23 has to stay at 340 and not
        // move on to 380.
        EXPECT_DOUBLE_EQ(b->position().y, kAt.y + c.shift.y) << c.car;
    }
    // The hit shape has a scale of its own: for 4 it is 0.65, while the picture uses 0.6.
    EXPECT_DOUBLE_EQ(blastSizeFor(4).shape.x, 0.65);
}

// With no thrower set, the unit sees code -99. The window is just as near but gets no call, unlike
// with the host's own ExplosionBig.
TEST(BiggerBlast, HitsUnitsAsNoSourceAndIsFreedByItsFadeTimer) {
    EffectsFixture w;
    Target* unit = w.target("Enemy_1", kAt + rk::Vec2{50, 0});
    Target* window = w.target("Window_1", kAt + rk::Vec2{-50, 0});
    rk::NodeRef<ExplosionBigger> b(w.add<ExplosionBigger>("ExplosionBigger", kAt));
    w.frames(2);
    EXPECT_THAT(unit->calls, ElementsAre("gotShot explode -99"));
    EXPECT_TRUE(window->calls.empty());
    w.seconds(ExplosionBigger::kFadeTime + 0.1);
    EXPECT_FALSE(b);
}

// The type given to the blast is handed on to its smoker, and 100 also sets the smoker's interval
// to 3.
TEST(BiggerBlast, BombSmokesVioletGasEveryFewSeconds) {
    EffectsFixture w;
    w.add<ExplosionBigger>("ExplosionBigger", kAt, [](ExplosionBigger& e) {
        e.forWhichCar = 100;
        e.whatType = 4;
    });
    w.frames(1);
    auto smokers = w.all<Smoker>();
    ASSERT_EQ(smokers.size(), 1u);
    EXPECT_EQ(smokers[0]->whatType, 4);
    EXPECT_DOUBLE_EQ(smokers[0]->howRapid, 3);
}

// The first code is the client's own and the second belongs to another player. The local player
// loses health either way, but only the own grenade sends a request, so a foreign one is not
// reported twice.
TEST(StunFlash, OnAClientStunsOnlyTheLocalPlayerAndReportsOnlyItsOwnGrenade) {
    for (const AttackerCode who : {AttackerCode{-2}, AttackerCode{-100200}}) {
        EffectsFixture w(2, 0, true);
        Player* p = w.player();
        p->setPosition(kAt + rk::Vec2{20, 0});
        Target* npc = w.target("NPC_1", kAt + rk::Vec2{-20, 0});
        rk::NodeRef<ExplosionStun> flash(w.add<ExplosionStun>("ExplosionStun", kAt, [&](ExplosionStun& s) {
            s.whoThrew = who;
        }));
        w.frames(2);
        EXPECT_DOUBLE_EQ(p->health, 80) << who;
        EXPECT_TRUE(npc->calls.empty());
        EXPECT_EQ(w.net.requests.size(), who == -2 ? 1u : 0u);
        if (who == -2) {
            EXPECT_EQ(w.net.requests[0]["i"], "Player_100123");
        }
        w.seconds(0.8);
        EXPECT_FALSE(flash);
    }
}

TEST(StunFlash, OfflineStunsNpcsAndGrowsWhileFading) {
    EffectsFixture w;
    Target* npc = w.target("NPC_1", kAt + rk::Vec2{-20, 0});
    Target* enemy = w.target("Enemy_1", kAt + rk::Vec2{20, 0});
    ExplosionStun* s = w.add<ExplosionStun>("ExplosionStun", kAt);
    // Twelve frames are 0.2 seconds, when the flash is part way through its fade. It still exists
    // then, so the raw pointer can be read.
    w.frames(12);
    EXPECT_THAT(npc->calls, ElementsAre("gotShot stun -99"));
    EXPECT_TRUE(enemy->calls.empty());
    EXPECT_GT(s->picture()->scale().x, 1.0);
    EXPECT_LT(s->picture()->modulate().a, 0.6);
}

// Each pass sets health to 100 and expects 20, so one entry costs 80. A fire that struck only once
// per player would leave the second pass at 100.
TEST(FireStrip, HitsAPlayerOnEachEntry) {
    EffectsFixture w(0, 0, true);
    Player* p = w.player();
    p->setPosition({1000, 1000});
    Fires* fire = w.add<Fires>("Fires", {-500, -500});
    Target* unit = w.target("Enemy_1", {-500, -480});
    w.frames(2);
    EXPECT_THAT(unit->calls, ElementsAre("gotShot explode -99"));
    fire->setPosition(p->position());
    w.frames(3);
    EXPECT_DOUBLE_EQ(p->health, 20);
    p->health = 100;
    // The fire has to leave the player and be stepped for a few frames before it returns;
    // otherwise the overlap never ends and there is no new entry to hit on.
    fire->setPosition({-500, -500});
    w.frames(3);
    fire->setPosition(p->position());
    w.frames(3);
    EXPECT_DOUBLE_EQ(p->health, 20);
}

// Damage is applied at once on this machine and also reported, with the player named by network
// name, so that the host can learn of it.
TEST(FireStrip, OnAClientBurnsTheOwnPlayerAndReportsIt) {
    EffectsFixture w(2, 0, true);
    Player* p = w.player();
    w.add<Fires>("Fires", p->position() + rk::Vec2{10, 0});
    w.frames(2);
    EXPECT_DOUBLE_EQ(p->health, 20);
    ASSERT_EQ(w.net.requests.size(), 1u);
    EXPECT_EQ(w.net.requests[0]["i"], "Player_100123");
    EXPECT_EQ(w.net.requests[0]["bw"], "explode");
}

TEST(MolotovLanding, CreatesARealBlastThatBurnsAUnit) {
    EffectsFixture w;
    Target* unit = w.target("Enemy_1", {400, 340});
    w.throwObject({100, 300}, {400, 300}, "molotov", 0, "Molotov");
    w.frames(60);
    // Contains is used because the unit may record other calls as well; only the blast's hit
    // matters here. The unit stands 40 px from the landing point, within reach of an ExplosionBig.
    EXPECT_THAT(unit->calls, ::testing::Contains("gotShot explode 0"));
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST(BiggerBlast, AnAirstrikesBombsLeaveVioletGasAndTearGasClouds) {
    EffectsFixture w;
    auto strike = std::make_unique<BomberTarget>();
    strike->bombAmount = 3;
    strike->fromDir = 0;
    strike->setPosition({1000, 300});
    w.portal()->addChild(std::move(strike));
    // By 3.5 seconds all three bombs must have burst and none may have faded yet, because the
    // checks below read the live nodes.
    w.seconds(3.5);
    const auto blasts = w.all<ExplosionBigger>();
    ASSERT_EQ(blasts.size(), 3u);
    int violet = 0, tearGas = 0;
    for (const ExplosionBigger* b : blasts) {
        EXPECT_EQ(b->forWhichCar, 100);
        EXPECT_EQ(b->whatType, 4);
    }
    for (const Smoker* s : w.all<Smoker>()) violet += s->whatType == 4;
    // Type and lifetime together pick out the clouds, so other smoke in the scene is not counted.
    // Each match adds 1, since a bool converts to 0 or 1.
    for (const Smoke* s : w.all<Smoke>()) tearGas += s->whatType == 2 && s->howLong >= 10 && s->howLong <= 16;
    EXPECT_EQ(violet, 3) << "one violet gas emitter per bomb, no white drift";
    // Three bombs with at least three clouds each give nine as the lower bound; the upper limit of
    // five each is not checked.
    EXPECT_GE(tearGas, 3 * 3) << "three to five tear-gas clouds per strike point";
}

}  // namespace
}  // namespace game::testing
