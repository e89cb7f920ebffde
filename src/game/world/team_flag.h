// Trophy: a capture-the-flag team flag. It stands at its team's home point, follows and slows the player of
// another team who carries it, lies where its carrier fell, and goes home by itself 30 s after a drop.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/physics/physics_body_2d.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player_health.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
}

namespace game {

// The teams' colours and names (1 to 4), and how long a dropped flag lies before it goes home.
struct TeamColours {
    std::array<rk::Color, 5> colour{rk::Color{1, 1, 1, 1}, rk::Color{0.2, 0.4, 1, 1}, rk::Color{1, 0.4, 0.8, 1},
                                    rk::Color{1, 0.9, 0.2, 1}, rk::Color{0.2, 0.9, 0.3, 1}};
    std::array<std::string_view, 5> teamName{"", "Blue", "Pink", "Yellow", "Green"};
    double serverFlagReturnTimer = 30;
};

// The facing of a carried flag for its velocity's angle in degrees (y downward): the animation and the mirror.
struct FlagFacing {
    std::string_view animation;
    bool mirrored = false;
};
FlagFacing flagFacing(double degrees);

class Trophy : public rk::StaticBody2D, public LoadedProp, public DroppableFlag {
    PropFields fields_;  // first: the named fields below refer into it

public:
    static constexpr double kCarrierSpeed = 0.82;

    Trophy();

    PropFields& propFields() override { return fields_; }

    int& team{fields_.team};
    std::int64_t carriedBy = 0;  // 0 lying or at home; 1 the host's own player; else the carrier's peer id
    double dropTimer = 0;
    rk::Vec2& originalLocation{fields_.originalLocation};
    TeamColours colours;

    rk::AnimatedSprite* picture() const { return picture_; }
    // "stand" at home or carried still, "dead" lying dropped, else the carrier's facing.
    std::string_view flagAnimation() const;
    void setFlagAnimation(std::string_view animation);
    // Its carrier fell: it lies where it is and the return count starts again.
    void dropFlag() override;
    // The home point: the loader's flag point of the team, or the creator's location.
    rk::Vec2 home() const;

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Trophy"; }

private:
    void follow(const rk::Node2D& carrier, rk::Vec2 velocity);
    void returnHome();

    WorldLinks links_;
    rk::AnimatedSprite* picture_ = nullptr;
    rk::Vec2 lastCarrierPos_;
    bool hadCarrierPos_ = false;
};

}  // namespace game
