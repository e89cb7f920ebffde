// Thrown objects in a real level scene: the arc, the hit windows, landing, the contact rules by the touched
// body's name on each machine, and the impact of each kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/convert.h"
#include "engine/core/random.h"
#include "engine/render/animated_sprite.h"
#include "world_fixture.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;
using Calls = std::vector<std::string>;

// Throws objects through a small level, steps frames, and reads what target, police and network
// doubles recorded. Targets stand at a fraction of the 350 px path, because whether an object hits
// or flies over depends on how far along its throw it is. Thrown objects free themselves after
// they break, so tests that look at one later hold it in a NodeRef, which turns false when it is
// gone. The fixture's first argument sets the role, 0 offline, 1 host and 2 client, and the
// thrower's code decides who is credited and whether a hit counts.
constexpr rk::Vec2 kFrom{100, 300};
constexpr rk::Vec2 kTo{450, 300};  // a 350 px throw to the right

// Frames until the object is gone (freed) or `limit` frames passed; the count run.
int runUntilGone(WorldFixture& w, rk::NodeRef<Brick> b, int limit = 240) {
    // The reference turns false in the frame the object is freed, which ends the loop. A result
    // equal to `limit` means it may still be there.
    int n = 0;
    while (b && n < limit) {
        w.frames(1);
        ++n;
    }
    return n;
}

TEST(BrickFlight, ArcPeaksAtHalfWayAndStartsAndEndsBelowTheBody) {
    WorldFixture w;
    Brick* b = w.throwObject(kFrom, kTo);
    EXPECT_EQ(b->name(), "Brick_" + std::to_string(b->instanceId()));
    EXPECT_DOUBLE_EQ(b->originalDistance, 350);
    // The throw moves at 437.5 px/s, which is about 7.29 px in a frame of 1/60 s.
    EXPECT_NEAR(b->direction.x, 437.5, 1e-9);
    EXPECT_NEAR(b->picture()->position().y, 3.0, 1e-9);  // h = -1.5 x 350 / 175
    // Height counts upward and the picture's y downward, so the peak of 72 appears as y = -72 and
    // the starting height of -3 as y = 3.
    EXPECT_NEAR(b->arcHeight(0.5), 72.0, 1e-9);
    EXPECT_NEAR(b->arcHeight(1.0), -3.0, 1e-9);
    // A throw to the right is mirrored and spins against the clock.
    EXPECT_TRUE(b->picture()->flipH());

    bool sawPeak = false;
    double highest = 0;
    rk::NodeRef<Brick> ref(b);
    for (int i = 0; i < 60 && ref && ref->brickStatus == 0; ++i) {
        w.frames(1);
        if (!ref || ref->brickStatus != 0) break;
        highest = std::min(highest, ref->picture()->position().y);
        // 175 px is exactly 24 frames of flight, so one frame falls on the half-way point and the
        // tolerance only has to absorb rounding.
        if (std::abs(ref->currentDistance - 175.0) < 1e-6) {
            sawPeak = true;
            EXPECT_NEAR(ref->picture()->position().y, -72.0, 1e-6);
            EXPECT_NEAR(ref->picture()->rotationDegrees(), -175.0, 1e-6);
        }
    }
    // Without this the peak checks inside the loop could be skipped unnoticed if no frame matched
    // half way.
    EXPECT_TRUE(sawPeak);
    EXPECT_NEAR(highest, -72.0, 1e-6);
}

