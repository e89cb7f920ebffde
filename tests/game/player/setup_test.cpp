// Player set-up: the level timers by level and role, the portal refill of the versus modes, the fire pools, the
// host's team colour and the starting ammunition.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerFixture;

// Each row builds a fresh fixture, so no timer or recorded story call carries over from the row
// before. Timer and text are checked apart because neither implies the other: a client on level 8
// runs the 2.5 s timer without a text, while on level 2 it gets the text without a timer.
TEST(SetUp, LevelTimersAndOpeningTextsByLevelAndRole) {
    struct Case {
        int level;
        int role;
        double levelTimer;  // 0: stopped
        const char* text;   // the opening story text after 3 s, "" none
    };
    const Case cases[] = {
        {1, kOffline, 0, "level1textbox"}, {1, kClient, 0, ""},         {2, kClient, 0, "level2textbox"},
        {3, kClient, 15, ""},              {8, kClient, 2.5, ""},       {8, kOffline, 2.5, "level8textbox"},
        {9, kOffline, 10, "level9textbox"}, {9, kClient, 0, ""},        {11, kHost, 1.3, "level11textbox"},
        {17, kOffline, 60, "level17textbox"}, {17, kClient, 0, ""},     {18, kClient, 1, ""},
        {20, kHost, 1, ""},                {5, kOffline, 0, ""},
    };
    for (const Case& c : cases) {
        PlayerFixture f;
        // Level and role have to be in place before the player is added, since the timer is
        // checked straight after that with no frame run in between.
        f.level.level = c.level;
        f.net.role = c.role;
        Player* p = f.add(1);
        EXPECT_EQ(!p->LevelTimer->isStopped(), c.levelTimer != 0) << c.level << "/" << c.role;
        if (c.levelTimer != 0) {
            EXPECT_DOUBLE_EQ(p->LevelTimer->waitTime(), c.levelTimer) << c.level;
        }
        // 180 frames at 60 per second make the 3 s. The timer checks stand above this because the
        // shorter waits, 1 to 2.5 s, would run out meanwhile.
        f.frames(180);
        const int texts = f.story.count(c.text);
        EXPECT_EQ(texts, *c.text ? 1 : 0) << c.level << "/" << c.role << " " << c.text;
        // The count sees just the expected text; this loop catches a wrong one. In a row with "",
        // a single call containing "textbox" fails, while other story calls pass.
        for (const auto& call : f.story.calls) {
            EXPECT_TRUE(call.find("textbox") == std::string::npos || call == c.text) << c.level << ": " << call;
        }
    }
}

// Both passes are a host on the same level, so the mode alone decides which of the two timers
// runs: 0 starts Timer13, 1 starts PortalTimer, never both.
TEST(SetUp, Level13OpensItsEightMinuteTimerInCooperativeOrOffline) {
    for (int mode : {0, 1}) {
        PlayerFixture f;
        f.level.level = 13;
        f.net.role = kHost;
        f.net.mode = mode;
        Player* p = f.add(1);
        EXPECT_EQ(!p->Timer13->isStopped(), mode == 0);
        EXPECT_EQ(!p->PortalTimer->isStopped(), mode != 0) << "the versus modes refill the comrade portals";
    }
}

TEST(SetUp, PlayerTwoHasNoCameraAndNoLevelTimers) {
    PlayerFixture f;
    // Level 9 gives an offline player 1 a 10 s timer, so a stopped one on player 2 comes from
    // being the second player, not from the level.
    f.level.level = 9;
    f.shell.twoPlayer = f.level.twoPlayer = 2;
    Player* p1 = f.add(1);
    Player* p2 = f.add(2);
    EXPECT_NE(p1->camera(), nullptr);
    EXPECT_EQ(p2->camera(), nullptr);
    EXPECT_EQ(p2->cameraPosition(), nullptr);
    EXPECT_TRUE(p2->LevelTimer->isStopped());
    f.frames(180);
    EXPECT_EQ(f.story.count("level9textbox"), 1) << "only player 1 opens the level";
    EXPECT_EQ(p2->respawncircle->modulate(), (rk::Color{4, 1, 2, 0.5}));
    EXPECT_EQ(p1->respawncircle->modulate(), (rk::Color{1, 4, 1, 0.5}));
}

