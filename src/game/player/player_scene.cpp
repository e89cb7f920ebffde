// The player's prepared scene and the stand-in pickup.
#include "game/player/player_scene.h"

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/sprite.h"
#include "game/level/prepared_scenes.h"
#include "game/player/player.h"
#include "game/player/player_upkeep.h"
#include "game/world/item.h"

namespace game {

void installPlayer(SceneLibrary& library) {
    library.add("player", [] { return std::make_unique<Player>(); });
    if (!library.has("Item")) library.add("Item", [] { return std::make_unique<Item>(); });
}

// The children are made here, not on entering the tree: a child added while its parent enters would enter twice.
StandInPickup::StandInPickup() : rk::Area2D("Item") {
    emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{20});
    picture_ = emplaceChild<rk::Sprite>("Sprite");
    bodyEntered.connect(this, "touch", [this](rk::Node* body) { _on_Item_body_entered(body); });
}

void StandInPickup::enterTree() {
    rk::Area2D::enterTree();
    // The kind is set after the scene is made.
    if (!picture_->texture()) picture_->setTexture("Graphics/items/" + fields_.itemType + ".png");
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