TEST(BrickFlight, LandsAtItsAimPointAndBreaks) {
    WorldFixture w;
    rk::NodeRef<Brick> b(w.throwObject(kFrom, {200, 300}));
    // 100 px at 437.5 px/s: about 14 frames of flight, then the break animation (4 frames at 10 per second).
    w.frames(14);
    ASSERT_TRUE(b);
    // 14 frames cover 102.1 px, which is already past the 100 px aim, but the landing is noticed
    // in the frame after.
    EXPECT_EQ(b->brickStatus, 0);
    w.frames(2);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->brickStatus, 1);
    EXPECT_EQ(b->picture()->animation(), "Explode");
    EXPECT_NEAR(b->position().y, 300, 1e-9);
    // The late notice leaves the brick slightly beyond its aim point, by less than one frame's
    // travel.
    EXPECT_GT(b->position().x, 200);
    EXPECT_TRUE(w.heard("brickexplode"));
    // The break animation lasts 0.4 s, or 24 frames, so 30 is enough for the brick to free itself.
    EXPECT_LE(runUntilGone(w, b), 30);
    EXPECT_FALSE(b);
}

TEST(BrickFlight, AimedAHairFromItsStartItLandsOnItsSecondFrame) {
    WorldFixture w;
    // The distance of 0.01 px is tiny but not zero, so the throw still has a direction. The first
    // frame passes the aim point and the second lands.
    rk::NodeRef<Brick> b(w.throwObject({50, 50}, {50, 50.01}));
    w.frames(1);
    EXPECT_EQ(b->brickStatus, 0);
    w.frames(1);
    EXPECT_EQ(b->brickStatus, 1);
}

TEST(BrickFlight, SoupBreaksAsSoup) {
    WorldFixture w;
    rk::NodeRef<Brick> b(w.throwObject(kFrom, {150, 300}, "soup"));
    EXPECT_EQ(b->picture()->animation(), "soup");
    EXPECT_NEAR(b->picture()->scale().x, 0.4, 1e-12);
    // 50 px takes 7 frames and the landing follows in the 8th, so after 10 the break animation is
    // still running and the object still exists.
    w.frames(10);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->picture()->animation(), "ExplodeSoup");
}

TEST(BrickHitWindows, PassesOverWhatItMeetsMidFlightAndHitsNearTheEnd) {
    WorldFixture w;
    Target* middle = w.target("Enemy_1", {kFrom.x + 0.5 * 350, 300});
    Target* late = w.target("Enemy_2", {kFrom.x + 0.85 * 350, 300});
    middle->enemyType = late->enemyType = 3;
    rk::NodeRef<Brick> b(w.throwObject(kFrom, kTo));
    // The full flight takes 48 frames, so 60 cover both the flight and the landing.
    w.frames(60);
    EXPECT_TRUE(middle->calls.empty());
    EXPECT_THAT(late->calls, ElementsAre("gotShot brick 0"));
    // The push is the bare direction of the throw with length 1, not its speed.
    EXPECT_NEAR(late->lastPush.x, 1.0, 1e-12);  // the unit vector of the throw
    EXPECT_TRUE(w.heard("brick"));
}

TEST(BrickHitWindows, StunGrenadeHitsNothingBeforeEightyPercent) {
    WorldFixture w;
    Target* early = w.target("Enemy_1", {kFrom.x + 0.1 * 350, 300});
    Target* seventy = w.target("Enemy_2", {kFrom.x + 0.7 * 350, 300});
    Target* late = w.target("Enemy_3", {kFrom.x + 0.9 * 350, 300});
    for (Target* t : {early, seventy, late}) t->enemyType = 3;
    // One police unit stands 60 px from where the grenade strikes and the other where the player
    // is, so the two places for the alert can be told apart.
    PoliceProbe* nearStrike = w.police({kFrom.x + 0.9 * 350, 360});
    PoliceProbe* nearPlayer = w.police({0, 0});
    w.throwObject(kFrom, kTo, "stun");
    bool zapped = false;
    // The flash is short, so it is sampled after every frame. A single look at the end would find
    // it over, as the last check confirms.
    for (int f = 0; f < 60; ++f) w.frames(1), zapped = zapped || w.zapped();
    EXPECT_TRUE(early->calls.empty());
    EXPECT_TRUE(seventy->calls.empty());
    EXPECT_THAT(late->calls, ElementsAre("gotShot stun 0"));
    // The grenade bursts into a stun flash where it struck, alerts the police there and zaps the screen.
    ASSERT_EQ(w.probes("ExplosionStun").size(), 1u);
    EXPECT_EQ(w.probes("ExplosionStun")[0]->setup, "plain 0");
    EXPECT_EQ(nearStrike->alerted, 1);
    EXPECT_EQ(nearStrike->target, "Player");
    EXPECT_EQ(nearPlayer->alerted, 0) << "the crime is where it struck, not where the player stands";
    EXPECT_TRUE(zapped) << "the screen flashed";
    EXPECT_FALSE(w.zapped()) << "and the flash is over";
}

