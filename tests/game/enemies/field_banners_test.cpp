// Banners and statues in a level: holders bound from the list and carried, facings by angle, the rope-pulled
// statue's tilt, glow and fall that completes the level, health bars, blast chains, and the mutual-aid
// hand-over.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/convert.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy_fixture.h"
#include "support/quiet_story.h"

namespace game::testing {
namespace {

Enemy* statue(EnemyFixture& f) {
    Enemy* s = f.spawn("EnemyBanner", {0, 0}, [](Enemy& u) {
        u.bannerType = 102;
        u.bannerHolders = "NONE";
    });
    f.level->orvantis = s;
    return s;
}

TEST(FieldStatues, TheStatueTiltsByTheRopesHeldAndRightsItselfWhenLetGo) {
    struct Row {
        int ropes;
        double seconds;  // to tip below 10 from upright
    };
    for (const Row& r : {Row{2, 34}, Row{4, 34.0 / 3}}) {
        SCOPED_TRACE(r.ropes);
        EnemyFixture f(2);
        f.player1()->setPosition({0, 100});
        Enemy* s = statue(f);
        f.frames(1);
        EXPECT_EQ(s->attachedID, 44);
        EXPECT_EQ(s->enemyHealth, 700);
        for (int n = 0; n < r.ropes; ++n) f.level->ropeHolder[static_cast<std::size_t>(n)] = 1000 + n;
        int frames = 0;
        while (s->attachedID >= 10 && frames < 60 * 60) f.frames(1), ++frames;
        EXPECT_NEAR(frames / 60.0, r.seconds, 0.1);
        EXPECT_EQ(s->enemyHealth, 100) << "tilted, it can be broken";
        EXPECT_EQ(f.player1()->storyCompleted[3].value, 1);
        EXPECT_NE(game::testing::lastChatBox(*f.player1()).find("Orvantis"), std::string::npos);
        // Let go: it rights itself at one unit a second and stops glowing at 10.
        f.level->ropeHolder = {-1, -1, -1, -1};
        s->enemyHealth = 50;
        f.frames(3 * 60);
        EXPECT_GE(s->attachedID, 10);
        EXPECT_EQ(f.player1()->storyCompleted[3].value, 0);
        // Tipped again, its health is back at 100.
        for (int n = 0; n < 4; ++n) f.level->ropeHolder[static_cast<std::size_t>(n)] = 1000 + n;
        f.frames(3 * 60);
        EXPECT_EQ(s->enemyHealth, 100);
    }
}

TEST(FieldStatues, TheFallenStatueCompletesTheLevelOneAndAHalfSecondsLater) {
    EnemyFixture f(2);
    f.player1()->setPosition({0, 100});
    Enemy* s = statue(f);
    f.frames(1);
    f.level->ropeHolder = {1, 2, 3, 4};
    f.frames(20 * 60);
    ASSERT_LT(s->attachedID, 10);
    f.level->ropeHolder = {1, 2, 3, 4};
    s->gotShot("brick", {1, 0}, 0);
    for (int i = 0; i < 30 && s->enemyHealth > 0; ++i) s->gotShot("brick", {1, 0}, 0);
    ASSERT_LE(s->enemyHealth, 0);
    f.frames(static_cast<int>(1.4 * 60));
    EXPECT_EQ(f.player1()->storyCompleted[5].value, 0);
    f.frames(static_cast<int>(0.2 * 60));
    EXPECT_EQ(f.player1()->storyCompleted[5].value, 1) << "the end sequence ran";
    EXPECT_EQ(f.level->ropeHolder[0], -1);
}

TEST(FieldBanners, HoldersAreBoundFromTheListAndCarriedAtThePoles) {
    struct Row {
        const char* list;
        int bound;
    };
    for (const Row& r : {Row{"31", 1}, Row{"31,32", 2}, Row{" 31 , 32 ", 2}, Row{"31,99", 1}, Row{"x,y", 0}}) {
        SCOPED_TRACE(r.list);
        EnemyFixture f(3);
        f.player1()->setPosition({0, 300});
        Enemy* a = f.spawn("NPC", {-50, 0}, {}, 31);
        Enemy* b = f.spawn("Enemy", {50, 0}, {}, 32);
        Enemy* banner = f.spawn("EnemyBanner", {0, 0}, [&](Enemy& u) {
            u.bannerType = 3;
            u.bannerHolders = r.list;
            u.movementMode = 0;
        });
        f.frames(2);
        EXPECT_TRUE(banner->bannerHolders.empty());
        const int bound = (banner->bannerHolder1 != -1) + (banner->bannerHolder2 != -1);
        EXPECT_EQ(bound, r.bound);
        if (banner->bannerHolder1 == static_cast<std::int64_t>(a->instanceId())) {
            EXPECT_EQ(a->movementMode, -100);
            EXPECT_EQ(a->holdingBanner, 1);
            EXPECT_FALSE(a->enemyNPCActivated);
            EXPECT_EQ(a->triangle_updownstatus == -1, false) << "a comrade holder shows its marker";
            const rk::Vec2 pole{banner->bannerOffsetX1, banner->bannerOffsetY1};
            EXPECT_EQ(a->position(), banner->position() + pole);
        }
        if (r.bound == 2) {
            EXPECT_EQ(b->holdingBanner, 1);
        }
    }
}

TEST(FieldBanners, TheFacingFollowsTheAngleOfTravel) {
    struct Row {
        rk::Vec2 dir;
        const char* suffix;
    };
    const Row rows[] = {{{0, 1}, "DC"}, {{0, -1}, "UC"}, {rk::fromAngleDegrees(22), "RR"},
                        {rk::fromAngleDegrees(22.5), "DR"}, {{-1, 0}, "LL"}, {rk::fromAngleDegrees(-45), "UR"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.suffix);
        EnemyFixture f(3);
        // A chasing banner walks toward player 1.
        f.player1()->setPosition(r.dir * 300);
        Enemy* banner = f.spawn("EnemyBanner", {0, 0}, [](Enemy& u) {
            u.bannerType = 3;
            u.bannerHolders = "NONE";
            u.movementMode = 1;
        });
        banner->theTarget = f.player1();
        banner->targetType = TargetType::Player;
        banner->enemyTargetting = -1;
        f.frames(2);
        EXPECT_EQ(banner->sprite()->animation(), std::string("3") + r.suffix);
        EXPECT_EQ(banner->bannerHolder1Z, r.suffix[0] == 'U' ? 4 : -4);
    }
}

// The two-pole banner carries a shape at each pole and one on its second body for the facing it shows; its fall
// switches all three off, so nothing bumps into the banner lying on the ground.
TEST(FieldBanners, TheTwoPoleBannersFallSwitchesOffBothPolesAndItsSecondBody) {
    EnemyFixture f(3);
    f.player1()->setPosition({0, 300});
    Enemy* banner = f.spawn("EnemyBanner", {0, 0}, [](Enemy& u) {
        u.bannerType = 6;
        u.bannerHolders = "NONE";
        u.movementMode = 1;
    });
    banner->theTarget = f.player1();
    banner->targetType = TargetType::Player;
    banner->enemyTargetting = -1;
    f.frames(2);
    ASSERT_EQ(banner->animation_which, "6DC");
    auto* second = banner->findChild("BannerCollision");
    ASSERT_NE(second, nullptr);
    const std::vector<rk::CollisionShape2D*> shapes = {banner->findChildAs<rk::CollisionShape2D>("6DC"),
                                                       banner->findChildAs<rk::CollisionShape2D>("6DC2"),
                                                       second->findChildAs<rk::CollisionShape2D>("6DC")};
    for (rk::CollisionShape2D* s : shapes) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->disabled()) << s->name();
    }
    EXPECT_TRUE(banner->findChildAs<rk::CollisionShape2D>("6UC2")->disabled()) << "only the shown facing's";
    banner->enemyHealth = 1;
    banner->gotShot("brick", {0, 0}, 1);
    f.frames(3 * 60);
    ASSERT_EQ(banner->deathStatus, 1);
    for (rk::CollisionShape2D* s : shapes) EXPECT_TRUE(s->disabled()) << s->name();
}

