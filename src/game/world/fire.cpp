// Fires: the strip's picture and area, and its hits on every machine.
#include "game/world/fire.h"

#include <string>

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/hits/hit_routines.h"

namespace game {

Fires::Fires() : AreaHitter({}) {
    picture_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    picture_->setFrames("Fires");
    picture_->play("fire");
    shape_ = emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::RectangleShape{{24, 24}});
}

// The body must not be null. A client also reports its own hit under its network name, "Player_7"
// for id 7. The player names are compared whole, so a body called "Player_7" matches no branch
// here and is left alone.
void Fires::hit(rk::Node* body) {
    const std::string_view name = body->name();
    if (name.starts_with("Enemy") || name.starts_with("NPC")) {
        // The burn is passed on with no source, so it is not tied to a player.
        return shootUnit(body, hit::kExplode, offsetTo(body), attacker::kNoSource);
    }
    if (name == "Player") {
        hitLocalPlayer(body, hit::kExplode);
        if (links_.role() == NetRole::Client) {
            reportOwnHit("Player_" + std::to_string(links_.myNetworkID()), body, hit::kExplode);
        }
        return;
    }
    if (name == "Player2") hitLocalPlayer(body, hit::kExplode);
}

}  // namespace game
