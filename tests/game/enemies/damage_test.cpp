// The damage model: what each hit kind costs each kind of unit at each difficulty, which hits a kind ignores,
// stuns, pushes, police alerts and the set-up values the costs act on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_codes.h"
#include "game/enemies/enemy_fixture.h"

namespace game::testing {
namespace {

struct HitCase {
    const char* scene;
    int difficulty;
    const char* byWhat;
    // Attacker code, handed to gotShot as it is. It can change the cost: on easy a comrade with
    // 350 health keeps 250 after a bullet from -1, but dies from one with -99.
    std::int64_t byWho;
    int hits;
    double healthAfter;  // ignored when the unit dies
    bool dies;
};

// Kind x hit kind x difficulty; each row lands `hits` hits and reads the health or the death.
const HitCase kHits[] = {
    // Rioters have 50 health at every difficulty: any full hit kills them.
    {"Enemy", 1, "brick", 0, 1, 0, true},
    {"Enemy", 3, "punch", 1, 1, 0, true},
    {"Enemy", 2, "car", 0, 2, 10, false},
    {"Enemy", 2, "stun", 0, 1, 30, false},
    // Brawlers: 100.
    {"EnemyProudBoy", 2, "punch", 1, 1, 50, false},
    {"EnemyProudBoy", 2, "lasertag", 0, 2, 0, true},
    {"EnemyProudBoy", 3, "pepperspray", 5, 2, 20, false},
    {"EnemyProudBoy", 2, "bullet", 7, 1, 0, true},
    {"EnemyProudBoy", 2, "gas", 999, 1, 100, false},
    {"EnemyProudBoy", 2, "molotov", 0, 3, 100, false},
    {"EnemyProudBoy", 2, "nonsense", 0, 1, 100, false},
    {"EnemyProudBoy", 2, "watercannon", 0, 1, 100, false},
    // Masks: no damage to police (an alert instead), 50 to others, nothing to comrades.
    {"EnemyCop", 2, "mask", 0, 3, 100, false},
    {"EnemyRiotCop", 2, "mask", 0, 1, 100, false},
    {"EnemyFlagwaver", 2, "mask", 0, 1, 0, true},
    {"NPC", 2, "mask", 0, 2, 150, false},
    // Comrades: 350 easy, 150 medium, 200 hard; an unidentified bullet takes 400.
    {"NPC", 1, "bullet", -99, 1, 0, true},
    {"NPC", 1, "bullet", -1, 1, 250, false},
    {"NPC", 2, "punch", 4, 2, 50, false},
    {"NPC", 3, "brick", 0, 1, 100, false},
    {"Nurse", 2, "punch", 1, 1, 50, false},
    {"Nurse", 1, "punch", 1, 1, 300, false},
    // Militia: 150, but 300 on hard.
    {"EnemyMilitia", 1, "brick", 0, 1, 50, false},
    {"EnemyMilitia", 3, "brick", 0, 2, 100, false},
    // Blasts take 601, but only 100 from the tough bosses.
    {"EnemyCopBoss", 3, "explode", -99, 1, 0, true},
    {"EnemyDroneQueen", 1, "explode", -99, 1, 1900, false},
    {"EnemyDroneQueen", 3, "soup", 0, 1, 3980, false},
    {"EnemyMurdek", 2, "pepperspray", 1, 1, 980, false},
    {"EnemyMurdek", 3, "laser", 0, 1, 1400, false},
    // Boats count bricks, flower bombs, blasts and soup only (600 health).
    {"EnemyBoat", 2, "bullet", 1, 1, 600, false},
    {"EnemyBoat", 2, "punch", 1, 1, 600, false},
    {"EnemyBoat", 2, "brick", 1, 1, 500, false},
    // Machines count bricks, molotovs, flower bombs and blasts.
    {"EnemyTank", 2, "bullet", 1, 3, 100, false},
    {"EnemyTank", 2, "brick", 1, 1, 0, true},
    {"EnemyRipper", 1, "punch", 1, 1, 800, false},
    {"EnemyRipper", 1, "brick", 1, 2, 600, false},
    // The Dark boss and the ripper keep their difficulty health.
    {"EnemyDarkcorvath", 2, "explode", 1, 1, 11399, false},
    {"EnemyRipper", 3, "explode", 1, 4, 596, false},
};

// Every row gets a new fixture and unit, so neither health nor difficulty carries over. No frame
// runs between the hits, which leaves the costs of gotShot alone to be read. For example, two
// pepper sprays on a hard brawler take 100 down to 20, so 40 each.
TEST(EnemyDamage, EachHitKindCostsWhatTheTableSays) {
    for (const HitCase& c : kHits) {
        SCOPED_TRACE(std::string(c.scene) + " d" + std::to_string(c.difficulty) + " " + c.byWhat);
        EnemyFixture f(1, c.difficulty);
        Enemy* e = f.spawn(c.scene, {300, 0});
        for (int i = 0; i < c.hits; ++i) e->gotShot(c.byWhat, {1, 0}, c.byWho);
        if (c.dies) {
            // Read without stepping a frame: the unit has to enter death status 1 inside the fatal
            // hit itself.
            EXPECT_EQ(e->deathStatus, 1);
            // A hit may cost more than the health that is left, so zero and anything below it both
            // pass.
            EXPECT_LE(e->enemyHealth, 0);
        } else {
            EXPECT_EQ(e->deathStatus, 0);
            EXPECT_NEAR(e->enemyHealth, c.healthAfter, 1e-9);
        }
    }
}

TEST(EnemyDamage, BlastsKillWhatHas601HealthOrLess) {
    struct Row {
        const char* scene;
        // -1 marks the rows that are not banners. It is still written to the unit, but
        // bannerHolders is then left as it was.
        int bannerType;
        bool dies;
    };
    const Row rows[] = {{"EnemyBanner", 2, true},   {"EnemyBanner", 103, true}, {"EnemyBoat", -1, true},
                        {"EnemyBanner", 100, false}, {"EnemyBanner", 102, false}, {"EnemyCopBoss", -1, true},
                        {"EnemyMurdek", -1, false},  {"EnemyVostrel", -1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.scene) + " " + std::to_string(r.bannerType));
        EnemyFixture f(3, 3);
        Enemy* e = f.spawn(r.scene, {300, 0}, [&](Enemy& u) {
            u.bannerType = r.bannerType;
            if (r.bannerType != -1) u.bannerHolders = "1";
        });
        e->gotShot("explode", {1, 0}, -99);
        // Either sign counts as a death here: a changed status or health that has run out.
        EXPECT_EQ(e->deathStatus != 0 || e->enemyHealth <= 0, r.dies);
    }
}

// A blast costs 601 and this boss has 500 health, so the first one would be fatal. Instead the
// unit stays alive with 300 health and story entry 15 goes to 1. The second blast meets those 300,
// kills it for real and moves the entry to 2.
TEST(EnemyDamage, TheBramwickVariantDiesOnTheSecondFatalHit) {
    EnemyFixture f(5, 2);
    // Role 1 is the host. It matters for the events read below, which must not hold a death after
    // the first blast.
    f.net.role = 1;
    Enemy* boss = f.spawn("EnemyPelko", {300, 0}, [](Enemy& u) { u.clientSkin = 4; });
    EXPECT_EQ(boss->enemyHealth, 500);
    boss->gotShot("explode", {1, 0}, -99);
    EXPECT_EQ(boss->deathStatus, 0);
    EXPECT_EQ(boss->enemyHealth, 300);
    EXPECT_EQ(f.player1()->storyCompleted[15].value, 1);
    // An event without an "a" entry yields the empty default and passes, so the loop objects to
    // nothing but a "die" message.
    for (const auto& e : f.net.events) EXPECT_NE(e.value("a", ""), "die");
    boss->gotShot("explode", {1, 0}, -99);
    EXPECT_EQ(boss->deathStatus, 1);
    EXPECT_EQ(f.player1()->storyCompleted[15].value, 2);
}

TEST(EnemyDamage, StatuesTiltAsTheyLoseHealth) {
    EnemyFixture f(3, 2);
    Enemy* statue = f.spawn("EnemyBanner", {300, 0}, [](Enemy& u) {
        u.bannerType = 103;
        u.bannerHolders = "x";
    });
    // The banner type 103 chosen before set-up is turned into unit type 100, which the statue
    // rules below depend on.
    EXPECT_EQ(statue->enemyType, 100);
    EXPECT_EQ(statue->enemyHealth, 600);
    statue->gotShot("bullet", {}, 1);  // not counted by statues
    EXPECT_EQ(statue->enemyHealth, 600);
    for (int i = 0; i < 3; ++i) statue->gotShot("brick", {}, 1);
    // The tilt is 44 minus health / 13.64, in degrees. Three bricks at 100 each leave 300 of 600
    // health, which gives about 22 degrees. At full health the formula gives nearly 0, so the
    // statue starts upright, and it nears 44 as the health runs out.
    EXPECT_NEAR(statue->sprite()->rotationDegrees(), 44 - 300 / 13.64, 1e-9);
}

TEST(EnemyDamage, MasksOnPoliceAndBricksOnCopsRaiseTheAlert) {
    EnemyFixture f;
    Enemy* cop = f.spawn("EnemyCop", {300, 0});
    // The mask has to come first: it does no damage to police, while the brick kills the cop, and
    // hits on the dead change nothing.
    cop->gotShot("mask", {}, 0);
    cop->gotShot("brick", {}, 0);
    Enemy* rioter = f.spawn("Enemy", {-300, 0});
    rioter->gotShot("brick", {}, 0);
    // One alert for the mask and one for the brick on the cop. The brick on the rioter adds none.
    EXPECT_EQ(f.links.alerts.size(), 2u);
    EXPECT_EQ(cop->deathStatus, 1);
}

TEST(EnemyDamage, GasMasksSpareComrades) {
    EnemyFixture f;
    Enemy* comrade = f.spawn("NPC", {100, 0});
    // The gas hit costs the comrade its smokeValue, so 150 becomes 149.5.
    comrade->smokeValue = 0.5;
    comrade->gotShot("gas", {}, 999);
    EXPECT_NEAR(comrade->enemyHealth, 149.5, 1e-9);
    // The gas mask belongs to the player, yet it shields the comrade: neither the gas nor the
    // pepper spray that follows takes any health.
    f.player1()->haveGasmask = 1;
    comrade->gotShot("gas", {}, 999);
    comrade->gotShot("pepperspray", {}, 5);
    EXPECT_NEAR(comrade->enemyHealth, 149.5, 1e-9);
}

TEST(EnemyDamage, StunsAndPushesHoldAndEnd) {
    EnemyFixture f;
    Enemy* e = f.spawn("EnemyProudBoy", {600, 0});
    e->gotShot("stun", {1, 0}, 0);
    EXPECT_EQ(e->isStunned, 1);
    EXPECT_FALSE(e->sprite()->visible());
    const rk::Vec2 at = e->position();
    f.frames(60);
    EXPECT_EQ(e->isStunned, 1);
    EXPECT_EQ(e->position(), at);  // stunned units do not move, even pushed
    // 60 + 61 frames are just over two seconds. The stun still held at one second and must be over
    // now, with the hidden sprite shown again.
    f.frames(61);
    EXPECT_EQ(e->isStunned, 0);
    EXPECT_TRUE(e->sprite()->visible());

    // A water jet shoves at 399 px/s; on a unit that is not stunned the hit's stagger ends it after 0.1 s.
    e->gotShot("watercannon", {0, 1}, 0);
    EXPECT_EQ(e->pushRate, 399);
    EXPECT_NE(e->setDirection, rk::Vec2{});
    f.frames(3);
    // Three frames at 399 px/s cover about 20 px, so 10 leaves a margin.
    EXPECT_GT(e->position().y, 10);
    // Eight frames in all are 0.13 s, past the 0.1 s after which the push ends and setDirection
    // falls back to zero.
    f.frames(5);
    EXPECT_EQ(e->setDirection, rk::Vec2{});
}

TEST(EnemyDamage, AFlowerBombStunsUntilAPushEndsItAndGivesTheBodyBack) {
    EnemyFixture f;
    Enemy* e = f.spawn("EnemyCop", {600, 0});
    e->gotShot("flowerbomb", {}, 0);
    f.frames(1);
    EXPECT_EQ(e->isStunned, 1);
    EXPECT_FALSE(e->collisionEnabled());
    // Ten seconds, far beyond the two of an ordinary stun: no timer of that length ends this one.
    f.frames(600);
    EXPECT_EQ(e->isStunned, 1);
    e->pushBack({1, 0}, 1.2, 399);
    // The push lasts 1.2 s, or 72 frames. Its end, three frames before this wait is over, must
    // lift the stun and switch the body's collision back on together.
    f.frames(75);
    EXPECT_EQ(e->isStunned, 0);
    EXPECT_TRUE(e->collisionEnabled());
}

TEST(EnemyDamage, LateHitsOnTheDeadAndTheTakenOverChangeNothing) {
    EnemyFixture f;
    Enemy* dead = f.spawn("Enemy", {300, 0});
    dead->gotShot("brick", {}, 0);
    // Taken after the fatal hit, so the blast is measured against the health of a unit that is
    // already dead.
    const double health = dead->enemyHealth;
    dead->gotShot("explode", {}, 0);
    EXPECT_EQ(dead->enemyHealth, health);
    Enemy* comrade = f.spawn("NPC", {0, 300});
    // A unit that has become a player no longer takes hits through gotShot: the blast would cost
    // 601, but the 150 health stays whole.
    comrade->becomePlayer();
    comrade->gotShot("explode", {}, 0);
    EXPECT_EQ(comrade->enemyHealth, 150);
}

TEST(EnemySetup, SpeedAndHealthComeFromTheTableWithAJitter) {
    for (int d = 1; d <= 3; ++d) {
        EnemyFixture f(1, d);
        static constexpr double kSpeed[] = {60, 80, 110};
        for (int i = 0; i < 20; ++i) {
            Enemy* e = f.spawn("Enemy", {300.0 + i, 0});
            EXPECT_EQ(e->enemyHealth, 50);
            EXPECT_EQ(e->enemyMaxHealth, 50);
            // Difficulty runs from 1 to 3 and the table from 0, hence d - 1. The jitter reaches 14
            // either way, so medium units move at 66 to 94. Twenty spawns for each difficulty give
            // it a chance to leave that range.
            EXPECT_GE(e->enemySpeed, kSpeed[d - 1] - 14);
            EXPECT_LE(e->enemySpeed, kSpeed[d - 1] + 14);
            // The jittered speed must be a whole number.
            EXPECT_EQ(e->enemySpeed, std::trunc(e->enemySpeed));
        }
    }
    EnemyFixture hard(1, 3);
    Enemy* zombie = hard.spawn("Enemy", {300, 0}, [](Enemy& u) { u.isZombie = 1; });
    // A zombie's speed is multiplied by 2.3. Dividing it out again gives back the hard range of
    // 110 plus or minus 14, so 96 to 124.
    const double base = zombie->enemySpeed / 2.3;
    EXPECT_GE(base, 96);
    EXPECT_LE(base, 124);

    // Both fixtures use medium difficulty and differ in the level alone, which shows that this
    // boss's health depends on the level too.
    EnemyFixture l18(18, 2);
    EXPECT_EQ(l18.spawn("EnemyVostrel", {300, 0})->enemyHealth, 8000);
    EnemyFixture l3(3, 2);
    EXPECT_EQ(l3.spawn("EnemyVostrel", {300, 0})->enemyHealth, 5000);
}

TEST(EnemySetup, ABystanderZombieTurnsBlueAndJoinsThePolice) {
    EnemyFixture f;
    Enemy* z = f.spawn("NPC_Liberal", {300, 0}, [](Enemy& u) { u.isZombie = 1; });
    // The scene is the bystander's, but set-up changes the type to -5 and enters the unit among
    // the police by its instance id.
    EXPECT_EQ(z->enemyType, -5);
    EXPECT_TRUE(f.level->objPoliceID.contains(z->instanceId()));
    // The blue channel is 2, twice the full value of the others, which gives the tint.
    EXPECT_EQ(z->startZombieColor, (rk::Color{1, 1, 2}));
}

TEST(EnemySetup, NamesRoutesGuardsAndAppearing) {
    EnemyFixture f;
    // The route has to be in the level before the unit is spawned: the indexes are checked without
    // a frame in between, so they are found during set-up.
    f.level->paths.append("PATROL", "PATH_ABSOLUTE", {1, 2, {100, 0}, 0, ""});
    f.level->paths.append("PATROL", "PATH_ABSOLUTE", {2, 1, {400, 0}, 0, ""});
    Enemy* walker = f.spawn("EnemyCop", {100, 0}, [](Enemy& u) {
        u.movementMode = 4;
        u.pathIndexOld = "PATROL";
    });
    // Standing exactly on a point, it heads for the next one.
    EXPECT_EQ(walker->pathIndex, 0);
    // The walker stands at (100, 0), which is point 0. Heading for that point would give it no way
    // to go, so the next one is point 1 at (400, 0).
    EXPECT_EQ(walker->pathNext, 1);
    EXPECT_EQ(walker->name(), "Enemy_" + std::to_string(walker->instanceId()));
    Enemy* lost = f.spawn("EnemyCop", {0, 100}, [](Enemy& u) {
        u.movementMode = 4;
        u.pathIndexOld = "NOWHERE";
    });
    // A route name the level does not know leaves the index at -1, and the unit then stands still
    // instead of walking.
    EXPECT_EQ(lost->pathIndex, -1);
    const rk::Vec2 at = lost->position();
    f.frames(30);
    EXPECT_EQ(lost->position(), at);

    Enemy* guard = f.spawn("EnemyRiotCop", {0, 300}, [](Enemy& u) { u.protectID = 7; });
    // The protectID alone puts this unit into mode 11, while the bike below keeps the mode 42 it
    // was given.
    EXPECT_EQ(guard->movementMode, 11);
    Enemy* bike = f.spawn("EnemyBikecop", {0, -300}, [](Enemy& u) {
        u.protectID = 7;
        u.movementMode = 42;
    });
    EXPECT_EQ(bike->movementMode, 42);

    Enemy* comrade = f.spawn("NPC", {50, 50}, [](Enemy& u) { u.isAppearing = 1; });
    EXPECT_EQ(comrade->name().substr(0, 4), "NPC_");
    EXPECT_FALSE(comrade->collisionEnabled());
    // 230 frames are 3.8 s and 245 are 4.1 s, so an appearing unit has no collision for about four
    // seconds. Its flag is cleared by the same point.
    f.frames(230);
    EXPECT_FALSE(comrade->collisionEnabled());
    f.frames(15);
    EXPECT_TRUE(comrade->collisionEnabled());
    EXPECT_EQ(comrade->isAppearing, 0);
}

// sectorFrame splits the circle into 16 sectors of 22.5 degrees, with frame 1 centred on -90. For
// 0 degrees that is 90 / 22.5 = 4 sectors on, so frame 5. An angle on an edge goes to the lower
// sector: -101.25 lies between 16 and 1 and gives 16.
TEST(EnemyCodes, SectorAndEightWayFrames) {
    EXPECT_EQ(enemy::sectorFrame(-90), 1);
    EXPECT_EQ(enemy::sectorFrame(-101.25), 16);
    EXPECT_EQ(enemy::sectorFrame(180), 13);
    EXPECT_EQ(enemy::sectorFrame(-168.75), 13);
    EXPECT_EQ(enemy::sectorFrame(0), 5);
    EXPECT_EQ(enemy::sectorFrame(90), 9);
    // The eight ways are not mirrored about the axis: 23 is still "right" while -23 is already
    // "upright". Even sectors of 45 degrees would change at 22.5 on both sides.
    EXPECT_EQ(enemy::eightWayName(23), "right");
    EXPECT_EQ(enemy::eightWayName(-23), "upright");
    EXPECT_EQ(enemy::eightWayName(156), "left");
    EXPECT_EQ(enemy::eightWayName(-156), "upleft");
    EXPECT_EQ(enemy::eightWayName(-112), "up");
}

}  // namespace
}  // namespace game::testing
