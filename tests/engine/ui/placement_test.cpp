// Drawing, hit tests and global transforms read one placement: through canvas layers with offsets, viewport
// containers moved and scaled, world cameras, and Node2Ds inside controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/viewport_container.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_service.h"

namespace rk {
namespace {

// Both probes keep the transform the renderer drew them with.
struct ControlProbe : Control {
    using Control::Control;
    Transform2D drawn{};
    void draw(Canvas& c) override { drawn = c.transform(); }
};
struct NodeProbe : Node2D {
    using Node2D::Node2D;
    Transform2D drawn{};
    void draw(Canvas& c) override { drawn = c.transform(); }
};

void expectSame(const Transform2D& a, const Transform2D& b, const std::string& what) {
    const double got[] = {a.x.x, a.x.y, a.y.x, a.y.y, a.origin.x, a.origin.y};
    const double want[] = {b.x.x, b.x.y, b.y.x, b.y.y, b.origin.x, b.origin.y};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " component " << i;
}

template <class T>
T* at(Node* parent, std::string_view name, Vec2 position) {
    T* n = parent->emplaceChild<T>(name);
    n->setPosition(position);
    return n;
}

struct Scene {
    SceneTree tree;
    std::vector<ControlProbe*> controls;
    std::vector<NodeProbe*> nodes;

    ControlProbe* control(Node* parent, std::string_view name, Vec2 position, Vec2 size) {
        auto* c = at<ControlProbe>(parent, name, position);
        c->setSize(size);
        controls.push_back(c);
        return c;
    }
    NodeProbe* node(Node* parent, std::string_view name, Vec2 position) {
        nodes.push_back(at<NodeProbe>(parent, name, position));
        return nodes.back();
    }

