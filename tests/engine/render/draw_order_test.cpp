// Draw order: effective z (relative and absolute), tree order on ties, canvases of worlds, controls and layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/viewport_container.h"

namespace rk {
namespace {

// A screen-space item of the kind UI controls are.
class TestControl : public ScreenSpaceItem {
public:
    using ScreenSpaceItem::ScreenSpaceItem;
    Vec2 position{};
    Transform2D screenTransform() const override { return Transform2D::make(position, 0, {1, 1}); }
};

// Each test builds a tree under the root and compares the names from order() with the expected
// sequence. Only the collected list matters, so the Null backend is enough.
class DrawOrder : public ::testing::Test {
protected:
    SceneTree tree;
    std::unique_ptr<Display> display = Display::create({.backend = DisplayBackend::Null});
    // Must stay declared after display: members are initialised in declaration order, and this one
    // dereferences the pointer.
    Renderer renderer{*display};

    template <class T = Node2D>
    T* add(Node* parent, const char* name, int z = 0, bool relative = true) {
        T* n = parent->emplaceChild<T>(name);
        // Types that are not a CanvasItem skip this block at compile time, so z and relative have
        // no effect for them.
        if constexpr (std::is_base_of_v<CanvasItem, T>) {
            n->setZIndex(z);
            n->setZAsRelative(relative);
        }
        return n;
    }
    std::string order() {
        // Collects anew on each call, so the result reflects the tree at that moment.
        renderer.collect(tree);
        std::string out;
        for (CanvasItem* ci : renderer.drawOrder()) {
            if (!out.empty()) out += ' ';
            out += ci->name();
        }
        return out;
    }
};

// b and e tie at -1, a and c at 0; each pair must keep its tree order, which an unstable sort
// could break.
TEST_F(DrawOrder, ZThenTreeOrder) {
    Node* root = tree.root();
    add(root, "a", 0);
    add(root, "b", -1);
    add(root, "c", 0);
    add(root, "d", 5);
    add(root, "e", -1);
    EXPECT_EQ(order(), "b e a c d");
}

TEST_F(DrawOrder, RelativeZAddsUpAndAbsoluteZStandsAlone) {
    Node* root = tree.root();
    auto* high = add(root, "high", 10);
    add(high, "child", -5);                     // 5
    add(high, "sign", -799, false);             // absolute: below everything
    auto* low = add(root, "low", 3);
    add(low, "lowChild", 3);                    // 6
    auto* abs = add(low, "abs", 4, false);      // absolute 4
    add(abs, "underAbs", 1);                    // 4 + 1 = 5, not 3 + 4 + 1
    add(root, "plain", 0);
    // child and underAbs both reach 5, and child wins the tie by coming earlier in the tree. It
    // also draws before its own parent high, at 10.
    EXPECT_EQ(order(), "sign plain low abs child underAbs lowChild high");
    EXPECT_EQ(static_cast<CanvasItem*>(abs->findChild("underAbs"))->effectiveZ(), 5);
}

TEST_F(DrawOrder, HiddenSubtreesAndPlainNodesBetween) {
    Node* root = tree.root();
    auto* hidden = add(root, "hidden");
    add(hidden, "underHidden");
    hidden->hide();
    // A plain Node has no z and is not listed itself, yet its children are still found: through at
    // 2, deep at 2 + 1 = 3.
    Node* plain = root->emplaceChild<Node>("plain");
    auto* through = add(plain, "through", 2);
    add(through, "deep", 1);
    EXPECT_EQ(order(), "through deep");
}

TEST_F(DrawOrder, ControlsDrawOverTheWorldAndLayersOverBoth) {
    Node* root = tree.root();
    auto* layer2 = root->emplaceChild<CanvasLayer>("L2");
    layer2->setLayer(2);
    // z only sorts within a layer: -100 here still draws last, and 100 in layer -1 still draws
    // first.
    add(layer2, "feed", -100);
    auto* below = root->emplaceChild<CanvasLayer>("Lm1");
    below->setLayer(-1);
    add(below, "backdrop", 100);
    auto* layer1 = root->emplaceChild<CanvasLayer>("L1");
    add(layer1, "hudItem", 0);
    add<TestControl>(root, "button", -50);
    add(root, "world", 1000);
    EXPECT_EQ(order(), "backdrop world button hudItem feed");
    layer1->hide();
    EXPECT_EQ(order(), "backdrop world button feed");
}

TEST_F(DrawOrder, AViewportContainerDrawsItsWorldInItsPlace) {
    Node* root = tree.root();
    add<TestControl>(root, "before", -1);
    add(root, "world", 100);  // the root world lies under every screen item
    // The container takes its place among the root's screen items by its own z of 0, between
    // before at -1 and after at 1. Everything inside it follows as one block, so neither enemy's 5
    // nor feedItem's layer can pass after.
    auto* game = add<ViewportContainer>(root, "MainGame", 0);
    auto* portal = add(game, "Portal");
    add(portal, "enemy", 5);
    // Ties with Portal at 0 and so follows its parent, but precedes enemy, which was added first
    // with a higher z.
    add(portal, "player", 0);
    add<TestControl>(game, "HUD", -10);  // screen space of the game: over its world, whatever its z
    auto* inner = game->emplaceChild<CanvasLayer>("Feed");
    add(inner, "feedItem");
    add<TestControl>(root, "after", 1);
    EXPECT_EQ(order(), "world before MainGame Portal player enemy HUD feedItem after");
}

TEST_F(DrawOrder, ItemsComeFromTheTreeAsItIsNow) {
    Node* root = tree.root();
    auto* a = add(root, "a");
    add(root, "b");
    EXPECT_EQ(order(), "a b");
    // Both items have z 0, so moving a to index 1 is enough to swap them; the z of -1 set next
    // overrides tree order again.
    root->moveChild(a, 1);
    EXPECT_EQ(order(), "b a");
    a->setZIndex(-1);
    EXPECT_EQ(order(), "a b");
    a->queueFree();
    // queueFree defers the removal, so a frame has to run before the item is gone from the list.
    // The pointer a must not be used after this.
    tree.frame(1.0 / 60);
    EXPECT_EQ(order(), "b");
}

}  // namespace
}  // namespace rk
