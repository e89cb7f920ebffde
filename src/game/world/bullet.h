// Bullet: everything that flies straight at a constant velocity (rubber bullets, laser bolts, tank shells,
// lances). It hits what it touches by the touched body's name; a shell bursts at its range or where it stops.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_codes.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
struct KinematicCollision;
class Sprite;
}  // namespace rk

namespace game {

class Bullet : public rk::KinematicBody2D {
public:
    static constexpr int kRubber = 0, kShell = 2, kLance = 4;
    // Online projectiles are not culled by the player's box, so every one also ends after this long.
    static constexpr double kMaxLife = 20.0;

    Bullet();

    // --- set by the creator ---
    rk::Vec2 theDirection;  // px/s
    AttackerCode whoShot = 0;
    int whatType = kRubber;
    double maxDistance = 9999999;

    double currentDistance = 0;

    rk::Sprite* stillPicture() const { return still_; }
    rk::AnimatedSprite* shellPicture() const { return animated_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Bullet"; }

private:
    void handleContact(const rk::KinematicCollision& c);
    void pass(rk::Node* body) { addCollisionExceptionWith(body); }
    // A shell bursts first; `blast` false for a window.
    void finish(bool blast = true);
    void burst();
    bool isShooter(const rk::Node* body) const;
    std::string_view playerHitKind() const;

    void contactLocalPlayer(rk::Node* body);
    void contactUnit(rk::Node* body);
    void contactAvatar(rk::Node* body);
    void contactOther(rk::Node* body);

    WorldLinks links_;
    rk::Sprite* still_ = nullptr;
    rk::AnimatedSprite* animated_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    double life_ = 0;
    bool done_ = false;
    bool burst_ = false;
};

}  // namespace game
