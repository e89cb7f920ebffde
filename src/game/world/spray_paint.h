// Spraypaint: one puff of the spray can, which paints graffiti spots, statues and banners; and LaserSparks, the
// burst a laser boss leaves where its beam ends, which burns whoever enters it.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/physics/area_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_codes.h"
#include "game/world/pepper_spray.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
class Particles2D;
}  // namespace rk

namespace game {

class Spraypaint : public rk::KinematicBody2D {
public:
    Spraypaint();

    static constexpr double kLife = 0.22;

    rk::Vec2 theDirection;
    std::uint64_t exceptInstanceID = 0;
    AttackerCode byWho = 0;

    double timeLeft() const { return left_; }
    rk::CollisionShape2D* shape() const { return shape_; }

    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Spraypaint"; }

private:
    rk::AnimatedSprite* picture_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    double left_ = kLife;
};

class LaserSparks : public rk::Area2D {
public:
    LaserSparks();

    static constexpr double kFade = 0.25;
    static constexpr double kPlayerLoss = 80;

    rk::Particles2D* particles() const { return particles_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Particles"; }

private:
    void hit(rk::Node* body);

    WorldLinks links_;
    rk::Particles2D* particles_ = nullptr;
    double fadeLeft_ = -1;  // below 0 while the burst still emits
};

}  // namespace game
