// The player's prepared scene and the stand-in pickup.
#include "game/player/player_scene.h"

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/sprite.h"
#include "game/level/prepared_scenes.h"
#include "game/player/player.h"

namespace game {

void installPlayer(SceneLibrary& library) {
    library.add("player", [] { return std::make_unique<Player>(); });
    if (!library.has("Item")) library.add("Item", [] { return std::make_unique<StandInPickup>(); });
}

StandInPickup::StandInPickup() : rk::Area2D("Item") {}

void StandInPickup::enterTree() {
    rk::Area2D::enterTree();
    if (built_) return;
    built_ = true;
    emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{20});
    auto* picture = emplaceChild<rk::Sprite>("Sprite");
    picture->setTexture("Graphics/items/" + fields_.itemType + ".png");
    bodyEntered.connect(this, "touch", [this](rk::Node* body) { _on_Item_body_entered(body); });
}

void StandInPickup::_on_Item_body_entered(rk::Node* body) {
    auto* p = dynamic_cast<Player*>(body);
    if (!p || isQueuedForDeletion()) return;
    const std::string& kind = fields_.itemType;
    if (p->isDead != 0 || p->recentlyExited == 1) return;
    if (p->isCart != 0 && kind.find("cart") != std::string::npos) return;
    p->pickUpItem(*this);
    if (kind != "wendal" && kind != "pirate") queueFree();
}

}  // namespace game
