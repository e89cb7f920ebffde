// The story's side of the players' door fades: the events coded by a door's destination once the screen is
// black, the comrades that follow the player through, and the guard that keeps the zap off a running fade.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/tween.h"
#include "engine/core/timer.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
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

bool LevelStory::doorFadeRunning() const {
    for (LevelPlayer* lp : {level_->player1(), level_->player2()}) {
        auto* p = dynamic_cast<Player*>(lp);
        if (p && p->tweenbackground && p->tweenbackground->isActive()) return true;
    }
    return false;
}

// Offline, the drone queen's door shows her once, at the end of the player's fade. She comes with the boss office,
// which sets slot 13 to 1 (2 once she dies), so she is shown while slot 13 is 1; the slot is left to the office,
// whose room opens only at 0.
void LevelStory::droneQueenArrival() {
    if (droneQueenShown_ || storySlot(13) != 1) return;
    droneQueenShown_ = true;
    chatBox(story_text::droneQueen);
    auto* queen = dynamic_cast<rk::Node2D*>(level_->droneQueen.get());
    doCutScene("dronequeen", queen ? queen->position() : kDroneQueenDoor);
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
            if (storySlot(16) == 0 || std::lround(d.y) == 1610) finalFight(true, false);
            return Arrival::Move;
        case DoorArrival::FinalFightSide:
            if (storySlot(16) == 0) finalFight(false, false);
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
        case DoorArrival::None: break;
    }
    // The player's fade back takes kFade from here.
    if (offline() && d == kDroneQueenDoor) rk::after(*this, kFade, this, [this] { droneQueenArrival(); });
    return Arrival::Move;
}

// The final fight of levels 5 and 18: `fullFight` for the two final doors, else the side door. `teleport` moves
// the players into the fight as the host's answer to a client's request does; a door's own fade moves them.
void LevelStory::finalFight(bool fullFight, bool teleport) {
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
    if (teleport) FinalScenes(*this).beginFinal18();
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
