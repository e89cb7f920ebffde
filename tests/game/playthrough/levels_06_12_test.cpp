// Levels 6 to 12 played on the real program from the title to their tally.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/input/input_event.h"
#include "engine/input/input_service.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/player/player_codes.h"
#include "game/playthrough/playthrough.h"
#include "game/shell/menu_button.h"
#include "game/shell/real_main.h"
#include "game/shell/slideshow.h"
#include "game/story/level_story.h"
#include "game/shell/start_screen.h"
#include "game/world/scenery.h"

namespace game {
namespace {

using testing::Playthrough;

int slot(Playthrough& pt, int k) {
    return static_cast<int>(pt.player().storyCompleted[static_cast<std::size_t>(k)].value);
}

// Walks from where player 1 stands into a door until the door takes it: its fade starts or the level ends.
bool enterDoor(Playthrough& pt, rk::Vec2 door, double maxSeconds = 4) {
    // A door touched while the last one's fade runs starts nothing.
    if (!pt.runUntil([&] { return !pt.player().tweenbackground->isActive(); }, 1, "the last door's fade")) return false;
    const bool taken = pt.runUntil(
        [&] {
            Player& p = pt.player();
            if (pt.level().levelCompleted != 0 || p.tweenbackground->isActive()) return true;
            pt.holdWalk(door - p.position());
            return false;
        },
        maxSeconds, "the door at (" + std::to_string(std::lround(door.x)) + ", " + std::to_string(std::lround(door.y)) +
                        ") taken");
    pt.holdWalk({});
    pt.frame();
    return taken;
}

// The first live hostile of `enemyType` in the level.
rk::NodeRef<Enemy> firstOfType(Playthrough& pt, int enemyType) {
    for (const rk::NodeRef<Enemy>& e : pt.hostilesNear(1e9)) {
        if (e->enemyType == enemyType) return e;
    }
    return {};
}

// The prison island: the bunker's police come out of the yard, then the boat dock's door out.
TEST(Playthrough, Level12) {
    Playthrough pt(12);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    pt.teleport({3450, 2300});
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 13) == 1; }, 3, "the yard's police stage"));
    pt.teleport({5850, 6380});
    ASSERT_TRUE(enterDoor(pt, {5850, 6700}));
    pt.expectCompleted(0);
}

// Two players on one machine, the keyboard and a virtual pad: the pad player walks the two of them out by the
// boat dock's door.
TEST(Playthrough, Level12TwoPlayers) {
    Playthrough pt(12, 2, 2);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_NE(pt.level().TwoPlayerMode, 0);
    pt.cheat();
    // Player 1 waits near the dock: the two players' leash holds them within 300 px of each other.
    pt.teleport({5800, 6450}, 1);
    pt.teleport({5880, 6300}, 2);
    const rk::Vec2 from = pt.player(2).position();
    ASSERT_TRUE(pt.walkTo({5880, 6420}, 5, 2));
    EXPECT_GT(pt.player(2).position().y, from.y + 60) << "the pad's stick walks player 2";
    ASSERT_TRUE(pt.runUntil(
        [&] {
            pt.holdWalk(rk::Vec2{5850, 6700} - pt.player(2).position(), 2);
            return pt.level().levelCompleted != 0 || pt.player(2).tweenbackground->isActive();
        },
        5, "the door taken by player 2"));
    pt.holdWalk({}, 2);
    pt.expectCompleted(-1);
}

// The city of rallies: the waves come on their clock while the player leaves by the side street's door.
TEST(Playthrough, Level10) {
    Playthrough pt(10);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    // The first wave after twenty seconds moves the cycle on.
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().fireX >= 1; }, 25, "the first wave"));
    pt.teleport({1350, 3600});
    ASSERT_TRUE(enterDoor(pt, {1350, 4000}));
    pt.expectCompleted(0);
}

