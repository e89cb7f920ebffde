// Teargas: a tear-gas canister thrown in an arc; it hops three times, bounces off walls and people, lies on the
// ground and trails tear gas until its end timer, and can be picked up and thrown again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_codes.h"
#include "game/player/contact_reads.h"
#include "game/enemies/field_projectiles.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
struct KinematicCollision;
class Sprite;
}  // namespace rk

namespace game {

class Teargas : public rk::KinematicBody2D, public TearGasFields, public TeargasThrow {
public:
    Teargas();

    // A unit's throw toward `target`; `thrower` is the unit's instance id.
    void setTeargas(rk::Vec2 target, std::uint64_t thrower) override;

    static constexpr double kSpeed = 437.5;
    static constexpr double kSmokingTime = 12.0;

    rk::Vec2 targetPosition;
    std::string objectType = "teargas";
    int totalBounces = 0;
    double theAngle = 0;
    rk::Vec2 originalLocation;
    double originalDistance = 0;
    double maxDistance = 0;
    double currentDistance = 0;
    rk::Vec2 direction;
    std::int64_t setID = -1;

    bool smoking() const { return smoking_; }
    rk::AnimatedSprite* picture() const { return picture_; }
    rk::Sprite* shadow() const { return shadow_; }
    rk::CollisionShape2D* shape() const { return shape_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Teargas"; }

private:
    void takeFlight();
    void land();
    void hold();
    void lie();
    void contact(const rk::KinematicCollision& c);
    void bounce(const rk::KinematicCollision& c);
    void puff();

    WorldLinks links_;
    rk::AnimatedSprite* picture_ = nullptr;
    rk::Sprite* shadow_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    double nextSmoke_ = 0.5;
    double smokeLeft_ = kSmokingTime;
    bool smoking_ = true;
    bool bounced_ = false;
};

}  // namespace game
