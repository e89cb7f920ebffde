// Transforms and inherited visual state of 2D nodes.
#include "engine/core/node2d.h"

namespace rk {

bool CanvasItem::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent()) {
        // Plain nodes in the chain are passed over, so a hidden item still hides canvas items
        // below a non-visual node.
        if (n->isCanvasItem() && !static_cast<const CanvasItem*>(n)->visible_) return false;
    }
    return true;
}

Color CanvasItem::inheritedModulate() const {
    Color c = modulate_;
    for (const Node* n = parent(); n; n = n->parent()) {
        if (n->isCanvasItem()) c = c * static_cast<const CanvasItem*>(n)->modulate_;
    }
    return c;
}

int CanvasItem::effectiveZ() const {
    int z = zIndex_;
    if (!zAsRelative_) return z;
    for (const Node* n = parent(); n; n = n->parent()) {
        if (!n->isCanvasItem()) continue;
        const auto* ci = static_cast<const CanvasItem*>(n);
        z += ci->zIndex_;
        // An absolute ancestor's own z counts, but nothing above it does: z 2 under an absolute 5
        // under 10 gives 7.
        if (!ci->zAsRelative_) break;
    }
    return z;
}

namespace {

// `t` carried up through the ancestors from `parent` to the edge of their canvas.
Transform2D inCanvasOf(const Node* parent, Transform2D t) {
    for (const Node* n = parent; n; n = n->parent()) {
        // Stops before composing, so the placement of the layer or container itself stays out of
        // the result.
        if (n->isCanvasLayer() || n->isViewportContainer()) break;
        // The walk goes outward, so each ancestor multiplies on the left and applies after those
        // nearer the node.
        if (n->isCanvasItem()) t = canvasTransformOf(*n) * t;
    }
    return t;
}

}  // namespace

Transform2D parentGlobalTransform(const Node* node) { return node ? inCanvasOf(node->parent(), {}) : Transform2D{}; }

Transform2D Node2D::globalTransform() const { return inCanvasOf(parent(), local_); }

void Node2D::setGlobalTransform(const Transform2D& t) {
    Transform2D local = parentGlobalTransform(this).affineInverse() * t;
    position_ = local.origin;
    rotation_ = local.rotation();
    scale_ = local.scale();
    // Rebuilds local_ from the three fields with perpendicular axes, so any skew in `t` is
    // dropped.
    updateBasis();
    onTransformChanged();
}

Vec2 Node2D::globalPosition() const { return parentGlobalTransform(this).xform(position_); }

void Node2D::setGlobalPosition(Vec2 p) {
    position_ = parentGlobalTransform(this).affineInverse().xform(p);
    // The basis depends on rotation and scale alone, so a move only needs the origin.
    local_.origin = position_;
    onTransformChanged();
}

}  // namespace rk
