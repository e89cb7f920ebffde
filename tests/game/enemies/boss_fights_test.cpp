// Boss fights on the bosses' own levels from the shipped files: the boss the level file places, the real player
// walking in through the level's door and throwing real bricks at it, frame by frame, until the boss falls and
// the level's own logic moves on.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/node_ref.h"
#include "engine/render/sprite.h"
#include "game/level/chat_box.h"
#include "game/loader/loaded_objects.h"
#include "game/player/thrown_weapons.h"
#include "game/story/door_walk.h"
#include "game/world/boss_throwables.h"
#include "game/world/brick.h"
#include "boss_fight_moves.h"
#include "real_level.h"

namespace game::testing {
namespace {

// Walks the real player through level 5's west stair door into the senate.
void enterSenate(RealLevel& r, Player& p) {
    Door* stair = nullptr;
    for (Door* d : r.under<Door>()) {
        if (d->destination == rk::Vec2{1314, 884}) stair = d;
    }
    ASSERT_NE(stair, nullptr);
    walkIntoDoor(*r.level, p, *stair, [&] { r.f.tree.frame(1.0 / 60); });
    ASSERT_TRUE(r.runUntil([&] { return p.position().distanceTo({1314, 884}) < 80; }, 4)) << "the door moves it";
}

// Level 5: the senate's Tharvel boss, placed by level5.xml, grows, splits into eight copies and, once every copy
// is down, the closing cut-scene ends the level. The shrinking original takes no hits and counts for nothing.
TEST(BossFights, TharvelOnLevelFiveFromTheDoorToTheEndOfTheLevel) {
    RealLevel r(5, 17);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    ASSERT_NE(p, nullptr);
    const std::vector<Enemy*> placed = living(*r.level, 15);
    ASSERT_EQ(placed.size(), 1u) << "level5.xml places the boss";
    const rk::NodeRef<Enemy> boss(placed[0]);
    EXPECT_LT(boss->position().distanceTo({1300, 740}), 1.0);
    // The chamber's furniture stands idle, far from the player at the start, until the boss lifts it.
    std::vector<rk::NodeRef<Senate>> furniture;
    for (Senate* s : r.under<Senate>()) {
        if (s->status == 0 && !s->isBall() && !s->isShotKind()) furniture.emplace_back(s);
    }
    EXPECT_EQ(furniture.size(), 5u) << "level5.xml furnishes the senate";
    EXPECT_GT(furniture.empty() ? 0 : furniture[0]->position().distanceTo(p->position()), 1000);

    // The west stair's door leads into the senate, where the final fight begins with only the boss left.
    enterSenate(r, *p);
    if (::testing::Test::HasFatalFailure()) return;
    r.f.run(1.5);
    EXPECT_EQ(p->storyCompleted[16].value, 1);
    for (const RegistryEntry& e : r.level->registry.entries()) {
        if (Enemy* u = asEnemy(rk::instanceFromId(e.id)); u && !u->isQueuedForDeletion() && u->enemyType > 0) {
            EXPECT_EQ(u->enemyType, 15) << "the senate is cleared of every hostile but the boss";
        }
    }

    // The fight: bricks at the boss, then at the copies, the player kept on its feet.
    rk::NodeRef<Enemy> original;
    bool shrinkingHitChecked = false;
    int bricks = 0, hurled = 0;
    for (int frame = 0; frame < 60 * 300 && r.level->levelCompleted == 0; ++frame) {
        p->health = 100;
        Enemy* aim = boss && boss->enemyType == 15 ? boss.get() : nullptr;
        if (boss && boss->tharvelShrinking()) {
            if (!original) original = boss;
            if (!shrinkingHitChecked) {
                // A blast on the shrinking original changes nothing: it neither dies nor counts as a copy.
                shrinkingHitChecked = true;
                const double before = p->storyCompleted[5].value;
                const double health = boss->enemyHealth;
                boss->gotShot("explode", {1, 0}, 0);
                EXPECT_EQ(boss->deathStatus, 0);
                EXPECT_EQ(boss->enemyHealth, health);
                EXPECT_EQ(p->storyCompleted[5].value, before);
            }
        }
        if (!aim) {
            double best = 1e18;
            for (Enemy* c : living(*r.level, 26)) {
                if (c->tharvelShrinking()) continue;
                const double d = c->position().distanceSquaredTo(p->position());
                if (d < best) best = d, aim = c;
            }
        }
        if (aim && throwBrickAt(*p, aim->position())) ++bricks;
        for (const rk::NodeRef<Senate>& s : furniture) {
            if (s && s->status == 2) ++hurled;
        }
        r.f.tree.frame(1.0 / 60);
    }

    EXPECT_GT(hurled, 0) << "the boss hurls the furniture";
    EXPECT_TRUE(shrinkingHitChecked) << "the boss split";
    EXPECT_FALSE(original) << "the original is gone after shrinking";
    EXPECT_EQ(p->storyCompleted[5].value, -8) << "eight copies fell";
    EXPECT_TRUE(living(*r.level, 26).empty());
    EXPECT_NE(r.level->levelCompleted, 0) << "the closing cut-scene ends the level after " << bricks << " bricks";
}

// Level 6: the player walks into the boss office, Zelvik's dialogue is pressed through and its end brings the
// Vostrel boss; the real player brings it down with bricks and the boss's death completes the level.
TEST(BossFights, VostrelOnLevelSixFromTheBossOfficeToTheEndOfTheLevel) {
    RealLevel r(6, 29);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    ASSERT_NE(p, nullptr);
    // Into the boss room: Zelvik's cut-scene and dialogue, pressed through as a player would.
    p->setPosition({1168, 6232});
    for (int k = 0; k < 20 && living(*r.level, 50).empty(); ++k) {
        r.f.run(1);
        r.f.input.injectKey(SDLK_SPACE, true);
        r.f.run(2.0 / 60);
        r.f.input.injectKey(SDLK_SPACE, false);
        r.f.run(2.0 / 60);
    }
    EXPECT_FALSE(r.f.tree.isPaused());
    const std::vector<Enemy*> placed = living(*r.level, 50);
    ASSERT_EQ(placed.size(), 1u) << "level6vostrel.xml places the boss";
    const rk::NodeRef<Enemy> boss(placed[0]);
    int bricks = 0;
    for (int frame = 0; frame < 60 * 300 && r.level->levelCompleted == 0; ++frame) {
        p->health = 100000;  // the boss's heaviest blows take more than a full bar at once
        // The player keeps within throwing range of the boss as it roams the room.
        if (frame % 60 == 0 && boss && boss->deathStatus == 0 && boss->position().distanceTo(p->position()) > 250) {
            p->setPosition(boss->position() + (p->position() - boss->position()).normalized() * 150);
        }
        if (boss && boss->deathStatus == 0 && throwBrickAt(*p, boss->position())) ++bricks;
        r.f.tree.frame(1.0 / 60);
    }
    EXPECT_TRUE(!boss || boss->deathStatus != 0) << "the boss fell; health left " << (boss ? boss->enemyHealth : 0);
    EXPECT_NE(r.level->levelCompleted, 0) << "its death completes the level after " << bricks << " bricks";
}

// Level 2: Murdek, placed by level2.xml in his laser mode, starts his fight when the player comes within reach
// (slot 8, the riot stage file) and burns the player with his red laser cycles; his death beats the rally: the
// level then sends the player on to the statue.
TEST(BossFights, MurdekOnLevelTwoFromHisGreetingToTheBeatenRally) {
    RealLevel r(2, 31);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    ASSERT_NE(p, nullptr);
    const std::vector<Enemy*> placed = living(*r.level, 9);
    ASSERT_EQ(placed.size(), 1u) << "level2.xml places Murdek";
    const rk::NodeRef<Enemy> boss(placed[0]);
    const std::size_t before = r.level->registry.size();
    p->setPosition(boss->position() + rk::Vec2{0, 400});
    ASSERT_TRUE(r.runUntil([&] {
        p->health = 100000;
        return p->storyCompleted[8].value == 1;
    }, 8)) << "the fight starts";
    EXPECT_GT(r.level->registry.size(), before) << "the riot stage file brought its units";
    // His red laser cycles (mode 16) burn the player while he is fought down.
    int bricks = 0, beams = 0, burns = 0;
    double clock = 0;
    for (int frame = 0; frame < 60 * 300 && p->storyCompleted[6].value == 0; ++frame) {
        p->health = 100000;  // a spark burst and a blow in one frame take more than a full bar
        if (r.f.tree.isPaused()) {
            // A first pickup's notice, knocked into in the fight, waits for a press as the player gives it.
            r.f.input.injectKey(SDLK_SPACE, (frame & 4) != 0);
        } else if (boss && boss->deathStatus == 0 && throwBrickAt(*p, boss->position())) {
            ++bricks;
        }
        r.f.tree.frame(1.0 / 60);
        if (!boss) continue;
        if (boss->movementMode == 16 && boss->bannerHolder1Z >= 3 && clock < 3) ++beams;
        clock = boss->bannerHolder1Z;
        if (std::abs(100000 - p->health - 80) < 1e-6) ++burns;  // a spark burst
    }
    EXPECT_TRUE(!boss || boss->deathStatus != 0) << "Murdek fell";
    EXPECT_GE(beams, 1) << "laser shots";
    EXPECT_GE(burns, 1) << "the sparks burn the player";
    EXPECT_EQ(p->storyCompleted[6].value, 1) << "the rally is beaten after " << bricks << " bricks";
    // With the statue still standing the level sends the player on to it.
    EXPECT_EQ(r.level->levelCompleted, 0);
    auto* box = dynamic_cast<ChatBox*>(r.level->chatBoxOpen.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->talkText, "The rally is beaten! Now join the demo at the Orvantis statue in the north-east!");
}

// Level 8: the player wrecks the riot trucks the level file places; the seventh brings the Dark boss's throne
// down and the boss with his legion. He clears the level of other hostiles, fires his blue laser cycles and loses
// his sunglasses at half health; his death completes the level.
TEST(BossFights, TheDarkBossOnLevelEightFromTheTrucksToTheEndOfTheLevel) {
    RealLevel r(8, 37);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(living(*r.level, 55).size(), 9u) << "level8.xml places nine riot trucks";
    rk::NodeRef<Enemy> boss;
    std::size_t trucksAtArrival = 0;
    int bricks = 0, beams = 0, burns = 0, glassesAt = 0;
    double clock = 0;
    for (int frame = 0; frame < 60 * 900 && r.level->levelCompleted == 0; ++frame) {
        p->health = 100000;  // a spark burst and a blow in one frame take more than a full bar
        if (!boss) {
            if (const std::vector<Enemy*> b = living(*r.level, 61); !b.empty()) {
                boss = b[0];
                trucksAtArrival = living(*r.level, 55).size();
                EXPECT_EQ(boss->movementMode, 61) << "level8corvath.xml gives him his laser mode";
            }
        }
        Enemy* aim = boss && boss->deathStatus == 0 ? boss.get() : nullptr;
        if (aim) {
            // The player keeps within the band where he fires.
            if (p->position().distanceTo(aim->position()) > 400) p->setPosition(aim->position() + rk::Vec2{0, 220});
        } else if (!boss) {
            const std::vector<Enemy*> trucks = living(*r.level, 55);
            if (!trucks.empty()) {
                aim = trucks[0];
                // The player closes in on the truck it is wrecking.
                if (p->position().distanceTo(aim->position()) > 400) p->setPosition(aim->position() + rk::Vec2{0, 300});
            }
        }
        if (aim && throwBrickAt(*p, aim->position())) ++bricks;
        r.f.tree.frame(1.0 / 60);
        if (!boss) continue;
        // The blue laser cycles and the sunglasses, which fall once, below half health.
        if (boss->bannerHolder1Z >= 3 && clock < 3) ++beams;
        clock = boss->bannerHolder1Z;
        if (std::abs(100000 - p->health - 80) < 1e-6) ++burns;
        if (boss->var7.x == 1 && glassesAt == 0) {
            glassesAt = frame;
            EXPECT_LT(boss->enemyHealth, boss->enemyMaxHealth / 2);
        }
    }
    ASSERT_TRUE(boss) << "the seventh truck brings the Dark boss";
    EXPECT_EQ(trucksAtArrival, 2u) << "two trucks are left when he comes";
    EXPECT_TRUE(living(*r.level, 55).empty()) << "his first frame on level 8 clears the other hostiles";
    EXPECT_EQ(p->storyCompleted[36].value, 1);
    EXPECT_NE(boss->deathStatus, 0) << "the Dark boss fell";
    EXPECT_GE(beams, 1) << "laser shots";
    EXPECT_GE(burns, 1) << "the sparks burn the player";
    EXPECT_GT(glassesAt, 0) << "the sunglasses fell";
    int glasses = 0;
    for (std::size_t i = 0; i < r.level->portal()->childCount(); ++i) {
        glasses += r.level->portal()->child(i)->name().starts_with("DarkGlasses");
    }
    EXPECT_EQ(glasses, 1) << "once";
    EXPECT_NE(r.level->levelCompleted, 0) << "his death completes the level after " << bricks << " bricks";
}

// The boss's greeting sets three balls roaming the arena; each fires bursts of "q" shots that fly at the player
// from where the ball has got to, and a shot that reaches the player strikes it.
TEST(BossFights, TharvelsRoamingBallsFireQShotsAtThePlayer) {
    RealLevel r(5, 23);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    ASSERT_NE(p, nullptr);
    enterSenate(r, *p);
    if (HasFatalFailure()) return;
    const std::vector<Enemy*> bosses = living(*r.level, 15);
    ASSERT_EQ(bosses.size(), 1u);
    const rk::NodeRef<Enemy> boss(bosses[0]);
    std::vector<rk::NodeRef<Senate>> balls;
    ASSERT_TRUE(r.runUntil([&] {
        balls.clear();
        for (Senate* s : r.under<Senate>()) {
            if (s->isBall()) balls.emplace_back(s);
        }
        return balls.size() == 3;
    }, 8)) << "the greeting throws three balls";
    std::vector<rk::Vec2> from;
    for (const auto& b : balls) from.push_back(b->position());

    // The balls' shots, each with whether it set off straight at the player.
    std::map<std::uint64_t, bool> shots;
    double lowest = 100;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        r.f.tree.frame(1.0 / 60);
        lowest = std::min(lowest, p->health);
        p->health = 100;
        for (Senate* s : r.under<Senate>()) {
            if (s->which != "q" || shots.count(s->instanceId())) continue;
            // A ball's shot starts where the ball is (the boss's own fan starts at the boss).
            const bool fromBall = std::any_of(balls.begin(), balls.end(), [&](const rk::NodeRef<Senate>& b) {
                return b && b->position().distanceTo(s->position()) < 40 &&
                       b->position().distanceTo(boss->position()) > 100;
            });
            if (!fromBall) continue;
            shots[s->instanceId()] = s->direction.normalized().dot((p->position() - s->position()).normalized()) > 0.95;
        }
    }
    int moved = 0;
    for (std::size_t k = 0; k < balls.size(); ++k) {
        if (balls[k] && balls[k]->position().distanceTo(from[k]) > 50) ++moved;
    }
    EXPECT_GE(moved, 2) << "the balls roam";
    EXPECT_GE(shots.size(), 6u) << "bursts of shots from the balls";
    for (const auto& [id, atPlayer] : shots) EXPECT_TRUE(atPlayer) << "shot " << id << " flies at the player";
    EXPECT_LT(lowest, 100) << "a shot struck the player";
}

}  // namespace
}  // namespace game::testing