TEST(SetUp, FirePoolsOfTheBurningLevels) {
    struct Case {
        int level, role, mode;
        std::size_t fires, smokers;
    };
    // A host on level 15 gets half the offline pools, 86 of 172 and 9 of 18, yet on level 6 it
    // keeps them whole in mode 0 and has none in mode 1.
    const Case cases[] = {
        {15, kOffline, 0, 172, 18}, {6, kOffline, 0, 172, 18}, {6, kHost, 0, 172, 18},
        {15, kHost, 0, 86, 9},      {6, kHost, 1, 0, 0},       {5, kOffline, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PlayerFixture f;
        f.level.level = c.level;
        f.net.role = c.role;
        f.net.mode = c.mode;
        Player* p = f.add(1);
        // The fires get their parent at the end of a frame, so one must pass before the parent
        // check below.
        f.frames();
        EXPECT_EQ(p->fires.size(), c.fires) << c.level << "/" << c.role << "/" << c.mode;
        EXPECT_EQ(p->smokers.size(), c.smokers) << c.level;
        if (!p->fires.empty()) {
            EXPECT_EQ(p->fires[0]->parent(), f.portal) << "added to the portal at the end of the frame";
        }
    }
}

TEST(SetUp, HostTakesItsTeamColourWithinSixteen) {
    // 0 and 17 lie just outside the coloured range and 16 is its upper edge. Team 17 is still
    // stored as 17; it merely keeps the default colour.
    for (int team : {0, 3, 16, 17}) {
        PlayerFixture f;
        f.net.role = kHost;
        f.net.team = team;
        Player* p = f.add(1);
        EXPECT_EQ(p->team, team);
        // The lookup is dereferenced, so it is made for teams 1 to 16 alone.
        const rk::Color expected = team >= 1 && team <= 16 ? *f.net.colorTeam(team) : rk::Color{};
        EXPECT_EQ(p->modulate(), expected) << team;
    }
}

TEST(SetUp, StartingAmmunitionByRoleAndDifficulty) {
    struct Case {
        int role, difficulty;
        int mace, flowers, bricks, crossbow;
    };
    // Difficulty 1 is repeated for host and client to show that the kit depends on the role too:
    // offline alone gets it.
    const Case cases[] = {
        {kOffline, 1, 500, 1, 10, 1}, {kOffline, 2, 0, 0, 0, 0}, {kOffline, 3, 0, 0, 0, 0},
        {kHost, 1, 0, 0, 0, 0},       {kClient, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PlayerFixture f;
        f.net.role = c.role;
        f.level.difficulty = c.difficulty;
        Player* p = f.add(1);
        EXPECT_EQ(p->ammoMace, c.mace) << c.role << "/" << c.difficulty;
        EXPECT_EQ(p->ammoFlowers, c.flowers);
        EXPECT_EQ(p->ammoBricks, c.bricks);
        EXPECT_EQ(p->ammoCrossbow, c.crossbow);
        EXPECT_EQ(p->haveGasmask, 0);
        EXPECT_EQ(p->weaponEquipped, kWeaponMaskGun);
    }
}

TEST(SetUp, TheAlarmDefaultsToThePlayersPosition) {
    PlayerFixture f;
    Player* p = f.add(1, {120, 340});
    p->illegal();
    p->illegal(rk::Vec2{5, 6});
    // Comparing the whole list also proves the order and that adding the player recorded no story
    // call of its own.
    EXPECT_EQ(f.story.calls, (std::vector<std::string>{"illegal 120,340", "illegal 5,6"}));
}

}  // namespace
}  // namespace game
