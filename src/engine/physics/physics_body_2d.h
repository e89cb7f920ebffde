// Bodies: static ones (walls, maps, doors) and kinematic ones moved by code with swept slide-and-collide moves.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/physics/collision_object_2d.h"

namespace rk {

class CollisionShape2D;

// One contact of a move. `collider` and `colliderShape` stay valid until the end of the frame (frees run then);
// keep a NodeRef for longer.
struct KinematicCollision {
    Node* collider = nullptr;
    CollisionShape2D* colliderShape = nullptr;
    Vec2 normal;     // unit, from the collider towards the mover
    Vec2 position;   // on the collider's surface
    Vec2 travel;     // motion done before the contact
    Vec2 remainder;  // motion the contact stopped
    std::string_view colliderShapeName() const;
};

class PhysicsBody2D : public CollisionObject2D {
public:
    ~PhysicsBody2D() override;

    // Per pair and symmetric: neither body collides with the other until the exception is removed or either
    // body is freed. Nodes that are not bodies are ignored.
    void addCollisionExceptionWith(Node* body);
    void removeCollisionExceptionWith(Node* body);
    bool hasCollisionExceptionWith(const Node* body) const;

protected:
    explicit PhysicsBody2D(std::string_view name) : CollisionObject2D(name, false) {}

private:
    friend class PhysicsWorld;
    bool excepts(std::uint64_t id) const;
    std::vector<std::uint64_t> exceptions_;
};

class StaticBody2D : public PhysicsBody2D {
public:
    explicit StaticBody2D(std::string_view name = {}) : PhysicsBody2D(name) {}

protected:
    std::string_view nameHint() const override { return "StaticBody2D"; }
};

class KinematicBody2D : public PhysicsBody2D {
public:
    explicit KinematicBody2D(std::string_view name = {}) : PhysicsBody2D(name) {}

    // Moves by velocity (px/s) times the frame's dt, sliding along what it meets, and returns the slid
    // velocity. A zero velocity moves nothing and reports nothing. A body that starts overlapping another is
    // pushed out first and reports that contact. The move is swept: it never passes through a body.
    Vec2 moveAndSlide(Vec2 velocity);
    // This frame's contacts of the last moveAndSlide, in the order they happened.
    int slideCollisionCount() const { return static_cast<int>(slide_.size()); }
    // An index out of range gives an empty contact (null collider).
    const KinematicCollision& slideCollision(int i) const;

    // Moves by `motion` (px) and stops at the first contact, returned with the motion left over. Does not touch
    // the slide contacts.
    std::optional<KinematicCollision> moveAndCollide(Vec2 motion);

    static constexpr int kMaxSlides = 4;

protected:
    std::string_view nameHint() const override { return "KinematicBody2D"; }

private:
    std::vector<KinematicCollision> slide_;
};

}  // namespace rk
