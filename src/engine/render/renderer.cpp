// Gathering, ordering and drawing of canvas items across worlds, cameras and canvas layers.
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/custom_draw.h"
#include "engine/render/display.h"
#include "engine/render/viewport_container.h"

namespace rk {
namespace {

// Sort key: canvas rank (12 bits), z (24 bits, biased), tree order (28 bits).
constexpr int kZBits = 24;
constexpr int kSeqBits = 28;
constexpr std::int64_t kZBias = std::int64_t{1} << (kZBits - 1);
constexpr std::uint32_t kMaxCanvases = 1u << 12;

// Packs the fields so that plain integer order is drawing order. The bias makes a negative z sort
// below zero: z -1 is stored as 8388607 and z 0 as 8388608. Values beyond 24 bits are clamped, so
// they cannot spill into the rank.
std::uint64_t itemKey(std::uint32_t rank, int z, std::uint32_t seq) {
    const std::int64_t zc = std::clamp<std::int64_t>(z, -kZBias, kZBias - 1) + kZBias;
    return (std::uint64_t{rank} << (kZBits + kSeqBits)) | (static_cast<std::uint64_t>(zc) << kSeqBits) |
           (seq & ((1u << kSeqBits) - 1));
}

// Takes the box around all four moved corners, so a rotated rectangle gives bounds larger than
// itself.
Rect2 boundsOf(const Transform2D& t, Vec2 size) {
    Rect2 r(t.xform({0, 0}), {});
    r = r.expandedTo(t.xform({size.x, 0}));
    r = r.expandedTo(t.xform(size));
    r = r.expandedTo(t.xform({0, size.y}));
    return r;
}

// Rectangles that do not meet give a zero size, not a negative one.
Rect2 intersection(const Rect2& a, const Rect2& b) {
    const Vec2 lo{std::max(a.position.x, b.position.x), std::max(a.position.y, b.position.y)};
    const Vec2 hi{std::min(a.end().x, b.end().x), std::min(a.end().y, b.end().y)};
    return {lo, Vec2{std::max(0.0, hi.x - lo.x), std::max(0.0, hi.y - lo.y)}};
}

Transform2D translation(Vec2 v) { return {{1, 0}, {0, 1}, v}; }

// How a world's camera shows it in a view of `size`: the camera's view centre at the view's centre.
Transform2D worldView(const Camera2D* camera, Vec2 size) {
    // For a 640 x 360 view and a camera centre of (100, 50) the shift is (220, 130), which puts
    // that world point at (320, 180). Without a camera, world and view coordinates are the same.
    return camera ? translation(size * 0.5 - camera->viewCenter()) : Transform2D{};
}

// The walk from `node` up to the root by the rules the gathering below applies on its way down: Node2D and
// screen-space items compose; a screen-space item leaves its world's canvas (the camera no longer applies); a
// canvas layer places its content within its viewport, whatever lies in between; a viewport container's world
// is viewed by that world's camera and placed by the container. With a stamp, screen-space items memoise.
bool place(const Node* node, std::uint64_t stamp, Transform2D& out) {
    // A stamp of 0 turns memoising off, so the walk then neither reads nor writes a memo.
    const ScreenSpaceItem* memoised =
        stamp != 0 && node && node->isScreenSpaceItem() ? static_cast<const ScreenSpaceItem*>(node) : nullptr;
    if (memoised && memoised->placementMemo().stamp == stamp) {
        out = memoised->placementMemo().transform;
        return memoised->placementMemo().shown;
    }
    Transform2D t{};
    bool shown = true;
    bool world = true;        // still on a world canvas, which that world's camera views
    bool toViewport = false;  // past a canvas layer: only its viewport places it further
    bool placedAbove = false;
    for (const Node* n = node; n && !placedAbove; n = n->parent()) {
        if (n->isCanvasLayer()) {
            const auto* layer = static_cast<const CanvasLayer*>(n);
            shown = shown && layer->visible();
            // Only the first layer met on the way up adds its transform. Further layers before a
            // viewport container affect visibility alone, just as gather() replaces the transform
            // at each layer.
            if (!toViewport) t = layer->layerTransform() * t;
            world = false;
            toViewport = true;
            continue;
        }
        // A container's own placement leaves out the camera of the world inside it, which applies
        // only to what lies below the container.
        if (n != node && n->isViewportContainer()) {
            const auto* vc = static_cast<const ViewportContainer*>(n);
            if (world) t = worldView(vc->currentCamera(), vc->size()) * t;
            toViewport = false;
        }
        if (!n->isCanvasItem()) continue;
        shown = shown && static_cast<const CanvasItem*>(n)->visible();
        if (toViewport) continue;
        if (n->isScreenSpaceItem()) {
            world = false;
            if (stamp != 0 && n != node) {
                // The nearest screen-space item above holds the rest of the way, memoised.
                Transform2D above;
                // The recursive call must stand left of the && so that it runs even when the item
                // is already hidden; otherwise the transform above would stay unset.
                shown = place(n, stamp, above) && shown;
                t = above * t;
                placedAbove = true;
                continue;
            }
        }
        // The walk goes upwards, so each ancestor multiplies from the left and applies after what
        // is below it.
        t = canvasTransformOf(*n) * t;
    }
    // Once the walk has passed to a screen-space ancestor, world is false and the recursive call
    // has dealt with any camera, so none is applied twice.
    if (world && node && node->tree()) t = worldView(rootWorldCamera(*node->tree()), kDesignSize) * t;
    if (memoised) memoised->placementMemo() = {stamp, t, shown};
    out = t;
    return shown;
}

}  // namespace

// Walks without memos, so the result follows the current state of the tree at the cost of a full
// walk per call.
Transform2D screenTransformOf(const Node* node) {
    Transform2D t;
    place(node, 0, t);
    return t;
}

bool screenPlacementOf(const Node* node, std::uint64_t stamp, Transform2D& out) {
    return place(node, stamp == 0 ? freshPlacementStamp() : stamp, out);
}

std::uint64_t freshPlacementStamp() {
    // Counting starts at 1, which leaves 0 free to mean no stamp.
    static std::uint64_t stamp = 0;
    return ++stamp;
}

Renderer::Renderer(Display& display) : display_(display) {}

int Renderer::addCanvas(int scope, int layer, int kind) {
    canvases_.push_back({scope, layer, kind, static_cast<std::uint32_t>(canvases_.size())});
    return static_cast<int>(canvases_.size() - 1);
}

// Each world gets its own canvas at once; its screen canvas stays -1 until gather() meets an item
// that needs it.
int Renderer::addScope(Vec2 size, Camera2D* camera) {
    const int s = static_cast<int>(scopes_.size());
    scopes_.push_back({size, camera, -1, -1});
    scopes_[s].worldCanvas = addCanvas(s, 0, 0);
    return s;
}

// Walks the tree depth first with an explicit stack, handing each child its parent's context. It
// then ranks the canvases, completes the item keys with those ranks, and sorts, leaving each scope
// a range of canvases and each canvas a range of items for drawScope().
void Renderer::gather(SceneTree& tree) {
    items_.clear();
    canvases_.clear();
    scopes_.clear();
    stack_.clear();
    seq_ = 0;

    const int root = addScope(kDesignSize, rootWorldCamera(tree));
    const Context rootCtx{root, scopes_[root].worldCanvas, true, 0, Transform2D{}, Color::white()};
    stack_.push_back({tree.root(), rootCtx});
    while (!stack_.empty()) {
        const Pending p = stack_.back();
        stack_.pop_back();
        Node* n = p.node;
        Context ctx = p.parent;
        Context childCtx;
        if (n->isCanvasLayer()) {
            auto* layer = static_cast<CanvasLayer*>(n);
            // Skipping here pushes no children, so the whole subtree is left out.
            if (!layer->visible() || canvases_.size() >= kMaxCanvases) continue;
            ctx.canvas = addCanvas(ctx.scope, layer->layer(), 2);
            ctx.world = false;
            // The layer's transform replaces the inherited one, while z and tint carry on from the
            // parent.
            ctx.xform = layer->layerTransform();
            childCtx = ctx;
        } else if (n->isCanvasItem()) {
            auto* ci = static_cast<CanvasItem*>(n);
            if (!ci->visible()) continue;
            if (n->isScreenSpaceItem() && ctx.world) {
                // Out of the world into its screen canvas: the Node2D chain above still places the item, the
                // camera no longer does.
                Scope& sc = scopes_[ctx.scope];
                // Layer 0 with kind 1 sorts over the world and under a canvas layer numbered 0.
                // Canvas layers with negative numbers go below both.
                if (sc.screenCanvas < 0) sc.screenCanvas = addCanvas(ctx.scope, 0, 1);
                ctx.canvas = sc.screenCanvas;
                ctx.world = false;
            }
            ctx.xform = ctx.xform * canvasTransformOf(*n);
            ctx.tint = ctx.tint * ci->modulate();
            // A relative z adds up along the tree: -2 under a parent at 5 gives 3.
            ctx.z = ci->zAsRelative() ? ctx.z + ci->zIndex() : ci->zIndex();
            // The item's self tint goes into the item but not into ctx, so children do not inherit
            // it.
            Item item{ci, 0, ctx.xform, ctx.tint * ci->selfModulate(), ctx.canvas, -1, n->isCustomDraw()};
            // The rank has to wait, because a canvas found later in the walk can still sort before
            // this one.
            item.key = static_cast<std::uint64_t>(ctx.z + kZBias) << kSeqBits | (seq_++ & ((1u << kSeqBits) - 1));
            childCtx = ctx;
            if (n->isViewportContainer() && canvases_.size() < kMaxCanvases) {
                auto* vc = static_cast<ViewportContainer*>(n);
                const int s = addScope(vc->size(), vc->currentCamera());
                item.childScope = s;
                // The inner world starts from an identity transform because drawScope() applies
                // the container's placement as its base. The container's z and tint still pass to
                // its content.
                childCtx = {s, scopes_[s].worldCanvas, true, ctx.z, Transform2D{}, ctx.tint};
            }
            items_.push_back(item);
        } else {
            childCtx = ctx;
        }
        // Pushing in reverse makes the first child pop first, so sequence numbers follow tree
        // order.
        for (std::size_t i = n->childCount(); i-- > 0;) stack_.push_back({n->child(i), childCtx});
    }

    // Canvases in drawing order: by world, then layer, then kind, then tree order.
    canvasOrder_.resize(canvases_.size());
    for (std::uint32_t i = 0; i < canvasOrder_.size(); ++i) canvasOrder_[i] = i;
    std::sort(canvasOrder_.begin(), canvasOrder_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const CanvasInfo &x = canvases_[a], &y = canvases_[b];
        if (x.scope != y.scope) return x.scope < y.scope;
        if (x.layer != y.layer) return x.layer < y.layer;
        if (x.kind != y.kind) return x.kind < y.kind;
        return x.seq < y.seq;
    });
    // Reuse `seq` as the rank from here on.
    for (std::uint32_t r = 0; r < canvasOrder_.size(); ++r) canvases_[canvasOrder_[r]].seq = r;
    // Scope is the first sort key, so the canvases of one scope sit side by side and a begin and
    // end pair describes them.
    for (std::uint32_t r = 0; r < canvasOrder_.size();) {
        const int s = canvases_[canvasOrder_[r]].scope;
        scopes_[s].canvasBegin = r;
        while (r < canvasOrder_.size() && canvases_[canvasOrder_[r]].scope == s) ++r;
        scopes_[s].canvasEnd = r;
    }

