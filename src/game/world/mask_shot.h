// Mask: the mask gun's and crossbow's projectile, which masks the units it touches, and in laser mode a
// laser-tag beam that scores on other teams.
#pragma once

#include <optional>
#include <string_view>

#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_codes.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
}

namespace game {

class Mask : public rk::KinematicBody2D, public MaskSetup {
public:
    Mask();

    rk::Vec2 theDirection;
    AttackerCode whoShot = 1;
    int team = 0;
    double boundX = 750, boundY = 600;
    double top = 0, bottom = 0, left = 0, right = 0;

    // Beams the box does not cull (the host's) end after this many seconds all the same.
    static constexpr double kMaxLife = 20;

    // The tint of a team (none: the team leaves the tint as it is).
    static std::optional<rk::Color> teamTint(int team);
    // The colour cycle's tint for a counter value after its step, and the counter kept (0 after 12).
    static rk::Color cycleTint(int& currentLaserColor);
    // Enemy types (and movement mode 31) that a mask only pushes back, on the host and offline / on clients.
    static bool maskProof(int enemyType, int movementMode);
    static bool maskProofForClients(int enemyType, int movementMode);

    bool laser() const { return laser_; }
    rk::AnimatedSprite* picture() const { return picture_; }

    void setShot(rk::Vec2 direction, AttackerCode who) override;
    void setColor(int whatTeam) override;

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Mask"; }

private:
    bool outOfBounds() const;
    void handleContact(rk::Node* body);
    void contactEnemy(rk::Node* body);
    void contactPlayer(rk::Node* body);
    void contactReplica(rk::Node* body);
    bool otherTeam(const rk::Node* body) const;
    bool shieldBlocks(const rk::Node* body, double facing) const;
    void stickMaskOn(rk::Node* boss);
    void onScreenSound(std::string_view code) const { links_.playSoundOnScreen(code, position()); }
    void finish();

    WorldLinks links_;
    rk::AnimatedSprite* picture_ = nullptr;
    double life_ = 0;
    bool laser_ = false;
    bool done_ = false;
};

}  // namespace game
