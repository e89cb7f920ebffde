// Hit tests agree with the renderer: the control found at a point is the last one drawn there, and controls
// under canvas layers, Node2Ds and viewports are placed where they are drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/viewport_container.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_service.h"

namespace rk {
namespace {

// The parent owns the new child, so the returned pointer is borrowed and lives as long as the tree
// keeps the node. The rectangle is in the parent's coordinates.
template <class T = Control>
T* add(Node* parent, std::string_view name, Rect2 r) {
    T* c = parent->emplaceChild<T>(name);
    c->setRect(r);
    return c;
}

// Expected winners are not written down: they are read from the renderer's draw order, so a change
// to stacking has to reach both the renderer and UiService, or a point here disagrees.
TEST(UiStacking, TheControlFoundIsTheLastOneDrawnThere) {
    SceneTree tree;
    Node* root = tree.root();
    add(root, "back", {0, 0, 600, 600});
    auto* layer = root->emplaceChild<CanvasLayer>("L1");
    layer->setLayer(1);
    // The offset puts "layered" at x 100 to 200, so (150, 50) lies in it and (50, 50) does not,
    // though "front" and "back" cover both points.
    layer->setOffset({100, 0});
    add(layer, "layered", {0, 0, 100, 100});
    auto* zero = root->emplaceChild<CanvasLayer>("L0");
    zero->setLayer(0);
    add(zero, "layerZero", {400, 400, 100, 100});
    auto* front = add(root, "front", {0, 0, 300, 300});
    // The child overhangs its parent: it spans 250 to 350, so (260, 260) is in both, while (320,
    // 320) is past the edge of "front" at 300.
    add(front, "child", {250, 250, 100, 100})->setZIndex(-1);
    add(root, "raised", {500, 0, 100, 100})->setZIndex(3);
    // Shares its rectangle with "raised" and comes later in the tree, so at (550, 50) z has to
    // decide between the two, not tree order.
    add(root, "lowered", {500, 0, 100, 100})->setZIndex(-3);
    add(root, "unlayeredOverZero", {400, 400, 100, 100});
    auto* below = root->emplaceChild<CanvasLayer>("Lm1");
    below->setLayer(-1);
    // Reaches 100 past "back", so (650, 650) finds a control on this layer alone, while (590, 590)
    // sets it against "back".
    add(below, "under", {0, 0, 700, 700});

    auto display = Display::create({.backend = DisplayBackend::Null});
    Renderer renderer(*display);
    renderer.collect(tree);
    UiService& ui = UiService::of(tree);
    for (Vec2 p : {Vec2(150, 50), Vec2(50, 50), Vec2(260, 260), Vec2(320, 320), Vec2(550, 50), Vec2(450, 450),
                   Vec2(650, 650), Vec2(590, 590)}) {
        const Control* lastDrawn = nullptr;
        for (CanvasItem* item : renderer.drawOrder()) {
            // A later hit overwrites an earlier one, which leaves the topmost control; items that
            // are not controls fail the cast and are skipped.
            if (auto* c = dynamic_cast<Control*>(item); c && c->hasPoint(p)) lastDrawn = c;
        }
        // Has to end the test on failure, as the message below reads the name through this
        // pointer.
        ASSERT_NE(lastDrawn, nullptr);
        EXPECT_EQ(ui.controlAt(p), lastDrawn) << p.x << "," << p.y << ": " << lastDrawn->name();
    }
}

// Each viewport draws its canvases in its place within its parent's canvas, and layers of one number draw one
// after the other whatever their z: the control found follows that order.
TEST(UiStacking, ViewportsAndLayersOfOneNumberStackAsDrawn) {
    SceneTree tree;
    Node* root = tree.root();
    auto* first = root->emplaceChild<CanvasLayer>("first");
    add(first, "firstRaised", {0, 0, 100, 100})->setZIndex(5);
    auto* second = root->emplaceChild<CanvasLayer>("second");
    add(second, "secondFlat", {0, 0, 100, 100});
    auto* game = add<ViewportContainer>(root, "game", {200, 0, 400, 400});
    auto* feed = game->emplaceChild<CanvasLayer>("feed");
    feed->setLayer(5);
    add(feed, "feedItem", {0, 0, 100, 100});
    auto* hud = root->emplaceChild<CanvasLayer>("hud");
    add(hud, "hudItem", {250, 50, 100, 100})->setZIndex(-2);
    // With the container's x of 200 added it covers 300 to 400 by 100 to 200, so (310, 110) lies
    // in "hudItem" too: z 50 inside the viewport meets z -2 on a layer outside it.
    add(game, "worldPanel", {100, 100, 100, 100})->setZIndex(50);
    add(root, "over", {250, 250, 100, 100});

    auto display = Display::create({.backend = DisplayBackend::Null});
    Renderer renderer(*display);
    renderer.collect(tree);
    UiService& ui = UiService::of(tree);
    for (Vec2 p : {Vec2(50, 50), Vec2(210, 10), Vec2(260, 60), Vec2(310, 110), Vec2(260, 260), Vec2(500, 300)}) {
        const Control* lastDrawn = nullptr;
        for (CanvasItem* item : renderer.drawOrder()) {
            if (auto* c = dynamic_cast<Control*>(item); c && c->hasPoint(p)) lastDrawn = c;
        }
        ASSERT_NE(lastDrawn, nullptr);
        EXPECT_EQ(ui.controlAt(p), lastDrawn) << p.x << "," << p.y << ": " << lastDrawn->name();
    }
}

TEST(UiStacking, ControlsArePlacedThroughLayersNodesAndViewports) {
    SceneTree tree;
    auto* holder = tree.root()->emplaceChild<Node2D>("holder");
    holder->setPosition({500, 300});
    holder->setScale({2, 2});
    // Scale applies before the holder's position: 500 + 2 * 10 = 520, 300 + 2 * 10 = 320, and the
    // size is 2 * 50 = 100.
    auto* worldButton = add<Button>(holder, "worldButton", {10, 10, 50, 50});

    // What lies between a canvas layer and the screen does not move its controls.
    auto* moved = tree.root()->emplaceChild<Node2D>("moved");
    moved->setPosition({1000, 1000});
    auto* layer = moved->emplaceChild<CanvasLayer>("hud");
    layer->setOffset({20, 30});
    layer->setScale({0.5, 0.5});
    // Placed by its layer alone: 20 + 0.5 * 100 = 70 and 30 + 0.5 * 100 = 80, with none of the
    // 1000 from "moved".
    auto* hudButton = add<Button>(layer, "hudButton", {100, 100, 100, 100});

    auto* view = tree.root()->emplaceChild<ViewportContainer>("view");
    view->setPosition({700, 0});
    auto* inner = view->emplaceChild<CanvasLayer>("innerHud");
    auto* innerButton = add<Button>(inner, "innerButton", {0, 0, 40, 40});

    EXPECT_EQ(worldButton->globalRect().position, Vec2(520, 320));
    EXPECT_EQ(worldButton->globalRect().size, Vec2(100, 100));
    EXPECT_EQ(hudButton->globalRect().position, Vec2(70, 80));
    EXPECT_EQ(hudButton->globalRect().size, Vec2(50, 50));
    EXPECT_EQ(innerButton->globalRect().position, Vec2(700, 0));

    UiService& ui = UiService::of(tree);
    // One unit inside the far corner at (620, 420), so a hit test that left out the scale would
    // miss.
    EXPECT_EQ(ui.controlAt({619, 419}), worldButton);
    EXPECT_EQ(ui.controlAt({75, 85}), hudButton);
    EXPECT_EQ(ui.controlAt({710, 10}), innerButton);
    layer->hide();
    EXPECT_EQ(ui.controlAt({75, 85}), nullptr);
    holder->hide();
    EXPECT_EQ(ui.controlAt({619, 419}), nullptr);
}

}  // namespace
}  // namespace rk
