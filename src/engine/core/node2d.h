// Node2D: a node with a 2D transform and the visual state every drawn node shares (visibility, tint, depth).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace rk {

class Canvas;

// Visual state shared by world nodes (Node2D) and screen nodes (controls).
class CanvasItem : public Node {
public:
    explicit CanvasItem(std::string_view name = {}) : Node(name) { addKind(kKindCanvasItem); }

    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    // Visible and every ancestor canvas item visible.
    bool isVisibleInTree() const;

    // Multiplies down the tree; components are unclamped reals.
    const Color& modulate() const { return modulate_; }
    void setModulate(const Color& c) { modulate_ = c; }
    // Applies to this node alone.
    const Color& selfModulate() const { return selfModulate_; }
    void setSelfModulate(const Color& c) { selfModulate_ = c; }
    // The product of the modulates of this node and its canvas-item ancestors.
    Color inheritedModulate() const;

    // Draw order: relative to the parent's effective z unless marked absolute; equal values draw in tree order.
    int zIndex() const { return zIndex_; }
    void setZIndex(int z) { zIndex_ = z; }
    bool zAsRelative() const { return zAsRelative_; }
    void setZAsRelative(bool r) { zAsRelative_ = r; }
    int effectiveZ() const;

    // Custom drawing; the renderer calls it for visible items. Default draws nothing.
    virtual void draw(Canvas& canvas) { (void)canvas; }

protected:
    std::string_view nameHint() const override { return "CanvasItem"; }

private:
    bool visible_ = true;
    Color modulate_{};
    Color selfModulate_{};
    int zIndex_ = 0;
    bool zAsRelative_ = true;
};

class Node2D : public CanvasItem {
public:
    explicit Node2D(std::string_view name = {}) : CanvasItem(name) { addKind(kKindNode2D); }

    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) {
        position_ = p;
        local_.origin = p;
        onTransformChanged();
    }
    // Rotation in radians; the degree accessors serve most game code.
    double rotation() const { return rotation_; }
    void setRotation(double r) {
        rotation_ = r;
        updateBasis();
        onTransformChanged();
    }
    double rotationDegrees() const { return radToDeg(rotation_); }
    void setRotationDegrees(double d) { setRotation(degToRad(d)); }
    Vec2 scale() const { return scale_; }
    void setScale(Vec2 s) {
        scale_ = s;
        updateBasis();
        onTransformChanged();
    }

    // Both at once, with a single transform change (one refresh of a body's world state).
    void setPositionAndScale(Vec2 p, Vec2 s) {
        position_ = p;
        scale_ = s;
        updateBasis();
        onTransformChanged();
    }

    // The local transform, kept up to date by the setters (no trigonometry per read).
    const Transform2D& transform() const { return local_; }
    // In this node's canvas: the local transforms of the Node2D and screen-space ancestors (controls) composed,
    // up to the nearest canvas layer or viewport container, each of which starts a canvas of its own. It is the
    // transform the renderer draws with, short of the layer, the viewport and the camera (screenTransformOf).
    Transform2D globalTransform() const;
    void setGlobalTransform(const Transform2D& t);
    Vec2 globalPosition() const;
    void setGlobalPosition(Vec2 p);
    double globalRotation() const { return globalTransform().rotation(); }

    Vec2 toGlobal(Vec2 local) const { return globalTransform().xform(local); }
    Vec2 toLocal(Vec2 global) const { return globalTransform().xformInv(global); }

protected:
    std::string_view nameHint() const override { return "Node2D"; }
    // Engine hook: bodies and shapes refresh their world state when a transform changes.
    virtual void onTransformChanged() {}

private:
    // The sine and cosine are kept for the rotation they belong to, so a move or a scale change costs no
    // trigonometry.
    void updateBasis() {
        if (std::bit_cast<std::uint64_t>(rotation_) != std::bit_cast<std::uint64_t>(trigRotation_)) {
            trigRotation_ = rotation_;
            cos_ = std::cos(rotation_);
            sin_ = std::sin(rotation_);
        }
        local_ = {Vec2{cos_, sin_} * scale_.x, Vec2{-sin_, cos_} * scale_.y, position_};
    }

    Vec2 position_{};
    double rotation_ = 0.0;
    Vec2 scale_{1, 1};
    Transform2D local_{};
    double trigRotation_ = 0.0;
    double cos_ = 1.0;
    double sin_ = 0.0;
};

// A canvas item placed by a rectangle of its own in screen space (controls, viewport containers). It and its
// subtree draw over the world of its canvas, not under that world's camera; the Node2D and screen-space items
// above it still place it.
class ScreenSpaceItem : public CanvasItem {
public:
    explicit ScreenSpaceItem(std::string_view name = {}) : CanvasItem(name) { addKind(kKindScreenSpaceItem); }

    // The parent's space to this item's, in design pixels.
    virtual Transform2D screenTransform() const = 0;

    // Engine use: a batch of hit tests memoises each item's screen placement under one stamp.
    struct PlacementMemo {
        std::uint64_t stamp = 0;
        Transform2D transform{};
        bool shown = false;
    };
    PlacementMemo& placementMemo() const { return memo_; }

protected:
    std::string_view nameHint() const override { return "ScreenSpaceItem"; }

private:
    mutable PlacementMemo memo_;
};

// How `node` places its children within its canvas: a Node2D's local transform, a screen-space item's screen
// transform, nothing for any other node.
inline Transform2D canvasTransformOf(const Node& node) {
    if (node.isNode2D()) return static_cast<const Node2D&>(node).transform();
    if (node.isScreenSpaceItem()) return static_cast<const ScreenSpaceItem&>(node).screenTransform();
    return {};
}

// The global transform of the space `node` is placed in (its parent's, as Node2D::globalTransform reads it).
Transform2D parentGlobalTransform(const Node* node);

}  // namespace rk
