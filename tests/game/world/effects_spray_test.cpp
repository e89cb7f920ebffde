// Pepper spray, water jets, spray paint and laser sparks in a real level scene: growth and fade, shields, police
// dogs, show-only puffs, droplets and forks, paint on graffiti spots, and the sparks' burns and pushes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "effects_fixture.h"
#include "engine/core/node_ref.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/render/particles_2d.h"
#include "game/world/effects.h"
#include "game/world/pepper_spray.h"
#include "game/world/spray_paint.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// Sprays of four kinds are launched at recording targets or real players, and the effect is read
// back after a few frames: the calls a target logged, the health a player lost, and the droplets
// left behind. Pepper and water share one class, told apart by theType. Two codes travel with each
// puff: byWho is the nominal sprayer, realByWho the one credited with hits on ordinary units.
// Because contact depends on distance covered, each test pairs its speed with enough frames to
// reach the target.
constexpr rk::Vec2 kAt{500, 500};

// All fields are set before the puff enters the level. The defaults describe pepper with byWho -99
// and realByWho 1, which lets a test tell from the logged number which of the two codes was used.
PepperspraySmoke* puff(EffectsFixture& w, rk::Vec2 velocity, bool water = false, AttackerCode byWho = -99,
                       AttackerCode realByWho = 1, rk::Vec2 at = kAt) {
    return w.add<PepperspraySmoke>("PepperspraySmoke", at, [&](PepperspraySmoke& p) {
        p.theDirection = velocity;
        p.byWho = byWho;
        p.realByWho = realByWho;
        if (water) p.theType = "watercannon";
    });
}

// Counts the splashes that are direct children of the portal or of its parent, so a droplet is
// found whichever of the two it was added to.
std::size_t droplets(EffectsFixture& w) {
    std::size_t n = 0;
    for (rk::Node* into : {static_cast<rk::Node*>(w.portal()), w.portal()->parent()}) {
        for (std::size_t i = 0; i < into->childCount(); ++i) n += dynamic_cast<Splash*>(into->child(i)) ? 1 : 0;
    }
    return n;
}

// A graffiti spot that records the paint it takes.
struct TagSpot : Target, TagHittable {
    using Target::Target;
    std::vector<AttackerCode> painted;
    // Overriding this one overload would hide the others inherited from Target, so the using
    // declaration beside it keeps them callable.
    void gotHit(AttackerCode byWho) override { painted.push_back(byWho); }
    using Target::gotHit;
};

TEST(PepperSpray, GrowsWhileFadingOverItsLife) {
    EffectsFixture w;
    rk::NodeRef<PepperspraySmoke> p(puff(w, {}));
    EXPECT_DOUBLE_EQ(p->maxTime, PepperspraySmoke::kPepperLife);
    EXPECT_EQ(p->name(), "Pepperspray" + std::to_string(p->instanceId()));
    // One large step takes the puff to exactly half its life, where opacity has dropped to 0.5 and
    // scale has grown to 0.5. A step just past the end and one more frame see it freed.
    w.tree.frame(PepperspraySmoke::kPepperLife / 2);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->modulate().a, 0.5, 1e-3);
    EXPECT_NEAR(p->scale().x, 0.5, 1e-3);
    w.tree.frame(PepperspraySmoke::kPepperLife / 2 + 0.001);
    w.frames(1);
    EXPECT_FALSE(p);
}

TEST(PepperSpray, UnitRulesByType) {
    struct Case {
        int type;
        double facing;  // the puff comes from the left
        const char* call;
        const char* sound;
    } cases[] = {
        {1, 0, "gotShot pepperspray 1", ""},           // realByWho for ordinary units
        {58, 0, "", "shieldhit"},                       // police dogs shrug it off
        {4, 180, "", ""},                               // a riot cop facing the spray blocks it
        {4, 0, "gotShot pepperspray -99", ""},          // its back turned: byWho
        {55, 0, "", ""},                                // the riot truck lets it pass
    };
    for (const auto& c : cases) {
        EffectsFixture w;
        w.level->player1()->setPosition(kAt);
        Target* unit = w.target("Enemy_1", kAt + rk::Vec2{60, 0});
        unit->enemyType = c.type;
        unit->facing = c.facing;
        // The puff starts 40 px short of the unit and covers about 67 px in 10 frames at 400 px/s.
        puff(w, {400, 0}, false, -99, 1, kAt + rk::Vec2{20, 0});
        w.frames(10);
        if (*c.call) {
            EXPECT_THAT(unit->calls, ElementsAre(c.call)) << c.type;
        } else {
            EXPECT_TRUE(unit->calls.empty()) << c.type;
        }
        if (*c.sound) {
            EXPECT_TRUE(w.heard(c.sound)) << c.type;
        }
        // Pepper leaves no droplets whatever it meets; those belong to water.
        EXPECT_EQ(droplets(w), 0u);
    }
}

