// The HUD refresh: health fills and maxima, the police pig, the weapon area and the two-player covers.
#include <gtest/gtest.h>

#include "level_fakes.h"

namespace game {
namespace {

struct HealthCase {
    double health;
    int isCart;
    const char* fill;
    double maximum;
};

TEST(Hud, HealthFillAndMaximumFollowTheThresholds) {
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
        Widget* bar = level->widget("HUD/Health");
        EXPECT_EQ(bar->texture, c.fill) << c.health;
        EXPECT_EQ(bar->maxValue, c.maximum) << c.health;
        EXPECT_EQ(bar->value, c.health);
    }
}

TEST(Hud, PolicePigByStatusAndAlert) {
    struct Case {
        int status, alert;
        bool pig;
        const char* anim;
        bool flash;
    };
    const Case cases[] = {{0, 0, false, "", false}, {2, 0, true, "1", false}, {4, 2, true, "3", true},
                          {3, 0, true, "2", true},  {5, 0, false, "", false}};
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    for (const auto& c : cases) {
        level->player1()->policeStatus = c.status;
        level->player1()->highAlert = c.alert;
        level->updateHUD();
        Widget* pig = level->widget("HUD/pig");
        Widget* flash = level->widget("HUD/pig_flash");
        EXPECT_EQ(pig->visible(), c.pig) << c.status;
        if (c.pig) {
            EXPECT_EQ(pig->animation, c.anim) << c.status;
        }
        EXPECT_EQ(flash->visible() && flash->playing, c.flash) << c.status;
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
    EXPECT_EQ(level->widget("HUD/AmmoLabel")->text, "Unlimited");
    EXPECT_TRUE(level->widget("HUD/AmmoLabel")->visible());
    EXPECT_EQ(level->widget("HUD/WeaponSelect/square")->position(), (rk::Vec2{170, 36}));

    p->ammoFlowers = 7;
    level->_on_WeaponSelect2_pressed({});
    EXPECT_EQ(level->widget("HUD/WeaponLabel")->text, "Flower bombs");
    EXPECT_EQ(level->widget("HUD/AmmoLabel")->text, "7");
    EXPECT_EQ(level->widget("HUD/WeaponSelect/square")->position(), (rk::Vec2{660, 100}));

    p->weaponEquipped = 20;  // a client's cybersuck code
    level->updateHUD();
    EXPECT_EQ(level->widget("HUD/WeaponLabel")->text, "Flower bombs");
    EXPECT_EQ(level->widget("HUD/WeaponChange/Weapon")->animation, "flowerbomb");
}

TEST(Hud, GolfCartSetsTheTwoPlayerButtonEvenInOnePlayerMode) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->player1()->isCart = 1;
    level->updateHUD();
    EXPECT_TRUE(level->widget("HUD1/exitcart")->visible());
    EXPECT_EQ(level->widget("HUD1/exitcart/sprite")->animation, "cart");
    EXPECT_EQ(level->widget("HUD1/exitcart/sprite")->scale(), (rk::Vec2{0.7, 0.7}));
    EXPECT_FALSE(level->widget("HUD/exitcart")->visible());
}

TEST(Hud, TwoPlayerCoverHidesAnOutPlayerAndComesBack) {
    testing::LevelFixture f;
    f.shell.twoPlayer = 2;
    MainGame* level = f.open(3);
    LevelPlayer* p2 = level->player2();
    p2->isDead = 1;
    level->player1()->health = 40;
    level->updateHUD();
    EXPECT_FALSE(level->widget("HUD2/cover/Health")->visible());
    EXPECT_FALSE(level->widget("HUD2/cover/WeaponLabel")->visible());
    EXPECT_TRUE(level->widget("HUD2DEATH")->visible());
    EXPECT_EQ(level->widget("HUD1/cover/Health")->texture, "Graphics/healthbarorange.png");
    p2->isDead = 0;
    level->updateHUD();
    EXPECT_TRUE(level->widget("HUD2/cover/Health")->visible());
    EXPECT_TRUE(level->widget("HUD2")->visible());
    EXPECT_FALSE(level->widget("HUD2DEATH")->visible());

    p2->ammoFlowers = 2;
    p2->weaponEquipped = 25;
    level->updateHUD();
    EXPECT_EQ(level->widget("HUD2/cover/WeaponLabel")->text, "Flower bomb");
    EXPECT_FALSE(level->widget("HUD2/cover/AmmoLabel")->visible());
    EXPECT_TRUE(level->widget("HUD2/cover/WeaponSelect2/w25")->visible());
    EXPECT_EQ(level->widget("HUD2/cover/WeaponSelect/square")->position().x, 660);
}

TEST(Hud, MissingPlayerChangesNothing) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->player1()->health = 10;
    level->portal()->findChild("Player")->queueFree();
    f.run(1.0 / 60);
    level->updateHUD();
    EXPECT_NE(level->widget("HUD/Health")->value, 10);
}

}  // namespace
}  // namespace game