TEST(BrickContacts, WallsStopItEarlyAndAreFlownOverMidFlight) {
    WorldFixture w;
    w.target("tilemap_wall", {kFrom.x + 0.5 * 350, 300}, {1, 200});
    Target* wallLate = w.target("tilemap_wall2", {kFrom.x + 0.9 * 350, 300}, {1, 200});
    rk::NodeRef<Brick> b(w.throwObject(kFrom, kTo));
    w.frames(60);
    // The wall is met after a little more than 40 frames and the break takes 24 more, so at 60 the
    // brick is broken but not yet freed.
    ASSERT_TRUE(b);
    EXPECT_EQ(b->brickStatus, 1);
    // Stopped at the far wall's face, never through it.
    EXPECT_LT(b->position().x, wallLate->position().x);
    EXPECT_GT(b->position().x, kFrom.x + 0.8 * 350);
}

TEST(BrickContacts, OfflineComradePassesBystanderIsHitAndAlertsThePolice) {
    WorldFixture w;
    Target* comrade = w.target("NPC_1", {kFrom.x + 0.82 * 350, 300});
    comrade->enemyType = -1;
    Target* liberal = w.target("NPC_2", {kFrom.x + 0.92 * 350, 300});
    liberal->enemyType = -4;
    PoliceProbe* nearPlayer = w.police({0, 60});
    PoliceProbe* nearLiberal = w.police(liberal->position());
    rk::NodeRef<Brick> b(w.throwObject(kFrom, kTo));
    // 45 frames carry the brick about 328 px, beyond both figures at 287 and 322 px but short of
    // its aim at 350 px.
    w.frames(45);
    EXPECT_TRUE(comrade->calls.empty());
    // The collision exception is what lets the brick move on through the comrade instead of
    // stopping against the body.
    EXPECT_TRUE(b->hasCollisionExceptionWith(comrade));
    EXPECT_THAT(liberal->calls, ElementsAre("gotShot brick 0"));
    EXPECT_EQ(nearPlayer->alerted, 1) << "hurting a bystander is a crime where the player stands";
    EXPECT_EQ(nearLiberal->alerted, 0);
    // It flew on and landed at its aim point.
    w.frames(10);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->brickStatus, 1);
    EXPECT_GT(b->position().x, kTo.x);
}

