// The level-2 statue's ropes and the first-pickup hints.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/line_2d.h"
#include "game/enemies/enemy.h"
#include "level_fakes.h"

namespace game {
namespace {

// Places a statue in an opened level and checks the ropes drawn from it, the re-arming of their
// grab points and the hint panel. The fixture owns the statue, while the level reaches it through
// its orvantis handle, so a test can reset the handle without destroying the statue. Ropes and
// grab points are found by name below the portal. Rope points can be read right after a drawing
// call, but collision shapes and the hint's backdrop change over later frames, so those tests
// advance the tree.
struct StatueFixture : testing::LevelFixture {
    std::unique_ptr<Enemy> statue = std::make_unique<Enemy>(102);
    MainGame* openWithStatue(int whatLevel) {
        MainGame* g = open(whatLevel);
        statue->setPosition({6000, 700});
        statue->attachedID = 44;
        g->orvantis = statue.get();
        return g;
    }
    rk::Line2D* rope(int n) const { return level->portal()->findChildAs<rk::Line2D>("Rope" + std::to_string(n)); }
    rk::Node2D* grab(int n) const {
        return level->portal()->findChildAs<rk::Node2D>("Rope" + std::to_string(n) + "Target");
    }
};

// The expected points are computed again with sines and cosines, so they are compared within a
// small tolerance instead of exactly.
void expectNear(rk::Vec2 a, rk::Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
}

TEST(StatueRopes, FreeRopeHangsFromTheTopAndFlattensToItsGrabPoint) {
    StatueFixture f;
    MainGame* level = f.openWithStatue(2);
    level->doRopePoints(1);
    rk::Line2D* rope = f.rope(1);
    // The eight points are the top itself, six points for l = 0 to 5, and the grab point.
    ASSERT_EQ(rope->pointCount(), 8);
    // Upright (tilt 44): the top is 145 along -88 degrees.
    const double t = rk::degToRad(-88);
    // With these numbers the top lies near (6005.06, 555.09). Y grows downwards, so the negative
    // angle points up from the statue's position.
    const rk::Vec2 a = rk::Vec2{6000, 700} + rk::Vec2{std::cos(t), std::sin(t)} * 145.0;
    const rk::Vec2 d = rk::Vec2{6046, 880} - a;
    expectNear(rope->points()[0], a);
    expectNear(rope->points()[1], a);  // l = 0 coincides with the top
    // The point for l goes l/6 of the way across, but its drop is scaled by the cosine of 90 - 15
    // * l degrees. For l = 3 that is half of 40.94 across and about 0.707 of 324.91 down, near
    // (6025.53, 784.84).
    expectNear(rope->points()[4], a + rk::Vec2{d.x * 3 / 6, d.y * std::cos(rk::degToRad(45))});
    expectNear(rope->points()[6], a + rk::Vec2{d.x * 5 / 6, d.y * std::cos(rk::degToRad(15))});
    expectNear(rope->points()[7], {6046, 880});

    // Drawn again, not added to.
    level->doRopePoints(1);
    EXPECT_EQ(rope->pointCount(), 8);

    // From the fallen end: asked for with a negative number, or the statue has fallen.
    level->doRopePoints(-2);
    // The fallen end is the statue's position moved by 145 in both x and y: 6000 + 145 and 700 +
    // 145.
    expectNear(f.rope(2)->points()[0], {6145, 845});
    // Zero health counts as fallen, so a positive rope number now starts from the same end as the
    // negative one did.
    f.statue->enemyHealth = 0;
    level->doRopePoints(3);
    expectNear(f.rope(3)->points()[0], {6145, 845});
}

TEST(StatueRopes, OtherLevelsLeaveTheRopeEmptyButClientsDrawIt) {
    StatueFixture f;
    MainGame* level = f.openWithStatue(3);
    // A point is put in first, so that a count of 0 proves the rope was cleared and not merely
    // left untouched.
    f.rope(1)->addPoint({1, 1});
    level->doRopePoints(1);
    EXPECT_EQ(f.rope(1)->pointCount(), 0);
    level->doNetRopePoints(1);
    EXPECT_EQ(f.rope(1)->pointCount(), 8);
    // Only the handle is emptied. Without a statue to hang from, the client's drawing call must
    // clear the eight points it drew before.
    level->orvantis.reset();
    level->doNetRopePoints(1);
    EXPECT_EQ(f.rope(1)->pointCount(), 0);
    level->doRopePoints(9);  // no such rope: nothing
}

TEST(StatueRopes, PullCountsHeldRopesAndFreeGrabPointsReArm) {
    StatueFixture f;
    MainGame* level = f.openWithStatue(2);
    auto* shape = f.grab(2)->findChildAs<rk::CollisionShape2D>("CollisionShape2D");
    ASSERT_NE(shape, nullptr);
    shape->setDisabled(true);  // as the comrade that took it left it
    // Each entry is the id of a rope's holder, with -1 for a free rope. The resulting value is 1
    // minus the held ropes: 1 - 4 = -3 here, and 1 when all are free.
    level->ropeHolder = {11, 12, 13, 14};
    level->updateOrvantis();
    EXPECT_EQ(level->orvantisHealth, -3);
    // A frame is run before looking, so that a re-arming put off to the end of the frame would
    // show up here too.
    f.tree.frame(1.0 / 60);
    EXPECT_TRUE(shape->disabled());  // held: stays disarmed

    level->ropeHolder = {-1, -1, -1, -1};
    level->updateOrvantis();
    EXPECT_EQ(level->orvantisHealth, 1);
    EXPECT_TRUE(shape->disabled());  // at the end of the frame
    f.tree.frame(1.0 / 60);
    EXPECT_FALSE(shape->disabled());
}

TEST(ItemHints, OfflineHintPausesUntilTouchedAndAPadPressAfterDoesNothing) {
    testing::LevelFixture f;
    MainGame* level = f.open(3);
    level->itemPause("molotov");
    EXPECT_TRUE(f.tree.isPaused());
    EXPECT_TRUE(testing::shown(level, "ItemPause"));
    EXPECT_TRUE(testing::shown(level, "blackbackground"));
    EXPECT_EQ(testing::textOf(level, "ItemPause/title"), "Molotov Cocktail");
    EXPECT_EQ(testing::animationOf(level, "ItemPause/video"), "molotov");
    EXPECT_EQ(testing::at<rk::Node2D>(level, "ItemPause/video")->scale(), (rk::Vec2{2.5, 2.5}));
    f.run(0.2);
    EXPECT_NEAR(testing::at<rk::CanvasItem>(level, "blackbackground")->modulate().a, 0.4, 1e-6);
    ASSERT_NE(level->findChild("wait"), nullptr);

    // A release does not dismiss; a press on the dismiss area does.
    f.input.injectTouch(1, false, {600, 400});
    f.tree.frame(1.0 / 60);
    EXPECT_TRUE(level->hintUp());
    f.tap({600, 400});
    EXPECT_FALSE(level->hintUp());
    EXPECT_FALSE(f.tree.isPaused());
    // The panel goes at once, but the backdrop is checked only after another 0.2 seconds, matching
    // the time allowed for it to appear.
    EXPECT_FALSE(testing::shown(level, "ItemPause"));
    f.run(0.2);
    EXPECT_FALSE(testing::shown(level, "blackbackground"));
    EXPECT_EQ(level->findChild("wait"), nullptr);

    // Later, the pause menu holds the game: the stale pad path must not unpause it.
    level->showMenu();
    level->waitPressed();
    EXPECT_TRUE(f.tree.isPaused());
}

TEST(ItemHints, OnlineTheGameRunsAndASecondHintTakesThePanel) {
    testing::LevelFixture f;
    f.net.role = 2;
    MainGame* level = f.open(3);
    level->itemPause("molotov");
    EXPECT_FALSE(f.tree.isPaused());
    level->itemPause("mace");
    EXPECT_EQ(testing::textOf(level, "ItemPause/title"), "Bear Mace");
    EXPECT_EQ(testing::textOf(level, "ItemPause/description"), "Don't poke the bear lest\nthe bear poketh you");
    // All children are counted, because findChild would return one "wait" node and hide a second
    // left over from the first hint.
    int watchers = 0;
    for (std::size_t i = 0; i < level->childCount(); ++i) watchers += level->child(i)->name() == "wait";
    EXPECT_EQ(watchers, 1);
    // One press closes the panel even though two hints were raised, so hints replace each other
    // and do not queue.
    level->waitPressed();
    EXPECT_FALSE(testing::shown(level, "ItemPause"));
    level->itemPause("brick");  // no hint for it
    EXPECT_FALSE(level->hintUp());
}

}  // namespace
}  // namespace game
