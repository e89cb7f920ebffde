// AnimatedSprite on the frame clock: frame timing, looping, the finished signal and its held frame, clamping,
// swapping frame sets, and the pause state, all with the null display.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/render/animated_sprite.h"
#include "support/picture_support.h"

namespace rk {
namespace {

constexpr double kDt = 1.0 / 60.0;

SpriteFramesRef makeSet(int walkFrames, double fps, bool loop) {
    auto set = std::make_shared<SpriteFrames>("test");
    for (int i = 0; i < walkFrames; ++i) set->addFrame("walk", test::solidTexture(4, 4, {i * 40, 0, 0, 255}));
    set->setSpeed("walk", fps);
    set->setLoop("walk", loop);
    set->addFrame("punch", test::solidTexture(4, 4, {0, 255, 0, 255}));
    set->addFrame("punch", test::solidTexture(4, 4, {0, 200, 0, 255}));
    set->addFrame("punch", test::solidTexture(4, 4, {0, 150, 0, 255}));
    set->setSpeed("punch", 10);
    set->setLoop("punch", false);
    return set;
}

struct SpriteScene {
    SceneTree tree;
    AnimatedSprite* sprite = tree.root()->emplaceChild<AnimatedSprite>("AnimatedSprite");
    int changed = 0, finished = 0;
    SpriteScene() {
        sprite->frameChanged.connect(nullptr, [this] { ++changed; });
        sprite->animationFinished.connect(nullptr, [this] { ++finished; });
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) tree.frame(kDt);
    }
};

TEST(AnimatedSprite, AdvancesOneFramePerPeriodOfTheFrameClock) {
    SpriteScene s;
    s.sprite->setFrames(makeSet(4, 10, true));
    s.sprite->play("walk");
    // At 10 fps and 60 steps a second, each frame shows for exactly 6 steps.
    std::vector<int> seen;
    for (int i = 0; i < 30; ++i) {
        s.step();
        seen.push_back(s.sprite->frame());
    }
    const std::vector<int> expected = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                       2, 2, 2, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(s.changed, 4);
    EXPECT_EQ(s.finished, 0);  // looping animations never finish
}

TEST(AnimatedSprite, SpeedScaleAndLongStepsCatchUp) {
    SpriteScene s;
    s.sprite->setFrames(makeSet(4, 10, true));
    s.sprite->setSpeedScale(2.0);
    s.sprite->play("walk");
    s.step(4);
    EXPECT_EQ(s.sprite->frame(), 1);
    s.tree.frame(0.25);  // five frame periods at 20 fps in one step
    EXPECT_EQ(s.sprite->frame(), 2);
    EXPECT_EQ(s.changed, 6);
}

TEST(AnimatedSprite, NonLoopingFinishesOnceAndHoldsItsLastFrame) {
    SpriteScene s;
    s.sprite->setFrames(makeSet(4, 10, true));
    s.sprite->play("punch");
    s.step(18);
    EXPECT_EQ(s.sprite->frame(), 2);
    EXPECT_EQ(s.finished, 0);
    s.step(1);  // the last frame has shown its period
    EXPECT_EQ(s.finished, 1);
    s.step(60);
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(s.sprite->frame(), 2);
    EXPECT_TRUE(s.sprite->playing());
    // Restarting from frame 0 plays it again and finishes again.
    s.sprite->setFrame(0);
    s.step(19);
    EXPECT_EQ(s.finished, 2);
    // So does stop and play.
    s.sprite->stop();
    EXPECT_FALSE(s.sprite->playing());
    s.sprite->play();
    s.step(7);
    EXPECT_EQ(s.finished, 3);
}

TEST(AnimatedSprite, FinishedHandlerCanChangeTheAnimation) {
    SpriteScene s;
    s.sprite->setFrames(makeSet(4, 10, true));
    s.sprite->animationFinished.connect(nullptr, [&s] {
        if (s.sprite->animation() == "punch") s.sprite->play("walk");
    });
    s.sprite->play("punch");
    s.step(19);
    EXPECT_EQ(s.sprite->animation(), "walk");
    EXPECT_EQ(s.sprite->frame(), 0);
    s.step(7);
    EXPECT_EQ(s.sprite->frame(), 1);
}

TEST(AnimatedSprite, FramesAreClampedAndSetsSwapWhole) {
    SpriteScene s;
    s.sprite->setFrames(makeSet(4, 10, true));
    s.sprite->setAnimation("walk");
    struct Case {
        int set, got;
    };
    for (const Case c : {Case{2, 2}, Case{9, 3}, Case{-4, 0}, Case{3, 3}}) {
        s.sprite->setFrame(c.set);
        EXPECT_EQ(s.sprite->frame(), c.got) << c.set;
    }
    EXPECT_EQ(s.sprite->frameCount(), 4);
    // A smaller set keeps the animation name and clamps the frame.
    s.sprite->setFrames(makeSet(2, 10, true));
    EXPECT_EQ(s.sprite->animation(), "walk");
    EXPECT_EQ(s.sprite->frame(), 1);
    EXPECT_EQ(s.sprite->frameCount(), 2);
    ASSERT_NE(s.sprite->currentTexture(), nullptr);
    EXPECT_EQ(s.sprite->currentTexture()->pixel(0, 0).r, 40.0 / 255.0);
    // A name the set lacks shows nothing and counts no frames.
    s.sprite->setAnimation("nope");
    EXPECT_EQ(s.sprite->frameCount(), 0);
    EXPECT_EQ(s.sprite->currentTexture(), nullptr);
    s.step(10);
    // Editing the shared set is seen at once.
    s.sprite->frames()->addFrame("nope", test::solidTexture(2, 2, {1, 2, 3, 255}));
    EXPECT_EQ(s.sprite->frameCount(), 1);
}

TEST(AnimatedSprite, FollowsThePauseStateAndRunsHeadless) {
    SpriteScene s;
    s.sprite->setFrames(makeSet(4, 10, true));
    s.sprite->play("walk");
    s.tree.setPaused(true);
    s.step(30);
    EXPECT_EQ(s.sprite->frame(), 0);
    s.sprite->setPauseMode(PauseMode::Process);
    s.step(7);
    EXPECT_EQ(s.sprite->frame(), 1);
    s.tree.setPaused(false);
    s.sprite->setPauseMode(PauseMode::Stop);
    s.step(6);
    EXPECT_EQ(s.sprite->frame(), 2);
}

TEST(AnimatedSprite, PlaceholderSetsMakeKnownAnimations) {
    SpriteScene s;
    s.sprite->setFrames("police");
    s.sprite->play("walking_down");
    EXPECT_EQ(s.sprite->frameCount(), 4);
    EXPECT_TRUE(s.sprite->frames()->loop("walking_down"));
    s.sprite->play("punching");
    EXPECT_FALSE(s.sprite->frames()->loop("punching"));
    s.step(120);
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(s.sprite->frame(), s.sprite->frameCount() - 1);
    // The same name gives the same shared set.
    EXPECT_EQ(loadSpriteFrames("police"), s.sprite->frames());
}

}  // namespace
}  // namespace rk