TEST(BrickContacts, ShieldsFacingTheThrowerBlockIt) {
    struct Case {
        int enemyType;
        double facing;
        bool shieldUp;
        const char* expected;  // "" when blocked
    } cases[] = {
        {4, 180, false, ""},                  // riot cop facing the thrower
        {4, 0, false, "gotShot brick 0"},     // riot cop seen from behind
        {56, 150, false, ""},                 // legionary turned toward the throw
        {55, 0, true, "gotShot brick 0"},     // riot truck with its shield facing away
        {55, 180, true, "shieldHit brick 0"}, // riot truck's raised shield
        {55, 180, false, "gotShot brick 0"},  // riot truck with its shield down
        {3, 180, false, "gotShot brick 0"},   // no shield
    };
    // The throw goes right, so a target facing 180 looks at the thrower and one facing 0 shows its
    // back. For the riot truck the raised shield and its angle count, and a blocked hit is
    // reported to the truck itself.
    for (const auto& c : cases) {
        WorldFixture w;
        Target* t = w.target("Enemy_1", {kFrom.x + 0.9 * 350, 300});
        t->enemyType = c.enemyType;
        t->facing = c.facing;
        t->shieldUp = c.shieldUp;
        // The shield points the way the body faces, so a single column of the table drives both
        // kinds of check.
        t->shieldAngle = c.facing;
        rk::NodeRef<Brick> b(w.throwObject(kFrom, kTo));
        w.frames(50);
        if (*c.expected) {
            EXPECT_THAT(t->calls, ElementsAre(c.expected)) << c.enemyType << " facing " << c.facing;
        } else {
            // A blocked throw leaves no call on the target, so the sound is what proves that
            // contact was made at all.
            EXPECT_TRUE(t->calls.empty()) << c.enemyType << " facing " << c.facing;
            EXPECT_TRUE(w.heard("shieldhit"));
        }
    }
}

TEST(BrickContacts, MolotovActsThroughItsBlastNotItsTouch) {
    WorldFixture w;
    Target* cop = w.target("Enemy_1", {kFrom.x + 0.9 * 350, 300});
    cop->enemyType = 3;
    Target* banner = w.target("Enemy_2", {kFrom.x + 0.9 * 350, 600});
    banner->enemyType = 100;
    PoliceProbe* atCop = w.police(cop->position());
    PoliceProbe* atBanner = w.police(banner->position());
    w.throwObject(kFrom, kTo, "molotov", 0, "Molotov");
    // The second throw runs 300 px lower on a parallel path, so neither reaches the other's
    // target.
    w.throwObject({100, 600}, {450, 600}, "molotov", 0, "Molotov");
    w.frames(50);
    EXPECT_TRUE(cop->calls.empty());
    // A banner takes the touch as a brick hit, while the cop above records no call from the touch.
    EXPECT_THAT(banner->calls, ElementsAre("gotShot brick 0"));
    // One big blast each, not mirrored for a throw to the right... (whichDir is the opposite of the flip).
    const auto blasts = w.probes("ExplosionBig");
    ASSERT_EQ(blasts.size(), 2u);
    EXPECT_EQ(blasts[0]->setup, "plain 0");
    // The blast starts where the bodies met, to the left of the cop's centre. The tolerance of 8
    // px covers one frame's travel of about 7.3 px.
    EXPECT_NEAR(blasts[0]->position().x, cop->position().x - 12 - 6, 8.0);
    EXPECT_EQ(atCop->alerted, 1);
    EXPECT_EQ(atBanner->alerted, 1);
    EXPECT_TRUE(w.heard("explode"));
}

TEST(BrickContacts, WindowsTakeTheThrowersCode) {
    WorldFixture w(1);
    Target* window = w.target("Window_7", {kFrom.x + 0.1 * 350, 300});
    rk::NodeRef<Brick> b(w.throwObject(kFrom, kTo, "brick", -1));
    // Five frames make about 36 px, enough to reach the window at 35 px. A brick hits near the
    // start of its flight as well as near the end, unlike the stun grenade.
    w.frames(5);
    EXPECT_THAT(window->calls, ElementsAre("window -1"));
    // Status 2 marks a brick that ended on what it struck; a landing or a wall gives 1.
    EXPECT_EQ(b->brickStatus, 2);
}

