// Deaths: the order of the death timer's jobs, the stagger of the dead, zombifications, drone crashes, kill
// credit by attacker code, police escalation, the nurses of level 1 and loot.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/convert.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_fixture.h"
#include "support/quiet_story.h"

namespace game::testing {
namespace {

TEST(EnemyDeath, ACryingUnitBlinksThenLeavesTheLevelAndTheRegistry) {
    EnemyFixture f;
    Enemy* e = f.spawn("Enemy", {300, 0}, {}, 10007);
    // Copied while the unit lives. It is freed further down, so from then on it can be looked up
    // by id but not through the pointer.
    const std::uint64_t id = e->instanceId();
    EXPECT_TRUE(f.level->registry.objMapID().contains(10007));
    e->gotShot("brick", {}, 0);
    EXPECT_EQ(e->deathStatus, 1);
    EXPECT_EQ(e->sprite()->animation(), "crying");
    // 47 frames are 0.78 s, just before the first blink. Two more make 0.82 s, and the sprite is
    // hidden.
    f.frames(47);  // the blinking starts after 0.8 s
    EXPECT_TRUE(e->sprite()->visible());
    f.frames(2);
    EXPECT_FALSE(e->sprite()->visible());
    f.frames(40);  // 1.48 s
    ASSERT_TRUE(f.alive(id));
    // 91 frames in all, or 1.52 s: the unit leaves at 1.5 s and must vanish from the registry
    // under both its instance id and its map id.
    f.frames(2);
    EXPECT_FALSE(f.alive(id));
    EXPECT_FALSE(f.level->registry.contains(id));
    EXPECT_FALSE(f.level->registry.objMapID().contains(10007));
}

TEST(EnemyDeath, TheDeadStaggerAlongThePushThenTurn) {
    EnemyFixture f;
    Enemy* e = f.spawn("Enemy", {300, 0});
    e->gotShot("brick", {1, 0}, 0);
    rk::Vec2 last = e->position();
    for (int i = 1; i <= 19; ++i) {
        f.frames(1);
        // Movement is measured frame by frame, so a single step backwards or more than 22.5
        // degrees off the push fails, even if the whole path looks right.
        const rk::Vec2 step = e->position() - last;
        EXPECT_GT(step.x, 0) << "frame " << i;
        EXPECT_LE(std::abs(rk::angleDegrees(step)), 22.5) << "frame " << i;
        last = e->position();
    }
    f.frames(1);
    // On frame 20, a third of a second after the hit, the status moves from 1 to one of the values
    // 3 to 15.
    EXPECT_GE(e->deathStatus, 3);
    EXPECT_LE(e->deathStatus, 15);

    Enemy* patriot = f.spawn("EnemyPatriot", {0, 300});
    patriot->gotShot("brick", {0, 1}, 0);
    f.frames(9);
    const rk::Vec2 at = patriot->position();
    EXPECT_GT(at.y, 300);
    // The patriot's stagger is shorter than the rioter's: it has moved by frame 9 and then stands,
    // while the rioter was still moving on frame 19.
    f.frames(10);
    EXPECT_EQ(patriot->position(), at);
}

TEST(EnemyDeath, ABittenBystanderRisesAsARioter) {
    EnemyFixture f;
    Enemy* lib = f.spawn("NPC_Liberal", {300, 0});
    const std::uint64_t id = lib->instanceId();
    // The loop stops at the bite that kills, so no further hits land on the dead unit. The cap of
    // six keeps it finite.
    for (int i = 0; i < 6 && lib->deathStatus == 0; ++i) lib->gotShot("bite", {}, 1);
    ASSERT_EQ(lib->deathStatus, 1);
    f.frames(95);  // the death time ends at 1.5 s; a push restarting it does not start a second delay
    lib->pushBack({0, 1}, 0.5, 400);
    f.frames(165);  // 4.33 s
    EXPECT_NE(lib->deathStatus, 0);
    f.frames(15);  // 4.58 s
    // Checked before the pointer is read again: a unit freed at the end of its death time would
    // leave it dangling.
    ASSERT_TRUE(f.alive(id));
    EXPECT_EQ(lib->deathStatus, 0);
    EXPECT_EQ(lib->enemyType, 1);
    EXPECT_EQ(lib->enemyHealth, 100);
    EXPECT_EQ(lib->movementMode, 1);
    // The prefix changes with the type, but the number does not, because the same unit rises. The
    // registry entry must follow to type 1 as well.
    EXPECT_EQ(lib->name(), "Enemy_" + std::to_string(id));
    EXPECT_EQ(f.level->registry.find(id)->enemyType, 1);
}

TEST(EnemyDeath, ABystanderBittenByABystanderBecomesABlueZombie) {
    EnemyFixture f;
    Enemy* lib = f.spawn("NPC_Liberal", {300, 0});
    const std::string name = lib->name();
    for (int i = 0; i < 6 && lib->deathStatus == 0; ++i) lib->gotShot("bite", {}, -5);
    // The hit came in as "bite"; the attacker code -5 makes the unit record it as "liberalbite".
    // That record goes with the other outcome, a blue zombie in place of a rioter.
    EXPECT_EQ(lib->lastShotByWhat, "liberalbite");
    f.frames(60 * 5);
    EXPECT_EQ(lib->deathStatus, 0);
    EXPECT_EQ(lib->enemyType, -5);
    EXPECT_EQ(lib->isZombie, 1);
    // Unlike the bystander that rises as a rioter, this one keeps its old name.
    EXPECT_EQ(lib->name(), name);
    EXPECT_EQ(f.level->registry.find(lib->instanceId())->enemyType, -5);
}

TEST(EnemyDeath, ADroneCrashesWhereItsLightWasAndItsTimerNeverFreesIt) {
    EnemyFixture f;
    f.player1()->setPosition({600, 0});
    Enemy* drone = f.spawn("EnemyDrone", {300, 0});
    const std::uint64_t id = drone->instanceId();
    drone->gotShot("explode", {}, -99);
    ASSERT_EQ(drone->deathStatus, 1);
    f.frames(2);
    EXPECT_EQ(drone->sprite()->rotationDegrees(), -20);
    f.frames(120);  // 2.03 s: the 150 px below the body are not yet covered at 70 px/s
    ASSERT_TRUE(f.alive(id));
    EXPECT_LT(drone->position().x, 300);
    // 134 frames are 2.23 s, and at 70 px/s that is 156 px, past the 150 it had to fall. The drone
    // is gone and has left exactly one blast.
    f.frames(12);
    EXPECT_FALSE(f.alive(id));
    ASSERT_EQ(f.links.blasts.size(), 1u);
    EXPECT_EQ(f.links.blasts[0], (std::pair<std::string, bool>{"ExplosionBig", true}));

    Enemy* high = f.spawn("EnemyDrone", {300, 100});
    // With the light 400 px below, five seconds at 70 px/s cover 350 px. The drone is still
    // falling, long after the 1.5 s at which a crying unit is removed.
    high->supportSprite()->setPosition({0, 400});
    high->gotShot("explode", {}, -99);
    f.frames(60 * 5);
    EXPECT_TRUE(f.alive(high->instanceId()));
}

// Who a kill credits, by setting and attacker code.
struct CreditCase {
    const char* name;
    int role;  // 0 offline, 1 host
    int twoPlayer;
    std::int64_t byWho;
    int p1Dead, p1Pigs, p2Dead, p2Pigs;
    // The expected credits in order, each an attacker code with the name of the counter it raises.
    // Offline rows expect none.
    std::vector<std::pair<std::int64_t, std::string>> records;
};

// The counters and the records can disagree. In the client row player 1's total still goes up by
// one, its police count stays at 0, and both records carry the client's code 100123.
TEST(EnemyDeath, KillsAreCreditedByTheAttackerCode) {
    const CreditCase cases[] = {
        {"one player, any code", 0, 0, 7, 1, 1, 0, 0, {}},
        {"two players, unidentified", 0, 2, -99, 1, 0, 0, 0, {}},
        {"two players, player 1", 0, 2, -1, 1, 1, 0, 0, {}},
        {"two players, player 2", 0, 2, 2, 0, 0, 1, 1, {}},
        {"two players, a unit", 0, 2, 5, 0, 0, 0, 0, {}},
        {"host, own player", 1, 0, -99, 1, 0, 0, 0, {{1, "statsTotalDead"}, {1, "statsPigsOffed"}}},
        {"host, a client", 1, 0, 100123, 1, 0, 0, 0, {{100123, "statsTotalDead"}, {100123, "statsPigsOffed"}}},
    };
    for (const CreditCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyFixture f(3, 2, c.twoPlayer);
        f.net.role = c.role;
        Enemy* cop = f.spawn("EnemyCop", {300, 0});
        cop->gotShot("brick", {}, c.byWho);
        ASSERT_EQ(cop->deathStatus, 1);
        EXPECT_EQ(f.player1()->statsTotalDead, c.p1Dead);
        EXPECT_EQ(f.player1()->statsPigsOffed, c.p1Pigs);
        // Player 2 is read in the two-player rows alone.
        if (c.twoPlayer) {
            EXPECT_EQ(f.player2()->statsTotalDead, c.p2Dead);
            EXPECT_EQ(f.player2()->statsPigsOffed, c.p2Pigs);
        }
        EXPECT_EQ(f.links.credits, c.records);
    }
}

TEST(EnemyDeath, MasksAndComradeLossesCountApart) {
    EnemyFixture f;
    Enemy* rioter = f.spawn("Enemy", {300, 0});
    rioter->gotShot("mask", {}, 0);
    EXPECT_EQ(f.player1()->statsMasksDistributed, 1);
    EXPECT_EQ(f.player1()->statsTotalDead, 1);
    EXPECT_TRUE(rioter->supportSprite()->visible());
    EXPECT_EQ(rioter->supportSprite()->animation(), "mask");

    Enemy* comrade = f.spawn("NPC", {0, 300});
    comrade->gotShot("explode", {}, -99);
    EXPECT_EQ(f.player1()->statsComradesLost, 1);
    // The total is still the 1 from the rioter: a lost comrade has its own counter and does not
    // count as a kill.
    EXPECT_EQ(f.player1()->statsTotalDead, 1);
    EXPECT_EQ(f.links.feed.back(), "text:Lost a Comrade!");
}

TEST(EnemyDeath, PoliceKillsRaiseThePoliceStatus) {
    EnemyFixture f;
    f.player1()->policeStatus = 1;
    f.spawn("EnemyCop", {300, 0})->gotShot("brick", {}, 0);
    // One cop killed takes the status from 1 straight to 3, so both markers are set at once but a
    // single timer is started.
    EXPECT_EQ(f.player1()->policeStatus, 3);
    EXPECT_EQ(f.links.pigTimers, 1);
    EXPECT_EQ(f.links.markers, (std::vector<std::string>{"copkilled", "cop2killed"}));
    // At status 3 another police kill adds neither status nor timer. The rioter below is not
    // police and leaves the status alone as well.
    f.spawn("EnemyRiotCopGun", {-300, 0})->gotShot("explode", {}, 0);
    EXPECT_EQ(f.player1()->policeStatus, 3);
    EXPECT_EQ(f.links.pigTimers, 1);
    f.spawn("Enemy", {0, 300})->gotShot("brick", {}, 0);
    EXPECT_EQ(f.player1()->policeStatus, 3);
}

TEST(EnemyDeath, TheLastNurseOfLevelOneEndsTheGameUnlessTheLevelIsDone) {
    for (const bool completed : {false, true}) {
        EnemyFixture f(1, 2);
        // Entry 1 counts the nurses left. It goes from 2 to 1 with a warning in the chat box, then
        // to 0, where the game ends.
        f.player1()->storyCompleted[1].setValue(2);
        f.player1()->storyCompleted[2].setValue(1);
        f.level->levelCompleted = completed ? 1 : 0;
        f.spawn("Nurse", {300, 0})->gotShot("explode", {}, -99);
        EXPECT_EQ(f.player1()->storyCompleted[1].value, 1);
        EXPECT_EQ(game::testing::lastChatBox(*f.player1()), "There's only a couple\nnurses left!");
        EXPECT_EQ(f.level->alreadyOnScreen, 0);
        f.spawn("Nurse", {-300, 0})->gotShot("explode", {}, -99);
        EXPECT_EQ(f.player1()->storyCompleted[1].value, 0);
        // Both runs lose the same two nurses. With levelCompleted set, nothing is put on the
        // screen, so finishing the level outranks the loss.
        EXPECT_EQ(f.level->alreadyOnScreen, completed ? 0 : 1);
    }
}

TEST(EnemyDeath, LootDropsButNotFromBlasts) {
    EnemyFixture f;
    rk::ScriptedRandom sixTenths({0.6});
    f.level->setRandom(&sixTenths);
    // Rounded draws of 0.6 give 2 of 0..3 (the mace) and 6 of 0..10 (no cheetos).
    f.spawn("EnemyProudBoy", {300, 0}, [](Enemy& u) { u.weapon = 1; })->gotShot("bullet", {1, 0}, -99);
    f.spawn("EnemyProudBoy", {-300, 0}, [](Enemy& u) { u.weapon = 1; })->gotShot("explode", {1, 0}, -99);
    f.spawn("EnemyRiotCop", {0, 300})->gotShot("explode", {1, 0}, -99);
    // The full list must match. The brawler killed by a bullet drops its mace and the one killed
    // by a blast drops nothing, but the riot cop leaves its shield even after a blast.
    EXPECT_EQ(f.links.drops, (std::vector<std::string>{"mace", "copshield"}));
    // sixTenths was declared after the fixture and is destroyed before it. Without this line the
    // level would hold a pointer to a dead object while it is torn down.
    f.level->setRandom(&f.draws);
}

}  // namespace
}  // namespace game::testing
