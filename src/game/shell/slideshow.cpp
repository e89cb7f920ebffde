// The stand-in story slideshow.
#include "game/shell/slideshow.h"

#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/render/display.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/shell/real_main.h"

namespace game {

Slideshow::Slideshow() : rk::Control("theSlideshow") {
    setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    pressed.connect(this, "skip", [this](const rk::InputEvent*) { skip(); });
}

void Slideshow::ready() {
    auto* bg = emplaceChild<rk::ColorRect>("background");
    bg->setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    bg->setColor(rk::Color::rgba8(10, 10, 14));
    bg->setMouseFilter(rk::MouseFilter::Ignore);
    auto* title = emplaceChild<rk::Label>("title");
    title->setText(level == 2 ? "The road to level 6" : "Rackavale");
    title->setFontSize(56);
    title->setAlign(rk::TextAlign::Center);
    title->setRect({0, 300, rk::kDesignWidth, 80});
    title->setMouseFilter(rk::MouseFilter::Ignore);
    auto* hint = emplaceChild<rk::Label>("hint");
    hint->setText("Press to continue");
    hint->setFontSize(24);
    hint->setAlign(rk::TextAlign::Center);
    hint->setRect({0, 620, rk::kDesignWidth, 40});
    hint->setMouseFilter(rk::MouseFilter::Ignore);
}

void Slideshow::process(double dt) {
    const rk::InputService& in = rk::InputService::of(*tree());
    if (in.isActionJustPressed("spacebar") || in.isActionJustPressed("enter")) {
        skip();
        return;
    }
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