TEST(BrickContacts, TorchedVehicleCreditsTheThrowerOnce) {
    {
        // The host's own throw: the hit that torches credits the host's record; the hit before it adds nothing.
        WorldFixture w(1);
        Target* car = w.target("Car_1", {kFrom.x + 0.1 * 350, 300});
        // The first hit takes 30 down to 10 and earns nothing. The second brings it below zero,
        // and that one is credited.
        car->health = 30;
        car->damagePerHit = 20;
        // This flag chooses which counter is credited: the vostrel one here, the non-vostrel one
        // in the next case.
        car->vostrel = true;
        w.throwObject(kFrom, kTo, "brick", -1);
        w.frames(10);
        EXPECT_THAT(car->calls, ElementsAre("car brick send 0"));
        EXPECT_TRUE(w.net.credits.empty());
        w.throwObject(kFrom, kTo, "brick", -1);
        w.frames(10);
        EXPECT_THAT(w.net.credits, ElementsAre("1 statsVostrelCarsTorched"));
    }
    {
        // Two players on one machine: player 2's throw credits player 2.
        WorldFixture w(0, 2);
        ASSERT_NE(w.player2(), nullptr);
        Target* car = w.target("Car_1", {kFrom.x + 0.1 * 350, 300});
        // 5 health against 20 damage, so a single hit is enough to torch it.
        car->health = 5;
        car->damagePerHit = 20;
        w.throwObject(kFrom, kTo, "brick", -2);
        w.frames(10);
        EXPECT_EQ(w.player2()->statsNonVostrelCarsTorched, 1);
        EXPECT_EQ(w.player1()->statsNonVostrelCarsTorched, 0);
    }
    {
        // A client's brick replayed on the host breaks on the vehicle without touching it.
        WorldFixture w(1);
        Target* car = w.target("Car_1", {kFrom.x + 0.1 * 350, 300});
        w.throwObject(kFrom, kTo, "brick", -100123);
        w.frames(10);
        // The code of a remote client keeps the vehicle untouched: not even a harmless call
        // reaches it.
        EXPECT_TRUE(car->calls.empty());
    }
}

TEST(BrickOnline, ClientsBrickReplayedOnTheHostDamagesNothing) {
    WorldFixture w(1);
    Target* cop = w.target("Enemy_1", {kFrom.x + 0.9 * 350, 300});
    cop->enemyType = 3;
    Target* hostPlayer = w.target("Player2", {kFrom.x + 0.1 * 350, 300});
    rk::NodeRef<Brick> b(w.throwObject(kFrom, kTo, "brick", -100123));
    w.frames(50);
    EXPECT_TRUE(hostPlayer->calls.empty());
    // The brick passes the player's body by an exception, flies on, and ends at the cop near the
    // end of its path.
    EXPECT_TRUE(b->hasCollisionExceptionWith(hostPlayer));
    EXPECT_TRUE(cop->calls.empty());
    ASSERT_TRUE(b);
    // It breaks on the cop as any brick would, although the cop records no hit.
    EXPECT_EQ(b->brickStatus, 2);
    EXPECT_TRUE(w.net.requests.empty());
}

TEST(BrickOnline, ClientsOwnBrickFlashesTheReplicaAndReportsTheHit) {
    WorldFixture w(2);
    // A replica is named by its instance id in digits, and this name is what the client sends back
    // as "i".
    const std::string replicaName = std::to_string(attacker::kFirstInstanceId + 5);
    Target* replica = w.target(replicaName, {kFrom.x + 0.9 * 350, 300});
    replica->enemyType = 3;
    // The fractions in the start point show how the report is made: 100.7 is sent as 100, so it is
    // cut and not rounded.
    rk::NodeRef<Brick> b(w.throwObject({100.7, 300.2}, {450.7, 300.2}, "brick", -2));
    b->whatTeam = 1;
    w.frames(50);
    // The replica just shows the punch effect on the client. The hit itself travels in the
    // request.
    EXPECT_THAT(replica->calls, ElementsAre("doTween punch"));
    ASSERT_EQ(w.net.requests.size(), 1u);
    // Comparing the text also fixes the order of the keys. "u" is the client's number as a
    // positive value, whereas the replayed bricks above carry the same number negated as their
    // thrower's code.
    EXPECT_EQ(w.net.requests[0].dump(),
              R"({"ac":"g_s","i":")" + replicaName + R"(","x":100,"y":300,"bw":"brick","u":100123})");
}

