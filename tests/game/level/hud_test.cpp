// The HUD refresh: health fills and maxima, the police pig, the weapon area and the two-player covers.
#include <gtest/gtest.h>

#include "level_fakes.h"

namespace game {
namespace {

// Checks how updateHUD turns the player's fields into textures, labels, animations and visibility.
// Each test opens level 3 in its own LevelFixture, writes the fields directly, calls updateHUD and
// reads the nodes back by path. The table tests run their rows on one level, so a row also shows
// that the refresh replaces what the row before it left behind.
struct HealthCase {
    double health;
    int isCart;
    const char* fill;
    double maximum;
};

TEST(Hud, HealthFillAndMaximumFollowTheThresholds) {
    // The rows sit on both sides of each threshold: 51 has the plain fill, 50 and 26 the orange,
    // 25 and below the red. The maximum is 100 on foot and 1000 with isCart 4 or 5.
    const HealthCase cases[] = {{51, 0, "Graphics/healthbar.png", 100},       {50, 0, "Graphics/healthbarorange.png", 100},
                                {26, 0, "Graphics/healthbarorange.png", 100}, {25, 0, "Graphics/healthbarred.png", 100},
                                {-4, 0, "Graphics/healthbarred.png", 100},    {999999, 0, "Graphics/healthbar.png", 100},
                                {3200, 4, "Graphics/healthbar.png", 1000},    {800, 5, "Graphics/healthbar.png", 1000}};
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    for (const auto& c : cases) {
        level->player1()->health = c.health;
        level->player1()->isCart = c.isCart;
        level->updateHUD();
        auto* bar = testing::at<rk::TextureProgress>(level, "HUD/Health");
        EXPECT_EQ(bar->progressTexture()->name(), c.fill) << c.health;
        EXPECT_EQ(bar->maxValue(), c.maximum) << c.health;
        // The value is the raw health, not cut to the bar's range: -4 stays -4, and 3200 stands
        // against a maximum of 1000.
        EXPECT_EQ(bar->value(), c.health);
    }
}

TEST(Hud, PolicePigByStatusAndAlert) {
    struct Case {
        int status, alert;
        bool pig;
        const char* anim;
        bool flash;
    };
    // The animation is one less than the status, so status 2 plays "1" and status 4 plays "3".
    // Status 3 flashes without an alert, status 4 is tried with alert 2, and 0 and 5 hide the pig.
    const Case cases[] = {{0, 0, false, "", false}, {2, 0, true, "1", false}, {4, 2, true, "3", true},
                          {3, 0, true, "2", true},  {5, 0, false, "", false}};
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    for (const auto& c : cases) {
        level->player1()->policeStatus = c.status;
        level->player1()->highAlert = c.alert;
        level->updateHUD();
        auto* pig = testing::at<rk::AnimatedSprite>(level, "HUD/pig");
        auto* flash = testing::at<rk::AnimatedSprite>(level, "HUD/pig_flash");
        EXPECT_EQ(pig->visible(), c.pig) << c.status;
        if (c.pig) {
            EXPECT_EQ(pig->animation(), c.anim) << c.status;
        }
        // A flash counts only if it is both visible and playing, so a hidden one that still plays
        // passes as no flash.
        EXPECT_EQ(flash->visible() && flash->playing(), c.flash) << c.status;
    }
}

TEST(Hud, WeaponAreaNamesCountsAndLeavesUnknownCodesAlone) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    LevelPlayer* p = level->player1();
    p->ammoBricks = 12;
    p->hasWendal = true;
    p->weaponEquipped = 3;
    level->updateHUD();
    // hasWendal wins over the count: 12 bricks are held, yet the label reads Unlimited.
    EXPECT_EQ(testing::textOf(level, "HUD/AmmoLabel"), "Unlimited");
    EXPECT_TRUE(testing::shown(level, "HUD/AmmoLabel"));
    EXPECT_EQ(testing::at<rk::Node2D>(level, "HUD/WeaponSelect/square")->position(), (rk::Vec2{170, 36}));

