// The door.
#include "game/loader/loaded_objects.h"

#include "engine/physics/collision_shape_2d.h"
#include "engine/render/sprite.h"

namespace game {
namespace {

// A placeholder picture named after the scene, added once when the node first enters a tree.
void addPicture(rk::Node& node, std::string_view folder, std::string_view scene, bool& drawn) {
    if (drawn) return;
    drawn = true;
    auto* sprite = node.emplaceChild<rk::Sprite>("Sprite");
    std::string name = "Graphics/";
    name += folder;
    name += '/';
    name += scene;
    name += ".png";
    sprite->setTexture(name);
}

}  // namespace

// The shape is there from the start: a child added while the door enters the tree would be entered twice, and a
// freed door would leave its second registration behind.
Door::Door() : rk::StaticBody2D("Door") { emplaceChild<rk::CollisionShape2D>("Shape", rk::RectangleShape{{40, 40}}); }

void Door::enterTree() {
    rk::StaticBody2D::enterTree();
    if (drawn_) return;
    addPicture(*this, "props", doorType == 1 ? "radio" : "door", drawn_);
}

}  // namespace game