TEST(FieldBanners, AFallFreesTheHoldersOnceAndALevelEndingBannerBlastsThirtyTwoTimes) {
    EnemyFixture f(3);
    f.player1()->setPosition({0, 300});
    Enemy* comrade = f.spawn("NPC", {-50, 0}, {}, 41);
    Enemy* banner = f.spawn("EnemyBanner", {0, 0}, [](Enemy& u) {
        u.bannerType = 101;
        u.bannerHolders = "41";
        u.movementMode = 0;
    });
    f.frames(2);
    ASSERT_EQ(comrade->holdingBanner, 1);
    banner->bannerFall();
    banner->bannerFall();
    EXPECT_EQ(comrade->holdingBanner, -1);
    EXPECT_EQ(comrade->movementMode, 5);
    EXPECT_EQ(comrade->triangle_updownstatus, -1);
    f.frames(4 * 60);
    EXPECT_EQ(f.links.blasts.size(), 32u);
}

TEST(FieldBanners, AFriendlyUnitsHealthBarScalesAndChangesColour) {
    EnemyFixture f(3);
    f.player1()->setPosition({0, 300});
    Enemy* c = f.spawn("NPC", {0, 0});
    f.frames(1);
    c->enemyMaxHealth = 350;
    struct Row {
        double health;
        const char* colour;
    };
    for (const Row& r : {Row{60, "green"}, Row{40, "orange"}, Row{25, "red"}, Row{100, "red"}}) {
        c->enemyHealth = r.health;
        c->set_health_bar();
        EXPECT_NEAR(c->healthbar()->scale().x, 10 * r.health / 350, 1e-9);
        EXPECT_EQ(c->healthbar()->animation(), r.colour) << r.health;
    }
}

TEST(FieldMutualAid, TheGiverHandsOverOneItemEveryFifthOfASecondInOrder) {
    EnemyFixture f(3);
    LevelPlayer* p = f.player1();
    p->setPosition({0, 300});
    p->ammoSoups = 2;
    p->haveJewels = 1;
    p->haveCash = 3;
    Enemy* station = f.spawn("NPC", {0, 0}, [](Enemy& u) { u.movementMode = 10; });
    f.frames(1);
    station->doMutualAid(1);
    EXPECT_EQ(station->doingMutualAid, 1);
    EXPECT_EQ(p->statsSoupsDelivered, 1);
    f.frames(12);
    EXPECT_EQ(p->statsSoupsDelivered, 2);
    f.frames(12);
    EXPECT_EQ(p->statsJewels, 1);
    f.frames(12 * 3);
    EXPECT_EQ(p->statsCash, 3);
    EXPECT_EQ(station->doingMutualAid, 1);
    f.frames(12);
    EXPECT_EQ(station->doingMutualAid, 0) << "the seventh call hands nothing";
    EXPECT_EQ(p->ammoSoups + p->haveJewels + p->haveCash, 0);
}

}  // namespace
}  // namespace game::testing
