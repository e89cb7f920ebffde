// Small helpers for the optional child parts of avatars, replicas and players that the online events touch.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"

namespace game::netparts {

// The child sprite `name`, or null when the node has none.
inline rk::AnimatedSprite* part(rk::Node& n, std::string_view name) {
    return dynamic_cast<rk::AnimatedSprite*>(n.findChild(name));
}
// The animation of the child sprite `name`; empty when there is no such child.
inline std::string animationOf(rk::Node& n, std::string_view name) {
    rk::AnimatedSprite* s = part(n, name);
    return s ? s->animation() : std::string();
}
inline void setShown(rk::Node* n, bool on) {
    if (auto* c = dynamic_cast<rk::CanvasItem*>(n)) on ? c->show() : c->hide();
}
// Disables the collision shape child `name` at the end of the frame, when there is one.
inline void disableShape(rk::Node& owner, const std::string& name) {
    if (auto* s = dynamic_cast<rk::CollisionShape2D*>(owner.findChild(name))) s->setDisabledDeferred(true);
}
inline std::string withoutPrefix(std::string text, std::string_view prefix) {
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    return text;
}

}  // namespace game::netparts
