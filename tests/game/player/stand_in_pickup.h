// A bare pickup for tests of the player alone: a touch area that hands itself to the player that walks in.
#pragma once

#include <memory>
#include <string>

#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/sprite.h"
#include "game/loader/loaded_objects.h"
#include "game/player/player.h"

namespace game {

class StandInPickup final : public rk::Area2D, public LoadedProp {
public:
    // The children are made here, not on entering the tree: a child added while its parent enters would enter
    // twice.
    StandInPickup() : rk::Area2D("Item") {
        emplaceChild<rk::CollisionShape2D>("CollisionShape2D", rk::CircleShape{20});
        picture_ = emplaceChild<rk::Sprite>("Sprite");
        bodyEntered.connect(this, "touch", [this](rk::Node* body) { _on_Item_body_entered(body); });
    }
    PropFields& propFields() override { return fields_; }
    void enterTree() override {
        rk::Area2D::enterTree();
        // The kind is set after the scene is made.
        if (!picture_->texture()) picture_->setTexture("Graphics/items/" + fields_.itemType + ".png");
    }

protected:
    std::string_view nameHint() const override { return "Item"; }

private:
    void _on_Item_body_entered(rk::Node* body) {
        auto* p = dynamic_cast<Player*>(body);
        if (!p || isQueuedForDeletion()) return;
        const std::string& kind = fields_.itemType;
        if (p->isDead != 0 || p->recentlyExited == 1) return;
        if (p->isCart != 0 && kind.find("cart") != std::string::npos) return;
        p->pickUpItem(*this);
        if (kind != "wendal" && kind != "pirate") queueFree();
    }

    PropFields fields_;
    rk::Sprite* picture_ = nullptr;
};

}  // namespace game