TEST(BrickOnline, ClientsOwnBrickUpdatesABannerAtOnceAndReportsItsBody) {
    WorldFixture w(2);
    const std::string ownerName = std::to_string(attacker::kFirstInstanceId + 9);
    Target* owner = w.target(ownerName, {0, 900});
    owner->enemyType = 100;
    // The body's name is the owner's name with "bbb" added. The hit goes to the owner, and the
    // request must name the owner without the suffix.
    Target* body = w.target(ownerName + "bbb", {kFrom.x + 0.9 * 350, 300});
    body->owner = owner;
    body->team = 1;  // a banner body counts whatever its team
    rk::NodeRef<Brick> b(w.throwObject(kFrom, kTo, "brick", -2));
    b->whatTeam = 1;
    w.frames(50);
    // Unlike the replica in the test before, a banner takes the hit locally at once, under its own
    // weapon name.
    EXPECT_THAT(owner->calls, ElementsAre("gotShot brickreal 0"));
    ASSERT_EQ(w.net.requests.size(), 1u);
    EXPECT_EQ(w.net.requests[0]["i"], ownerName);
}

TEST(BrickOnline, ClientsOwnPlayerIsStruckByBottlesAndReportsThem) {
    WorldFixture w(2);
    Target* me = w.target("Player2", {kFrom.x + 0.9 * 350, 300});
    // Codes from kFirstInstanceId upward stand for characters, while the negative codes used
    // elsewhere stand for players.
    const AttackerCode enemy = attacker::kFirstInstanceId + 3;
    rk::NodeRef<Brick> brick(w.throwObject(kFrom, kTo, "brick", enemy));
    w.frames(50);
    EXPECT_TRUE(me->calls.empty());  // an enemy's brick passes the client's player

    w.throwObject(kFrom, kTo, "bottle", enemy, "Bottle");
    w.frames(50);
    EXPECT_THAT(me->calls, ElementsAre("gotHit bullet"));
    ASSERT_TRUE(me->lastOrigin.has_value());
    // The origin passed with the hit lies on the thrower's side, left of the player.
    EXPECT_LT(me->lastOrigin->x, me->position().x);
    ASSERT_EQ(w.net.requests.size(), 1u);
    EXPECT_EQ(w.net.requests[0]["i"], "Player_100123");
    EXPECT_EQ(w.net.requests[0]["bw"], "wclw");
    // The attacker goes out with its sign turned: a character's positive code becomes negative in
    // "u".
    EXPECT_EQ(w.net.requests[0]["u"], -enemy);
}

TEST(BrickPlayers, TheTouchedPlayersFacingShieldBlocks) {
    // Player 2's brick reaching player 1 (the touched body stands in for either local player).
    WorldFixture w;
    Target* other = w.target("Player2", {kFrom.x + 0.9 * 350, 300});
    // The weapon stays 6 for both throws and only the facing changes, so the shield's direction
    // alone explains the different results.
    other->weapon = 6;
    other->facing = 180;  // toward the thrower
    w.throwObject(kFrom, kTo, "brick", -2);
    w.frames(50);
    EXPECT_TRUE(other->calls.empty());
    EXPECT_TRUE(w.heard("shieldhit"));

    other->facing = 0;
    w.throwObject(kFrom, kTo, "brick", -2);
    w.frames(50);
    EXPECT_THAT(other->calls, ElementsAre("gotHit bullet"));
}

