// Feed: the level's news feed panel; here the part the level scene drives (sliding it away, raising it, and
// whether it runs during pauses).
#pragma once

#include "engine/ui/control.h"

namespace game {

class Feed : public rk::Control {
public:
    Feed() : rk::Control("Feed") { setMouseFilter(rk::MouseFilter::Ignore); }

    bool isShown() const { return shown_; }
    // Slides the feed away, or back out.
    void slideIn() { shown_ = false; }
    void slideOut() { shown_ = true; }
    // Draws it above every panel.
    void makeTop() { setZIndex(4000); }
    // Stops it while the game is paused (it runs through pauses until then).
    void freezeWhilePaused() { setPauseMode(rk::PauseMode::Stop); }

protected:
    std::string_view nameHint() const override { return "Feed"; }

private:
    bool shown_ = true;
};

}  // namespace game
