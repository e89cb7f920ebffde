// The chat box and arrow marker stand-ins.
#include "game/story/story_stand_ins.h"

#include <cmath>

#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {

// Unnamed: an old box may still be on its way out under the same parent.
NarratorBox::NarratorBox() : rk::Label() {
    setFontSize(22);
    setMono(true);
}

void NarratorBox::setTalkText(std::string_view text) {
    setText(text);
    // 26 px per row less 25, standing on the foot of the 750 px screen.
    const double height = 26.0 * lineCount() - 25;
    setPosition({600, 750 - height});
}

void NarratorBox::ready() {
    // One narrator box at a time: the new one closes the one on screen.
    if (auto* level = dynamic_cast<MainGame*>(parent())) {
        if (rk::Node* open = level->chatBoxOpen.get(); open && open != this) open->queueFree();
        level->chatBoxOpen = this;
    }
    setModulate({1, 1, 1, 0.8});
    rk::after(*this, kShownFor, this, [this] {
        auto* fade = emplaceChild<rk::Tween>("fade");
        fade->interpolateAlpha(this, 0.8, 0, kFade);
        fade->tweenAllCompleted.connect(this, "gone", [this] { queueFree(); });
        fade->start();
    });
}

void ArrowMarker::setIndicate(rk::Vec2 destination, int indicateType, int indicateID) {
    destination_ = destination;
    indicateType_ = indicateType;
    indicateID_ = indicateID;
    setPosition(destination);
}

void ArrowMarker::process(double) {
    if (indicateType_ != 3) return;
    auto* level = dynamic_cast<MainGame*>(parent());
    LevelStory* story = level ? LevelStory::find(*level) : nullptr;
    StoryPlayer* p = story ? story->player(1) : nullptr;
    if (!p) return;
    const rk::Vec2 d = p->body().position() - destination_;
    if (std::abs(d.x) < 370 && std::abs(d.y) < 190) queueFree();
}

}  // namespace game