TEST(BrickImpact, FlowerBombThrowsOutTreesAndFlowers) {
    // Every draw at its middle: no offsets, no turn, reach 20 px for trees and 115 px for flowers.
    rk::ScriptedRandom middle({0.5});
    WorldFixture w(1);
    // The random source is replaced after the throw but before any frame, in time for the draws
    // made at the impact.
    w.throwObject({100, 100}, {300, 100}, "flowerbomb", -1)->setRandomSource(&middle);
    w.frames(40);
    const auto sparks = w.probes("spark");
    ASSERT_EQ(sparks.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(sparks[static_cast<std::size_t>(i)]->setup, std::to_string(i));
    const rk::Vec2 at = sparks[0]->position();
    // Trees and flowers are thrown away from the player. With the player at the origin, that
    // direction is the impact point scaled to length 1.
    const rk::Vec2 away = at.normalized();  // player 1 stands at the origin
    const auto trees = w.probes("tree");
    ASSERT_EQ(trees.size(), 14u);
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const SceneProbe* t = trees[i];
        // The first 2 of the 14 are trees and the other 12 are flowers. Half way through their
        // kinds gives 21 for trees, from 0 to 42, and 52 for flowers, from 43 to 60.
        const bool tree = i < 2;
        EXPECT_EQ(t->treeType, tree ? 21 : 52);
        // The starting place is cut to whole pixels, but the destination is measured from the
        // exact impact point.
        EXPECT_EQ(t->position(), (rk::Vec2{std::trunc(at.x), std::trunc(at.y)}));
        const rk::Vec2 expected = at + away * (tree ? 20.0 : 115.0);
        EXPECT_NEAR(t->destination.x, expected.x, 1e-9);
        EXPECT_NEAR(t->destination.y, expected.y, 1e-9);
        EXPECT_NEAR(t->modulate().a, 0.95, 1e-12);
    }
    EXPECT_EQ(w.level->objTrees.size(), 14u);
    // The host also keeps one network record per tree, so their number must match the level's own
    // list.
    ASSERT_EQ(w.net.trees.size(), 14u);
    EXPECT_EQ(w.net.trees[0]["s"], -1);
    EXPECT_TRUE(w.heard("flowerbomb"));
}

TEST(BrickImpact, FlowerBombDrawsSpanTheirRanges) {
    // The lowest draw and one just under 1 reach both ends of every range. A draw of 0.999999 over
    // the 43 tree kinds gives 42.99, which is cut to 42.
    for (double r : {0.0, 0.999999}) {
        rk::ScriptedRandom edge({r});
        WorldFixture w;
        w.throwObject({100, 100}, {300, 100}, "flowerbomb")->setRandomSource(&edge);
        w.frames(40);
        const auto trees = w.probes("tree");
        ASSERT_EQ(trees.size(), 14u);
        const rk::Vec2 at = w.probes("spark")[0]->position();
        // The low draw pushes offsets and turns to their negative end, the high one to the
        // positive end.
        const double sign = r == 0.0 ? -1 : 1;
        EXPECT_EQ(trees[0]->treeType, r == 0.0 ? 0 : 42);
        EXPECT_EQ(trees[13]->treeType, r == 0.0 ? 43 : 60);
        EXPECT_NEAR(trees[0]->position().x, std::trunc(at.x) + 40 * sign, 1e-3);
        // The turn is the angle between the line from the player to the impact and the line from
        // the impact to the destination: up to 20 degrees for trees and 30 for flowers.
        const double treeTurn = rk::angleDegrees(trees[0]->destination - at) - rk::angleDegrees(at);
        const double flowerTurn = rk::angleDegrees(trees[13]->destination - at) - rk::angleDegrees(at);
        EXPECT_NEAR(treeTurn, 20 * sign, 1e-3);
        EXPECT_NEAR(flowerTurn, 30 * sign, 1e-3);
        // The high draw stops a hair short of its limit, for flowers by 70 x 0.000001 px, which
        // the tolerance absorbs.
        EXPECT_NEAR(trees[0]->destination.distanceTo(at), r == 0.0 ? 10 : 30, 1e-3);
        EXPECT_NEAR(trees[13]->destination.distanceTo(at), r == 0.0 ? 80 : 150, 1e-3);
    }
}

}  // namespace
}  // namespace game::testing