// Level 10 left for the title by the pause menu's Quit; the level select, its hidden buttons still shown, starts
// level 11, which is played to its end.
TEST(Playthrough, Level10QuitToLevel11) {
    Playthrough pt(10);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.step(3);
    pt.clickPath("HUD/pause");
    ASSERT_TRUE(pt.runUntil([&] { return pt.shown("PauseMenu") && pt.tree().isPaused(); }, 1, "the pause menu"));
    pt.clickPath("PauseMenu/Quit");
    StartScreen& screen = pt.root().startScreen();
    ASSERT_TRUE(pt.runUntil([&] { return !pt.hasLevel() && screen.firstmenu->visible(); }, 2, "the title"));

    pt.click(screen.button("singleplayer"));
    ASSERT_TRUE(screen.levels->visible());
    MenuButton* eleven = screen.levelButton(11);
    ASSERT_TRUE(eleven && eleven->isVisibleInTree()) << "the revealed level buttons stay shown";
    pt.click(eleven);
    ASSERT_TRUE(screen.difficulty->visible());
    pt.click(screen.button("medium"));
    ASSERT_TRUE(pt.runUntil([&] { return pt.hasLevel() && pt.level().whatLevel == 11 && pt.level().player1(); }, 5,
                            "level 11 from the level select"));
    pt.cheat();
    pt.teleport({16200, 2600});
    pt.walkTo({16600, 3300}, 10);
    pt.expectCompleted(0);
}

// The purge night: bike bombers' zombies march east along the highway behind the player, who reaches the voting
// centre and holds it for thirty seconds.
TEST(Playthrough, Level11) {
    Playthrough pt(11);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    pt.walkTo({1400, 2600}, 10);
    const auto zombiesOnTheirRoute = [&] {
        for (const rk::NodeRef<Enemy>& e : pt.hostilesNear(1500)) {
            if (e->isZombie == 1 && e->pathIndexOld == "VELK" && e->pathIndex >= 0) return true;
        }
        return false;
    };
    ASSERT_TRUE(pt.runUntil(zombiesOnTheirRoute, 10, "a bike bomber's zombie on the VELK route"));
    pt.teleport({16200, 2600});
    pt.walkTo({16600, 3300}, 10);
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 31) == 1; }, 2, "the voting centre reached"));
    pt.expectCompleted(0);
}

// The liberated city: the palace door opens the Dark boss's throne scene; his summoned legion and the boss himself
// are fought down in the throne room.
TEST(Playthrough, Level8) {
    Playthrough pt(8, 1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    pt.teleport({2800, 2680});
    ASSERT_TRUE(enterDoor(pt, {2800, 2540}));
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 14) == 1; }, 2, "the throne scene"));
    ASSERT_TRUE(pt.runUntil([&] { return firstOfType(pt, 61).get() != nullptr; }, 20, "the Dark boss summoned"));
    const rk::NodeRef<Enemy> boss = firstOfType(pt, 61);
    pt.walkTo({3500, 1500}, 15);
    ASSERT_TRUE(pt.fightUntil([&] { return pt.level().levelCompleted != 0; }, 120, "the Dark boss's fall", {61},
                           kWeaponMolotov));
    EXPECT_TRUE(!boss.get() || boss->deathStatus != 0) << "the level ends with the Dark boss down";
    pt.expectCompleted(0);
}

// The colosseum: its phases come on the clock; the arena's gate leads down the ruins to the old stadium, where the
// two bosses meet and both must fall.
TEST(Playthrough, Level9) {
    Playthrough pt(9, 1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    ASSERT_TRUE(pt.runUntil([&] { return !pt.hostilesNear(3000).empty(); }, 12, "the first phase in the arena"));
    pt.teleport({4500, 5300});
    ASSERT_TRUE(enterDoor(pt, {4500, 5560}));
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 18) == 1; }, 1, "the arena left"));
    pt.step(1);
    pt.teleport({5992, 10200});
    ASSERT_TRUE(enterDoor(pt, {5992, 10300}));
    ASSERT_TRUE(pt.runUntil([&] { return firstOfType(pt, 61).get() && firstOfType(pt, 50).get(); }, 2,
                            "the showdown's two bosses"));
    const rk::NodeRef<Enemy> dark = firstOfType(pt, 61), main = firstOfType(pt, 50);
    pt.step(1);
    ASSERT_TRUE(pt.fightUntil([&] { return pt.level().levelCompleted != 0; }, 120, "the fall of both bosses", {61, 50},
                           kWeaponMolotov));
    EXPECT_TRUE(!dark.get() || dark->deathStatus != 0);
    EXPECT_TRUE(!main.get() || main->deathStatus != 0);
    pt.expectCompleted(0);
}

