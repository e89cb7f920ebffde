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
#include "engine/input/input_event.h"
#include "engine/input/input_service.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "game/enemies/enemy.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player.h"
#include "game/player/player_codes.h"
#include "game/playthrough/playthrough.h"
#include "game/story/end_dialogues.h"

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

// Throws the equipped weapon at a world point: throws land where the reticle is, and the reticle spans 330 x 160 px
// around the player for a pointer at the edges of the screen.
void throwAt(Playthrough& pt, rk::Vec2 world, double holdSeconds = 0.4) {
    Player& p = pt.player();
    const rk::Node2D* holder = p.cameraPosition();
    const rk::Vec2 lead = holder ? holder->position() : rk::Vec2{};
    const auto pointer = [&] {
        const rk::Vec2 d = world - p.position();
        const rk::Vec2 f{std::clamp(d.x / 330, -1.0, 1.0), std::clamp(d.y / 160, -1.0, 1.0)};
        return rk::Vec2{p.mouseCenterX * (1 + f.x) - lead.x, p.mouseCenterY * (1 + f.y) - lead.y};
    };
    pt.input().injectMouseMotion(pointer());
    pt.input().injectMouseButton(rk::kMouseLeft, true, pointer());
    for (int i = 0; i < static_cast<int>(holdSeconds * 60); ++i) {
        pt.frame();
        pt.input().injectMouseMotion(pointer());
    }
    pt.input().injectMouseButton(rk::kMouseLeft, false, pointer());
    pt.frame();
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

// Enter steps through the weapons until `weapon` is in hand.
bool equip(Playthrough& pt, int weapon) {
    for (int i = 0; i < 20 && pt.player().weaponEquipped != weapon; ++i) pt.pressKey(SDLK_RETURN);
    return pt.player().weaponEquipped == weapon;
}

// Goes after the nearest foe anywhere in the level (a waypoint move when it is far) and fights for `seconds`.
void hunt(Playthrough& pt, double seconds) {
    const std::vector<rk::NodeRef<Enemy>> all = foes(pt, 1e9);
    if (all.empty()) {
        pt.step(seconds);
        return;
    }
    const rk::Vec2 at = all.front()->position(), me = pt.player().position();
    if ((at - me).length() > 500) {
        // A waypoint some 250 px short of the foe, on ground the player can stand on.
        const rk::Vec2 back = (me - at).normalized();
        rk::Vec2 to = at + back * 250;
        for (double d : {250.0, 200.0, 300.0, 150.0, 350.0}) {
            if (pt.canWalkTo(at + back * d)) {
                to = at + back * d;
                break;
            }
        }
        pt.teleport(to);
    }
    fight(pt, 500, seconds);
}

// Shoots at a boss with the mask gun until it falls, moving to a side of it the player can walk to (a waypoint move)
// when it is far or when a dozen shots from one side do it no harm. A click whose aim point lands on the weapon board
// picks another weapon there, so the weapon is taken up again before each shot. A shot in flight can fell the boss in
// the frames a move or a weapon change steps; no click follows then, as one would land on the completion banner.
void bossFight(Playthrough& pt, const rk::NodeRef<Enemy>& boss, double maxSeconds) {
    static constexpr rk::Vec2 kSides[] = {{0, 160}, {160, 0}, {0, -160}, {-160, 0}};
    const double end = pt.gameTime() + maxSeconds;
    const int weapon = kWeaponMaskGun;
    int side = 0, harmless = 0;
    double health = boss ? boss->enemyHealth : 0;
    const auto over = [&] { return !boss || boss->deathStatus != 0 || pt.level().levelCompleted != 0; };
    while (!over()) {
        bool move = (boss->position() - pt.player().position()).length() > 300;
        if (harmless >= 12) {
            side = (side + 1) % 4;
            harmless = 0;
            move = true;
        }
        if (move) {
            // The next side, from this one round, that the player can walk to.
            for (int k = 0; k < 4 && !pt.canWalkTo(boss->position() + kSides[side]); ++k) side = (side + 1) % 4;
            pt.teleport(boss->position() + kSides[side]);
        }
        if (over()) break;
        if (pt.player().weaponEquipped != weapon && !equip(pt, weapon)) {
            ADD_FAILURE() << "level " << pt.levelNumber() << ": weapon " << weapon << " could not be taken up again";
            return;
        }
        if (over()) break;
        shootAt(pt, boss);
        if (!boss) break;
        harmless = boss->enemyHealth < health ? 0 : harmless + 1;
        health = boss->enemyHealth;
        if (pt.gameTime() > end) {
            ADD_FAILURE() << "level " << pt.levelNumber() << " at " << pt.gameTime() << " s: boss " << boss->enemyType
                          << " still stands at " << boss->enemyHealth << " health";
            return;
        }
    }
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
    pt.teleport(door + rk::Vec2{0, 120});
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

// The forest's defenders: the rippers' waves come for the trees while the player plants 30 flower bombs.
TEST(Playthrough, Level14) {
    Playthrough pt(14);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    // The first waves: the rippers and the police raids are fought off with the mask gun.
    const double until = pt.gameTime() + 90;
    while (pt.gameTime() < until) {
        if (!fight(pt, 700, 2)) pt.step(1);
    }
    EXPECT_GT(slot(pt, 2), 0) << "the wave timer has stepped on";
    ASSERT_TRUE(equip(pt, 25)) << "the flower bombs";
    const rk::Vec2 camp = pt.player().position();
    int thrown = 0;
    while (pt.level().levelCompleted == 0 && thrown < 60) {
        const std::vector<rk::NodeRef<Enemy>> near = foes(pt, 600);
        const rk::Vec2 at = near.empty() ? camp + rk::Vec2{60.0 * ((thrown % 5) - 2), -80} : near.front()->position();
        throwAt(pt, at, 0.3);
        pt.step(0.3);
        ++thrown;
    }
    pt.expectCompleted(0);
}

// The highway: run east ahead of the fire wall, chunk after chunk (the one underfoot never moves), then stand
// still until the wall catches up.
TEST(Playthrough, Level15) {
    Playthrough pt(15);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    Player& p = pt.player();
    MainGame& level = pt.level();
    const auto placed = [&] { return p.storyCompleted[20].list.size(); };
    bool cats = false;
    for (std::size_t n = 1; n <= 8; ++n) {
        // A few seconds of running along the street, then a waypoint near the end of the road built so far.
        pt.holdWalk({1, 0});
        pt.step(3);
        pt.holdWalk({});
        const int under = level.maxCurrent;
        const rk::NodeRef<rk::Node2D> chunk = dynamic_cast<rk::Node2D*>(level.maxHandle[static_cast<std::size_t>(under)].get());
        ASSERT_TRUE(chunk) << "chunk " << under;
        const rk::Vec2 chunkAt = chunk->position();
        pt.teleport({p.maxMapMax - 700, static_cast<double>(slot(pt, 14))});
        if (under == 2) {
            EXPECT_TRUE(pt.runUntil([&] { return slot(pt, 22) == 1; }, 1, "the cat attack in chunk 2"));
            cats = true;
        }
        ASSERT_TRUE(pt.walkTo({p.maxMapMax - 450, static_cast<double>(slot(pt, 14))}, 10));
        ASSERT_TRUE(pt.runUntil([&] { return placed() == n; }, 2, "chunk placement " + std::to_string(n)));
        EXPECT_NE(level.maxCurrent, under);
        ASSERT_TRUE(chunk);
        EXPECT_EQ(chunk->position(), chunkAt) << "the chunk underfoot stays at placement " << n;
        EXPECT_GT(p.fireX, p.position().x - 2400 - 50) << "the wall is pulled up behind the runner";
    }
    EXPECT_TRUE(cats) << "chunk 2 came up (seeded draw)";
    // Standing still, the wall reaches the player.
    const double x = p.position().x;
    ASSERT_TRUE(pt.runUntil([&] { return p.fireX >= x; }, 90, "the fire wall reaching the player"));
}

// The crypto resort: the twelve 5G statues brought down with flower bombs, the last one ends the level.
TEST(Playthrough, Level16) {
    Playthrough pt(16);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    std::vector<rk::NodeRef<Enemy>> statues;
    rk::Node* portal = pt.level().portal();
    for (std::size_t i = 0; i < portal->childCount(); ++i) {
        auto* e = dynamic_cast<Enemy*>(portal->child(i));
        if (e && e->enemyType == 100 && e->bannerType == 133) statues.emplace_back(e);
    }
    ASSERT_EQ(statues.size(), 12u);
    ASSERT_TRUE(equip(pt, 25)) << "the flower bombs";
    int felled = 0;
    for (const rk::NodeRef<Enemy>& statue : statues) {
        ASSERT_TRUE(statue);
        const rk::Vec2 at = statue->position();
        pt.teleport(at + rk::Vec2{0, 110});
        const int before = slot(pt, 24);
        while (slot(pt, 24) == before && pt.level().levelCompleted == 0 && statue && statue->deathStatus == 0) {
            throwAt(pt, at);
            pt.step(0.3);
            ASSERT_LT(pt.gameTime(), 300) << "statue " << felled + 1 << " at (" << at.x << ", " << at.y << ")";
        }
        ++felled;
        EXPECT_EQ(slot(pt, 24), felled);
    }
    pt.expectCompleted(0);
}

// The insurrection at the mall: three minutes of waves (the third brings stage 4), then an exit of the mall leads
// through the newspaper into the second half, level 18, with the player's counters and at the exit's point.
TEST(Playthrough, Level17) {
    Playthrough pt(17);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    ASSERT_TRUE(equip(pt, 1)) << "the mask gun";
    while (slot(pt, 31) < 3) {
        hunt(pt, 3);
        ASSERT_LT(pt.gameTime(), 200) << "level 17: the third wave";
    }
    const rk::Vec2 door = doorTo(pt, {5000, 5200});
    pt.teleport(door + rk::Vec2{0, 120});
    fight(pt, 400, 3);
    ASSERT_TRUE(takeDoor(pt, door));
    EXPECT_EQ(pt.level().levelCompleted, 1);
    // The counters as the exit carries them: a shot still in flight on the way to the door may add to them.
    const Player& before = pt.player();
    const int defeated = before.statsPigsOffed, masks = before.statsMasksDistributed, bricks = before.ammoBricks;
    ASSERT_TRUE(pt.runUntil([&] { return pt.shown("complete/newspaper"); }, 2, "the newspaper at the exit"));
    pt.pressKey(SDLK_SPACE);
    ASSERT_TRUE(pt.runUntil([&] { return pt.hasLevel() && pt.level().whatLevel == 18 && pt.level().player1(); }, 10,
                            "level 18 after the newspaper"));
    pt.step(0.5);
    EXPECT_EQ(pt.player().position(), rk::Vec2(5000, 5200)) << "the exit's destination";
    EXPECT_EQ(pt.player().statsPigsOffed, defeated);
    EXPECT_EQ(pt.player().statsMasksDistributed, masks);
    EXPECT_EQ(pt.player().ammoBricks, bricks);
    EXPECT_GT(defeated + masks, 0) << "the waves were fought";
}

// Inside the capitol: comrades pour in through the portals (some with signs), the Senate barricade opens the final
// fight, the main boss falls, and after the scoreboard the closing dialogue plays to its end.
TEST(Playthrough, Level18) {
    Playthrough pt(18);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    ASSERT_TRUE(equip(pt, 1)) << "the mask gun";
    for (int i = 0; i < 10; ++i) hunt(pt, 3);
    // Comrades that came with a sign hold a real one.
    int signs = 0;
    rk::Node* portal = pt.level().portal();
    for (std::size_t i = 0; i < portal->childCount(); ++i) {
        auto* e = dynamic_cast<Enemy*>(portal->child(i));
        if (!e || e->enemyType != -1 || e->holdingSign == 0) continue;
        auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(static_cast<InstanceId>(e->holdingSign)));
        ASSERT_NE(sign, nullptr) << e->name();
        EXPECT_EQ(sign->parent(), e);
        ++signs;
    }
    EXPECT_GT(signs, 0) << "some of the comrades carry signs";

    const rk::Vec2 door = doorTo(pt, {1352, 1600});
    pt.teleport(door + rk::Vec2{120, 0});
    ASSERT_TRUE(takeDoor(pt, door));
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 16) == 1 && pt.level().vostrel > 0; }, 2, "the final fight"));
    const rk::NodeRef<Enemy> boss = dynamic_cast<Enemy*>(rk::instanceFromId(static_cast<InstanceId>(pt.level().vostrel)));
    ASSERT_TRUE(boss);
    bossFight(pt, boss, 400);
    ASSERT_TRUE(pt.runUntil([&] { return pt.completionBannerShown(); }, 10, "the completion banner"));
    ASSERT_TRUE(pt.runUntil([&] { return pt.shown("HighScores"); }, 10, "the scoreboard, with no newspaper"));
    pt.step(3);
    pt.clickPath("HighScores/Resume");
    auto* found = dynamic_cast<EndDialogue*>(pt.level().findChild("EndControl3"));
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->visible());
    // Its last advance leaves for the title and frees the level scene with it.
    const rk::NodeRef<EndDialogue> dialogue(found);
    for (int k = 0; k < 20 && dialogue.get() && !dialogue->ended(); ++k) {
        pt.step(1);
        pt.pressKey(SDLK_SPACE);
    }
    EXPECT_TRUE(!dialogue.get() || dialogue->ended()) << "the closing dialogue plays to its end";
}

