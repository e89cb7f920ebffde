// Boss fights of the later levels on their shipped files: the boss the level file places, the real player with
// real throws and shots on the fixed step until the fight's end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/node_ref.h"
#include "game/loader/loaded_objects.h"
#include "game/story/door_walk.h"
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
