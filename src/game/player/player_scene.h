// The player's prepared scene and the stand-in pickup, registered in a scene library.
#pragma once

#include <string>

#include "engine/physics/area_2d.h"
#include "game/loader/loaded_objects.h"

namespace rk {
class Sprite;
}

namespace game {

class SceneLibrary;

// Registers "player" (the real player), and "Item" (the pickup) when the library has none yet.
void installPlayer(SceneLibrary& library);

// A bare pickup for tests of the player alone: a touch area that hands itself to the player that walks in.
class StandInPickup final : public rk::Area2D, public LoadedProp {
public:
    StandInPickup();
    PropFields& propFields() override { return fields_; }
    void enterTree() override;

protected:
    std::string_view nameHint() const override { return "Item"; }

private:
    void _on_Item_body_entered(rk::Node* body);

    PropFields fields_;
    rk::Sprite* picture_ = nullptr;
};

}  // namespace game
