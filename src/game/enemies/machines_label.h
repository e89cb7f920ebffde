// A short text drawn in the level beside a unit (the hijack countdown over a captured vehicle).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node2d.h"

namespace game {

class MachineLabel : public rk::Node2D {
public:
    explicit MachineLabel(std::string_view name = "label") : rk::Node2D(name) {}

    const std::string& text() const { return text_; }
    void setText(std::string_view t) { text_ = t; }

    void draw(rk::Canvas& canvas) override;

private:
    std::string text_;
};

}  // namespace game
