// Cut-scenes (the camera swing to a point and back, with the game paused offline), the zap flash and the
// clearing of every hostile from the level.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"
#include "game/level/level_widgets.h"

namespace game {
namespace {

constexpr std::size_t kIdsPerEvent = 1024;  // what a receiver takes of one "dp" list

}  // namespace

void LevelStory::doCutScene(std::string_view which, rk::Vec2 where) {
    lastCutScene = which;
    const CutScene* scene = findCutScene(which);
    StoryPlayer* p1 = player(1);
    if (!scene || !p1) return;
    rk::Node2D* holder = p1->cameraPosition();

    if (offline()) {
        if (rk::SceneTree* t = tree()) t->setPaused(true);
        level_->joystickHide();
    }
    // A new scene replaces a running one, from where the camera stands now.
    cutTween_->stopAll();
    oldPosition = holder ? holder->position() : rk::Vec2{};
    const rk::Vec2 point = scene->point.value_or(where);
    const rk::Vec2 target = point - p1->body().position();
    returnSpeed = scene->returnAfter;
    if (which == "corvath") {
        if (auto* picture = dynamic_cast<rk::CanvasItem*>(level_->levelHandle.get())) {
            cutTween_->interpolateModulate(picture, rk::Color::white(), {1, 0.5, 0.5, 1}, 0.5);
        }
    }
    if (scene->marker) {
        auto marker = std::make_unique<Indicate>();
        marker->setIndicate(point, 3, scene->markerId);
        level_->addChildNode(std::move(marker));
        sendEvent({{"a", "ai"}, {"t", 3}, {"i", scene->markerId}, {"x", std::lround(point.x)},
                   {"y", std::lround(point.y)}});
    }
    if (offline() && holder) {
        cutTween_->interpolatePosition(holder, oldPosition, target, camSpeed);
        cutTween_->interpolateCallback(this, returnSpeed, "cutSceneReturn", [this] { cutSceneReturn(); });
    }
    cutTween_->start();
}

void LevelStory::cutSceneReturn() {
    if (!offline() || lastCutScene == "zelvik") return;
    StoryPlayer* p1 = player(1);
    rk::Node2D* holder = p1 ? p1->cameraPosition() : nullptr;
    if (!holder) {
        cutSceneEnd();
        return;
    }
    cutTween_->interpolatePosition(holder, holder->position(), oldPosition, camSpeed);
    cutTween_->interpolateCallback(this, camSpeed, "cutSceneEnd", [this] { cutSceneEnd(); });
    cutTween_->start();
}

void LevelStory::cutSceneEnd() {
    if (offline()) {
        if (rk::SceneTree* t = tree()) t->setPaused(false);
        level_->joystickShow();
    }
    if (level_->whatLevel == 8 && level_->corvath >= 0) {
        if (rk::Node* boss = rk::instanceFromId(static_cast<std::uint64_t>(level_->corvath))) {
            boss->setPauseMode(rk::PauseMode::Inherit);
        }
    }
    if (level_->whatLevel == 5 && storySlot(5) <= -8) level_->completeLevel();
}

void LevelStory::deleteAllEnemies(int exceptions) {
    if (client()) return;
    auto typeOf = [](rk::Node* node, int registered) {
        auto* unit = dynamic_cast<StoryUnit*>(node);
        return unit ? unit->enemyType() : registered;
    };

    // Police list: gone units stay listed (readers skip them); living ones leave unless of the kept type.
    IdList police;
    for (InstanceId id : level_->objPoliceID) {
        rk::Node* node = rk::instanceFromId(id);
        if (!node || typeOf(node, 0) == exceptions) police.add(id);
    }
    level_->objPoliceID = police;

    std::vector<InstanceId> cleared;
    level_->registry.removeIf(
        [&](const RegistryEntry& e) {
            rk::Node* node = rk::instanceFromId(e.id);
            if (!node) return false;
            const int type = typeOf(node, e.enemyType);
            if (!(type > 0 || type == -5) || type == exceptions) return false;
            node->queueFree();
            return true;
        },
        [&](const RegistryEntry& e) { cleared.push_back(e.id); });

    for (std::size_t from = 0; from < cleared.size(); from += kIdsPerEvent) {
        std::string list;
        for (std::size_t k = from; k < cleared.size() && k < from + kIdsPerEvent; ++k) {
            if (k > from) list += '|';
            list += std::to_string(cleared[k]);
        }
        sendEvent({{"a", "dp"}, {"x", list}});
    }
}

// The zap flashes the black overlay; a door fade owns the overlay, so while one runs the zap leaves it alone,
// and a fade that starts during a zap keeps it.
void LevelStory::startZap() {
    if (doorFadeRunning()) return;
    rk::CanvasItem* o = overlay();
    if (!o) return;
    setOverlayAlpha(0);
    o->show();
    zapTween_->stopAll();
    zapTween_->interpolate(this, "zap", [this](double a) { zapAlpha(a); }, 0.0, 0.4, 0.1);
    zapTween_->interpolateCallback(this, 0.1, "endZap", [this] { endZap(); });
    zapTween_->start();
}

void LevelStory::zapAlpha(double alpha) {
    if (!doorFadeRunning()) setOverlayAlpha(alpha);
}

void LevelStory::endZap() {
    zapTween_->interpolate(this, "zap", [this](double a) { zapAlpha(a); }, 0.4, 0.0, 0.1);
    zapTween_->interpolateCallback(this, 0.1, "hide", [this] {
        rk::CanvasItem* o = overlay();
        if (o && !doorFadeRunning()) o->hide();
    });
    zapTween_->start();
}

}  // namespace game
