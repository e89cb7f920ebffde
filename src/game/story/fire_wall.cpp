// The fire walls of levels 6 and 15: the front's advance in the trigger pass, and `doFires`, which drags a fixed
// pool of fires and smokers along it (nothing is created or freed while the level runs).
#include "game/story/fire_wall.h"

#include <algorithm>

#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/render/animated_sprite.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/story/level_player_story.h"
#include "game/story/level_story.h"
#include "game/world/fire.h"

namespace game {

double level15FireRate(int difficultyRating) { return 32 + 8 * (std::clamp(difficultyRating, 1, 3) - 1); }

FireForm fireForm(rk::Vec2 at, double fireX, bool towerFallen) {
    if (towerFallen) return at.x < kTowerStreetFromX ? FireForm::Idle : FireForm::TowerStreet;
    // The boss wing and the tower's inside are out of the fire's reach.
    if ((at.y > 4790 && at.x < 1920) || (at.y > 6872 && at.x < 5612)) return FireForm::Idle;
    return fireX + kFireLead > at.x ? FireForm::Wall : FireForm::Idle;
}

void moveFirePool(FireForm form, rk::Vec2 at, double fireX, int group, std::span<const rk::NodeRef<rk::Node>> fires,
                  std::span<const rk::NodeRef<rk::Node>> smokers, rk::RandomSource& random) {
    if (form == FireForm::Idle) return;
    const bool street = form == FireForm::TowerStreet;
    auto spot = [&] {
        if (street) {
            return rk::Vec2{at.x + rk::randReal(random, -300, 300), kTowerStreetY + rk::randReal(random, -50, 50)};
        }
        return rk::Vec2{fireX + rk::randReal(random, -250, 250), at.y + rk::randReal(random, -300, 300)};
    };
    for (const rk::NodeRef<rk::Node>& ref : smokers) {
        if (auto* smoker = dynamic_cast<rk::Node2D*>(ref.get())) smoker->setPosition(spot());
    }
    const std::size_t first = static_cast<std::size_t>(std::clamp(group, 0, kFireGroups - 1) * kFireGroupStride);
    for (std::size_t k = first; k < first + kFiresPerGroup && k < fires.size(); ++k) {
        auto* fire = dynamic_cast<rk::Node2D*>(fires[k].get());
        if (!fire) continue;
        fire->setPosition(spot());
        fire->setScale({rk::randReal(random, 1, 1.4), rk::randReal(random, 1, 5)});
        if (auto* strip = dynamic_cast<Fires*>(fire); strip && strip->picture()) {
            strip->picture()->setSpeedScale(rk::randReal(random, 1, 3));
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The story's side.

void LevelStory::fireTriggers(StoryPlayer& runner, double delta, bool onClock) {
    auto* view = dynamic_cast<LevelPlayerStory*>(&runner);
    auto* p = view ? dynamic_cast<Player*>(&view->levelPlayer()) : nullptr;
    if (!p) return;
    if (level_->whatLevel == 6) {
        p->fireX += kLevel6FireRate * delta;
        return;
    }
    if (level_->whatLevel == 15 && offline() && runner.whichPlayer() != 2) levelFifteenTriggers(*p, delta, onClock);
}

void LevelStory::doFires(Player& runner) {
    const int level = level_->whatLevel;
    if (level != 6 && level != 15) return;
    const bool towerFallen = level == 6 && storySlot(5) == 1;
    const rk::Vec2 at = runner.position();
    const FireForm form = fireForm(at, runner.fireX, towerFallen);
    if (form == FireForm::Idle) return;
    // The wall takes its groups in turn; the street fires keep moving the same group.
    if (form == FireForm::Wall) runner.fireOn = (runner.fireOn + 1) % kFireGroups;
    moveFirePool(form, at, runner.fireX, runner.fireOn, runner.fires, runner.smokers, random());
}

}  // namespace game