    sorted_.resize(items_.size());
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        const std::uint64_t zs = it.key;  // z and sequence, without the rank
        const int z = static_cast<int>(static_cast<std::int64_t>(zs >> kSeqBits) - kZBias);
        it.key = itemKey(canvases_[it.canvas].seq, z, static_cast<std::uint32_t>(zs));
        sorted_[i] = {it.key, i};
    }
    // Sorts pairs of key and index, so the items stay in place and canvas ranges refer to
    // positions in sorted_.
    std::sort(sorted_.begin(), sorted_.end());
    // A canvas without items is not reached by the loop below and keeps this empty range.
    for (auto& c : canvases_) c.begin = c.end = 0;
    for (std::uint32_t i = 0; i < sorted_.size();) {
        const int c = items_[sorted_[i].second].canvas;
        canvases_[c].begin = i;
        while (i < sorted_.size() && items_[sorted_[i].second].canvas == c) ++i;
        canvases_[c].end = i;
    }
}

// Draws one world and its canvases, recursing into viewport containers. With a null canvas it only
// fills order_, which is how collect() gets the same order as a real draw.
void Renderer::drawScope(int scope, const Transform2D& base, const Rect2& clip, Canvas* canvas) {
    const Scope sc = scopes_[scope];
    const Transform2D worldBase = base * worldView(sc.camera, sc.size);
    for (std::uint32_t r = sc.canvasBegin; r < sc.canvasEnd; ++r) {
        const CanvasInfo& c = canvases_[canvasOrder_[r]];
        // Only the world canvas moves with the camera; the other kinds stay fixed to the view.
        const Transform2D& canvasBase = c.kind == 0 ? worldBase : base;
        for (std::uint32_t i = c.begin; i < c.end; ++i) {
            Item& it = items_[sorted_[i].second];
            order_.push_back(it.node);
            const Transform2D out = canvasBase * it.xform;
            if (canvas) {
                canvas->setTransform(out);
                canvas->setTint(it.tint);
                if (it.custom) {
                    auto* cd = static_cast<CustomDraw*>(it.node);
                    // A custom item runs its draw code only when it asks for a redraw; otherwise
                    // the stored recording is replayed under the current transform and tint.
                    if (cd->needsRedraw()) {
                        canvas->beginRecording(&cd->recording());
                        cd->draw(*canvas);
                        canvas->endRecording();
                        cd->markDrawn();
                    }
                    canvas->replay(cd->recording());
                } else {
                    it.node->draw(*canvas);
                }
            }
            if (it.childScope >= 0) {
                // Intersecting with the outer clip keeps nested containers inside every container
                // around them. A rotated container clips to its upright bounding box.
                const Rect2 inner = intersection(clip, boundsOf(out, scopes_[it.childScope].size));
                if (canvas) {
                    canvas->setClip(inner);
                    canvas->setCullRect(inner);
                }
                // Runs before the next item of this canvas, so later siblings draw over the
                // container's whole content.
                drawScope(it.childScope, out, inner, canvas);
                if (canvas) {
                    // Later items must not inherit the inner clip. The root scope goes back to an
                    // empty rectangle, as drawTree() does at its end, while culling returns to the
                    // full area.
                    canvas->setClip(scope == 0 ? Rect2{} : clip);
                    canvas->setCullRect(clip);
                }
            }
        }
    }
}

void Renderer::collect(SceneTree& tree) {
    gather(tree);
    order_.clear();
    if (!scopes_.empty()) drawScope(0, {}, Rect2({0, 0}, kDesignSize), nullptr);
}

void Renderer::drawTree(SceneTree& tree, Canvas& canvas) {
    gather(tree);
    order_.clear();
    const Rect2 screen({0, 0}, kDesignSize);
    canvas.setCullRect(screen);
    drawScope(0, {}, screen, &canvas);
    // Resets the clip, transform and tint left by the last item, so the caller's next drawing does
    // not pick them up.
    canvas.setClip({});
    canvas.setTransform({});
    canvas.setTint(Color::white());
    canvas.flush();
}

void Renderer::renderFrame(SceneTree& tree, const Color& clear) {
    // The null display still ends its frame, but order_ is untouched, so drawOrder() keeps its
    // previous content.
    if (display_.isNull()) {
        display_.endFrame();
        return;
    }
    display_.beginFrame(clear);
    drawTree(tree, display_.canvas());
    display_.endFrame();
}

}  // namespace rk