// Level 6 from its start to the end of the tower's collapse: the tower floor's door and its boss worn down twice,
// the corridor behind it, and the collapse watched from the tower's foot.
void throughTheTower(Playthrough& pt) {
    pt.cheat();
    auto* tower = dynamic_cast<Tower*>(pt.level().vostrelTower.get());
    ASSERT_NE(tower, nullptr);

    pt.teleport({7600, 4300});
    ASSERT_TRUE(enterDoor(pt, {7600, 4400}));
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().position().distanceTo({1120, 5100}) < 80; }, 2,
                            "the arrival on the tower floor"));
    EXPECT_EQ(slot(pt, 5), 1);
    EXPECT_EQ(slot(pt, 20), 1) << "the tower boss's quote";
    // Worn down once he sets his gators loose; worn down again the tower starts to collapse.
    ASSERT_TRUE(pt.fightUntil([&] { return slot(pt, 15) == 2; }, 120, "the tower boss worn down twice", {12},
                           kWeaponMolotov));

    pt.teleport({1100, 4900});
    ASSERT_TRUE(enterDoor(pt, {1100, 4760}));
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().position().distanceTo({4361, 7179}) < 80; }, 2,
                            "the arrival in the collapsing corridor"));
    pt.teleport({5400, 9850});
    ASSERT_TRUE(enterDoor(pt, {5400, 9950}));
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 14) == 1 && pt.tree().isPaused(); }, 2, "the tower's collapse"));
    EXPECT_EQ(slot(pt, 9), 1);
    EXPECT_TRUE(tower->explosion()->visible());
    EXPECT_TRUE(tower->ruin()->visible());
    pt.step(2.5);
    EXPECT_NEAR(tower->body()->position().y, 700, 40) << "the tower halfway down";
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 5) == 1 && !pt.tree().isPaused(); }, 4, "the tower's fall"));
    EXPECT_EQ(slot(pt, 14), 0);
    EXPECT_FALSE(tower->explosion()->visible());
    EXPECT_NEAR(tower->body()->position().y, 1400, 1);
    EXPECT_LE(pt.player().position().distanceTo({7915, 8120}), 90);
}

// Level 6's end offline: the final video, closed; the newspaper passed; the scoreboard's Resume opens the epilogue,
// which, left alone, runs its slides to the end and hands back to the title.
void endingToTitle(Playthrough& pt) {
    // The tally saves the settings file on every level: gone now, it shows when that happens.
    std::filesystem::remove(pt.settingsPath());
    ASSERT_TRUE(pt.runUntil([&] { return pt.completionBannerShown(); }, 2, "the completion banner"));
    ASSERT_TRUE(pt.runUntil([&] { return pt.shown("FinalVideo"); }, 5, "the final video"));
    pt.clickPath("FinalVideo/FinalVideoClose");
    ASSERT_TRUE(pt.runUntil([&] { return pt.shown("complete/newspaper"); }, 5, "the newspaper after the video"));
    pt.pressKey(SDLK_SPACE);
    ASSERT_TRUE(pt.runUntil([&] { return pt.shown("HighScores/Resume"); }, 30, "the scoreboard's Resume"));
    ASSERT_TRUE(pt.runUntil([&] { return std::filesystem::exists(pt.settingsPath()); }, 30, "the tally's save"));
    pt.clickPath("HighScores/Resume");
    rk::NodeRef<Slideshow> epilogue;
    for (std::size_t i = 0; i < pt.level().childCount(); ++i) {
        if (auto* show = dynamic_cast<Slideshow*>(pt.level().child(i)); show && show->level == 5) epilogue = show;
    }
    ASSERT_TRUE(epilogue.get()) << "the epilogue slideshow under the level scene";
    pt.step(20);
    EXPECT_TRUE(epilogue.get()) << "the epilogue still running 20 s in";
    ASSERT_TRUE(pt.runUntil([&] { return !pt.hasLevel(); }, 150, "the epilogue's end"));
    EXPECT_TRUE(pt.root().startScreen().firstmenu->visible());
}

