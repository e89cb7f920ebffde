// Shell: the body left where a tank or a riot truck was: a wreck that burns out in 20 s, or an intact vehicle
// that a player enters by driving into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/node_ref.h"
#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_routines.h"
#include "game/loader/loaded_objects.h"
#include "game/world/item.h"
#include "game/world/world_links.h"

namespace rk {
class CollisionShape2D;
class Sprite;
class Timer;
}  // namespace rk

namespace game {

// The wreck picture of a destroyed enemy cart (kind 40) or car (41; `limo` the limousine) for its facing ("up",
// "downleft", ...; a "_dead" ending is ignored).
std::string vehicleWreckTexture(int enemyType, bool limo, std::string_view facing);
// Leaves that wreck picture at `at` under `portal`; a car's wreck also smoulders for the rest of the level.
rk::Sprite* leaveVehicleWreck(rk::Node2D& portal, rk::Vec2 at, int enemyType, bool limo, std::string_view facing);

class Shell : public rk::StaticBody2D,
              public LoadedProp,
              public WreckShellSetup,
              public WreckItemSetup,
              public ItemPickupHook,
              public ShotFacts {
    PropFields fields_;  // first: the named fields below refer into it

public:
    static constexpr double kWreckTime = 20;
    static constexpr double kNamingDelay = 1;

    Shell();

    PropFields& propFields() override { return fields_; }

    // "" for a wreck; "tank" or "riottruck" for an enterable vehicle.
    std::string& itemType{fields_.itemType};
    std::string tt = "7", ta = "5";  // tank: turret and body frames; riot truck: `tt` the body frame
    std::int64_t newID = 0;          // on a client, the host's id to take as its name
    double c = 0;                    // naming clock, -1 once named
    int isClear = 0;
    rk::NodeRef<rk::Sprite> n, turrettexture;

    // Wrecks (WreckShellSetup): `shield` the turret frame, `animatedsprite` the body frame.
    void becomeTank(std::string_view shield, std::string_view animatedsprite) override;
    void becomeRiotTruck(std::string_view animatedsprite) override;
    // Enterable vehicles.
    void becomeTankItem(std::string_view shield, std::string_view animatedsprite) override;
    void becomeRiotTruckItem(std::string_view animatedsprite) override;
    // The shell is being entered: tells the host or the clients and frees itself with its pictures.
    void itemPickup() override;
    void killSprites();

    // A dead, neutral unit to code that inspects bodies.
    int shotEnemyType() const override { return 0; }
    double shotFacing() const override { return 0; }
    int shotTeam() const override { return -1; }
    bool shotStanding() const override { return false; }
    int shotWeapon() const override { return 0; }
    bool shotShieldUp() const override { return false; }
    double shotShieldAngle() const override { return 0; }

    bool enterable() const { return !itemType.empty(); }
    // The enabled shape's name, or empty.
    std::string enabledShapes() const;

    void enterTree() override;
    void exitTree() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Shell"; }

private:
    void enableShape(const std::string& name);
    rk::Sprite* addPicture(const std::string& texture);

    WorldLinks links_;
    rk::Timer* timer_ = nullptr;
};

}  // namespace game
