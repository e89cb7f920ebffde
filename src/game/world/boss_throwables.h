// Senate: every object a boss lifts, hurls or lets fall: chamber furniture, the bosses' "chud" and "liberal"
// throws that turn into units where they strike, "q" shots and the roaming balls that fire them, and falling
// pillars.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/physics/physics_body_2d.h"
#include "game/loader/loaded_objects.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
class Sprite;
class Tween;
}  // namespace rk

namespace game {

// The host's late-join records of hurled objects (`totalSenate`), offered by the online-play node.
struct SenateRecords {
    virtual ~SenateRecords() = default;
    // Adds a record unless one with the same "i" exists.
    virtual void addSenateRecord(const nlohmann::ordered_json& record) = 0;
    // Drops the first record whose "i" is `id`; none changes nothing.
    virtual void removeSenateRecord(std::uint64_t id) = 0;
    // The position of the player record nearest `from` by squared distance (the first of equals); none without
    // records.
    virtual std::optional<rk::Vec2> nearestPlayerRecord(rk::Vec2 from) const = 0;
};

class Senate : public rk::KinematicBody2D, public LoadedProp {
public:
    Senate();

    static constexpr double kLiftSpin = 150;    // degrees per second
    static constexpr double kLaunchSpeed = 250;
    static constexpr double kShotSpeed = 400;
    static constexpr double kBallSpeed = 300;
    // Thrown objects and shots in flight are removed after this long whatever the removal window says.
    static constexpr double kMaxFlight = 20;
    static constexpr double kArenaLeft = 650, kArenaRight = 1900, kArenaTop = 627, kArenaBottom = 1745;

    std::string which = "tv";
    int status = 0;  // 0 idle, 1 lifting, 2 launched or falling, 3 roaming
    rk::Vec2 destination;
    rk::Vec2 direction;
    int isDead = 0;
    int shots = 0;
    double senateMinY = -400, senateMaxY = 400, senateMinX = -420, senateMaxX = 420;
    double rotateSpeed = 1;
    double finalY = -1;
    std::string setName;

    bool isBall() const { return which.starts_with("qball"); }
    bool isPillar() const { return which.starts_with("pillar"); }
    bool isShotKind() const { return which.find('q') != std::string::npos; }
    bool isSenateKind() const { return which.find("senate") != std::string::npos; }
    // The heading of a roaming ball in degrees (kept in `destination.x`).
    double heading() const { return destination.x; }
    double burstTimeLeft() const { return burstLeft_; }

    // The level file's SENATE element sets `which` here.
    PropFields& propFields() override { return fields_; }

    void startRotation();
    // On a client, the host's word that the boss picked it up: the senate kinds' green pulse and the shadow
    // dropping away; the lift itself comes with the host's positions.
    void liftShown();
    void startLaunch();
    void touched(rk::Node* body);
    void explode();
    void changeColors(int phase);
    void _on_Timer_timeout();
    void delete_me();

    rk::AnimatedSprite* picture() const { return picture_; }
    rk::CollisionShape2D* shape() const { return shape_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Senate"; }

private:
    // The nearest player to aim at, as a launch chooses it.
    std::optional<rk::Vec2> launchTarget() const;
    void drawHeading();
    void roam(double dt);
    void fireQ();
    void spawnUnit(bool zombie);
    bool outsideWindow() const;
    bool unitBlocks(rk::Node* body) const;
    void onScreenSound(std::string_view code) const { links_.playSoundOnScreen(code, position()); }

    WorldLinks links_;
    PropFields fields_;
    rk::AnimatedSprite* picture_ = nullptr;
    rk::Sprite* shadow_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    rk::Tween* tween_ = nullptr;
    double flight_ = 0;
    double burstLeft_ = -1;  // below 0: the burst timer is stopped
    bool deleted_ = false;
};

}  // namespace game