// The Mars colony through the tower's collapse, then the boss wing: the office's dialogue, the drone queen and
// the main boss.
TEST(Playthrough, Level6) {
    Playthrough pt(6, 1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    throughTheTower(pt);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    pt.teleport({1200, 4300});
    ASSERT_TRUE(enterDoor(pt, {1200, 4400}));
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().position().distanceTo({1081, 7137}) < 80; }, 2,
                            "the arrival in the antechamber"));
    // Into the office, whose scene stops the walk.
    ASSERT_TRUE(pt.runUntil(
        [&] {
            pt.holdWalk({0, -1});
            return slot(pt, 13) == 1;
        },
        8, "the boss room opened"));
    pt.holdWalk({});
    long presses = 0;
    ASSERT_TRUE(pt.runUntil(
        [&] {
            if (++presses % 30 == 0) pt.pressKey(SDLK_SPACE);
            return firstOfType(pt, 50).get() != nullptr;
        },
        90, "the boss-room dialogue and the main boss"));

    // The drone queen came with the office. The office's side door out to the avenue shows her once the screen
    // clears, and the antechamber's way back stays shut while she lives.
    const rk::NodeRef<Enemy> queen = firstOfType(pt, 17);
    ASSERT_TRUE(queen.get()) << "the drone queen in the office";
    pt.teleport({1450, 6050});
    ASSERT_TRUE(enterDoor(pt, {1450, 6150}));
    LevelStory& story = LevelStory::of(pt.level());
    ASSERT_TRUE(pt.runUntil([&] { return story.lastCutScene == "dronequeen"; }, 3, "the drone queen's cut-scene"));
    EXPECT_LT(pt.player().position().distanceTo({1320, 3050}), 80) << "the arrival on the avenue";
    ASSERT_TRUE(pt.runUntil([&] { return !pt.tree().isPaused(); }, 4, "the end of the drone queen's cut-scene"));
    pt.teleport({800, 7100});
    pt.holdWalk({0, 1});
    pt.step(1);
    pt.holdWalk({});
    EXPECT_FALSE(pt.player().tweenbackground->isActive()) << "the antechamber's door is shut while she lives";
    EXPECT_LT(pt.player().position().distanceTo({800, 7200}), 150);

    // Back into the office: the queen falls first, then the main boss.
    pt.teleport({1100, 6450});
    ASSERT_TRUE(pt.fightUntil([&] { return slot(pt, 13) == 2; }, 120, "the drone queen's fall", {17}, kWeaponMolotov));
    EXPECT_TRUE(!queen.get() || queen->deathStatus != 0);
    // The main boss followed the player about the wing: the fight goes to where he stands.
    const rk::NodeRef<Enemy> boss = firstOfType(pt, 50);
    ASSERT_TRUE(boss.get()) << "the main boss still stands";
    pt.teleport(boss->position() + rk::Vec2{0, -200});
    ASSERT_TRUE(pt.fightUntil([&] { return pt.level().levelCompleted != 0; }, 120, "the main boss's fall", {50},
                           kWeaponMolotov));
    endingToTitle(pt);
}

// The other way out: after the collapse the launch pad's rocket takes the player to the hangar, the spaceship's
// chasers come after it, and the hangar's exit ends the level.
TEST(Playthrough, Level6Spaceship) {
    Playthrough pt(6, 1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    throughTheTower(pt);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_FALSE(pt.player().fires.empty());

    pt.teleport({8700, 8380});
    ASSERT_TRUE(enterDoor(pt, {8700, 8500}));
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 6) == 1; }, 1, "the rocket"));
    EXPECT_TRUE(pt.player().fires.empty()) << "the fire wall ends";
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().position().distanceTo({970, 8500}) < 90; }, 2,
                            "the arrival in the hangar"));
    const auto chasers = [&] {
        for (const rk::NodeRef<Enemy>& e : pt.hostilesNear(3000)) {
            if (e->pathIndexOld == "CHASE") return true;
        }
        return false;
    };
    ASSERT_TRUE(pt.runUntil(chasers, 5, "the spaceship's chasers"));
    pt.teleport({1800, 9680});
    ASSERT_TRUE(enterDoor(pt, {1800, 9800}));
    endingToTitle(pt);
}

}  // namespace
}  // namespace game
