// A banner's second body (`BannerCollision`): one shape per banner kind, switched on by the banner's set-up and
// facing; projectiles that strike it hit the banner unit it belongs to.
#pragma once

#include "engine/physics/physics_body_2d.h"
#include "game/hits/hit_routines.h"

namespace game {

class BannerCollision final : public rk::StaticBody2D, public BannerBody {
public:
    // The shapes "50", "51", "102", the statues' and the two-pole banner's facings, all off.
    BannerCollision();
    rk::Node* bannerOwner() const override { return parent(); }

protected:
    std::string_view nameHint() const override { return "BannerCollision"; }
};

}  // namespace game
