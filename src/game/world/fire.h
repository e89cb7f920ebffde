// Fires: one strip of the burning wall that the level scripting drags along; it burns whatever enters it.
#pragma once

#include "game/world/blast.h"

namespace game {

class Fires : public AreaHitter {
public:
    Fires();

protected:
    void hit(rk::Node* body) override;
    std::string_view nameHint() const override { return "Fires"; }
};

}  // namespace game
