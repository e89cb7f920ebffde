// Stand-ins for the narrator's chat box and the arrow marker, used while the level scene offers no scene of its
// own for them: the chat box shows its text at the foot of the screen, the arrow waits for a player to arrive.
#pragma once

#include <string>

#include "engine/core/node2d.h"
#include "engine/ui/label.h"
#include "game/story/story_links.h"

namespace game {

class NarratorBox final : public rk::Label, public StoryChatBox {
public:
    // Seconds on screen before it fades.
    static constexpr double kShownFor = 5.0;
    static constexpr double kFade = 0.4;

    NarratorBox();
    void setTalkText(std::string_view text) override;
    const std::string& talkText() const { return text(); }
    void ready() override;

protected:
    std::string_view nameHint() const override { return "chatBox"; }
};

class ArrowMarker final : public rk::Node2D, public StoryMarker {
public:
    ArrowMarker() : rk::Node2D() {}
    void setIndicate(rk::Vec2 destination, int indicateType, int indicateID) override;
    rk::Vec2 destination() const { return destination_; }
    int indicateType() const { return indicateType_; }
    int indicateID() const { return indicateID_; }
    // Kind 3 goes once player 1 stands within 370 px in x and 190 px in y of the point.
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Indicate"; }

private:
    rk::Vec2 destination_;
    int indicateType_ = 0;
    int indicateID_ = 0;
};

}  // namespace game
