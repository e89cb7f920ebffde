// The enemies on the program's own links: a real level from its shipped files with the real Player, units and
// world objects, with no link replaced by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/random.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/enemy_scenes.h"
#include "game/level/level_fakes.h"
#include "game/level/main_game.h"
#include "game/loader/level_reader.h"
#include "game/loader/main_game_loader.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/story/player_story.h"
#include "game/story/story_rules.h"
#include "game/world/boss_throwables.h"
#include "game/world/tree.h"
#include "game/world/world_scenes.h"
#include "real_level.h"

namespace game::testing {
namespace {

TEST(EnemyWiring, TheLevelSceneConnectsTheProgramsOwnLinks) {
    RealLevel r(1);
    EXPECT_TRUE(r.level->seams().empty().empty());
    EXPECT_NE(dynamic_cast<GameEnemyLinks*>(&r.level->enemyLinks()), nullptr);
    EXPECT_NE(dynamic_cast<GameMachineLinks*>(&r.level->machineLinks()), nullptr);
    // A level scene that is not started has nothing connected, and says so instead of doing nothing.
    MainGame unstarted(&r.f.library);
    EXPECT_THROW(unstarted.enemyLinks(), SeamError);
}

TEST(EnemyWiring, ADownedPlayerNearAComradeTakesItOver) {
    RealLevel r(1);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    ASSERT_NE(p, nullptr);
    Enemy* comrade = r.spawn("NPC", p->position() + rk::Vec2{70, 0});
    const rk::NodeRef<Enemy> held(comrade);
    r.f.tree.frame(1.0 / 60);
    comrade->enemyHealth = comrade->enemyMaxHealth / 2;

    p->updateHealth(-1000);
    ASSERT_NE(p->isDead, 0);
    EXPECT_EQ(p->comradeID, static_cast<std::int64_t>(comrade->instanceId()));
    ASSERT_TRUE(r.runUntil([&] { return p->isDead == 0; }, 5)) << "still down: " << p->isDead;
    EXPECT_FALSE(held) << "the comrade's body is the player's now";
    EXPECT_DOUBLE_EQ(p->health, 50);
    EXPECT_NE(r.level->alreadyOnScreen, 3) << "no game over";
}

// Boss throws on the real level: each flies at the player from where it was thrown and lands.
TEST(EnemyWiring, BossThrowsFlyAtThePlayerAndLand) {
    struct Case {
        const char* kind;
        std::function<void(Enemy&)> throwIt;
    };
    const Case cases[] = {
        {"chud", [](Enemy& b) { b.vostrelShoot(0); }},
        {"liberal", [](Enemy& b) { b.ambrelShoot(); }},
        {"q", [](Enemy& b) {
             b.enemyDroneMovedir.x = 0;  // east, at the player
             b._on_qTimer_timeout();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RealLevel r(1);
        r.f.tree.frame(1.0 / 60);
        Player* p = r.player();
        ASSERT_NE(p, nullptr);
        // The liberal leaves the boss's hand 90 px above it.
        const double below = c.kind == std::string("liberal") ? 90.0 : 0.0;
        Enemy* boss = r.spawn("EnemyVostrel", p->position() + rk::Vec2{-220, below});
        r.f.tree.frame(1.0 / 60);
        c.throwIt(*boss);
        rk::NodeRef<Senate> thrown;
        for (Senate* s : r.under<Senate>()) {
            if (s->which == c.kind) thrown = s;
        }
        ASSERT_TRUE(thrown);
        const rk::Vec2 from = thrown->position();
        r.f.tree.frame(1.0 / 60);
        ASSERT_TRUE(thrown);
        EXPECT_GT(thrown->position().x, from.x) << "it flies";
        EXPECT_TRUE(r.runUntil([&] { return !thrown; }, 2)) << "it lands";
    }
}

// The boss the level's reader recorded stops ignoring a unit it knocked once the push is over.
TEST(EnemyWiring, TheVostrelBossCollidesAgainWithAUnitItKnocked) {
    RealLevel r(6);
    r.f.tree.frame(1.0 / 60);
    Enemy* boss = r.spawn("EnemyVostrel", r.player()->position() + rk::Vec2{-900, 0});
    LoaderRecords::of(*r.level).theBoss = boss->instanceId();
    EXPECT_EQ(r.level->enemyLinks().theBoss(), static_cast<std::int64_t>(boss->instanceId()));
    Enemy* rioter = r.spawn("Enemy", boss->position() + rk::Vec2{400, 0});
    // Knocked: the boss passes through it while the push lasts, and not after.
    boss->addCollisionExceptionWith(rioter);
    rioter->pushBack({1, 0}, 0.3, 300);
    r.f.tree.frame(1.0 / 60);
    EXPECT_TRUE(boss->hasCollisionExceptionWith(rioter));
    EXPECT_TRUE(r.runUntil([&] { return !boss->hasCollisionExceptionWith(rioter); }, 0.6));
}

// A tank driving at the player on the real level 1 runs over the level's tree in its way, away from itself.
TEST(EnemyWiring, ATankDrivesIntoALevelTreeAndFellsIt) {
    RealLevel r(1);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    ASSERT_NE(p, nullptr);
    Tree* tree = nullptr;
    for (Tree* t : r.under<Tree>()) {
        if (!tree || t->position().distanceTo({1800, 1300}) < tree->position().distanceTo({1800, 1300})) tree = t;
    }
    ASSERT_NE(tree, nullptr);
    const rk::NodeRef<Tree> held(tree);
    p->setPosition(tree->position() + rk::Vec2{500, 0});
    Enemy* tank = r.spawn("EnemyTank", tree->position() - rk::Vec2{90, 0});
    tank->movementMode = 60;
    tank->bannerHolder1Z = 3;  // driving at the player, through the tree
    tank->machineStateLength = 100;
    tank->bannerHolder2Z = 0;
    tank->theTarget = p;
    tank->targetType = TargetType::Player;
    tank->enemyTargetting = -1;
    ASSERT_TRUE(r.runUntil([&] { return !held || held->status < 0; }, 3)) << "the tank reaches the tree";
    ASSERT_TRUE(held);
    EXPECT_EQ(held->attackedFrom, 1) << "it falls away from the tank";
}

// Police heat on the real level 1: at the top alert a cop killed in every period of the police timer keeps the
// alert up; with no more kills it cools.
TEST(EnemyWiring, PoliceKillsAtTheTopAlertKeepTheHeatUp) {
    for (const bool killing : {true, false}) {
        SCOPED_TRACE(killing ? "a kill every period" : "no more kills");
        RealLevel r(1);
        r.f.tree.frame(1.0 / 60);
        Player* p = r.player();
        ASSERT_NE(p, nullptr);
        auto killCop = [&] {
            Enemy* cop = r.spawn("EnemyCop", p->position() + rk::Vec2{120, 0});
            for (int k = 0; k < 20 && cop->deathStatus == 0; ++k) cop->gotShot("brick", {1, 0}, 0);
            ASSERT_NE(cop->deathStatus, 0);
        };
        p->policeStatus = 2;
        killCop();
        ASSERT_EQ(p->policeStatus, 4);
        int lowest = 4;  // the alert at the end of each period, before that period's kill
        for (int period = 0; period < 4; ++period) {
            for (int second = 0; second < static_cast<int>(kPolicePeriod); ++second) {
                p->health = 100;
                r.f.run(1);
            }
            lowest = std::min(lowest, p->policeStatus);
            if (killing) killCop();
        }
        if (killing) {
            EXPECT_EQ(lowest, 4);
        } else {
            EXPECT_LT(lowest, 4);
        }
    }
}

// A bike cop riding into the real player on level 1 hits it with its water cannon, which pushes the player along
// the line from the bike.
TEST(EnemyWiring, TheBikeCopsWaterCannonPushesThePlayerAwayFromTheBike) {
    RealLevel r(1);
    r.f.tree.frame(1.0 / 60);
    Player* p = r.player();
    ASSERT_NE(p, nullptr);
    Enemy* bike = r.spawn("EnemyBikecop", p->position() + rk::Vec2{-160, -40});
    bike->movementMode = 43;  // point-blank chase
    bike->theTarget = p;
    bike->targetType = TargetType::Player;
    bike->enemyTargetting = -1;
    const rk::NodeRef<Enemy> held(bike);
    rk::Vec2 line, push;
    bool pushed = false;
    for (int frame = 0; frame < 900 && held && !pushed; ++frame) {
        p->health = 100;
        if (r.level->hintUp()) r.f.tap({600, 400});  // the first sight of a bike cop shows its hint
        line = p->position() - held->position();
        r.f.tree.frame(1.0 / 60);
        pushed = !p->PushTimer->isStopped();
    }
    ASSERT_TRUE(pushed) << "the bike reaches the player";
    push = p->setDirection;
    ASSERT_NE(push, rk::Vec2{});
    EXPECT_GT(push.normalized().dot(line.normalized()), 0.95) << "along the line from the bike";
    const rk::Vec2 from = p->position();
    r.f.tree.frame(1.0 / 60);
    EXPECT_GT((p->position() - from).dot(line), 0) << "the player is pushed away from the bike";
}

}  // namespace
}  // namespace game::testing
