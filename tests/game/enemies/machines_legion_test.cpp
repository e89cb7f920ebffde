// The legion: the ring its legionaries keep around their target, the stabbers, the common charge by the level's
// cadence, the lance leader's aimed throw, a hidden target, and the march music.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_stream_player.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/machines_fixture.h"
#include "game/world/bullet.h"

namespace game::testing {
namespace {

TEST(MachinesLegion, LegionariesHoldTheRingAtTheLegionDistance) {
    struct Row {
        double gap;  // west of the target, on its row
        int role;    // 2 is a stabber, whose ring is 60 px tighter
        int way;     // +1 advances, 0 holds, -1 backs away
    };
    // The rows sit on either side of the ring. Role 1 holds at 200 px and backs off at 150, while
    // a stabber still holds at 160 and backs off at 110. Role 3 backs off at 160, so it keeps the
    // wider ring.
    const Row rows[] = {{300, 1, 1}, {200, 1, 0}, {150, 1, -1}, {160, 2, 0}, {160, 3, -1}, {110, 2, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.gap) + " role " + std::to_string(r.role));
        MachineFixture f;
        Enemy* e = f.spawn("EnemyLegion", {-r.gap, 0}, [&](Enemy& u) {
            u.enemyDroneStatus = r.role;
            u.bannerOffsetX2 = 8;  // the stabber's period
        });
        f.frames(1);
        EXPECT_EQ(e->movementMode, 56);
        // The unit stands west of its target, so advancing is positive x and backing away
        // negative. The facing stays 0 in both cases: it retreats without turning round.
        const double want = r.way > 0 ? e->enemySpeed : r.way < 0 ? -e->enemySpeed : 0;
        EXPECT_NEAR(e->direction.x, want, 1e-6);
        EXPECT_NEAR(e->direction.y, 0, 1e-6);
        EXPECT_NEAR(e->deg, 0, 1e-6) << "faces its target";
    }
}

TEST(MachinesLegion, TheWholeLegionChargesOnTheCadenceAndStopsWhenItHolds) {
    MachineFixture f;
    f.net.role = 1;
    std::vector<Enemy*> legion;
    // West, east and south of the player, each at 200 px, where a legionary holds its place. Any
    // movement after this comes from the charge.
    for (const rk::Vec2 at : {rk::Vec2{-200, 0}, rk::Vec2{200, 0}, rk::Vec2{0, 200}}) legion.push_back(f.spawn("EnemyLegion", at));
    f.frames(2);
    // The loop puts all three into the stab's wind-up and the next line takes the first one out
    // again, so the charge has to override both an idle unit and busy ones.
    for (Enemy* e : legion) e->enemyCameraStatus = 1;  // one is mid-stab: it charges too
    legion[0]->enemyCameraStatus = 0;
    // Drops the sounds made so far, so that the count below covers the charge alone.
    f.shell.sounds.clear();
    f.level->legionMode = 2;
    f.frames(1);
    int stabs = 0;
    // `rfind` with position 0 tests for a prefix, which lets any numbered or named variant of the
    // stab sound count.
    for (const std::string& s : f.shell.sounds) stabs += s.rfind("legion_stab", 0) == 0;
    EXPECT_EQ(stabs, 3);
    for (Enemy* e : legion) {
        // State 7 is the wind-up of the common charge and 8 its run. They are separate from 1 and
        // 2, which a stabber goes through on its own.
        EXPECT_EQ(e->enemyCameraStatus, 7);
        EXPECT_EQ(e->direction, rk::Vec2{}) << "the wind-up stands";
        EXPECT_EQ(e->sprite()->animation().rfind("stabbing", 0), 0u);
    }
    EXPECT_EQ(f.events("la", 2).size(), 3u);
    // The wind-up's end: the run at twice the speed, one sword out.
    legion[0]->_on_AnimatedSprite_animation_finished();
    f.frames(1);
    EXPECT_EQ(legion[0]->enemyCameraStatus, 8);
    EXPECT_NEAR(legion[0]->direction.length(), 2 * legion[0]->enemySpeed, 1e-6);
    // The first unit stands west of the player, so it must run east.
    EXPECT_GT(legion[0]->direction.x, 0);
    int swords = 0;
    // Each blade has its own collision shape, and adding up the enabled ones shows that exactly
    // one is out. Two at once would hurt on a side the unit is not stabbing toward.
    for (const char* s : {"sword_up", "sword_down", "sword_left", "sword_right"}) {
        swords += !legion[0]->findChildAs<rk::CollisionShape2D>(s)->disabled();
    }
    EXPECT_EQ(swords, 1);
    f.level->legionMode = 0;
    f.frames(1);
    // The first unit is running and the other two are still winding up, so the end of the charge
    // has to work from both states.
    for (Enemy* e : legion) EXPECT_EQ(e->enemyCameraStatus, 0);
    EXPECT_TRUE(legion[0]->findChildAs<rk::CollisionShape2D>("sword_right")->disabled());
    EXPECT_TRUE(legion[0]->findChildAs<rk::CollisionShape2D>("sword_left")->disabled());
    EXPECT_EQ(f.events("la", 3).size(), 3u);
}

TEST(MachinesLegion, AStabberRunsThroughItsTargetForTheDistanceOverItsSpeed) {
    MachineFixture f;
    // The player stands aside, 300 px off the row, so the run is between the stabber and the
    // dummy.
    f.player1()->setPosition({200, -300});
    Enemy* dummy = f.spawn("NPC_Liberal", {200, 0}, [](Enemy& u) { u.movementMode = 0; });
    Enemy* e = f.spawn("EnemyLegion", {0, 0}, [](Enemy& u) { u.enemyDroneStatus = 2; });
    f.frames(1);
    // Aimed after the first frame, so the unit's own choice of target does not replace the dummy
    // before the stab is planned.
    EnemyFixture::aim(*e, *dummy);
    dummy->setCollisionLayer(0);  // the run passes where it stood
    // Puts the stab clock a thousandth of a second short of its period, so the next frame, about
    // 0.017 s, carries it over.
    e->bannerOffsetX1 = e->bannerOffsetX2 - 0.001;
    f.frames(1);
    ASSERT_EQ(e->enemyCameraStatus, 1);
    // The run time is the distance divided by the plain speed. As the run itself goes at twice
    // that speed, it covers 2 x 200 = 400 px and ends as far behind the target as it began in
    // front.
    EXPECT_NEAR(e->bannerOffsetY1, 200 / e->enemySpeed, 0.02);
    EXPECT_EQ(e->direction, rk::Vec2{});
    e->_on_AnimatedSprite_animation_finished();
    const rk::Vec2 start = e->position();
    const double run = e->enemyDroneMovedir.length();
    // Rounded up to whole frames: one frame before this the unit still runs, and one frame after
    // it the run is over.
    const int runFrames = static_cast<int>(std::ceil(e->bannerOffsetY1 * 60));
    f.frames(runFrames - 1);
    EXPECT_EQ(e->enemyCameraStatus, 2);
    EXPECT_NEAR(e->direction.x, 2 * e->enemySpeed, 1e-6);
    f.frames(2);
    EXPECT_EQ(e->enemyCameraStatus, 0);
    // The tolerance allows for two frames of travel at double speed, plus one pixel.
    EXPECT_NEAR(e->position().distanceTo(start), 2 * run, 2 * 2 * e->enemySpeed / 60 + 1) << "as far again beyond";
}

TEST(MachinesLegion, TheLanceLeaderAimsNearItsFacingThenThrowsThatWay) {
    MachineFixture f;
    f.net.role = 1;
    // The throw creates its lance from the library under this name, so it has to be registered
    // before the leader gets that far.
    f.library.add("Bullet", [] { return std::make_unique<Bullet>(); });
    f.player1()->setPosition({300, 0});
    Enemy* leader = f.spawn("EnemyLegionLeader", {0, 0});
    f.frames(1);
    ASSERT_EQ(leader->enemyDroneStatus, 2) << "a throw plan";
    EXPECT_EQ(leader->movementMode, 57);
    // 31 frames are just over half a second, when the aim is fixed and announced. The next 31
    // bring the stab.
    f.frames(31);
    const auto aims = f.events("la", 1);
    ASSERT_EQ(aims.size(), 1u);
    const double r = aims[0]["r"].get<double>();
    EXPECT_LE(std::abs(r), 8);
    // The unit keeps the very angle it announced, and the throw below is worked out from it.
    EXPECT_EQ(leader->bannerHolder2Z, r);
    f.frames(31);
    EXPECT_EQ(leader->enemyCameraStatus, 1);
    EXPECT_EQ(leader->sprite()->animation().rfind("stabbing", 0), 0u);
    // The target moves; the lance still flies the aimed way when the stab ends.
    f.player1()->setPosition({0, 300});
    leader->_on_AnimatedSprite_animation_finished();
    EXPECT_EQ(leader->enemyDroneStatus, 0);
    Bullet* lance = nullptr;
    // Looks through the level's children by type, as the throw does not hand back the lance.
    for (std::size_t i = 0; i < f.level->portal()->childCount(); ++i) {
        if (auto* b = dynamic_cast<Bullet*>(f.level->portal()->child(i))) lance = b;
    }
    ASSERT_NE(lance, nullptr);
    EXPECT_EQ(lance->whatType, Bullet::kLance);
    // The lance flies at 500 along the announced angle. Aiming at the player's new place would
    // give about (0, 500) instead, so x near 500 shows that the late move was ignored.
    EXPECT_NEAR(lance->theDirection.x, 500 * std::cos(rk::degToRad(r)), 1e-6);
    EXPECT_NEAR(lance->theDirection.y, 500 * std::sin(rk::degToRad(r)), 1e-6);
    EXPECT_EQ(lance->whoShot, static_cast<AttackerCode>(leader->instanceId()));
}

TEST(MachinesLegion, AHiddenTargetStopsNewPlansAndTheRingFacesSouth) {
    MachineFixture f;
    f.player1()->isHidden = 1;
    f.player1()->setPosition({300, 0});
    Enemy* leader = f.spawn("EnemyLegionLeader", {0, 0});
    Enemy* e = f.spawn("EnemyLegion", {-200, 0});
    // A leader with a visible target has its plan after one frame, so ten frames without one are
    // not just a delay.
    f.frames(10);
    EXPECT_EQ(leader->enemyDroneStatus, 0);
    EXPECT_EQ(e->direction, rk::Vec2{});
    // y grows downward, so 90 degrees is south. The visible player would have been to the east, at
    // 0 degrees and 500 px away, and the unit would have advanced.
    EXPECT_NEAR(e->deg, 90, 1e-6);
    EXPECT_EQ(e->sprite()->animation(), "walking_down");
}

TEST(MachinesLegion, TheMarchStartsWhenALegionUnitComesNearPlayerOne) {
    MachineFixture f;
    f.player1()->setPosition({0, 0});
    f.spawn("EnemyLegion", {700, 0});
    f.frames(1);
    auto* march = f.player1()->findChildAs<rk::AudioStreamPlayer>("march");
    // The player for the music may not have been created yet, so either no node or a silent one is
    // accepted.
    EXPECT_TRUE(march == nullptr || !march->playing());
    // Its distance is the root of 500² + 300², about 583 px, which is near enough, while 700 px
    // was not. A leader starts the march as well as a legionary.
    f.spawn("EnemyLegionLeader", {500, 300});
    f.frames(1);
    march = f.player1()->findChildAs<rk::AudioStreamPlayer>("march");
    ASSERT_NE(march, nullptr);
    EXPECT_TRUE(march->playing());
}

}  // namespace
}  // namespace game::testing
