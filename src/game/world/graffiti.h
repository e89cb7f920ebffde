// Tag: a wall spot that shows a tag once it has been sprayed ten times.
#pragma once

#include <string>
#include <string_view>

#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_routines.h"
#include "game/loader/loaded_objects.h"
#include "game/world/world_links.h"

namespace rk {
class AnimatedSprite;
class Tween;
}  // namespace rk

namespace game {

class Tag : public rk::StaticBody2D, public LoadedProp, public TagHittable {
    PropFields fields_;  // first: the named fields below refer into it

public:
    static constexpr int kSprays = 10;

    Tag();

    PropFields& propFields() override { return fields_; }

    std::string& tagType{fields_.tagType};  // "L", "R" or anything else ("REG")
    int totalSpray = 0;
    std::string whichTag;

    // One spray hit: `byWho` is the sprayer's player number, or -999 for a remote player's spray.
    void gotHit(AttackerCode byWho = attacker::kNoSource) override;
    // The host's word (or a client's request on the host): completes a spot still below ten, without credit.
    void complete();

    bool tagged() const;
    rk::AnimatedSprite* picture() const { return picture_; }

    void enterTree() override;
    void exitTree() override;
    void ready() override;

protected:
    std::string_view nameHint() const override { return "Tag"; }

private:
    WorldLinks links_;
    rk::AnimatedSprite* picture_ = nullptr;
    rk::Tween* tween_ = nullptr;
};

}  // namespace game
