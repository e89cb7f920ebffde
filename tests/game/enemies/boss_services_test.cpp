// The talking bosses, team tints, the main boss's faces and throws, the gators, the hand-over pictures and the
// level-9 ending, in a level scene stepped frame by frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/boss_fixture.h"
#include "game/enemies/boss_rig.h"

namespace game::testing {
namespace {

// Thirty calls in a row must leave a single feed entry, so asking again while a quote has already
// been given adds nothing.
TEST(BossTalk, EachTalkerFeedsOneQuoteHoweverOftenItTalks) {
    struct Case {
        const char* scene;
        int level;
        const char* tag;
    };
    for (const Case c : {Case{"EnemyMurdek", 3, "murdek"}, Case{"EnemyPelko", 4, "pelko"},
                         Case{"EnemyCopBoss", 3, "whiteshirt"}}) {
        BossFixture f(c.level);
        Enemy* e = f.spawn(c.scene, {200, 0});
        f.frames(1);
        for (int i = 0; i < 30; ++i) e->checkForChatbox();
        ASSERT_EQ(f.links.feed.size(), 1u) << c.scene;
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test; the quote's wording after the slashes is left open.
        EXPECT_EQ(f.links.feed[0].rfind(std::string("quote:") + c.tag + "//", 0), 0u) << c.scene;
    }
}

// The player stands at the origin, so the trigger distance lies between 600 and 700. The second
// call at 600 checks that the riot file isn't loaded twice.
TEST(BossTalk, MurdekStartsTheLevelTwoFightOnceWhenAPlayerComesNear) {
    BossFixture f(2);
    Enemy* murdek = f.spawn("EnemyMurdek", {700, 0});
    f.frames(1);
    murdek->checkForChatbox();
    EXPECT_EQ(f.player1()->storyCompleted[8].value, 0);
    murdek->setPosition({600, 0});
    murdek->checkForChatbox();
    murdek->checkForChatbox();
    EXPECT_EQ(f.player1()->storyCompleted[8].value, 1);
    EXPECT_EQ(std::count(f.loader.files.begin(), f.loader.files.end(), "level2pbriot.xml"), 1);
}

// Mode 0 is Cooperative, where a hidden unit is faint to everyone. In mode 1 a unit of team 3 has
// alpha 0 for a player of team 2, but 0.3 for one of its own team.
TEST(BossTint, AHiddenUnitIsInvisibleToOtherTeamsOutsideCooperative) {
    struct Case {
        int mode, playerTeam;
        double alpha;
    };
    for (const Case c : {Case{0, 2, 0.3}, Case{1, 2, 0}, Case{1, 3, 0.3}}) {
        BossFixture f(1, 1);
        f.net.mode = c.mode;
        f.player1()->team = c.playerTeam;
        Enemy* e = f.spawn("NPC", {100, 0});
        e->team = 3;
        e->isHidden = 1;
        e->changeNetColor(3);
        EXPECT_EQ(e->modulate().a, c.alpha) << c.mode << " " << c.playerTeam;
        EXPECT_EQ(e->modulate().r, f.links.teamColor(3).r);
    }
}

TEST(BossTint, MasksAndTwoPlayerTints) {
    BossFixture f(1, 1);
    f.net.mode = 1;
    f.player1()->team = 1;
    Enemy* antifa = f.spawn("NPC", {100, 0}, [](Enemy& u) { u.clientSkin = 3; });
    antifa->isHidden = 1;
    // The colour is set to plain white first, so the full colour compared below can come from
    // nothing but the call under test. The team passed is the local player's own, hence alpha 0.3
    // and not 0.
    antifa->setModulate({1, 1, 1, 1});
    antifa->changeComradeColor(1);
    EXPECT_EQ(antifa->modulate(), (rk::Color{2, 3, 2, 0.3}));
    // A comrade masked by a player of another team vanishes in Deathmatch, and is faint in Cooperative.
    for (int mode : {1, 0}) {
        f.net.mode = mode;
        Enemy* e = f.spawn("NPC", {0, 100});
        // The local player is on team 1, so team 2 makes this comrade a stranger, and the game
        // mode alone decides between faint and invisible.
        e->team = 2;
        e->startAnonMask();
        EXPECT_EQ(e->modulate().a, mode == 0 ? 0.3 : 0) << mode;
    }
}

// The sign takes the inverse of the unit's tint, so the two multiplied give 1. A unit channel of
// 0.5, for instance, needs 2 on the sign.
TEST(BossTint, ASignKeepsItsColourUnderTheTeamTint) {
    BossFixture f(1, 1);
    auto* sign = f.level->portal()->emplaceChild<rk::Node2D>("Sign");
    Enemy* e = f.spawn("NPC", {100, 0});
    e->holdingSign = sign->instanceId();
    e->changeNetColor(5);
    const rk::Color t = e->modulate();
    EXPECT_NEAR(sign->modulate().r * t.r, 1, 1e-9);
    EXPECT_NEAR(sign->modulate().b * t.b, 1, 1e-9);
}

TEST(BossVostrel, FacesShowOneStillFrameAndSmileOneSecondAfterTheLastHit) {
    BossFixture f;
    Enemy* v = f.spawn("EnemyVostrel", {300, 0});
    f.frames(1);
    rk::AnimatedSprite* face = v->bossRig()->face;
    ASSERT_NE(face, nullptr);
    v->vostrelAngry();
    EXPECT_EQ(face->animation(), "angry");
    EXPECT_FALSE(face->isPlaying());
    EXPECT_EQ(face->frame(), 0);  // a face of one frame always shows it
    v->gotShot("brick", {1, 0}, 1);
    EXPECT_EQ(face->animation(), "hurt");
    // Fifty frames are 0.83 s, still within the second after the hit; fifteen more make 1.08 s,
    // just past it.
    f.frames(50);
    EXPECT_EQ(face->animation(), "hurt");
    f.frames(15);
    EXPECT_EQ(face->animation(), "smile");
}

TEST(BossVostrel, AShotAtTwoPlayersAtEqualDistanceGoesToPlayerTwo) {
    BossFixture f(1, 0, 1);
    ASSERT_NE(f.player2(), nullptr);
    Enemy* v = f.spawn("EnemyVostrel", {0, 0});
    f.frames(1);
    v->setPosition({0, 0});  // back from its first frame's circling
    f.player1()->setPosition({-200, 0});
    f.player2()->setPosition({200, 0});
    // Both players are 200 px away, so the tie rule alone picks the target. An x speed above 399
    // means nearly all of the 400 points right, at player 2.
    v->vostrelShoot();
    ASSERT_EQ(f.links.thrown.size(), 1u);
    EXPECT_EQ(f.links.thrown[0].kind, "chud");
    EXPECT_GT(f.links.thrown[0].velocity.x, 399);
    // With an angle of 90 degrees the same 400 px/s points straight along y, giving (0, 400).
    v->vostrelShoot(90);
    EXPECT_NEAR(f.links.thrown[1].velocity.y, 400, 1e-6);
    // With role 0 a throw is launched without leaving a record for later joiners.
    EXPECT_TRUE(f.links.lateJoin.empty());
}

TEST(BossGators, EightGatorsPatrolThenTurnOnTheBossAfterFourSeconds) {
    BossFixture f(1, 1);
    Enemy* boss = f.spawn("EnemyPelko", {1100, 5000}, [](Enemy& u) { u.clientSkin = 4; });
    f.frames(1);
    // Its first death on a cooperative host looses the gators.
    boss->enemyHealth = 1;
    boss->gotShot("explode", {1, 0}, 1);
    // The killing blow must not remove him: he comes back with 300 health, and his id is what the
    // level keeps in daboss while the gators are out.
    EXPECT_EQ(boss->enemyHealth, 300);
    f.frames(1);
    std::vector<Enemy*> gators = f.units(31);
    ASSERT_EQ(gators.size(), 8u);
    EXPECT_EQ(f.level->daboss, static_cast<std::int64_t>(boss->instanceId()));
    EXPECT_EQ(f.level->bosses.size(), 8u);
    ASSERT_EQ(f.events("ce").size(), 8u);
    EXPECT_EQ(f.events("ce")[0]["s"], 20);
    for (Enemy* g : gators) {
        EXPECT_EQ(g->movementMode, 31);
        // bannerOffsetY1 tells the two stages apart: 0 while a gator patrols, 1 once it has turned
        // on the boss.
        EXPECT_EQ(g->bannerOffsetY1, 0);
        EXPECT_EQ(g->name(), "Enemy_" + std::to_string(g->instanceId()));
    }
    f.frames(4 * 60);
    // The gators are looked up again, because a pointer taken 240 frames earlier may belong to a
    // unit that has since been freed.
    for (Enemy* g : f.units(31)) EXPECT_EQ(g->bannerOffsetY1, 1);
    EXPECT_EQ(f.player1()->storyCompleted[19].value, 1);
    EXPECT_EQ(f.links.feed.back().rfind("quote:gator//", 0), 0u);
}

TEST(BossMutualAid, PicturesStackInTensAndASecondHandOverContinuesAfterTheEmptySlot) {
    BossFixture f(1, 1);
    Enemy* npc = f.spawn("NPC", {100, 0});
    f.frames(1);
    const std::size_t before = npc->childCount();
    npc->doNetMutualAid("0,0,0,0,0,0,0,0,0");
    // A hand-over of nothing still uses up one slot and still makes hearts, so the counter moves
    // from 0 to 1 while no child is added.
    EXPECT_EQ(npc->bannerHolder1Z, 1);
    EXPECT_EQ(npc->childCount(), before);
    EXPECT_EQ(f.links.heartsMade, 1);
    npc->doNetMutualAid("11,1,0,0,0,0,0,0,0");
    // Eleven and one make twelve pictures, in slots 1 to 12, and one slot is left empty after
    // them: 1 + 12 + 1 = 14.
    EXPECT_EQ(npc->bannerHolder1Z, 1 + 13);
    EXPECT_EQ(npc->childCount(), before + 12);
    auto* last = dynamic_cast<rk::Node2D*>(npc->child(npc->childCount() - 1));
    ASSERT_NE(last, nullptr);
    // Slot 12: the second stack, two up.
    EXPECT_EQ(last->position(), (rk::Vec2{95, -20}));
    // Malformed and oversized counts are bounded.
    npc->doNetMutualAid("x,999999999999,-5");
    // The huge count must be capped and the unreadable and negative ones must not break the sum;
    // at most 100 pictures may come from this call.
    EXPECT_LE(npc->childCount(), before + 12 + 100);
}

// Both orders are run because each boss's death has to look for the other one. A frame passes
// after each kill before the level is checked.
TEST(BossLevelNine, KillingEitherBossFirstLeavesTheLevelOpenAndTheSecondEndsIt) {
    for (bool darkFirst : {true, false}) {
        BossFixture f(9);
        Enemy* dark = f.spawn("EnemyDarkcorvath", {400, 0}, [](Enemy& u) { u.movementMode = 61; });
        Enemy* vostrel = f.spawn("EnemyVostrel", {-400, 0});
        f.frames(1);
        Enemy* first = darkFirst ? dark : vostrel;
        Enemy* second = darkFirst ? vostrel : dark;
        first->enemyHealth = 1;
        first->gotShot("explode", {1, 0}, 1);
        f.frames(1);
        EXPECT_EQ(f.level->levelCompleted, 0) << darkFirst;
        second->enemyHealth = 1;
        second->gotShot("explode", {1, 0}, 1);
        f.frames(1);
        EXPECT_NE(f.level->levelCompleted, 0) << darkFirst;
    }
}

}  // namespace
}  // namespace game::testing
