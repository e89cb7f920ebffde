// Stepping and drawing a steady scene allocates nothing once the first frames have warmed the buffers and caches.
#include <gtest/gtest.h>

#include "engine/render/animated_sprite.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/line_2d.h"
#include "engine/render/particles_2d.h"
#include "engine/render/polygon_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/viewport_container.h"
#include "render_fixture.h"
#include "support/alloc_counter.h"

namespace rk {
namespace {

// Builds one scene that mixes tinted sprites, an animation, a line, a polygon, particles and a HUD
// caption, then steps it 60 times to warm up. After that it counts heap allocations over 30 more
// frames and expects none. The measured loop spells out the frame by hand, tree first and then
// begin, draw and end, so simulation and drawing both fall inside the count.
class Caption : public Node2D {
public:
    using Node2D::Node2D;
    void draw(Canvas& c) override {
        c.drawText("Score 1200\nLevel 7", {0, 0}, TextStyle{FontFace::Mono, 22, Color(1, 1, 1), TextAlign::Center}, 300);
    }
};

TEST(Allocation, SteadyFramesDrawWithoutAllocating) {
    test::RenderFixture s;
    auto* game = s.tree.root()->emplaceChild<ViewportContainer>("MainGame");
    auto* portal = game->emplaceChild<Node2D>("Portal");
    portal->emplaceChild<Camera2D>("Camera2D")->makeCurrent();
    for (int i = 0; i < 50; ++i) {
        auto* sp = portal->emplaceChild<Sprite>();
        sp->setTexture(test::solidTexture(16, 16, {200, 100, 50, 255}));
        sp->setPosition({i * 20.0 - 500, (i % 7) * 30.0 - 100});
        // Red runs through 1, 2 and 3, and every fifth sprite has alpha 2, so plain tints and
        // channels above 1 are both drawn.
        sp->setModulate({1.0 + i % 3, 1, 1, i % 5 == 0 ? 2.0 : 1.0});
        sp->setZIndex(i % 4);
    }
    auto* unit = portal->emplaceChild<AnimatedSprite>("unit");
    unit->setFrames("police");
    unit->play("walking_down");
    auto* rope = portal->emplaceChild<Line2D>("rope");
    const Vec2 pts[] = {{0, 0}, {50, 20}, {100, 0}, {150, 20}};
    rope->setPoints(pts);
    auto* cone = portal->emplaceChild<Polygon2D>("cone");
    const Vec2 poly[] = {{0, 0}, {80, -30}, {60, 0}, {80, 30}};
    cone->setPolygon(poly);
    auto* sparks = portal->emplaceChild<Particles2D>("sparks");
    sparks->setAmount(32);
    sparks->setEmitting(true);
    game->emplaceChild<CanvasLayer>("HUD")->emplaceChild<Caption>("caption");

    // Warm-up: a whole walk cycle, so every frame's picture has its device texture.
    for (int i = 0; i < 60; ++i) s.step();
    {
        test::AllocCounter probe;
        // The volatile pointer keeps the new and delete pair alive; C++ lets a compiler drop an
        // unused pair, and the count would then be 0.
        static void* volatile block;
        block = ::operator new(16);  // the counter itself works
        ::operator delete(block);
        // Fatal on purpose: a counter stuck at zero would make the final check pass without
        // measuring anything.
        ASSERT_EQ(probe.stop(), 1);
    }
    test::AllocCounter allocations;
    for (int i = 0; i < 30; ++i) {
        s.tree.frame(1.0 / 60.0);  // animations, particles and the camera advance too
        s.display->beginFrame(s.clear);
        s.renderer.drawTree(s.tree, s.display->canvas());
        s.display->endFrame();
    }
    EXPECT_EQ(allocations.stop(), 0);
}

}  // namespace
}  // namespace rk
