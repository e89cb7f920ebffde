// Route following: arrival, next points, waits and speech, open and relative routes, detours, culling of idle
// walkers, the nurse's escort and machines that stand on their routes.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "engine/physics/collision_shape_2d.h"
#include "game/enemies/enemy_fixture.h"
#include "game/enemies/speech_bubble.h"

namespace game::testing {
namespace {

// Frames until `done` holds, at most `limit`; returns the frames taken or -1.
template <class F>
int framesUntil(EnemyFixture& f, int limit, F&& done) {
    // The condition is tested after each frame, never before the first, so one that already holds
    // at the call still costs a frame and gives 1. No result is 0, which lets callers test for
    // success with a plain greater than 0.
    for (int i = 1; i <= limit; ++i) {
        f.frames(1);
        if (done()) return i;
    }
    return -1;
}

// The bubble the unit shows, if any.
SpeechBubble* bubbleOf(const Enemy& e) {
    // The cast gives null for an empty reference as well as for another kind of node, and a bubble
    // that exists but is not visible counts as none.
    auto* b = dynamic_cast<SpeechBubble*>(e.newTextBoxNode.get());
    return b && b->visible() ? b : nullptr;
}

TEST(EnemyRoute, AWalkerWaitsThenSpeaksThenWalksOnForever) {
    EnemyFixture f;
    // A closed route: the second point waits 3 s and then speaks.
    f.level->paths.append("PARK", "PATH_ABSOLUTE", {1, 2, {0, 100}, 0, ""});
    // YYY parts one action from the next and XXX breaks a line inside the spoken text, as the
    // expected bubble text below shows.
    f.level->paths.append("PARK", "PATH_ABSOLUTE", {2, 3, {400, 100}, 0, "WAIT 3YYYSAY VACCINES SAVE LIVESXXXPASS IT ON"});
    f.level->paths.append("PARK", "PATH_ABSOLUTE", {3, 1, {400, 400}, 0, ""});
    Enemy* c = f.spawn("NPC", {0, 100}, [](Enemy& u) {
        u.movementMode = 4;
        u.pathIndexOld = "PARK";
    });
    ASSERT_EQ(c->pathNext, 1);
    // Arrival is measured as a squared distance: 3600 is 60 px squared, so the walker need only
    // come within 60 px of the point.
    const int arrive = framesUntil(f, 300, [&] { return c->position().distanceSquaredTo({400, 100}) < 3600; });
    ASSERT_GT(arrive, 0);
    f.frames(2);
    ASSERT_NE(c->pathTimer, nullptr);
    EXPECT_FALSE(c->pathTimer->isStopped());
    const rk::Vec2 waiting = c->position();
    // A wait of 3 s is 180 frames at 60 a second. These 170 and the 2 above make 172, so the
    // walker must still stand on the very same spot in silence; the next 20 frames take it past
    // the end of the wait.
    f.frames(170);
    EXPECT_EQ(c->position(), waiting);
    EXPECT_EQ(bubbleOf(*c), nullptr);
    const int spoke = framesUntil(f, 20, [&] { return bubbleOf(*c) != nullptr; });
    ASSERT_GT(spoke, 0);
    EXPECT_EQ(bubbleOf(*c)->talkText(), "VACCINES SAVE LIVES\nPASS IT ON");
    EXPECT_GT(framesUntil(f, 300, [&] { return c->position().distanceSquaredTo({400, 400}) < 3600; }), 0);
    // Round again: back at the first point, then the second, whose actions run once more.
    EXPECT_GT(framesUntil(f, 400, [&] { return c->position().distanceSquaredTo({0, 100}) < 3600; }), 0);
    // The timer has existed since the first wait, so a non-null pointer proves nothing here; only
    // a running timer shows that the second point's actions have started again.
    EXPECT_GT(framesUntil(f, 400, [&] { return c->pathTimer && !c->pathTimer->isStopped(); }), 0);
}

TEST(EnemyRoute, AnOpenRouteEndsAtItsLastPointWithoutItsActions) {
    EnemyFixture f;
    f.level->paths.append("LINE", "PATH_ABSOLUTE", {1, 2, {0, 100}, 0, ""});
    // No row has the id 99, so the route has nowhere to go on from here. The speech is there to
    // show up if the last point's actions were run after all.
    f.level->paths.append("LINE", "PATH_ABSOLUTE", {2, 99, {300, 100}, 0, "SAY NEVER"});
    Enemy* c = f.spawn("NPC", {0, 100}, [](Enemy& u) {
        u.movementMode = 4;
        u.pathIndexOld = "LINE";
    });
    f.frames(240);
    EXPECT_LT(c->position().distanceSquaredTo({300, 100}), 3600);
    EXPECT_EQ(bubbleOf(*c), nullptr);
    EXPECT_EQ(c->pathNext, 1);
}

TEST(EnemyRoute, ARelativeRouteIsWalkedFromWhereEachWalkerStarted) {
    EnemyFixture f;
    f.level->paths.append("STEP", "PATH_RELATIVE", {1, 2, {0, 0}, 0, ""});
    f.level->paths.append("STEP", "PATH_RELATIVE", {2, 99, {250, 0}, 0, ""});
    Enemy* a = f.spawn("NPC_Liberal", {0, 150}, [](Enemy& u) {
        u.movementMode = 4;
        u.pathIndexOld = "STEP";
    });
    Enemy* b = f.spawn("NPC_Liberal", {-200, -150}, [](Enemy& u) {
        u.movementMode = 4;
        u.pathIndexOld = "STEP";
    });
    f.frames(300);
    // Each target is the walker's own start plus the offset {250, 0}: {0, 150} gives {250, 150},
    // and {-200, -150} gives {50, -150}. Both share the same rows, so the start has to be kept per
    // unit.
    EXPECT_LT(a->position().distanceSquaredTo({250, 150}), 3600);
    EXPECT_LT(b->position().distanceSquaredTo({50, -150}), 3600);
}

TEST(EnemyRoute, AWaitingWalkersPointIsScatteredEveryFrame) {
    EnemyFixture f;
    f.level->paths.append("LOOP", "PATH_ABSOLUTE", {1, 2, {0, 100}, 0, ""});
    f.level->paths.append("LOOP", "PATH_ABSOLUTE", {2, 1, {300, 100}, 2, "WAIT 10"});
    Enemy* c = f.spawn("NPC", {0, 100}, [](Enemy& u) {
        u.movementMode = 4;
        u.pathIndexOld = "LOOP";
    });
    ASSERT_GT(framesUntil(f, 200, [&] { return c->pathTimer && !c->pathTimer->isStopped(); }), 0);
    double spread = 0;
    // Thirty frames are half a second of the 10 s wait. The offset is taken from the route's fixed
    // point each time, so scatter that added up from frame to frame would leave the 40 px bounds.
    for (int i = 0; i < 30; ++i) {
        f.frames(1);
        const rk::Vec2 d = c->currentPathPoint - rk::Vec2{300, 100};
        EXPECT_LE(std::abs(d.x), 40);
        EXPECT_LE(std::abs(d.y), 40);
        spread = std::max(spread, std::abs(d.x));
    }
    EXPECT_GT(spread, 0);
}

TEST(EnemyRoute, IdleWalkersOnTheFirstFourRoutesFreezeFarFromThePlayers) {
    struct Row {
        int routeIndex;
        double playerX;
        bool moves;
    };
    // Route 3 is the last of the first four, and its two rows close in on the limit from both
    // sides: frozen at 801 px, walking at 799. Route 4 is the fifth and walks even at 900.
    const Row rows[] = {{2, 900, false}, {4, 900, true}, {3, 801, false}, {3, 799, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE("route " + std::to_string(r.routeIndex) + " player " + std::to_string(r.playerX));
        EnemyFixture f;
        // All five routes are added in order so that a route's number in its name is also its
        // place in the list. The ids stay distinct between routes: route 3 runs 31 to 32 and back.
        for (int k = 0; k < 5; ++k) {
            const std::string name = "R" + std::to_string(k);
            f.level->paths.append(name, "PATH_ABSOLUTE", {k * 10 + 1, k * 10 + 2, {0, 0}, 0, ""});
            f.level->paths.append(name, "PATH_ABSOLUTE", {k * 10 + 2, k * 10 + 1, {0, 300}, 0, ""});
        }
        f.player1()->setPosition({r.playerX, 0});
        Enemy* e = f.spawn("EnemyCop", {0, 0}, [&](Enemy& u) {
            u.movementMode = 4;
            u.pathIndexOld = "R" + std::to_string(r.routeIndex);
            u.processRegardless = 1;
        });
        f.frames(20);
        EXPECT_EQ(e->position() != rk::Vec2{}, r.moves);
    }
}

TEST(EnemyRoute, ABlockedWalkerTakesADetourAndResumesItsRoute) {
    EnemyFixture f;
    f.level->paths.append("WALL", "PATH_ABSOLUTE", {1, 2, {0, 0}, 0, ""});
    f.level->paths.append("WALL", "PATH_ABSOLUTE", {2, 1, {400, 0}, 0, ""});
    auto wall = std::make_unique<rk::StaticBody2D>("tilemap_wall");
    wall->setPosition({200, 0});
    wall->emplaceChild<rk::CollisionShape2D>("shape", rk::RectangleShape{{10, 30}});
    // The portal takes ownership here, so the position and the shape are set beforehand.
    f.level->portal()->addChild(std::move(wall));
    Enemy* e = f.spawn("NPC_Liberal", {0, 0}, [](Enemy& u) {
        u.movementMode = 4;
        u.pathIndexOld = "WALL";
    });
    // Draws of one half: no heading wobble, so it runs straight into the wall, and no pause (a liberal pauses
    // below 5 of 10), so it steps aside.
    rk::ScriptedRandom half({0.5});
    f.level->setRandom(&half);
    ASSERT_GT(framesUntil(f, 400, [&] { return e->currentPathComplete == 1; }), 0);
    // During the detour the route's own point is kept aside, unchanged, which is what the walker
    // goes back to.
    EXPECT_EQ(e->currentPathPointOld, (rk::Vec2{400, 0}));
    // The level holds only a pointer to the scripted draws, which are destroyed before the
    // fixture, so the fixture's own source is put back before the test ends.
    f.level->setRandom(&f.draws);
    EXPECT_GT(framesUntil(f, 900, [&] { return e->position().distanceSquaredTo({400, 0}) < 3600; }), 0);
}

TEST(EnemyRoute, TheNurseWalksToHerPlayerOnlyInItsBand) {
    struct Row {
        double playerDistance;
        bool towardPlayer;
    };
    // One distance inside the band and one on either side of it: 120 px draws her, 90 is too near
    // and 150 too far.
    const Row rows[] = {{120, true}, {90, false}, {150, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.playerDistance);
        EnemyFixture f(1, 2);
        f.level->paths.append("NURSE1", "PATH_ABSOLUTE", {1, 2, {0, 0}, 0, ""});
        // The route leads up to negative y while the player stands at positive y, so the sign of
        // her movement tells which of the two she follows.
        f.level->paths.append("NURSE1", "PATH_ABSOLUTE", {2, 1, {0, -400}, 0, ""});
        f.player1()->setPosition({0, r.playerDistance});
        Enemy* n = f.spawn("Nurse", {0, 0}, [](Enemy& u) {
            u.movementMode = 4;
            u.pathIndexOld = "NURSE1";
        });
        f.frames(2);
        const double y = n->position().y;
        f.frames(5);
        EXPECT_EQ(n->position().y > y, r.towardPlayer);
        EXPECT_EQ(n->pathOverride, r.towardPlayer ? 1 : 0);
    }
}

TEST(EnemyRoute, MachinesStandOnTheirRoutes) {
    for (const char* scene : {"RiotTruck", "EnemyTank"}) {
        SCOPED_TRACE(scene);
        EnemyFixture f;
        f.level->paths.append("PATROL", "PATH_ABSOLUTE", {1, 2, {0, 0}, 0, ""});
        f.level->paths.append("PATROL", "PATH_ABSOLUTE", {2, 1, {600, 0}, 0, ""});
        f.player1()->setPosition({0, 300});
        // The unit starts on the route's first point with the next one 600 px away, so a machine
        // that followed its route would have left the origin within these 60 frames.
        Enemy* m = f.spawn(scene, {0, 0}, [](Enemy& u) {
            u.movementMode = 4;
            u.pathIndexOld = "PATROL";
        });
        f.frames(60);
        EXPECT_EQ(m->position(), rk::Vec2{});
        EXPECT_EQ(m->enemyCameraStatus, 0);
    }
}

}  // namespace
}  // namespace game::testing
