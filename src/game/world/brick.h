// Brick: everything thrown in an arc (bricks, soup, molotovs, flower bombs, stun grenades, bottles). The body
// flies straight on the ground toward its aim point while the picture rises and falls, hits only near the start
// and the end of the flight, and breaks, bursts or blooms at its impact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_codes.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
struct KinematicCollision;
class RandomSource;
class Sprite;
}  // namespace rk

namespace game {

class Brick : public rk::KinematicBody2D {
public:
    // `sceneLook` names the picture of the prepared scene: "brick", "molotov" or "bottle".
    explicit Brick(std::string_view sceneLook = "brick");

    static constexpr double kSpeed = 437.5;  // 1.75 x 250 px/s

    // --- set by the thrower before the object enters the level ---
    rk::Vec2 targetPosition;
    std::string objectType = "brick";  // "brick", "soup", "molotov", "flowerbomb", "stun" or "bottle"
    AttackerCode whoThrew = 0;
    int whatTeam = 0;
    std::int64_t setID = -1;

    // --- state ---
    int brickStatus = 0;  // 0 flying, 1 spent, 2 struck something
    rk::Vec2 originalLocation;
    double originalDistance = 0;
    double maxDistance = 0;
    double currentDistance = 0;
    rk::Vec2 direction;

    // Progress of the flight, 0 at launch and 1 at the aim point.
    double progress() const;
    // Height of the picture above the body for a progress (negative: below).
    double arcHeight(double p) const;
    // Whether the collision shape is on at a progress.
    bool canHitAt(double p) const;

    // Breaks, bursts or blooms; once per object.
    void impact();

    rk::AnimatedSprite* picture() const { return picture_; }
    rk::CollisionShape2D* shape() const { return shape_; }
    bool mirrored() const;
    // Draws for the flower burst come from here (the level's source when null; not owned).
    void setRandomSource(rk::RandomSource* random) { random_ = random; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Brick"; }

private:
    void launch();
    void handleContact(const rk::KinematicCollision& c);
    void pass(rk::Node* body);
    void spendStruck() {
        impact();
        brickStatus = 2;
    }
    // What a contact does on this machine for this object's thrower code.
    Judged judged() const { return judgeHit(links_.role(), Family::Thrown, whoThrew); }
    bool isHitKind() const;  // stun, brick or soup
    bool isBannerKind() const;  // stun, brick, soup, molotov or flower bomb
    rk::Vec2 pushDir() const { return (targetPosition - originalLocation).normalized(); }
    void onScreenSound(std::string_view code) const;

    void contactCar(rk::Node* body);
    void contactWindow(rk::Node* body);
    void contactBannerBody(rk::Node* body);
    void contactNpc(rk::Node* body);
    void contactEnemy(rk::Node* body, const rk::KinematicCollision& c);
    void contactLocalPlayer(rk::Node* body);
    void contactOther(rk::Node* body);
    void contactOtherOnClient(rk::Node* body);

    void burstFlowers();
    void onPictureFinished();

    WorldLinks links_;
    rk::AnimatedSprite* picture_ = nullptr;
    rk::Sprite* shadow_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    rk::RandomSource* random_ = nullptr;
    bool launched_ = false;
    bool impacted_ = false;
};

}  // namespace game
