// Cameras destroyed on level 11 from its shipped files: the campus's box camera falls out of its box at once, a
// wall camera first drops off the wall and breaks a quarter of a second later; each leaves when its timer ends.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/node_ref.h"
#include "engine/render/animated_sprite.h"
#include "game/world/effects.h"
#include "real_level.h"

namespace game::testing {
namespace {

// Steps frame by frame, noting the first frame on which shards lie in the portal and how many there were.
struct ShardWatch {
    RealLevel& r;
    std::set<std::uint64_t> seen;
    int firstFrame = -1;
    int frame = 0;
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            r.f.tree.frame(1.0 / 60);
            ++frame;
            for (Shard* s : r.under<Shard>()) {
                if (firstFrame < 0) firstFrame = frame;
                seen.insert(s->instanceId());
            }
        }
    }
};

void destroy(Enemy& cam) {
    cam.enemyHealth = 1;
    cam.gotShot("punch", {0, 0}, 1);
}

TEST(CameraDeaths, TheCampusBoxCameraFallsOutOfItsBoxAtOnceAndLeavesAfterOneAndAQuarterSeconds) {
    RealLevel r(11);
    r.f.tree.frame(1.0 / 60);
    Enemy* found = nullptr;
    for (Enemy* e : r.under<Enemy>()) {
        if (e->enemyType == 14) found = e;
    }
    ASSERT_NE(found, nullptr) << "level 11 places its campus camera";
    rk::NodeRef<Enemy> cam(found);
    ASSERT_EQ(cam->supportSprite()->animation(), "box");
    const rk::Vec2 at = cam->position();
    destroy(*cam.get());
    EXPECT_EQ(cam->deathStatus, 1);
    EXPECT_EQ(cam->position(), at + rk::Vec2(0, 116)) << "the unit falls out of its box in the same hit";
    ShardWatch w{r, {}, -1, 0};
    w.step(1);
    EXPECT_EQ(w.firstFrame, 1);
    EXPECT_EQ(w.seen.size(), 20u);
    w.step(70);
    EXPECT_TRUE(cam) << "still there at 1.2 s";
    w.step(6);
    EXPECT_FALSE(cam) << "gone after 1.25 s";
}

TEST(CameraDeaths, AWallCameraDropsEightyPixelsAndBreaksAQuarterSecondAfterTheHit) {
    RealLevel r(11);
    r.f.tree.frame(1.0 / 60);
    // A left-wall camera beside the campus one.
    std::unique_ptr<Enemy> unit = makeEnemy("EnemyCamera");
    unit->enemyDroneStatus = 1;
    unit->processRegardless = 1;
    unit->setPosition({3700, 3050});
    Enemy* placed = r.level->portal()->addChild(std::move(unit));
    r.level->registry.add(placed->instanceId(), placed->enemyType, kRuntimeSpawn);
    rk::NodeRef<Enemy> cam(placed);
    r.f.tree.frame(1.0 / 60);
    ASSERT_EQ(cam->supportSprite()->animation(), "left");
    const rk::Vec2 at = cam->position();
    const double spriteY = cam->sprite()->position().y;

    destroy(*cam.get());
    EXPECT_EQ(cam->position(), at) << "a wall camera stays on its wall";
    ShardWatch w{r, {}, -1, 0};
    w.step(14);  // 0.23 s
    EXPECT_EQ(w.firstFrame, -1) << "no shards before a quarter of a second";
    EXPECT_GT(cam->sprite()->position().y, spriteY) << "the camera is dropping";
    w.step(3);  // 0.28 s
    EXPECT_GT(w.firstFrame, 14);
    EXPECT_EQ(w.seen.size(), 20u);
    w.step(30);  // 0.78 s
    EXPECT_NEAR(cam->sprite()->position().y, spriteY + 80, 1e-6) << "the drop ends 80 px down";
    EXPECT_EQ(cam->position(), at);
    w.step(70);  // 1.95 s
    EXPECT_TRUE(cam) << "still there before 2 s";
    w.step(6);
    EXPECT_FALSE(cam) << "gone after 2 s";
}

}  // namespace
}  // namespace game::testing