TEST(PepperSpray, ShowOnlyPuffPassesThroughEverything) {
    EffectsFixture w;
    Target* unit = w.target("Enemy_1", kAt + rk::Vec2{40, 0});
    Target* wall = w.target("tilemap", kAt + rk::Vec2{80, 0});
    PepperspraySmoke* p = puff(w, {400, 0}, false, attacker::kShowOnly, 0);
    // 15 frames at 400 px/s make 100 px, so the puff ends beyond both the unit at 40 px and the
    // wall at 80 px.
    w.frames(15);
    EXPECT_TRUE(unit->calls.empty());
    EXPECT_TRUE(wall->calls.empty());
    EXPECT_GT(p->position().x, kAt.x + 90);
}

TEST(WaterJet, SoaksAUnitAndThrowsThreeDroplets) {
    EffectsFixture w;
    Target* unit = w.target("Enemy_1", kAt + rk::Vec2{60, 0});
    PepperspraySmoke* jet = puff(w, {580, 0}, true, 4, 0);
    // A zero extraTime rules out a fork, so the droplets and the single logged hit come from this
    // jet alone.
    jet->extraTime = 0;
    w.frames(6);
    // The logged 0 is realByWho, not the byWho of 4, and the push is the jet's full velocity.
    EXPECT_THAT(unit->calls, ElementsAre("gotShot watercannon 0"));
    EXPECT_NEAR(unit->lastPush.x, 580, 1e-9);
    EXPECT_EQ(droplets(w), 3u);
}

TEST(WaterJet, ForksOnceAndTheSideJetNeverForks) {
    EffectsFixture w;
    // Fork draw below 3 of 5, fork moment 0.1 + 0.6 x 0.1 s.
    rk::ScriptedRandom scripted({0.1, 0.1, 0.5, 0.5, 0.5, 0.5});
    w.tree.setRandomSource(&scripted);
    PepperspraySmoke* jet = puff(w, {580, 0}, true, -1, -1, {0, 2000});
    // The fork is decided as the jet enters the level, so the scripted draws are needed no longer
    // than that.
    w.tree.setRandomSource(nullptr);
    EXPECT_NEAR(jet->extraTime, 0.16, 1e-9);
    w.seconds(0.2);
    auto jets = w.all<PepperspraySmoke>();
    ASSERT_EQ(jets.size(), 2u);
    // The order of the two jets in the list is not relied on: whichever is not the original is the
    // side jet.
    PepperspraySmoke* side = jets[0] == jet ? jets[1] : jets[0];
    // The side jet carries an extraTime of 0, which is what stops it from forking in turn; the
    // count is still at most two 0.3 s later.
    EXPECT_DOUBLE_EQ(side->extraTime, 0);
    EXPECT_NEAR(side->maxTime, 0.16, 0.02);
    EXPECT_EQ(side->byWho, -1);
    w.seconds(0.3);
    EXPECT_LE(w.all<PepperspraySmoke>().size(), 2u);
}

TEST(PepperSpray, RealPlayerBlocksWithAShieldOrTakesTheSpray) {
    for (const bool shielded : {true, false}) {
        EffectsFixture w(0, 0, true);
        Player* p = w.player();
        p->setPosition(kAt);
        p->weaponEquipped = shielded ? 5 : 1;
        p->gunRotation = 180;  // facing the puff on its left
        Target* cop = w.target("Enemy_9", kAt + rk::Vec2{-200, 0});
        // Sprayed as the game sprays: 8 px lower than the sprayer's centre, at the target's feet.
        w.add<PepperspraySmoke>("PepperspraySmoke", kAt + rk::Vec2{-40, 8}, [&](PepperspraySmoke& s) {
            s.theDirection = {400, 0};
            s.byWho = 5;
            // The sprayer's instance id is handed over so that the puff ignores the unit that
            // released it.
            s.exceptInstanceID = cop->instanceId();
        });
        for (int i = 0; i < 10; ++i) {
            // The aim is renewed before each frame, so the shield still points left when the puff
            // arrives. Unblocked pepper costs 10 health, from 100 to 90.
            p->gunRotation = 180;
            w.frames(1);
        }
        EXPECT_EQ(p->health, shielded ? 100 : 90) << shielded;
    }
}

TEST(WaterJet, PushesARealPlayerAndThePlayersOwnTruckWaterOnlySplashesATruck) {
    EffectsFixture w(0, 0, true);
    Player* p = w.player();
    p->setPosition(kAt);
    Target* truck = w.target("Enemy_55", kAt + rk::Vec2{0, -200});
    truck->enemyType = 55;
    puff(w, {580, 0}, true, 55, 0, kAt + rk::Vec2{-60, 8});
    puff(w, {0, -580}, true, -1, -1, kAt + rk::Vec2{0, -120});
    w.frames(8);
    // Water starts the player's push timer but takes no health.
    EXPECT_FALSE(p->PushTimer->isStopped());
    EXPECT_DOUBLE_EQ(p->health, 100);
    EXPECT_TRUE(truck->calls.empty());
    // Each of the two jets throws three droplets, also the one that met the truck and left no call
    // on it.
    EXPECT_EQ(droplets(w), 6u);
}

