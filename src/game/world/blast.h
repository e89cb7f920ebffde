// Blasts: the molotov and shell blast `ExplosionBig`, the vehicle and bomb blast `ExplosionBigger` and the stun
// flash `ExplosionStun`. Each hits every body that enters its area once per entry, by the body's name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/physics/area_2d.h"
#include "game/hits/hit_codes.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
}  // namespace rk

namespace game {

// What the blasts and fire strips share: the links, the area's report and the body's offset.
class AreaHitter : public rk::Area2D {
public:
    explicit AreaHitter(std::string_view name);

    rk::AnimatedSprite* picture() const { return picture_; }
    rk::CollisionShape2D* shape() const { return shape_; }

    void enterTree() override;
    void exitTree() override;

protected:
    // One body entered the area.
    virtual void hit(rk::Node* body) = 0;
    // The body's position minus this object's.
    rk::Vec2 offsetTo(const rk::Node* body) const;
    // The local player's hit report: "i" `i`, "x"/"y" the offset, "bw" `kind`.
    void reportOwnHit(std::string i, const rk::Node* body, std::string_view kind,
                      std::optional<AttackerCode> u = std::nullopt) const;
    void hitLocalPlayer(rk::Node* body, std::string_view kind, AttackerCode realByWho = 0);
    void shootUnit(rk::Node* body, std::string_view kind, rk::Vec2 push, AttackerCode byWho) const;
    // An enemy riot truck: the shield rule, with "shieldhit" or "brick".
    void hitRiotTruck(rk::Node* body, AttackerCode byWho) const;
    void explodeTree(rk::Node* body) const;

    WorldLinks links_;
    rk::AnimatedSprite* picture_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
};

// A body name that reads as a non-zero whole number: a host object's replica on a client.
bool isReplicaName(std::string_view name);

// The counting rule of the two blasts: on a client only a blast of code -2 acts, on the host only -1.
bool blastActsHere(NetRole role, AttackerCode whoThrew);

class ExplosionBig : public AreaHitter, public BlastSetup {
public:
    ExplosionBig();

    AttackerCode whoThrew = 0;
    bool whichDir = false;

    static constexpr rk::Vec2 kPictureOffset{6, -18};
    static constexpr rk::Vec2 kShapeOffset{4, -10};

    void setBlast(bool dir, AttackerCode who) override;
    void ready() override;

protected:
    void hit(rk::Node* body) override;
    std::string_view nameHint() const override { return "ExplosionBig"; }

private:
    void applyFlip();
    void hitCar(rk::Node* body);
    void hitFlag(rk::Node* body);
    void hitAvatar(rk::Node* body);
    void hitReplica(rk::Node* body);
};

// The size row of `forWhichCar`: picture and hit-shape scales and the shift of the blast's position.
struct BlastSize {
    rk::Vec2 picture{1, 1};
    rk::Vec2 shape{1, 1};
    rk::Vec2 shift{};
    bool bomb = false;  // tinted (5, 3, 1, 1)
};
BlastSize blastSizeFor(int forWhichCar);

class ExplosionBigger : public AreaHitter, public BiggerBlastSetup {
public:
    ExplosionBigger();

    AttackerCode whoThrew = 0;
    int forWhichCar = 0;
    int startFrame = 0;
    rk::Vec2 offsetposition;
    int whatType = 1;

    static constexpr double kFadeTime = 2.5;

    void setBiggerBlast(int car, AttackerCode who) override;
    void ready() override;
    void process(double dt) override;

protected:
    void hit(rk::Node* body) override;
    std::string_view nameHint() const override { return "ExplosionBigger"; }

private:
    void applySize();
    int lastCar_ = 0;
    bool sized_ = false;
    double fadeLeft_ = kFadeTime;
};

class ExplosionStun : public AreaHitter, public BlastSetup {
public:
    ExplosionStun();

    AttackerCode whoThrew = 0;
    static constexpr double kLife = 0.8;

    void setBlast(bool dir, AttackerCode who) override;
    void process(double dt) override;

protected:
    void hit(rk::Node* body) override;
    std::string_view nameHint() const override { return "ExplosionStun"; }

private:
    double elapsed_ = 0;
};

}  // namespace game
