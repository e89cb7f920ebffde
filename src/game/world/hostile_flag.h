// Flag: a flag of the enemy factions that a player pulls down by walking into it, or that burns when a blast
// reaches it. BannerDrop: a marked spot where a player who carries a banner unfurls it.
#pragma once

#include <string>
#include <string_view>

#include "engine/physics/area_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/loader/loaded_objects.h"
#include "game/world/item.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class CollisionShape2D;
}  // namespace rk

namespace game {

class Flag : public rk::StaticBody2D, public LoadedProp {
    PropFields fields_;  // first: the named fields below refer into it

public:
    static constexpr double kBlinkAfter = 1.5;
    static constexpr double kBurnTime = 2.5;

    Flag();

    PropFields& propFields() override { return fields_; }

    std::string& flagType{fields_.flagType};
    int deathStatus = 0;

    // Friendly flags cannot be touched; "palestine" and "pride" cannot be pulled down.
    bool friendlyKind() const;
    // Sets it alight: it burns for 2.5 s, blinking from 1.5 s, and is freed. The burner credits itself.
    void startFire();
    bool burning() const { return deathStatus != 0; }

    rk::AnimatedSprite* image() const { return image_; }
    rk::AnimatedSprite* fire() const { return fire_; }
    rk::CollisionShape2D* col() const { return col_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Flag"; }

private:
    void blink();

    WorldLinks links_;
    rk::AnimatedSprite* image_ = nullptr;
    rk::AnimatedSprite* fire_ = nullptr;
    rk::CollisionShape2D* col_ = nullptr;
};

// The banner kind after its aliases, and how far its picture moves down (half the kind's offset, whole px).
std::string bannerAlias(std::string_view kind);
int bannerDrop(std::string_view kind);

class BannerDrop : public rk::Area2D, public LoadedProp, public ItemPickupHook {
    PropFields fields_;  // first: the named fields below refer into it

public:
    BannerDrop();

    PropFields& propFields() override { return fields_; }
    void itemPickup() override {}

    std::string& itemType{fields_.itemType};
    int& startUnfurled{fields_.startUnfurled};

    // Steps 2, 4 and 5 of an unfurl: no more touches, the indicator off, the unfurl plays.
    void unfurl();
    bool unfurled() const;

    rk::AnimatedSprite* banner() const { return banner_; }
    rk::AnimatedSprite* indicator() const { return indicator_; }
    rk::CollisionShape2D* touchShape() const { return shape_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;

protected:
    std::string_view nameHint() const override { return "BannerDrop"; }

private:
    void _on_body_entered(rk::Node* body);
    void _on_animation_finished();

    WorldLinks links_;
    rk::AnimatedSprite* banner_ = nullptr;
    rk::AnimatedSprite* indicator_ = nullptr;
    rk::CollisionShape2D* shape_ = nullptr;
    bool watchEnd_ = true;
};

}  // namespace game
