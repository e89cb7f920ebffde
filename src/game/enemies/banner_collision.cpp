// The banner's second body and its shapes.
#include "game/enemies/banner_collision.h"

#include <string>

#include "engine/physics/collision_shape_2d.h"
#include "game/enemies/enemy_codes.h"

namespace game {

BannerCollision::BannerCollision() : rk::StaticBody2D("BannerCollision") {
    auto add = [this](const std::string& name, rk::Vec2 half) {
        emplaceChild<rk::CollisionShape2D>(name, rk::RectangleShape{half})->setDisabled(true);
    };
    add("50", {40, 12});
    add("51", {40, 12});
    add("102", {30, 60});
    for (int kind = 103; kind <= 133; ++kind) {
        if (enemy::isStatue(kind)) add(std::to_string(kind), {30, 60});
    }
    // The two-pole banner's second pole, one shape per facing animation.
    for (const char* facing : {"6LL", "6DR", "6RR", "6DC", "6DL", "6UL", "6UC", "6UR"}) add(facing, {12, 12});
}

}  // namespace game
