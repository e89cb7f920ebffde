// Scenery with behaviour: Movable, a pushable prop of sixteen kinds; Tower, the tower that rumbles while it
// collapses; CorvathThrone, the dark boss's throne that drops into the throne room, summons a wave and vanishes.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/loader/loaded_objects.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class Sprite;
class Timer;
class Tween;
}  // namespace rk

namespace game {

// The collision shape of a pushable kind ("1" to "16"): "s1" to "s14", or "" for any other kind.
std::string_view movableShape(std::string_view movableType);

class Movable : public rk::KinematicBody2D, public LoadedProp {
    PropFields fields_;  // first: the named fields below refer into it

public:
    Movable();

    PropFields& propFields() override { return fields_; }

    std::string& movableType{fields_.movableType};
    bool flip_h = false;

    rk::AnimatedSprite* picture() const { return picture_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Movable"; }

private:
    WorldLinks links_;
    rk::AnimatedSprite* picture_ = nullptr;
};

class Tower : public rk::Node2D {
public:
    Tower();

    // One rumble tick: the next tick in 0.1 to 0.4 s, and a camera shake of player 1.
    void _on_shaketimer_timeout();
    rk::Timer* shaketimer() const { return shaketimer_; }
    // The parts the collapse drives: the standing tower that sinks, its ruin and the explosion (both hidden
    // until the collapse).
    rk::Sprite* body() const { return tower_; }
    rk::Sprite* ruin() const { return towerdead_; }
    rk::AnimatedSprite* explosion() const { return explode_; }

    void enterTree() override;
    void exitTree() override;

protected:
    std::string_view nameHint() const override { return "Tower"; }

private:
    WorldLinks links_;
    rk::Timer* shaketimer_ = nullptr;
    rk::Sprite* towerdead_ = nullptr;
    rk::Sprite* tower_ = nullptr;
    rk::AnimatedSprite* explode_ = nullptr;
};

class CorvathThrone : public rk::Node2D {
public:
    static constexpr double kDrop = 1000;
    static constexpr double kDropTime = 2;

    CorvathThrone();

    int flashes = 0;
    rk::AnimatedSprite* picture() const { return picture_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;

protected:
    std::string_view nameHint() const override { return "CorvathThrone"; }

private:
    void landed();
    void _on_Timer2_timeout();
    void _on_Timer_timeout();

    WorldLinks links_;
    rk::AnimatedSprite* picture_ = nullptr;
    rk::Tween* tween_ = nullptr;
    rk::Timer* timer2_ = nullptr;
    rk::Timer* timer_ = nullptr;
};

}  // namespace game
