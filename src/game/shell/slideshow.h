// Slideshow: a titled stand-in for the story slideshows (1 the intro, 2 the story before level 6).
#pragma once

#include "engine/ui/control.h"

namespace game {

class REALMain;

class Slideshow : public rk::Control {
public:
    static constexpr double kStandInSeconds = 4.0;

    Slideshow();

    int level = 1;  // set before the node enters the tree

    void ready() override;
    void process(double dt) override;
    // Ends the show at once (a press), as its end would.
    void skip();

protected:
    std::string_view nameHint() const override { return "Slideshow"; }

private:
    void finish();

    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace game
