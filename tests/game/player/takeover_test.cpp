// The comrade takeover offline on the real level 1 from its files, with the real player and the level's real
// comrades: a fallen player walks to a recruited comrade and carries on in its body; with none in reach the game
// is over a second later.
#include <gtest/gtest.h>

#include "engine/core/node_ref.h"
#include "engine/core/node2d.h"
#include "engine/render/animated_sprite.h"
#include "game/player/player_codes.h"
#include "level_one_world.h"

namespace game {
namespace {

using LevelOne = testing::LevelOneWorld;

bool gameOver(MainGame& level) {
    auto* scores = dynamic_cast<rk::CanvasItem*>(level.getNodeOrNull("HighScores"));
    return level.alreadyOnScreen == 3 && scores && scores->visible();
}

TEST(ComradeTakeover, TheFallenPlayerWalksToARecruitedComradeAndTakesItOver) {
    LevelOne L(true);
    ASSERT_NE(L.p, nullptr);
    Player& p = *L.p;
    // The comrade the police harass in the south-east lot, recruited by walking into it.
    Enemy* c = L.byLevelId(10029);
    ASSERT_NE(c, nullptr);
    p.setPosition(c->position() + rk::Vec2{-60, -14});
    ASSERT_LT(L.walkUntil(Act::Right, 120, [&] { return c->enemyNPCActivated; }), 120);
    rk::NodeRef<Enemy> comrade(c);
    L.frames(30);
    ASSERT_TRUE(comrade);
    comrade->enemyHealth = comrade->enemyMaxHealth / 2;
    p.ammoBricks = 7;
    const int lost = p.statsComradesLost;

    p.updateHealth(-1000);
    EXPECT_EQ(p.isDead, kDownWaiting);
    EXPECT_FALSE(p.Head->visible());
    int frames = 0;
    for (; frames < 60 * 6 && p.isDead != kAlive; ++frames) {
        L.frames(1);
        if (comrade) comrade->enemyHealth = comrade->enemyMaxHealth / 2;  // the police keep at it; hold its share
    }
    ASSERT_EQ(p.isDead, kAlive) << "taken over within the 1 s wait and the 3 s walk";
    EXPECT_GE(frames, 60) << "the tick chooses after 1 s";
    EXPECT_FALSE(comrade) << "the comrade's body is the player's now";
    EXPECT_DOUBLE_EQ(p.health, 50);
    EXPECT_EQ(p.statsComradesLost, lost + 1);
    EXPECT_EQ(p.weaponEquipped, kWeaponMaskGun);
    EXPECT_EQ(p.ammoBricks, L.level->difficultyRating == 1 ? 10 : 0) << "the start kit";
    EXPECT_FALSE(gameOver(*L.level));
}

TEST(ComradeTakeover, WithNoComradeInReachTheGameIsOverASecondLater) {
    LevelOne L(true);
    ASSERT_NE(L.p, nullptr);
    Player& p = *L.p;
    p.setPosition({-40000, -40000});  // far from every comrade of the level
    L.frames(2);
    p.updateHealth(-1000);
    EXPECT_EQ(p.isDead, kOut);
    L.frames(50);
    EXPECT_FALSE(gameOver(*L.level));
    L.frames(20);
    EXPECT_TRUE(gameOver(*L.level));
}

}  // namespace
}  // namespace game
