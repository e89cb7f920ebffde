// Camera2D: following its holder, smoothing and its reset, snapping, limits, worlds, and the offset shake.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/render/camera_2d.h"
#include "engine/render/viewport_container.h"

namespace rk {
namespace {

// Steps small scenes at 1/60 s and compares where the view ends up. The camera tests move the
// holder node, run frames or snap, and read the view's centre or rectangle. The shake tests hang a
// CameraShake under the camera and read the offset it writes, which the camera adds on top of its
// smoothed position. Each test builds its own tree, so nothing carries over between them.
constexpr double kDt = 1.0 / 60.0;

struct CameraScene {
    SceneTree tree;
    // The tree has to be declared before these two, since members are initialised in order and
    // both pointers come from nodes created inside it.
    Node2D* holder = tree.root()->emplaceChild<Node2D>("CameraPosition");
    Camera2D* camera = holder->emplaceChild<Camera2D>("Camera2D");
    CameraScene() { camera->makeCurrent(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) tree.frame(kDt);
    }
};

TEST(Camera, FollowsItsHolderPlusOffset) {
    CameraScene s;
    EXPECT_TRUE(s.camera->isCurrent());
    EXPECT_EQ(rootWorldCamera(s.tree), s.camera);
    s.holder->setPosition({1000, 400});
    s.camera->setOffset({10, -20});
    s.step();
    EXPECT_EQ(s.camera->viewCenter(), (Vec2{1010, 380}));
    // Half of the 1334 by 750 view is 667 by 375, so the rectangle starts at (343, 5).
    EXPECT_EQ(s.camera->viewRect().position, (Vec2{1010 - 667, 380 - 375}));
    EXPECT_EQ(s.camera->viewRect().size, kDesignSize);
}

TEST(Camera, SmoothingClosesAShareOfTheGapEachFrame) {
    CameraScene s;
    s.camera->setSmoothingEnabled(true);
    s.camera->setSmoothingSpeed(5);
    // Runs once with the holder at the origin, so smoothing starts from 0 just as the expected
    // value does.
    s.step();
    s.holder->setPosition({600, 0});
    double expected = 0;
    for (int i = 0; i < 30; ++i) {
        s.step();
        // The share is 5/60, or one twelfth of what is left: the first frame reaches 50, the
        // second 50 + 550/12, about 95.8. The gap shrinks but never closes within the loop.
        expected += (600 - expected) * (5 * kDt);
        ASSERT_NEAR(s.camera->viewCenter().x, expected, 1e-9) << "frame " << i;
    }
    EXPECT_LT(s.camera->viewCenter().x, 600);
    // The offset (the shake) is added after smoothing, so it shows at once.
    s.camera->setOffset({0, 30});
    s.step();
    EXPECT_NEAR(s.camera->viewCenter().y, 30, 1e-9);
}

TEST(Camera, SnapJumpsToTheHolderAtOnce) {
    CameraScene s;
    s.camera->setSmoothingEnabled(true);
    s.step();
    s.holder->setPosition({5000, -3000});
    s.step(2);
    // Confirms that the view is still far behind; otherwise the check after the snap would prove
    // nothing.
    ASSERT_LT(s.camera->viewCenter().x, 1000);
    s.camera->snap();
    EXPECT_EQ(s.camera->viewCenter(), (Vec2{5000, -3000}));
    // No frame has to pass, and smoothing goes on from there.
    s.step();
    EXPECT_EQ(s.camera->viewCenter(), (Vec2{5000, -3000}));
    // A level start puts holder and camera back at the origin and snaps.
    s.holder->setPosition({});
    s.camera->resetSmoothing();
    s.camera->forceUpdateScroll();
    EXPECT_EQ(s.camera->viewCenter(), (Vec2{}));
}

TEST(Camera, LimitsKeepTheViewInside) {
    CameraScene s;
    s.camera->setLimits(0, 0, 4000, 2000);
    struct Case {
        Vec2 at, center;
    };
    // The centre must stay half a view away from each limit: x between 667 and 3333, y between 375
    // and 1625. A holder at (3900, 1990) therefore gives (3333, 1625), and each axis is clamped on
    // its own.
    const Case cases[] = {
        {{2000, 1000}, {2000, 1000}}, {{0, 0}, {667, 375}},       {{-500, 1000}, {667, 1000}},
        {{3900, 1990}, {3333, 1625}}, {{2000, 5000}, {2000, 1625}},
    };
    for (const auto& c : cases) {
        s.holder->setPosition(c.at);
        s.step();
        EXPECT_EQ(s.camera->viewCenter(), c.center) << c.at.x << "," << c.at.y;
    }
    // Limits narrower than the view: the right and bottom edges win.
    s.camera->setLimits(0, 0, 1000, 500);
    s.holder->setPosition({500, 250});
    s.step();
    // The view is 334 wider and 250 taller than the limits, so it starts at (-334, -250) and shows
    // the excess on the left and top.
    EXPECT_EQ(s.camera->viewRect().end(), (Vec2{1000, 500}));
}

TEST(Camera, SmoothingWaitsWhileThePauseHoldsIt) {
    CameraScene s;
    s.camera->setSmoothingEnabled(true);
    s.step();
    s.holder->setPosition({600, 0});
    s.tree.setPaused(true);
    s.step(10);
    EXPECT_EQ(s.camera->viewCenter().x, 0);
    // The mode is set on the holder and the camera inherits it, so smoothing resumes although the
    // tree is still paused.
    s.holder->setPauseMode(PauseMode::Process);
    s.step();
    EXPECT_GT(s.camera->viewCenter().x, 0);
}

TEST(Camera, EachWorldHasItsOwnCurrentCamera) {
    SceneTree tree;
    auto* rootCam = tree.root()->emplaceChild<Camera2D>("RootCam");
    rootCam->makeCurrent();
    auto* game = tree.root()->emplaceChild<ViewportContainer>("MainGame");
    auto* holder = game->emplaceChild<Node2D>("CameraPosition");
    // Made current before it enters the tree: it takes the view on entering.
    auto cam = std::make_unique<Camera2D>("Camera2D");
    cam->makeCurrent();
    Camera2D* levelCam = holder->addChild(std::move(cam));
    EXPECT_EQ(game->currentCamera(), levelCam);
    EXPECT_EQ(rootWorldCamera(tree), rootCam);
    EXPECT_EQ(worldContainerOf(levelCam), game);
    game->setSize({800, 600});
    EXPECT_EQ(levelCam->viewSize(), (Vec2{800, 600}));
    // A second camera of the same world takes over; the first is no longer current.
    auto* other = holder->emplaceChild<Camera2D>("Other");
    other->makeCurrent();
    EXPECT_FALSE(levelCam->isCurrent());
    other->queueFree();
    // The queued removal takes effect during this frame. The world is then left without a current
    // camera; it does not fall back to the first one.
    tree.frame(kDt);
    EXPECT_EQ(game->currentCamera(), nullptr);
}

TEST(CameraShake, MovesTheOffsetWithinItsAmplitudeAndReturnsToZero) {
    CameraScene s;
    auto* shake = s.camera->emplaceChild<CameraShake>("Shake");
    SeededRandom random(7);
    shake->setRandomSource(&random);
    shake->start(0.5, 20, 16, 1);
    EXPECT_TRUE(shake->isShaking());
    double maxSeen = 0;
    // Without this flag a shake that never moved the camera would satisfy the amplitude bound.
    bool moved = false;
    // 30 steps of 1/60 s cover the 0.5 s of the shake; the ten further steps after the loop let it
    // end and clear the offset.
    for (int i = 0; i < 30; ++i) {
        s.step();
        const Vec2 o = s.camera->offset();
        maxSeen = std::max({maxSeen, std::abs(o.x), std::abs(o.y)});
        moved = moved || o != Vec2{};
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(maxSeen, 16.0);
    s.step(10);
    EXPECT_FALSE(shake->isShaking());
    EXPECT_EQ(s.camera->offset(), (Vec2{}));
}

TEST(CameraShake, LowerPriorityWaitsItsTurnAndRunsAreRepeatable) {
    auto run = [](std::uint64_t seed) {
        CameraScene s;
        auto* shake = s.camera->emplaceChild<CameraShake>("Shake");
        SeededRandom random(seed);
        shake->setRandomSource(&random);
        shake->start(1.0, 10, 8, 5);
        shake->start(1.0, 10, 100, 1);  // ignored: lower priority
        EXPECT_EQ(shake->priority(), 5);
        std::vector<Vec2> path;
        for (int i = 0; i < 20; ++i) {
            s.step();
            path.push_back(s.camera->offset());
            // The ignored call asked for an amplitude of 100, so going past 8 would reveal that it
            // had taken over.
            EXPECT_LE(std::abs(s.camera->offset().x), 8.0);
        }
        shake->start(0.2, 10, 4, 5);  // equal priority replaces
        EXPECT_TRUE(shake->isShaking());
        shake->stop();
        // No frame runs between stop() and this check, so stopping itself must clear the offset.
        EXPECT_EQ(s.camera->offset(), (Vec2{}));
        return path;
    };
    // Every run builds a new scene and source, which leaves the seed as the only thing that can
    // change the path.
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

}  // namespace
}  // namespace rk
