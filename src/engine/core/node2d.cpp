// Transforms and inherited visual state of 2D nodes.
#include "engine/core/node2d.h"

namespace rk {

bool CanvasItem::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* c = dynamic_cast<const CanvasItem*>(n); c && !c->visible_) return false;
    }
    return true;
}

Color CanvasItem::inheritedModulate() const {
    Color c = modulate_;
    for (const Node* n = parent(); n; n = n->parent()) {
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) c = c * ci->modulate_;
    }
    return c;
}

int CanvasItem::effectiveZ() const {
    int z = zIndex_;
    if (!zAsRelative_) return z;
    for (const Node* n = parent(); n; n = n->parent()) {
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) {
            z += ci->zIndex_;
            if (!ci->zAsRelative_) break;
        }
    }
    return z;
}

Transform2D parentGlobalTransform(const Node* node) {
    for (const Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
        if (auto* n2 = dynamic_cast<const Node2D*>(n)) return n2->globalTransform();
    }
    return {};
}

Transform2D Node2D::globalTransform() const { return parentGlobalTransform(this) * transform(); }

void Node2D::setGlobalTransform(const Transform2D& t) {
    Transform2D local = parentGlobalTransform(this).affineInverse() * t;
    position_ = local.origin;
    rotation_ = local.rotation();
    scale_ = local.scale();
    onTransformChanged();
}

Vec2 Node2D::globalPosition() const { return parentGlobalTransform(this).xform(position_); }

void Node2D::setGlobalPosition(Vec2 p) {
    position_ = parentGlobalTransform(this).affineInverse().xform(p);
    onTransformChanged();
}

}  // namespace rk
