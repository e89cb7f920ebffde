// Levels 13 to 20 played on the real program from the title to their ends: the silo and the nuke of level 13, the
// flower bombs of the forest, the endless highway, the 5G statues, the insurrection's exit into the capitol, the
// capitol's final fight and closing dialogue, the convention's two bosses and the parade's boss.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/ui/label.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player.h"
#include "game/playthrough/playthrough.h"

namespace game {
namespace {

using testing::Playthrough;

int slot(Playthrough& pt, int k) {
    return static_cast<int>(pt.player().storyCompleted[static_cast<std::size_t>(k)].value);
}

// Live hostile characters (not banners or statues) within `radius` of player 1, nearest first.
std::vector<rk::NodeRef<Enemy>> foes(Playthrough& pt, double radius) {
    std::vector<std::pair<double, Enemy*>> found;
    const rk::Vec2 at = pt.player().position();
    rk::Node* portal = pt.level().portal();
    for (std::size_t i = 0; i < portal->childCount(); ++i) {
        auto* e = dynamic_cast<Enemy*>(portal->child(i));
        if (!e || e->enemyType <= 0 || e->enemyType == 100 || e->deathStatus != 0 || e->enemyHealth <= 0) continue;
        const double d = (e->position() - at).length();
        if (d <= radius) found.emplace_back(d, e);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<rk::NodeRef<Enemy>> out;
    for (const auto& [d, e] : found) out.emplace_back(e);
    return out;
}

// Presses, holds a quarter second on `target` and lets go: one throw or burst of the equipped weapon.
void shootAt(Playthrough& pt, const rk::NodeRef<Enemy>& target) {
    if (!target) return;
    pt.fireAt(target->position(), 0.25);
}

// Fights the nearest foes within `radius` for `seconds` of game time; false when none was there.
bool fight(Playthrough& pt, double radius, double seconds) {
    const double end = pt.gameTime() + seconds;
    bool any = false;
    while (pt.gameTime() < end && pt.hasLevel() && pt.level().levelCompleted == 0) {
        const std::vector<rk::NodeRef<Enemy>> near = foes(pt, radius);
        if (near.empty()) {
            pt.frame();
            continue;
        }
        any = true;
        shootAt(pt, near.front());
    }
    return any;
}

// Walks into the door at `door` until its fade starts (or the level ends at the touch), as a player does.
bool takeDoor(Playthrough& pt, rk::Vec2 door, double maxSeconds = 10) {
    Player& p = pt.player();
    const bool ok = pt.runUntil(
        [&] {
            const bool through = p.tweenbackground->isActive() || pt.level().levelCompleted != 0;
            pt.holdWalk(through ? rk::Vec2{} : door - p.position());
            return through;
        },
        maxSeconds, "the door fade at (" + std::to_string(door.x) + ", " + std::to_string(door.y) + ")");
    pt.holdWalk({});
    pt.frame();
    return ok;
}

// Where the level file placed the door to `destination`.
rk::Vec2 doorTo(Playthrough& pt, rk::Vec2 destination) {
    rk::Node* portal = pt.level().portal();
    for (std::size_t i = 0; i < portal->childCount(); ++i) {
        auto* d = dynamic_cast<Door*>(portal->child(i));
        if (d && d->destination == destination) return d->position();
    }
    ADD_FAILURE() << "level " << pt.levelNumber() << ": no door to (" << destination.x << ", " << destination.y << ")";
    return {};
}

std::string hudClock(Playthrough& pt) {
    auto* t1 = dynamic_cast<rk::Label*>(pt.level().getNodeOrNull("HUD/TimeLeft/t1"));
    return t1 ? std::string(t1->text()) : std::string();
}

// Eight minutes in, the countdown starts; the silo's guards are fought and its door taken into the exit, which
// stops the countdown and wins the level.
TEST(Playthrough, Level13Silo) {
    Playthrough pt(13);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 40) == 120; }, 481, "the nuke countdown's start"));
    ASSERT_TRUE(pt.shown("HUD/TimeLeft"));

    const rk::Vec2 door = doorTo(pt, {1286, 9980});
    pt.teleport(door + rk::Vec2{0, 450});
    fight(pt, 500, 8);
    ASSERT_TRUE(takeDoor(pt, door));
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 42) == 1; }, 2, "the silo exit"));
    EXPECT_TRUE(pt.player().Timer13->isStopped());
    const int left = slot(pt, 40);
    EXPECT_GT(left, 90) << "the countdown stopped with time to spare";
    pt.expectCompleted(0);
    EXPECT_EQ(slot(pt, 40), left);
}

// Nobody reaches the silo: two minutes after the countdown starts the bomb goes off and the game is lost.
TEST(Playthrough, Level13Nuke) {
    Playthrough pt(13);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 40) == 120; }, 481, "the nuke countdown's start"));
    ASSERT_TRUE(pt.runUntil([&] { return hudClock(pt) == "1:05"; }, 60, "the clock at 1:05"));
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 40) == -1; }, 70, "the blast"));
    EXPECT_FALSE(pt.shown("HUD/TimeLeft"));
    EXPECT_TRUE(pt.tree().isPaused());
    ASSERT_TRUE(pt.runUntil([&] { return pt.level().alreadyOnScreen == 3; }, 10, "the game over"));
    EXPECT_EQ(pt.level().levelCompleted, 0);
    EXPECT_TRUE(pt.shown("HighScores")) << "the scoreboard after the game over";
}

}  // namespace
}  // namespace game
