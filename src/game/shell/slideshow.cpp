// The stand-in story slideshow.
#include "game/shell/slideshow.h"

#include "game/shell/real_main.h"

namespace game {

void Slideshow::process(double dt) {
    elapsed_ += dt;
    if (elapsed_ >= kStandInSeconds) finish();
}

void Slideshow::skip() { finish(); }

void Slideshow::finish() {
    if (done_) return;
    done_ = true;
    if (auto* root = dynamic_cast<REALMain*>(parent())) {
        if (level == 2) {
            root->loadLevelfrommap(6, root->difficultyRating, 1);
        } else {
            root->mainScreen(1);
        }
    }
    queueFree();
}

}  // namespace game
