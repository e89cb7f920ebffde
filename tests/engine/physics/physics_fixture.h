// Shared set-up for physics tests: a real tree stepped at 1/60 s, walls, and bodies that move in process().
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/physics/physics_world.h"

namespace rk::test {

constexpr double kDt = 1.0 / 60.0;

// A body that moves with moveAndSlide every frame and keeps what the move reported.
struct Mover : KinematicBody2D {
    using KinematicBody2D::KinematicBody2D;
    Vec2 velocity;
    Vec2 slid;
    std::vector<KinematicCollision> contacts;  // this frame's
    void process(double) override {
        slid = moveAndSlide(velocity);
        contacts.clear();
        for (int i = 0; i < slideCollisionCount(); ++i) contacts.push_back(slideCollision(i));
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    SceneTree tree;

    PhysicsWorld& world() { return tree.service<PhysicsWorld>(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) tree.frame(kDt);
    }

    // A static box covering `r`, its shape named "Shape".
    StaticBody2D* wall(std::string_view name, Rect2 r, Node* parent = nullptr) {
        auto body = std::make_unique<StaticBody2D>(name);
        body->setPosition(r.center());
        body->emplaceChild<CollisionShape2D>("Shape", RectangleShape{r.size * 0.5});
        return (parent ? parent : tree.root())->addChild(std::move(body));
    }

    template <class T = Mover>
    T* body(std::string_view name, Vec2 at, Shape2D shape = CircleShape{10}, Node* parent = nullptr) {
        auto b = std::make_unique<T>(name);
        b->setPosition(at);
        b->template emplaceChild<CollisionShape2D>("Body", std::move(shape));
        return (parent ? parent : tree.root())->addChild(std::move(b));
    }

    Area2D* area(std::string_view name, Rect2 r) {
        auto a = std::make_unique<Area2D>(name);
        a->setPosition(r.center());
        a->emplaceChild<CollisionShape2D>("Zone", RectangleShape{r.size * 0.5});
        return tree.root()->addChild(std::move(a));
    }
};

inline CollisionShape2D* shapeOf(Node* n, std::string_view name) { return n->findChildAs<CollisionShape2D>(name); }

}  // namespace rk::test
