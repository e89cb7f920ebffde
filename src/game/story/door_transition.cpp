// Door transitions: the black fade, the move of the players and their comrades, and the story events coded by
// a door's destination, at the touch and once the screen is black.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/tween.h"
#include "game/level/main_game.h"
#include "game/shell/launch_table.h"
#include "game/shell/real_main.h"
#include "game/story/final_scenes.h"
#include "game/story/level_story.h"
#include "game/story/story_texts.h"

namespace game {
namespace {

constexpr double kFade = 0.4;
constexpr double kFollowRange2 = 90000;  // 300 px, squared
constexpr rk::Vec2 kDroneQueenDoor{1320, 3050};

nlohmann::ordered_json storyRequest(int code) { return {{"ac", "d_l"}, {"l", code}}; }

}  // namespace

rk::CanvasItem* LevelStory::overlay() const {
    return dynamic_cast<rk::CanvasItem*>(level_->getNodeOrNull("blackbackground"));
}

void LevelStory::setOverlayAlpha(double alpha) {
    if (rk::CanvasItem* o = overlay()) {
        rk::Color c = o->modulate();
        c.a = alpha;
        o->setModulate(c);
    }
}

bool LevelStory::transitionRunning(int whichPlayer) const {
    return doors_[whichPlayer == 2 ? 1 : 0].tween->isActive();
}

bool LevelStory::anyTransitionRunning() const { return transitionRunning(1) || transitionRunning(2); }

DoorOutcome LevelStory::doorTouched(StoryPlayer& p, rk::Vec2 destination, double destinationsize) {
    // While this player's fade runs it still stands at the door: one touch is one event.
    if (transitionRunning(p.whichPlayer())) return DoorOutcome::Fading;

    switch (doorTouchEvent(level_->whatLevel, destination)) {
        case DoorTouch::DarkBoss:
            if (offline()) deleteAllEnemies();
            scenes().startDarkCorvath();
            break;
        case DoorTouch::Showdown:
            if (storySlot(31) == 0) {
                setStorySlot(31, 1);
                sendRequest(storyRequest(10));
                if (offline()) deleteAllEnemies();
                if (!client()) {
                    loadStage("level9showdown.xml");
                    chatBox(story_text::showdown);
                }
            }
            break;
        case DoorTouch::BramwickQuote:
            setStorySlot(5, 1);
            playSound("boss");
            if (storySlot(20) == 0) {
                setStorySlot(20, 1);
                if (auto* feed = dynamic_cast<StoryFeed*>(level_->feed.get())) {
                    feed->add("quote", std::string("bramwick//") + std::string(story_text::bramwickQuote));
                } else {
                    rk::logLine(std::string("Feed: ") + std::string(story_text::bramwickQuote));
                }
            }
            break;
        case DoorTouch::TowerPassage:
            // The touching player's own slot 9 opens the passage.
            if (p.storySlot(9) == 1) return DoorOutcome::PassThrough;
            break;
        case DoorTouch::ShutTower:
            if (storySlot(15) != 2) return DoorOutcome::Shut;
            break;
        case DoorTouch::Rocket:
            if (p.storySlot(9) != 1) return DoorOutcome::Shut;
            break;
        case DoorTouch::LevelExit:
            levelExit(p, destination);
            return DoorOutcome::LevelEnded;
        case DoorTouch::None: break;
    }

    if (client()) {
        const rk::Vec2 at = p.body().position();
        sendRequest({{"ac", "c_d"}, {"x", std::lround(at.x)}, {"y", std::lround(at.y)},
                     {"a", std::lround(destination.x)}, {"b", std::lround(destination.y)}});
    }
    if (isPoint(destination, 1320, 3520) && storySlot(13) == 1) return DoorOutcome::Shut;
    startTransition(p, destination, destinationsize);
    return DoorOutcome::Fading;
}

void LevelStory::levelExit(StoryPlayer& p, rk::Vec2 destination) {
    (void)p;
    if (level_->levelCompleted != 0) return;
    if (client()) {
        sendRequest(storyRequest(-2));
        return;
    }
    if (host()) {
        level_->completeLevel();
        return;
    }
    level_->completeLevel();
    if (auto* root = dynamic_cast<REALMain*>(level_->parent())) {
        root->newDestination = destination;
        if (StoryPlayer* p1 = player(1)) p1->carryCountersTo(root->carryOverStats);
        if (level_->TwoPlayerMode != 0) {
            if (StoryPlayer* p2 = player(2)) p2->carryCountersTo(root->carryOverStats2);
        }
    }
    level_->_on_CompleteTimer_timeout();
}

void LevelStory::startTransition(StoryPlayer& p, rk::Vec2 destination, double size) {
    DoorRun& run = doors_[p.whichPlayer() == 2 ? 1 : 0];
    run.destination = destination;
    run.size = size;
    run.player = p.whichPlayer() == 2 ? 2 : 1;
    // The zap shares the overlay; a transition takes it over.
    zapTween_->stopAll();
    if (rk::CanvasItem* o = overlay()) o->show();
    setOverlayAlpha(0);
    run.tween->interpolate(this, "overlay", [this](double a) { setOverlayAlpha(a); }, 0.0, 1.0, kFade);
    run.tween->interpolateCallback(this, kFade, "fadein", [this, &run] { tweenbackground_fadein(run); });
    run.tween->start();
}

void LevelStory::tweenbackground_fadein(DoorRun& run) {
    StoryPlayer* p = player(run.player);
    if (!p) return;
    const rk::Vec2 d = run.destination;
    if (StoryPlayer* p1 = player(1)) {
        if (rk::Node2D* holder = p1->cameraPosition()) holder->setPosition({});
    }
    sendEvent({{"a", "cd"}, {"i", 1}, {"x", std::lround(d.x)}, {"y", std::lround(d.y)}});
    if (!client()) moveComrades(*p, d, run.size);

    switch (destinationEvents(*p, d)) {
        case Arrival::LevelEnded: return;
        case Arrival::Stay: fadeBack(run); return;
        case Arrival::Move: break;
    }

    if (level_->TwoPlayerMode != 0) {
        StoryPlayer* p1 = player(1);
        StoryPlayer* p2 = player(2);
        if (p1) p1->body().setPosition(d + rk::Vec2{-20, 0});
        if (p2) p2->body().setPosition(d + rk::Vec2{20, 0});
        if (p1) p1->snapCamera();
    } else {
        p->body().setPosition(d);
        p->snapCamera();
        p->liftFogAround();
    }
    fadeBack(run);
}

void LevelStory::fadeBack(DoorRun& run) {
    run.tween->interpolate(this, "overlay", [this](double a) { setOverlayAlpha(a); }, 1.0, 0.0, kFade);
    run.tween->interpolateCallback(this, kFade, "end", [this, &run] { tweenbackground_end(run); });
    run.tween->start();
}

void LevelStory::tweenbackground_end(DoorRun& run) {
    if (offline() && run.destination == kDroneQueenDoor && storySlot(13) == 0) {
        setStorySlot(13, 1);
        chatBox(story_text::droneQueen);
        auto* queen = dynamic_cast<rk::Node2D*>(level_->droneQueen.get());
        doCutScene("dronequeen", queen ? queen->position() : run.destination);
    }
    if (rk::CanvasItem* o = overlay()) o->hide();
}

LevelStory::Arrival LevelStory::destinationEvents(StoryPlayer& p, rk::Vec2 d) {
    (void)p;
    const int level = level_->whatLevel;
    switch (doorArrivalEvent(level, d)) {
        case DoorArrival::LevelEnd:
            if (rk::CanvasItem* o = overlay()) o->hide();
            level_->completeLevel();
            return Arrival::LevelEnded;
        case DoorArrival::Tower:
            if (storySlot(5) == 1) setStorySlot(5, 0);
            if (storySlot(15) == 2) {
                setStorySlot(15, 0);
                setStorySlot(14, 1);
                if (level_->network().connectionGameMode() == 0) {
                    if (client()) {
                        sendRequest(storyRequest(2));
                    } else {
                        sendEvent({{"a", "dl"}, {"l", 4}});
                        scenes().beginVostrelTower();
                    }
                }
            }
            return Arrival::Move;
        case DoorArrival::Level19Final:
            scenes().startLevel19FinalScene(d);
            return Arrival::Move;
        case DoorArrival::ZelvikMusic:
            if (ShellLink* s = shell()) s->playMusic(kMusicZelvikSong);
            return Arrival::Move;
        case DoorArrival::Rocket:
            if (storySlot(6) == 0 && storySlot(9) == 1) {
                scenes().startRocketDoor();
                return Arrival::Move;
            }
            return Arrival::Stay;
        case DoorArrival::TowerFloor:
            if (storySlot(5) == 0) setStorySlot(5, 1);
            return Arrival::Move;
        case DoorArrival::Level18Complete:
            level_->completeLevel();
            return Arrival::Move;
        case DoorArrival::FinalFight:
            if (storySlot(16) == 0 || std::lround(d.y) == 1610) finalFight(true);
            return Arrival::Move;
        case DoorArrival::FinalFightSide:
            if (storySlot(16) == 0) finalFight(false);
            return Arrival::Move;
        case DoorArrival::Roof:
            if (client()) {
                if (storySlot(11) == 0) {
                    setStorySlot(11, 1);
                    sendRequest(storyRequest(8));
                }
            } else {
                scenes().startRoof();
            }
            return Arrival::Move;
        case DoorArrival::None: return Arrival::Move;
    }
    return Arrival::Move;
}

// The final fight of levels 5 and 18: `fullFight` for the two final doors, else the side door.
void LevelStory::finalFight(bool fullFight) {
    const bool eighteen = level_->whatLevel == 18;
    setStorySlot(16, 1);
    if (auto* bar = dynamic_cast<rk::CanvasItem*>(level_->getNodeOrNull("qanonhealthbar"))) bar->show();
    playSound("boss");
    if (!eighteen) {
        if (offline()) deleteAllEnemies(15);
        return;
    }
    if (!fullFight) {
        if (ShellLink* s = shell()) s->playMusic(kMusicVostrelBoss);
        if (offline()) {
            deleteAllEnemies(15);
            loadStage("level18final.xml");
        }
        return;
    }
    if (client()) {
        setStorySlot(7, 1);
        sendRequest(storyRequest(52));
        return;
    }
    FinalScenes(*this).beginFinal18();
    if (ShellLink* s = shell()) s->playMusic(kMusicVostrelBoss);
    deleteAllEnemies(15);
    loadStage("level18final.xml");
    setStorySlot(7, 1);
    scenes().wakeFinalBoss();
    sendEvent({{"a", "dl"}, {"l", 52}});
}

void LevelStory::moveComrades(StoryPlayer& p, rk::Vec2 destination, double size) {
    const rk::Vec2 from = p.body().position();
    for (const RegistryEntry& e : level_->registry.entries()) {
        rk::Node* node = rk::instanceFromId(e.id);
        auto* unit = dynamic_cast<StoryUnit*>(node);
        auto* body = dynamic_cast<rk::Node2D*>(node);
        if (!unit || !body || unit->deathStatus() != 0) continue;
        const int type = unit->enemyType();
        if (type != -1 && type != -2) continue;
        // Remote players' avatars are registered too; they move themselves.
        if (node->name().starts_with("Player")) continue;
        if ((body->position() - from).lengthSquared() >= kFollowRange2) continue;
        body->setPosition(destination + rk::Vec2{rk::randReal(random(), -size, size), rk::randReal(random(), -size, size)});
        unit->setForceRefresh(1);
    }
}

}  // namespace game
