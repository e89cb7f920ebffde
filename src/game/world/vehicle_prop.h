// Car: every road vehicle of a level that no player drives and no crew steers: parked cars to torch, the militia
// pickup with its two riders, trucks crossing the street, and the drop vans and police cars that unload a crew.
// Set-up and movement are in vehicle_prop.cpp, hits, torching and removal in vehicle_damage.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_routines.h"
#include "game/level/level_objects.h"
#include "game/loader/loaded_objects.h"
#include "game/story/story_links.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class AudioStreamPlayer;
class CollisionShape2D;
class Timer;
class Tween;
}  // namespace rk

namespace game {

// The collision shape of a vehicle kind ("c1" to "c33"), or "" for the kinds without one.
std::string_view carShape(int carType);
// Kinds 7, 13 and 30 to 40 have right-facing art of their own ("<kind>R").
bool hasRightArt(int carType);
// The burnt form of an animation: from the last "_" of an open door's name, else appended ("8_open" gives
// "8_dead", "7R" gives "7R_dead").
std::string burntAnimation(std::string_view animation);
// One step of the police heat for a burnt police vehicle: 0 becomes 1, 1 becomes 3, 2 becomes 4.
int raisedPoliceStatus(int policeStatus);

class Car : public rk::KinematicBody2D,
            public LoadedProp,
            public VehicleShootable,
            public CarSetup,
            public StoryCar {
    PropFields fields_;  // first: the named fields below refer into it

public:
    static constexpr int kWreck = -9;
    static constexpr double kSpeedUnit = 35;
    static constexpr double kDeathTime = 10;  // the burnt vehicle stays this long
    static constexpr double kStartRadius = 600;

    Car();

    PropFields& propFields() override { return fields_; }

    // --- set by the creator ---
    int& carType{fields_.carType};
    std::string& isVostrel{fields_.isVostrel};
    std::string& flip_h{fields_.flip_h};
    std::string& isMover{fields_.isMover};
    std::string& isMoverStart{fields_.isMoverStart};
    std::string& dropPath{fields_.dropPath};
    std::vector<std::uint64_t>& riders{fields_.riders};
    int alreadyStarted = 0;
    int moveDirection = 0;  // drop vehicles: -1 toward +x, 1 toward -x

    // --- state ---
    int health = 100;
    int moveStatus = 0;
    int speed = 8;
    int minDistance = 200;
    int totalDrops = 10;
    int dropOffset = 0;
    int startoffsety = 0;
    rk::Vec2 clientDirection;
    double timeLeft = 1;
    int isStunned = 0;
    double yDir = 0;

    // --- hits (VehicleShootable) ---
    void gotShot(std::string_view byWhat, bool shouldSend = true, AttackerCode byWho = 0) override;
    double vehicleHealth() const override { return health; }
    bool isVostrelVehicle() const override;
    // The level scene's wreck and the story's vans and police cars.
    void setCarType(int kind) override { carType = kind; }
    void setUpVan(const VanOrder& order) override;
    double carHealth() const override { return health; }
    // Removes the vehicle at once, as the end of its death timer does.
    void deleteIt();

    // True disables the kind's shape, false enables it (at the end of the frame).
    void disableCollision(bool which);
    // A client's moving-vehicle update: the reported position over the host's update period.
    void clientUpdate(rk::Vec2 reported, double connectionTimeMax, bool keyFrame);

    bool facingRight() const { return facingRight_; }
    bool burnt() const { return health < 0; }
    rk::AnimatedSprite* sprite() const { return sprite_; }
    rk::AnimatedSprite* sticker() const { return sticker_; }
    rk::CollisionShape2D* shape() const;
    rk::Timer* spawnTimer() const { return spawnTimer_; }
    rk::Timer* deathTimer() const { return deathTimer_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Car"; }

private:
    void setUp();
    void applyKind();
    void showSticker();
    void startNow();
    void setHeadingLook(bool right);
    void clientFrame(double dt);
    void militiaFrame(double dt);
    void dropFrame(double dt);
    void placeRiders(bool headingLeft, bool allKinds);
    // Pushes and hits what the move touched; true when it met a wall, a vehicle or (militia) a tree.
    bool touch(bool militia);
    void beginUnloading();
    void unloadStep();
    void horn();
    // Where the players are: online the network's player records, offline the local players.
    std::vector<rk::Vec2> playerPositions() const;
    // The nearest of them within `bound`, if any.
    std::optional<rk::Vec2> nearestPlayer(double bound) const;
    // Burns the vehicle out; `creditHere`: this machine's single player is credited with it.
    void torch(bool creditHere);
    void flash(const rk::Color& to);
    void _on_deathTimer_timeout() { deleteIt(); }

    WorldLinks links_;
    rk::AnimatedSprite* sprite_ = nullptr;
    rk::AnimatedSprite* sticker_ = nullptr;
    rk::AudioStreamPlayer* audio_ = nullptr;
    rk::Timer* spawnTimer_ = nullptr;
    rk::Timer* deathTimer_ = nullptr;
    rk::Tween* tween_ = nullptr;
    rk::Tween* jumpTween_ = nullptr;
    rk::Color restColour_{1, 1, 1, 1};
    rk::Color flashColour_{10, 10, 10, 1};
    bool facingRight_ = false;
    bool lastHeadingLeft_ = true;
    double laterClock_ = 0;
    bool setUp_ = false;
};

}  // namespace game
