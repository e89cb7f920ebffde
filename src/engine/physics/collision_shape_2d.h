// CollisionShape2D: a named shape child of a body or area, with its own transform and a disabled flag.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/physics/geometry.h"
#include "engine/physics/shape_2d.h"

namespace rk {

class CollisionObject2D;

class CollisionShape2D : public Node2D {
public:
    explicit CollisionShape2D(std::string_view name = {}, Shape2D shape = RectangleShape{});
    ~CollisionShape2D() override;

    const Shape2D& shape() const { return shape_; }
    void setShape(Shape2D shape);

    bool disabled() const { return disabled_; }
    // Immediate: for set-up, and for changes that the very next query must see.
    void setDisabled(bool disabled);
    // Applied at the end of the frame, so that no query or contact handler of this frame sees a change.
    void setDisabledDeferred(bool disabled);

    // The body or area this shape belongs to while it is inside the tree.
    CollisionObject2D* collisionObject() const { return object_; }

    // True when attached, enabled and not empty.
    bool isActive() const { return object_ != nullptr && !disabled_ && !local_.empty(); }

    void enterTree() override;
    void exitTree() override;

protected:
    std::string_view nameHint() const override { return "CollisionShape2D"; }
    void onTransformChanged() override;

private:
    friend class PhysicsWorld;

    enum class RadiusScale : std::uint8_t { None, Largest, AlongX };

    void rebuildLocal();

    Shape2D shape_;
    bool disabled_ = false;
    std::vector<Vec2> local_;
    double localRadius_ = 0.0;
    RadiusScale radiusScale_ = RadiusScale::None;
    CollisionObject2D* object_ = nullptr;
    std::int32_t proxy_ = -1;
};

}  // namespace rk