TEST(SprayPaint, TenPuffsOnASpotAreTenHitsWithTheSprayer) {
    EffectsFixture w;
    auto* tag = w.portal()->addChild(std::make_unique<TagSpot>("Tag_1"));
    tag->setPosition(kAt + rk::Vec2{60, 0});
    Target* car = w.target("Car_1", kAt + rk::Vec2{0, 60});
    // Ten puffs fly together and each counts as its own hit. They need 60 px and cover about 83 px
    // in 10 frames at 500 px/s.
    for (int i = 0; i < 10; ++i) {
        w.add<Spraypaint>("Spraypaint", kAt, [](Spraypaint& s) {
            s.theDirection = {500, 0};
            s.byWho = 2;
        });
    }
    w.add<Spraypaint>("Spraypaint", kAt, [](Spraypaint& s) {
        s.theDirection = {500, 0};
        s.byWho = attacker::kShowOnly;  // drawn for a remote sprayer: paints nothing here
    });
    rk::NodeRef<Spraypaint> onCar(w.add<Spraypaint>("Spraypaint", kAt, [](Spraypaint& s) {
        s.theDirection = {0, 500};
        s.byWho = 2;
    }));
    w.frames(10);
    // Exactly ten entries of sprayer 2: the show-only puff, which flew the same path, adds none.
    EXPECT_EQ(tag->painted, std::vector<AttackerCode>(10, 2));
    EXPECT_TRUE(car->calls.empty());
    w.seconds(0.2);
    EXPECT_FALSE(onCar);
}

// The boss of type 9 and the drone queen (17) are spared; the dark boss (61) burns like any unit.
TEST(LaserSparks, SpareTheTypeNineBossAndTheDroneQueen) {
    for (const int type : {9, 17, 61, 4}) {
        SCOPED_TRACE(type);
        EffectsFixture w(0, 0, true);
        // Player one is parked far from the sparks so that only the unit is within reach.
        w.player(1)->setPosition({100, 100});
        Target* unit = w.target("Enemy_" + std::to_string(type), kAt + rk::Vec2{-20, 0});
        unit->enemyType = type;
        rk::NodeRef<LaserSparks> sparks(w.add<LaserSparks>("Particles", kAt));
        w.frames(2);
        // Types 9 and 17 must log nothing, while 61 and 4 must log something.
        EXPECT_EQ(unit->calls.empty(), type == 9 || type == 17);
    }
}

TEST(LaserSparks, BurnUnitsButTheirBossAndHitPlayersForEighty) {
    EffectsFixture w(0, 2, true);
    Player* p1 = w.player(1);
    Player* p2 = w.player(2);
    ASSERT_TRUE(p2);
    p1->setPosition({100, 100});
    p2->setPosition(kAt + rk::Vec2{20, 0});
    // The second player holds a shield turned left, straight at the sparks, and still drops from
    // 100 to 20.
    p2->weaponEquipped = 5;
    p2->gunRotation = 180;
    Target* boss = w.target("Enemy_9", kAt + rk::Vec2{-20, 0});
    boss->enemyType = 9;
    Target* unit = w.target("NPC_2", kAt + rk::Vec2{0, 20});
    rk::NodeRef<LaserSparks> sparks(w.add<LaserSparks>("Particles", kAt));
    w.frames(2);
    EXPECT_TRUE(boss->calls.empty());
    EXPECT_THAT(unit->calls, ElementsAre("gotShot laser 0"));
    // The push handed to a unit is the offset from the unit to the sparks: 500 - 520 = -20 for one
    // standing 20 px below.
    EXPECT_NEAR(unit->lastPush.y, -20, 0.1);
    EXPECT_DOUBLE_EQ(p2->health, 20);  // the shield does not help
    EXPECT_GT(p2->setDirection.x, 0);   // pushed away from the sparks
    EXPECT_DOUBLE_EQ(p1->health, 100);
    w.seconds(2);
    EXPECT_FALSE(sparks);
}

TEST(PlayerSpray, ArsenalMakesPuffsAtTheEndOfTheFrame) {
    EffectsFixture w(0, 0, true);
    Player* p = w.player();
    SprayPuff mace;
    mace.position = p->position() + rk::Vec2{20, 8};
    mace.theDirection = {500, 0};
    mace.byWho = -99;
    mace.realByWho = 1;
    p->arsenal().spray(*p, mace);
    // The paint puff copies the mace's position and velocity; its kind alone decides which class
    // is made.
    SprayPuff paint = mace;
    paint.kind = SprayPuff::Kind::Paint;
    paint.byWho = 1;
    p->arsenal().spray(*p, paint);
    // Spraying only queues the puffs, so the level is unchanged until the frame ends.
    EXPECT_TRUE(w.all<PepperspraySmoke>().empty());
    w.frames(1);
    ASSERT_EQ(w.all<PepperspraySmoke>().size(), 1u);
    // The arsenal fills in the exception itself, so a player's own spray does not strike the
    // player.
    EXPECT_EQ(w.all<PepperspraySmoke>()[0]->exceptInstanceID, p->instanceId());
    EXPECT_EQ(w.all<Spraypaint>().size(), 1u);
}

}  // namespace
}  // namespace game::testing
