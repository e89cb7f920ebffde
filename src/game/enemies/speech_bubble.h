// SpeechBubble: the text a unit says over its head, shown for a few seconds and then hidden, which lets the unit
// speak again. A unit keeps its bubble, so talking changes no tree structure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/node2d.h"

namespace game {

class Enemy;

class SpeechBubble : public rk::Node2D {
public:
    static constexpr double kShowTime = 3.0;

    SpeechBubble();

    const std::string& talkText() const { return talkText_; }
    // Shows `text` for the show time (the bubble must be inside the tree).
    void say(std::string_view text);

    void draw(rk::Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "TextBox"; }

private:
    std::string talkText_;
    std::uint64_t shown_ = 0;  // counts the texts shown, so only the latest one's delay hides the bubble
};

}  // namespace game
