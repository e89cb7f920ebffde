// Boss fights of the later levels on their shipped files: the boss the level file places, the real player with
// real throws and shots on the fixed step until the fight's end.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <cmath>
#include <vector>

#include "engine/core/node_ref.h"
#include "game/loader/loaded_objects.h"
#include "game/story/door_walk.h"
#include "game/world/blast.h"
#include "boss_fight_moves.h"
#include "real_level.h"

namespace game::testing {
namespace {

// The living hostile unit nearest the line from `from` to `to` (within `width` px of it), if any.
Enemy* inTheWay(const MainGame& level, rk::Vec2 from, rk::Vec2 to, const Enemy* except, double width) {
    Enemy* best = nullptr;
    double bestAlong = 1e18;
    const rk::Vec2 d = to - from;
    const double len = d.length();
    if (len <= 0) return nullptr;
    for (const RegistryEntry& e : level.registry.entries()) {
        Enemy* u = asEnemy(rk::instanceFromId(e.id));
        if (!u || u == except || u->enemyType <= 0 || u->deathStatus != 0 || u->isQueuedForDeletion()) continue;
        const rk::Vec2 w = u->position() - from;
        const double along = w.dot(d) / len;
        if (along <= 0 || along >= len) continue;
        const double off = std::abs(w.x * d.y - w.y * d.x) / len;
        if (off < width && along < bestAlong) bestAlong = along, best = u;
    }
    return best;
}

// Walks the real player into level 6's boss office and presses Zelvik's dialogue through, as a player does, until
// the dialogue's end has brought the bosses of level6vostrel.xml.
void enterBossOffice(RealLevel& r, Player& p) {
    p.setPosition({1168, 6232});
    for (int k = 0; k < 20 && living(*r.level, 50).empty(); ++k) {
        r.f.run(1);
        r.f.input.injectKey(SDLK_SPACE, true);
        r.f.run(2.0 / 60);
        r.f.input.injectKey(SDLK_SPACE, false);
        r.f.run(2.0 / 60);
    }
    ASSERT_FALSE(living(*r.level, 50).empty()) << "the dialogue's end brings the boss";
}

// Level 6: the drone queen of the boss office (level6vostrel.xml) fires its green laser cycles at the real player,
// whose sparks burn it, and launches a drone each time a cycle ends; bricks bring it down, it crashes in a big
// blast and its death is booked in story slot 13.
TEST(BossFights, TheDroneQueenOnLevelSixLasersThePlayerLaunchesDronesAndCrashes) {
    RealLevel r(6, 29);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    ASSERT_NE(p, nullptr);
    enterBossOffice(r, *p);
    if (HasFatalFailure()) return;
    const std::vector<Enemy*> queens = living(*r.level, 17);
    ASSERT_EQ(queens.size(), 1u) << "level6vostrel.xml places the drone queen";
    const rk::NodeRef<Enemy> queen(queens[0]);
    EXPECT_EQ(r.level->droneQueen.get(), queen.get());

    auto launched = [&] {
        int n = 0;
        for (Enemy* d : living(*r.level, 13)) n += d->movementMode == 18;
        return n;
    };
    int beams = 0, burns = 0, drones = 0, bricks = 0;
    double clock = 0;
    bool dead = false, blast = false;
    // Bricks until the queen has fallen and crashed; a few frames more for the blast it leaves.
    for (int frame = 0; frame < 60 * 300; ++frame) {
        p->health = 100000;
        const int before = launched();
        if (queen && queen->deathStatus == 0) {
            // Close enough for the queen's cycles to repeat, and in throwing range.
            if (frame % 60 == 0 && queen->position().distanceTo(p->position()) > 200) {
                p->setPosition(queen->position() + (p->position() - queen->position()).normalized() * 150);
            }
            if (throwBrickAt(*p, queen->position())) ++bricks;
        }
        r.f.tree.frame(1.0 / 60);
        if (dead && !r.under<ExplosionBigger>().empty()) blast = true;
        if (!queen) {
            if (blast) break;
            continue;
        }
        dead = queen->deathStatus != 0;
        if (queen->bannerHolder1Z >= 3 && clock < 3) ++beams;
        clock = queen->bannerHolder1Z;
        if (std::abs(100000 - p->health - 80) < 1e-6) ++burns;  // what a spark burst takes from a player
        drones += std::max(0, launched() - before);
    }
    EXPECT_GE(beams, 3) << "laser shots";
    EXPECT_GE(burns, 1) << "the sparks burn the player";
    EXPECT_GE(drones, 1) << "a drone at a cycle's end";
    EXPECT_TRUE(blast) << "the crash ends in a big blast";
    EXPECT_FALSE(queen) << "the queen is gone after " << bricks << " bricks";
    EXPECT_EQ(p->storyCompleted[13].value, 2);
}

// Levels 10 and 12: the cop boss comes with level10cops.xml, on level 10 as the last wave of the cycle and on
// level 12 when the player enters the avenue's zone. The commander closes in on the real player; bricks bring him
// down, and his death is a police kill of the player's.
TEST(BossFights, TheCopBossComesWithTheSweepOnLevelsTenAndTwelveAndFallsToBricks) {
    struct Case {
        int level;
        rk::Vec2 zone;  // where the player stands to bring the file; none on level 10
        double within;  // seconds until the boss comes
    };
    for (const Case c : {Case{10, {}, 130}, Case{12, {3455, 2420}, 5}}) {
        SCOPED_TRACE(c.level);
        RealLevel r(c.level, 41);
        r.f.tree.frame(1.0 / 60);
        Player* p = r.player();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(living(*r.level, 8).empty());
        if (c.zone != rk::Vec2{}) p->setPosition(c.zone);
        ASSERT_TRUE(r.runUntil([&] {
            p->health = 100000;
            return !living(*r.level, 8).empty();
        }, c.within)) << "level10cops.xml brings the cop boss";
        const std::vector<Enemy*> bosses = living(*r.level, 8);
        ASSERT_EQ(bosses.size(), 1u);
        const rk::NodeRef<Enemy> boss(bosses[0]);

        // The player stands 300 px from him and throws.
        p->setPosition(boss->position() + rk::Vec2{0, 300});
        const double kills = p->statsPigsOffed;
        double closest = 1e9, killsAtDeath = -1;
        int bricks = 0;
        for (int frame = 0; frame < 60 * 120 && boss && boss->deathStatus == 0; ++frame) {
            p->health = 100000;
            if (frame % 60 == 0 && boss->position().distanceTo(p->position()) > 400) {
                p->setPosition(boss->position() + rk::Vec2{0, 300});
            }
            if (throwBrickAt(*p, boss->position())) ++bricks;
            r.f.tree.frame(1.0 / 60);
            if (!boss) break;
            closest = std::min(closest, boss->position().distanceTo(p->position()));
            if (boss->deathStatus != 0) killsAtDeath = p->statsPigsOffed;
        }
        EXPECT_LT(closest, 200) << "he closes in";
        EXPECT_TRUE(!boss || boss->deathStatus != 0) << "the cop boss fell after " << bricks << " bricks";
        EXPECT_GE(killsAtDeath, kills + 1) << "a police kill";
    }
}

// Level 19: the convention's final door brings the main boss and the Dark boss together (level19bosses.xml); they
// fight each other and the rioters the main boss's hurled "chud" objects leave, as well as the player. The real
// player masks the main boss down from close range, clearing rioters in the line of fire; the Dark boss, if it is
// still up, falls to bricks. The level ends when the second boss falls, not before.
TEST(BossFights, TheMainBossOnLevelNineteenFallsToMasksAndTheSecondBossDownEndsTheLevel) {
    RealLevel r(19, 11);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    ASSERT_NE(p, nullptr);
    Door* final = nullptr;
    for (Door* d : r.under<Door>()) {
        if (d->destination == rk::Vec2{4361, 7179}) final = d;
    }
    ASSERT_NE(final, nullptr) << "level19.xml has the final door";
    walkIntoDoor(*r.level, *p, *final, [&] { r.f.tree.frame(1.0 / 60); });
    ASSERT_TRUE(r.runUntil([&] { return !living(*r.level, 50).empty() && !living(*r.level, 61).empty(); }, 5))
        << "the final scene brings both bosses";
    EXPECT_EQ(p->storyCompleted[31].value, 1);
    const rk::NodeRef<Enemy> boss(living(*r.level, 50)[0]);
    const rk::NodeRef<Enemy> dark(living(*r.level, 61)[0]);
    EXPECT_EQ(r.level->vostrel, static_cast<std::int64_t>(boss->instanceId()));
    auto up = [](const rk::NodeRef<Enemy>& b) { return b && b->deathStatus == 0; };
    bool endedEarly = false;
    auto step = [&] {
        r.f.tree.frame(1.0 / 60);
        if ((up(boss) || up(dark)) && r.level->levelCompleted != 0) endedEarly = true;
    };

    // Masks from about 200 px: the boss circles at twice its speed and backs off inside 361 px, while a mask
    // flies at three times the player's speed, so most land while it shakes, spins or charges.
    int shots = 0, maskHits = 0;
    double health = boss->enemyHealth;
    for (int frame = 0; frame < 60 * 400 && up(boss); ++frame) {
        p->health = 100000;
        if (frame % 60 == 0 && boss->position().distanceTo(p->position()) > 300) {
            p->setPosition(boss->position() + (p->position() - boss->position()).normalized() * 200);
        }
        Enemy* block = inTheWay(*r.level, p->position(), boss->position(), boss.get(), 40);
        if (fireMaskAt(*p, block ? block->position() : boss->position())) ++shots;
        step();
        if (boss && boss->enemyHealth < health) {
            if (boss->lastShotByWhat == "mask") ++maskHits;
            health = boss->enemyHealth;
        }
    }
    ASSERT_FALSE(up(boss)) << "the main boss fell after " << shots << " masks";
    EXPECT_GE(maskHits, 10) << "the masks land";

    for (int frame = 0; frame < 60 * 400 && up(dark); ++frame) {
        p->health = 100000;
        if (frame % 60 == 0 && dark->position().distanceTo(p->position()) > 300) {
            p->setPosition(dark->position() + rk::Vec2{0, 200});
        }
        throwBrickAt(*p, dark->position());
        step();
    }
    EXPECT_FALSE(up(dark)) << "the Dark boss fell";
    ASSERT_TRUE(r.runUntil([&] { return r.level->levelCompleted != 0; }, 2)) << "the second boss's fall ends the level";
    EXPECT_FALSE(endedEarly) << "the level ran on while a boss stood";
}

}  // namespace
}  // namespace game::testing
