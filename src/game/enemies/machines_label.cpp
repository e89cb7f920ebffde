// The level text of the hijack countdown.
#include "game/enemies/machines_label.h"

#include "engine/render/canvas.h"

namespace game {

void MachineLabel::draw(rk::Canvas& canvas) {
    rk::TextStyle style;
    style.size = 18;
    style.color = rk::Color::white();
    style.align = rk::TextAlign::Center;
    const rk::Vec2 size = canvas.measureText(text_, style.face, style.size);
    canvas.drawText(text_, {-size.x / 2, -size.y}, style, size.x);
}

}  // namespace game
