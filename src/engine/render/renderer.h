// Renderer: draws a scene tree each rendered frame. Visible canvas items are gathered per canvas (a world under
// its camera, unlayered controls over it, canvas layers by number), sorted by effective z with ties in tree order,
// and drawn; a ViewportContainer draws its own world and canvases in its place.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas.h"

namespace rk {

class Display;
class Camera2D;

// The local-to-screen transform (design pixels) that the renderer draws `node` with: canvas layers, viewport
// containers and the cameras of their worlds included. Hit tests use it, so they agree with what is drawn.
Transform2D screenTransformOf(const Node* node);
// The same for a batch of queries (hit tests), and whether `node` shows: it and every canvas item and canvas
// layer above it visible. Screen-space items memoise their placement under `stamp` (from freshPlacementStamp();
// 0 takes a fresh one), so items that share ancestors walk them once; a stamp is stale once anything moves.
bool screenPlacementOf(const Node* node, std::uint64_t stamp, Transform2D& out);
std::uint64_t freshPlacementStamp();

class Renderer {
public:
    explicit Renderer(Display& display);

    // One rendered frame: clear, draw `tree`, present. With the null display nothing is gathered or drawn.
    void renderFrame(SceneTree& tree, const Color& clear = Color::black());
    // Draws `tree` through `canvas` (between the caller's beginFrame and endFrame).
    void drawTree(SceneTree& tree, Canvas& canvas);
    // Gathers and orders the items without drawing them (tests; headless checks of the order).
    void collect(SceneTree& tree);

    // The items of the last frame in the order they were drawn.
    const std::vector<CanvasItem*>& drawOrder() const { return order_; }

private:
    struct Context {
        int scope;
        int canvas;
        bool world;
        int z;
        Transform2D xform;
        Color tint;
    };
    struct Item {
        CanvasItem* node;
        std::uint64_t key;
        Transform2D xform;
        Color tint;
        int canvas;
        int childScope;
        bool custom;
    };
    struct CanvasInfo {
        int scope;
        int layer;
        int kind;  // 0 world, 1 unlayered controls, 2 canvas layer
        std::uint32_t seq;
        std::uint32_t begin = 0, end = 0;
    };
    struct Scope {
        Vec2 size;
        Camera2D* camera;
        int worldCanvas;
        int screenCanvas;
        std::uint32_t canvasBegin = 0, canvasEnd = 0;
    };
    struct Pending {
        Node* node;
        Context parent;
    };

    void gather(SceneTree& tree);
    int addCanvas(int scope, int layer, int kind);
    int addScope(Vec2 size, Camera2D* camera);
    void drawScope(int scope, const Transform2D& base, const Rect2& clip, Canvas* canvas);

    Display& display_;
    std::vector<Pending> stack_;
    std::vector<Item> items_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sorted_;
    std::vector<CanvasInfo> canvases_;
    std::vector<std::uint32_t> canvasOrder_;
    std::vector<Scope> scopes_;
    std::vector<CanvasItem*> order_;
    std::uint32_t seq_ = 0;
};

}  // namespace rk
