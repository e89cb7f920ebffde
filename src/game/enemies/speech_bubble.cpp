// The speech bubble of a unit.
#include "game/enemies/speech_bubble.h"

#include "engine/core/timer.h"
#include "engine/render/canvas.h"
#include "game/enemies/enemy.h"

namespace game {

// Keeps one text and paints it in a box 70 above the parent's origin, hidden until say() stores a
// text, shows the node and schedules the hiding.
SpeechBubble::SpeechBubble() : rk::Node2D("TextBox") {
    setPosition({0, -70});
    hide();
}

void SpeechBubble::say(std::string_view text) {
    talkText_ = text;
    show();
    // Saying a second text 2 s after the first makes shown_ 2; the first delay then ends with mine
    // at 1 and returns, leaving talkStatus alone, and the second hides the bubble at 5 s.
    const std::uint64_t mine = ++shown_;
    rk::after(*this, kShowTime, this, [this, mine] {
        if (mine != shown_) return;
        hide();
        if (Enemy* owner = asEnemy(parent())) owner->talkStatus = 0;
    });
}

void SpeechBubble::draw(rk::Canvas& canvas) {
    rk::TextStyle style;
    style.size = 14;
    style.color = rk::Color::black();
    style.align = rk::TextAlign::Center;
    const rk::Vec2 size = canvas.measureText(talkText_, style.face, style.size);
    const rk::Rect2 box{{-size.x / 2 - 6, -size.y - 6}, {size.x + 12, size.y + 8}};
    canvas.drawRect(box, rk::Color::white());
    canvas.drawRectOutline(box, rk::Color::black());
    canvas.drawText(talkText_, {-size.x / 2, -size.y - 2}, style, size.x);
}

}  // namespace game