    Scene() {
        Node* root = tree.root();
        // The root world, viewed by its camera.
        at<Node2D>(root, "player", {300, 200})->emplaceChild<Camera2D>("Camera2D")->makeCurrent();
        node(root, "rootUnit", {100, 400});
        control(at<Node2D>(root, "enemy", {900, 100}), "tag", {0, -40}, {40, 20});
        // A HUD layer that is offset and scaled, under a node that must not move it.
        auto* hud = at<Node2D>(root, "far", {1000, 1000})->emplaceChild<CanvasLayer>("hud");
        hud->setOffset({20, 30});
        hud->setScale({0.5, 0.5});
        control(at<Node2D>(hud, "shifted", {100, 0}), "hudProbe", {10, 10}, {100, 100});
        // The level scene: a moved, scaled viewport with a camera of its own, its feed and a layer in a control.
        auto* game = at<ViewportContainer>(root, "game", {200, 100});
        game->setScale({0.5, 0.5});
        game->setSize({800, 600});
        game->setMouseFilter(MouseFilter::Ignore);
        auto* portal = game->emplaceChild<Node2D>("portal");
        at<Node2D>(portal, "holder", {450, 320})->emplaceChild<Camera2D>("Camera2D")->makeCurrent();
        node(portal, "unit", {600, 400});
        control(at<Node2D>(portal, "anchor", {50, 60}), "worldTag", {5, 5}, {40, 40});
        auto* feed = game->emplaceChild<CanvasLayer>("feed");
        feed->setOffset({10, 200});
        control(at<Control>(feed, "panel", {30, 30}), "feedItem", {5, 5}, {60, 30});
        auto* inner = at<Control>(game, "screen", {100, 100})->emplaceChild<CanvasLayer>("inner");
        inner->setOffset({300, 40});
        control(inner, "deep", {0, 0}, {40, 40});
        // A Node2D inside a scaled menu control, and a control inside that node.
        auto* menu = at<Control>(root, "menu", {900, 500});
        menu->setScale({2, 2});
        menu->setMouseFilter(MouseFilter::Ignore);
        control(node(menu, "icon", {10, 10}), "badge", {5, 5}, {10, 10});
        tree.frame(1.0 / 60);
        auto display = Display::create({.backend = DisplayBackend::Null});
        Renderer renderer(*display);
        Canvas canvas;
        renderer.drawTree(tree, canvas);
    }
};

TEST(Placement, ControlsAreHitWhereTheyAreDrawn) {
    Scene s;
    UiService& ui = UiService::of(s.tree);
    for (ControlProbe* c : s.controls) {
        expectSame(c->globalTransform(), c->drawn, c->name());
        expectSame(screenTransformOf(c), c->drawn, c->name());
        const Vec2 middle = c->drawn.xform(c->size() * 0.5);
        EXPECT_TRUE(c->hasPoint(middle)) << c->name();
        EXPECT_EQ(ui.controlAt(middle), c) << c->name();
    }
    // Spot checks of the rules themselves: the camera places world nodes only; layers ignore what is above them.
    EXPECT_EQ(s.tree.root()->getNodeAs<ControlProbe>("game/portal/anchor/worldTag")->drawn.origin, Vec2(227.5, 132.5));
    EXPECT_EQ(s.tree.root()->getNodeAs<NodeProbe>("game/portal/unit")->drawn.origin, Vec2(475, 290));
    EXPECT_EQ(s.tree.root()->getNodeAs<ControlProbe>("far/hud/shifted/hudProbe")->drawn.origin, Vec2(75, 35));
}

TEST(Placement, ANode2DInsideAControlLivesInThatControlsSpace) {
    Scene s;
    for (NodeProbe* n : s.nodes) expectSame(screenTransformOf(n), n->drawn, n->name());
    auto* icon = s.tree.root()->getNodeAs<NodeProbe>("menu/icon");
    EXPECT_EQ(icon->drawn.origin, Vec2(920, 520));
    expectSame(icon->globalTransform(), icon->drawn, "icon");
    EXPECT_EQ(icon->globalPosition(), Vec2(920, 520));
    icon->setGlobalPosition({1000, 600});
    EXPECT_EQ(icon->position(), Vec2(50, 50));
    // A world node's global position stays in its world, whatever places the viewport or the layer.
    EXPECT_EQ(s.tree.root()->getNodeAs<NodeProbe>("game/portal/unit")->globalPosition(), Vec2(600, 400));
    auto* shifted = s.tree.root()->getNodeAs<Node2D>("far/hud/shifted");
    EXPECT_EQ(shifted->globalPosition(), Vec2(100, 0));
}

TEST(Placement, AViewportContainerIsAControl) {
    SceneTree tree;
    auto* under = tree.root()->emplaceChild<Button>("under");
    under->setRect({0, 0, 600, 600});
    auto* game = at<ViewportContainer>(tree.root(), "game", {100, 100});
    game->setSize({400, 200});
    game->setScale({0.5, 0.5});
    EXPECT_EQ(game->globalRect().position, Vec2(100, 100));
    EXPECT_EQ(game->globalRect().size, Vec2(200, 100));
    UiService& ui = UiService::of(tree);
    EXPECT_EQ(ui.controlAt({150, 150}), game);
    EXPECT_EQ(ui.controlAt({350, 150}), under);
    game->setMouseFilter(MouseFilter::Ignore);
    EXPECT_EQ(ui.controlAt({150, 150}), under);
    game->setMouseFilter(MouseFilter::Stop);
    game->hide();
    EXPECT_EQ(ui.controlAt({150, 150}), under);
    auto display = Display::create({.backend = DisplayBackend::Null});
    Renderer renderer(*display);
    game->emplaceChild<Node2D>("unit");
    renderer.collect(tree);
    EXPECT_EQ(renderer.drawOrder().size(), 1u);  // the hidden viewport draws nothing of its world
}

// Hit tests and drawing place a deeply nested item the same way: no walk stops part of the way up.
TEST(Placement, DeepTreesArePlacedAllTheWayUp) {
    SceneTree tree;
    Node* parent = tree.root();
    for (int i = 0; i < 400; ++i) parent = at<Node2D>(parent, "step", {1, 2});
    auto* leaf = at<ControlProbe>(parent, "leaf", {0, 0});
    EXPECT_EQ(screenTransformOf(leaf).origin, Vec2(400, 800));
    EXPECT_EQ(leaf->globalTransform().origin, Vec2(400, 800));
}

}  // namespace
}  // namespace rk
