// Item: a pickup lying in the level (ammunition, food, loot, vehicles to ride, gadgets, and the pirate and Wendal
// who stand as pickups). It may arrive flying with a small hop; a local player takes it by touching it.
#pragma once

#include <string>
#include <string_view>

#include "engine/physics/area_2d.h"
#include "game/loader/loaded_objects.h"
#include "game/player/item_pickup.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
class Timer;
class Tween;
}  // namespace rk

namespace game {

// Kind aliases of a pickup: "bikecart…" becomes "cartbike…", and "cartbike" alone "cartbikedownright".
std::string pickupAlias(std::string_view kind);

class Item : public rk::Area2D,
             public LoadedProp,
             public TossSetup,
             public ItemPickupHook,
             public PickupView,
             public SpilledPickup {
    PropFields fields_;  // first: the named fields below refer into it

public:
    static constexpr double kAtRest = -90;  // `moveAngle` of an item that does not fly
    static constexpr double kFlightSpeed = 300;
    static constexpr double kHopHeight = 50;
    static constexpr double kPirateSpeed = 50;

    Item();

    PropFields& propFields() override { return fields_; }
    void setToss(std::string_view kind, double flight, double factor, double angle) override;
    void itemPickup() override {}
    std::string_view itemKind() const override { return itemType; }
    void launch(std::string_view kind, double flight, double factor, double angle, bool disabled) override {
        setToss(kind, flight, factor, angle);
        startDisabled = disabled;
    }

    // --- set by the creator ---
    std::string& itemType{fields_.itemType};
    double howLong = 0.4;
    double& moveAngle{fields_.moveAngle};  // degrees (y downward); kAtRest when resting
    double theFactor = 1;                  // hop height in units of 50 px; the pirate's pacing clock
    bool startDisabled = false;
    int bounceDir = 0;  // the pirate: 0 walking left, 1 right

    bool flying() const { return moveAngle != kAtRest; }
    rk::AnimatedSprite* picture() const { return picture_; }
    rk::CollisionShape2D* touchShape() const { return shape_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Item"; }

private:
    void hop();
    void _on_Timer_timeout();
    void _on_Item_body_entered(rk::Node* body);
    void pace(double dt);

    WorldLinks links_;
    rk::AnimatedSprite* picture_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    rk::Timer* timer_ = nullptr;
    rk::Tween* tween_ = nullptr;
};

}  // namespace game
