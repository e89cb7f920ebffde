// PepperspraySmoke: one puff of a pepper-spray stream or of a water jet; it grows and fades over its short
// life and sprays, soaks or pushes what it strikes. A water jet may fork once and throws droplets on impact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_codes.h"
#include "game/enemies/field_projectiles.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
}  // namespace rk

namespace game {

// The collision layer of spray puffs (bit 20): they scan the world's layer but not one another.
inline constexpr std::uint32_t kSprayLayer = 1u << 20;

class PepperspraySmoke : public rk::KinematicBody2D, public SprayPuffSetup {
public:
    PepperspraySmoke();

    // A unit's puff: its velocity, the sprayer's `enemyType` and the instance id it spares.
    void setSprayPuff(rk::Vec2 velocity, int sprayerType, std::uint64_t spared) override;

    static constexpr double kPepperLife = 0.351;
    static constexpr double kWaterLife = 0.8;
    static constexpr double kWaterSpeed = 580;

    rk::Vec2 theDirection;
    std::uint64_t exceptInstanceID = 0;
    AttackerCode byWho = 0;
    AttackerCode realByWho = 0;
    std::string theType = "normal";  // or "watercannon"
    rk::Vec2 realWaterDirection;
    double maxTime = -1;  // below 0: the kind's own life
    double extraTime = 0;

    bool isWater() const { return theType == "watercannon"; }
    double timeLeft() const { return left_; }
    rk::AnimatedSprite* picture() const { return picture_; }
    rk::CollisionShape2D* shape() const { return shape_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Pepperspray"; }

private:
    void fork();
    void contact(rk::Node* body);
    void contactUnit(rk::Node* body);
    void contactLocalPlayer(rk::Node* body);
    void contactAvatar(rk::Node* body);
    void contactReplica(rk::Node* body);
    void hitRemote(rk::Node* body);
    void throwSplashes();
    void showSplash();
    void stop() { theDirection = {}; }
    rk::Vec2 toward(const rk::Node* body) const;
    void onScreenSound(std::string_view code) const { links_.playSoundOnScreen(code, position()); }

    WorldLinks links_;
    rk::AnimatedSprite* picture_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    double left_ = 0;
    double elapsed_ = 0;
    bool splashed_ = false;
};

}  // namespace game
