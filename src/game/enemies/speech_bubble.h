// SpeechBubble: the text a unit says over its head, shown for a few seconds and then freed, which lets the unit
// speak again.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node2d.h"

namespace game {

class Enemy;

class SpeechBubble : public rk::Node2D {
public:
    static constexpr double kShowTime = 3.0;

    explicit SpeechBubble(std::string_view talkText);

    const std::string& talkText() const { return talkText_; }

    void ready() override;
    void draw(rk::Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "TextBox"; }

private:
    std::string talkText_;
};

}  // namespace game