// The convention: the final door beyond the hall brings in both bosses, fought with molotovs from the cheat's kit;
// the level ends when the second falls.
TEST(Playthrough, Level19) {
    Playthrough pt(19);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    ASSERT_TRUE(equip(pt, 1)) << "the mask gun";
    for (int i = 0; i < 5; ++i) hunt(pt, 3);
    const rk::Vec2 door = doorTo(pt, {4361, 7179});
    pt.teleport(door + rk::Vec2{0, -120});
    ASSERT_TRUE(takeDoor(pt, door));
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 31) == 1 && pt.level().vostrel > 0 && pt.level().corvath > 0; }, 3,
                            "the final scene with both bosses"));
    ASSERT_TRUE(pt.runUntil([&] { return pt.player().position().distanceTo({4361, 7179}) < 80; }, 2,
                            "the arrival behind the final door"));
    const auto boss = [&](std::int64_t id) {
        return rk::NodeRef<Enemy>(dynamic_cast<Enemy*>(rk::instanceFromId(static_cast<InstanceId>(id))));
    };
    const rk::NodeRef<Enemy> dark = boss(pt.level().corvath), main = boss(pt.level().vostrel);
    ASSERT_TRUE(dark && main);
    // The lounge opens east onto the concourse, and the main stage lies round the west end of the backstage wall: a
    // waypoint takes the player to the foot of the stage, between the bosses.
    pt.teleport((dark->position() + main->position()) / 2 + rk::Vec2{0, 200});
    const auto down = [](const rk::NodeRef<Enemy>& e) { return !e.get() || e->deathStatus != 0; };
    ASSERT_TRUE(pt.fightUntil([&] { return down(dark) || down(main); }, 300, "the first boss's fall", {61, 50},
                              kWeaponMolotov));
    EXPECT_EQ(pt.level().levelCompleted, 0) << "one boss still stands";
    ASSERT_TRUE(pt.fightUntil([&] { return pt.level().levelCompleted != 0; }, 300, "the second boss's fall", {61, 50},
                              kWeaponMolotov));
    EXPECT_TRUE(down(dark) && down(main)) << "the level ends with both bosses down";
    pt.expectCompleted(0);
}

// The parade: the boulevard's east end brings the boss, whose fall ends the level.
TEST(Playthrough, Level20) {
    Playthrough pt(20);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    pt.cheat();
    ASSERT_TRUE(equip(pt, 1)) << "the mask gun";
    for (int i = 0; i < 5; ++i) hunt(pt, 3);
    pt.teleport({11000, 6600});
    ASSERT_TRUE(pt.walkTo({11700, 6600}, 15));
    ASSERT_TRUE(pt.runUntil([&] { return slot(pt, 31) == 1 && pt.level().vostrel > 0; }, 3, "the boss's stage"));
    const rk::NodeRef<Enemy> boss = dynamic_cast<Enemy*>(rk::instanceFromId(static_cast<InstanceId>(pt.level().vostrel)));
    ASSERT_TRUE(boss);
    // The boss rams through the player again after each push, so it is fought down with molotovs.
    pt.teleport(boss->position() + rk::Vec2{0, 200});
    ASSERT_TRUE(pt.fightUntil([&] { return pt.level().levelCompleted != 0; }, 600, "the boss's fall", {50},
                              kWeaponMolotov, 600));
    pt.expectCompleted(0);
}

}  // namespace
}  // namespace game