    p->ammoFlowers = 7;
    // No updateHUD call follows the tap, so the button's own path has to refresh the labels and
    // the square.
    f.tap("HUD/WeaponSelect2");
    EXPECT_EQ(testing::textOf(level, "HUD/WeaponLabel"), "Flower bombs");
    EXPECT_EQ(testing::textOf(level, "HUD/AmmoLabel"), "7");
    EXPECT_EQ(testing::at<rk::Node2D>(level, "HUD/WeaponSelect/square")->position(), (rk::Vec2{660, 100}));

    p->weaponEquipped = 20;  // a client's cybersuck code
    level->updateHUD();
    // Code 20 matches no weapon here, so the name and picture of the flower bombs chosen before
    // must stay.
    EXPECT_EQ(testing::textOf(level, "HUD/WeaponLabel"), "Flower bombs");
    EXPECT_EQ(testing::animationOf(level, "HUD/WeaponChange/Weapon"), "flowerbomb");
}

TEST(Hud, GolfCartSetsTheTwoPlayerButtonEvenInOnePlayerMode) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->player1()->isCart = 1;
    level->updateHUD();
    // twoPlayer was not set, yet the button under HUD1 is the one that shows; the one under HUD
    // stays hidden.
    EXPECT_TRUE(testing::shown(level, "HUD1/exitcart"));
    EXPECT_EQ(testing::animationOf(level, "HUD1/exitcart/sprite"), "cart");
    EXPECT_EQ(testing::at<rk::Node2D>(level, "HUD1/exitcart/sprite")->scale(), (rk::Vec2{0.7, 0.7}));
    EXPECT_FALSE(testing::shown(level, "HUD/exitcart"));
}

TEST(Hud, TwoPlayerCoverHidesAnOutPlayerAndComesBack) {
    testing::LevelFixture f;
    // Set before open(), so that the level is built with its second player.
    f.shell.twoPlayer = 2;
    MainGame* level = f.open(3);
    LevelPlayer* p2 = level->player2();
    p2->isDead = 1;
    level->player1()->health = 40;
    level->updateHUD();
    EXPECT_FALSE(testing::shown(level, "HUD2/cover/Health"));
    EXPECT_FALSE(testing::shown(level, "HUD2/cover/WeaponLabel"));
    EXPECT_TRUE(testing::shown(level, "HUD2DEATH"));
    // Player 2 being out must not stop player 1's refresh: health 40 lies between 26 and 50, so
    // the fill is orange.
    EXPECT_EQ(testing::fillOf(level, "HUD1/cover/Health"), "Graphics/healthbarorange.png");
    p2->isDead = 0;
    level->updateHUD();
    EXPECT_TRUE(testing::shown(level, "HUD2/cover/Health"));
    EXPECT_TRUE(testing::shown(level, "HUD2"));
    EXPECT_FALSE(testing::shown(level, "HUD2DEATH"));

    p2->ammoFlowers = 2;
    p2->weaponEquipped = 25;
    level->updateHUD();
    // The two-player cover differs from the one-player HUD for the same weapon: the name is
    // singular and the count stays hidden, although two are held.
    EXPECT_EQ(testing::textOf(level, "HUD2/cover/WeaponLabel"), "Flower bomb");
    EXPECT_FALSE(testing::shown(level, "HUD2/cover/AmmoLabel"));
    EXPECT_TRUE(testing::shown(level, "HUD2/cover/WeaponSelect2/w25"));
    EXPECT_EQ(testing::at<rk::Node2D>(level, "HUD2/cover/WeaponSelect/square")->position().x, 660);
}

TEST(Hud, MissingPlayerChangesNothing) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->player1()->health = 10;
    level->portal()->findChild("Player")->queueFree();
    // queueFree takes effect at the end of a frame, so one frame must pass before the player is
    // really gone.
    f.run(1.0 / 60);
    level->updateHUD();
    // Health was set to 10 before the player went, so a bar showing 10 would mean that the refresh
    // had still read it.
    EXPECT_NE(testing::at<rk::TextureProgress>(level, "HUD/Health")->value(), 10);
}

}  // namespace
}  // namespace game
