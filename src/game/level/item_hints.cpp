// The first-pickup hints: a panel with the weapon's animation and a short text, up until the player dismisses it.
#include <string>

#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/label.h"
#include "game/level/main_game.h"

namespace game {
namespace {

// One row of the hint table: `key` is what `itemPause` is called with, `animation` is played in
// the panel at `scale` on both axes, and the texts carry their own line breaks.
struct Hint {
    std::string_view key, animation;
    double scale;
    std::string_view title, description;
};

constexpr Hint kHints[] = {
    {"molotov", "molotov", 2.5, "Molotov Cocktail", "Careful with this delicious\nmix of destruction and\nliberation"},
    {"mace", "mace", 2.5, "Bear Mace", "Don't poke the bear lest\nthe bear poketh you"},
};

// Shared by the fade in and the fade out, so a dismissal starts from the alpha at which the hint's
// fade ended.
constexpr double kDimmed = 0.4, kDimSeconds = 0.1;

}  // namespace

void MainGame::itemPause(std::string_view which) {
    const Hint* hint = nullptr;
    for (const Hint& h : kHints) {
        if (h.key == which) hint = &h;
    }
    // An unknown key leaves before anything is shown or paused, so no dismissal is needed.
    if (!hint) {
        rk::logLine("No hint for " + std::string(which));
        return;
    }
    if (auto* video = element<rk::AnimatedSprite>("ItemPause/video")) {
        video->setAnimation(hint->animation);
        video->setScale({hint->scale, hint->scale});
        video->play();
    }
    if (auto* title = element<rk::Label>("ItemPause/title")) title->setText(hint->title);
    if (auto* text = element<rk::Label>("ItemPause/description")) text->setText(hint->description);
    setShown("ItemPause", true);
    setShown("blackbackground", true);
    pauseOffline();
    // Arms `unPause`, which ignores every call until a hint is up.
    hintUp_ = true;
    auto* dimmer = element("blackbackground");
    if (auto* tween = getNodeAs<rk::Tween>("ItemPause/tween"); tween && dimmer) {
        // A dismissal's fade still running would hide the dimmer of this hint.
        tween->removeAll();
        tween->interpolateAlpha(dimmer, 0, kDimmed, kDimSeconds, rk::Transition::Linear);
        tween->start();
    }
    // A second hint raised while one is still up reuses the watcher. It must process during a
    // pause, because it has to keep running while the game is stopped.
    if (!hintWatcher_) {
        auto watcher = std::make_unique<wait>();
        watcher->setPauseMode(rk::PauseMode::Process);
        hintWatcher_ = addChildNode(std::move(watcher));
    }
}

void MainGame::unPause(const rk::InputEvent* event, std::string_view gamepad) {
    // A dismissal can come as a pointer press or through `waitPressed`; whichever is second finds
    // the flag down and does not unpause again.
    if (!hintUp_) return;
    if (!(gamepad == "gamepad" || (event && event->isPointerPress()))) return;
    hintUp_ = false;
    setShown("ItemPause", false);
    if (auto* video = element<rk::AnimatedSprite>("ItemPause/video")) video->stop();
    auto* dimmer = element("blackbackground");
    if (auto* tween = getNodeAs<rk::Tween>("ItemPause/tween"); tween && dimmer) {
        // Drops a fade in that is still running, which would otherwise work against this fade out.
        tween->removeAll();
        tween->interpolateAlpha(dimmer, kDimmed, 0, kDimSeconds, rk::Transition::Linear);
        // The dimmer stays shown until its fade is over; without a tween it is hidden at once
        // below.
        tween->interpolateCallback(this, kDimSeconds, "hideDimmer", [this] { setShown("blackbackground", false); });
        tween->start();
    } else {
        setShown("blackbackground", false);
    }
    unpause();
    if (rk::Node* watcher = hintWatcher_.get()) watcher->queueFree();
    // Emptied along with the free, so the next `itemPause` makes a new watcher.
    hintWatcher_.reset();
}

// Passes no event, so the "gamepad" text is what gets it through the test in `unPause`.
void MainGame::waitPressed() { unPause(nullptr, "gamepad"); }

}  // namespace game
