// The story's set pieces that doors, zones and the network start: the level-6 tower collapse, boss room, rocket
// door and spaceship, the level-5 roof and the pirate disk; and the StoryScenes the level story installs.
#include "game/story/story_scenes.h"

#include <algorithm>
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/player/player.h"
#include "game/shell/real_main.h"
#include "game/story/final_scenes.h"
#include "game/story/level_story.h"
#include "game/world/breakables.h"
#include "game/world/scenery.h"

namespace game {
namespace {

// Offline two-player mode puts the players at x 7895 and 7935 around this point.
constexpr rk::Vec2 kTowerFoot{7915, 8120};
constexpr rk::Vec2 kSpaceship{970, 8500};
// Both pan points are level coordinates; they become offsets from player 1 when the tween is
// built.
constexpr rk::Vec2 kPanFrom{7902, 6644};
constexpr rk::Vec2 kPanTo{7902, 8044};
constexpr double kPanTime = 3;
constexpr double kSinkDepth = 1400;
// The sink and the camera pan start together, so the camera rests at the foot for the last 2 of
// these 5 seconds.
constexpr double kSinkTime = 5;
constexpr double kChasersAfter = 3;

// Screen kinds that the pirate channel takes over in the host's late-join records.
constexpr std::array<std::string_view, 14> kPirateKinds{"VOSTREL", "ROME",    "LASERTAG", "2A",       "BTB",
                                                        "LEVEL3",  "PEPE",    "Q",        "REDPILL",  "VIRUS",
                                                        "CAPITOL", "PIRATE",  "DYSTOPIA", "MARS"};

// Code 5 gives {"ac":"d_l","l":5}; the ordered type keeps the keys in this order.
nlohmann::ordered_json storyRequest(int code) { return {{"ac", "d_l"}, {"l", code}}; }

}  // namespace

// The returned pointer refers to a member of the parent node, so it must not be kept beyond that
// node's life.
Network* onlineNode(const MainGame& level) {
    auto* root = dynamic_cast<REALMain*>(level.parent());
    return root ? &root->network() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// The installed set pieces.

SequenceScenes::SequenceScenes(LevelStory& story) : story_(story) {}

// The FinalScenes object is a temporary that ends with this statement, so nothing the scene needs
// later can live in it.
void SequenceScenes::startDarkCorvath() { FinalScenes(story_).startDarkCorvath(); }
void SequenceScenes::startLevel19FinalScene(rk::Vec2 destination) {
    FinalScenes(story_).startLevel19FinalScene(destination);
}
void SequenceScenes::beginVostrelTower() { story_.beginVostrelTower(); }
void SequenceScenes::startRocketDoor() { story_.startRocketDoor(); }
void SequenceScenes::startRoof() { story_.startRoof(); }
void SequenceScenes::wakeFinalBoss() { FinalScenes(story_).wakeFinalBoss(); }

// ---------------------------------------------------------------------------------------------------------
// The teleport shared by the tower, the spaceship and the final fight.

void LevelStory::teleportPlayers(rk::Vec2 d) {
    // Picks a point in a square of half-side r. The braces fix the order of the two draws, x
    // before y, which keeps a seeded sequence repeatable.
    auto jitter = [this](double r) { return rk::Vec2{rk::randReal(random(), -r, r), rk::randReal(random(), -r, r)}; };
    auto* p1 = dynamic_cast<Player*>(level_->player1());
    // The respawn point moves with the teleport; otherwise a later respawn from it would lead back
    // to the old place.
    if (p1) p1->connectionRespawnPosition = d + jitter(40);
    StoryPlayer* one = player(1);
    StoryPlayer* two = level_->TwoPlayerMode != 0 ? player(2) : nullptr;
    // Two local players stand 40 px apart around the point. In the other case, a client included,
    // player 1 alone is moved, up to 60 px off on each axis.
    if (!client() && one && two) {
        one->body().setPosition(d + rk::Vec2{-20, 0});
        two->body().setPosition(d + rk::Vec2{20, 0});
    } else if (one) {
        one->body().setPosition(d + jitter(60));
    }
    // The snap has to follow the move, since it is the new position the camera should take.
    if (one) one->snapCamera();
    setOverlayAlpha(0);
    if (rk::CanvasItem* o = overlay()) o->hide();
}

// ---------------------------------------------------------------------------------------------------------
// Level 6.

void LevelStory::beginVostrelTower() {
    // Slot 9 at 1 is also what startRocketDoor demands, so the rocket door does nothing before the
    // tower scene has set it.
    setStorySlot(9, 1);
    setStorySlot(15, 0);
    setStorySlot(14, 1);
    teleportPlayers(kTowerFoot);
    // Pausing stops the nodes that follow the tree's pause; the tower and its tween are set to
    // Process below so that the collapse still plays.
    if (offline()) {
        if (rk::SceneTree* t = tree()) t->setPaused(true);
    }
    if (auto* gate = dynamic_cast<rk::CanvasItem*>(rk::instanceFromId(static_cast<InstanceId>(level_->vostrelTowerGate)));
        gate && level_->vostrelTowerGate >= 0) {
        gate->hide();
    }
    playSound("explode");
    if (!client()) loadStage("level6nurse.xml");

    auto* tower = dynamic_cast<rk::Node2D*>(level_->vostrelTower.get());
    // The tower falls while the rest of the game is paused.
    if (tower) {
        tower->setPauseMode(rk::PauseMode::Process);
        if (auto* t = dynamic_cast<Tower*>(tower)) t->_on_shaketimer_timeout();
    }
    // A tween left by an earlier run is reused under its name, and stopAll ends its old steps
    // before new ones are added.
    auto* tween = findChildAs<rk::Tween>("towerTween");
    if (!tween) {
        tween = emplaceChild<rk::Tween>("towerTween");
        tween->setPauseMode(rk::PauseMode::Process);
    }
    tween->stopAll();
    StoryPlayer* p1 = player(1);
    if (rk::Node2D* holder = p1 ? p1->cameraPosition() : nullptr) {
        const rk::Vec2 at = p1->body().position();
        // The holder's position is relative to the player, hence the subtraction. With player 1 at
        // (7895, 8120) the pan runs from (7, -1476) to (7, -76).
        tween->interpolatePosition(holder, kPanFrom - at, kPanTo - at, kPanTime);
    }
    if (auto* t = dynamic_cast<Tower*>(tower)) {
        t->explosion()->show();
        t->explosion()->play();
        t->ruin()->show();
        // The body drops 1400 px in 5 seconds, 280 px each second if the motion is linear.
        tween->interpolatePositionY(t->body(), 0, kSinkDepth, kSinkTime);
    }
    // This is queued even when no tower node was found, so the step after the collapse is still
    // reached.
    tween->interpolateCallback(this, kSinkTime, "vostreltower_dead", [this] { vostreltower_dead(); });
    tween->start();
    if (p1) p1->snapCamera();
}

void LevelStory::vostrelRoom() { level_->beginZelvik(); }

void LevelStory::startRocketDoor() {
    // Slot 6 is the latch: it is set right below, so a second touch of the door returns here.
    if (storySlot(6) != 0 || storySlot(9) != 1) return;
    setStorySlot(6, 1);
    setStorySlot(1, 1);
    // Online modes other than 0 take none of the three branches; they only get the slots and the
    // clearing of fires.
    const bool coop = level_->network().connectionGameMode() == 0;
    if (offline()) {
        beginSpaceship();
    } else if (client() && coop) {
        // A client only asks here and does not start the spaceship itself.
        sendRequest(storyRequest(5));
    } else if (host() && coop) {
        sendEvent({{"a", "dl"}, {"l", 5}});
        beginSpaceship();
        Network* net = onlineNode(*level_);
        auto* p1 = dynamic_cast<Player*>(level_->player1());
        if (net && p1) {
            // A copy: relocating may touch the records.
            const std::vector<NetJson> records = net->totalPlayers;
            for (const NetJson& r : records) {
                // The records are loose JSON, and get on a missing or wrongly typed id would
                // throw, so such entries are passed over.
                if (!r.is_object() || !r.contains("id") || !r["id"].is_number_integer()) continue;
                net->relocateComrades(r["id"].get<std::int64_t>(), Network::recordPosition(r),
                                      p1->tweenbackgrounddestination);
            }
        }
    }
    // The fire wall ends with its fires and smoke; the pools' timers then move nothing. The player's
    // "FireTimer" runs on: it ends a burn or a stun.
    for (int which = 1; which <= 2; ++which) {
        auto* p = dynamic_cast<Player*>(which == 1 ? level_->player1() : level_->player2());
        if (!p) continue;
        // A reference may be empty because its node has already gone. Clearing the pool afterwards
        // drops the references to nodes queued for deletion.
        for (auto* pool : {&p->fires, &p->smokers}) {
            for (const rk::NodeRef<rk::Node>& ref : *pool) {
                if (rk::Node* n = ref.get()) n->queueFree();
            }
            pool->clear();
        }
    }
}

void LevelStory::beginSpaceship() {
    deleteAllEnemies();
    // The level timer is left to the host or the offline game, while the teleport below runs for a
    // client too.
    if (!client()) startLevelTimer(kChasersAfter);
    teleportPlayers(kSpaceship);
}

// ---------------------------------------------------------------------------------------------------------
// Level 5's roof.

void LevelStory::startRoof() {
    // Slot 11 makes the roof start once; it is set as the last step of this method.
    if (storySlot(11) != 0) return;
    if (offline()) deleteAllEnemies(15);
    if (!client()) loadStage("level5capitol.xml");
    // Each expiry of the level timer is a tick of the flood, which now comes from the roof.
    startLevelTimer(0.5);
    insideCongressDoor();
    setStorySlot(12, 1);
    setStorySlot(11, 1);
}

// ---------------------------------------------------------------------------------------------------------
// The pirate disk.

void LevelStory::doDisk() {
    playSound("partybox");
    // The list holds ids, not pointers, so an id that no longer leads to a Window gives null and
    // is skipped.
    for (InstanceId id : level_->tvList) {
        auto* screen = dynamic_cast<Window*>(rk::instanceFromId(id));
        rk::AnimatedSprite* picture = screen ? screen->picture() : nullptr;
        // Broken screens keep their picture and their windowType.
        if (!picture || picture->animation() == "TV_broken") continue;
        // This test must come before setAnimation below, which overwrites the name it reads.
        if (picture->animation() == "VOSTREL") {
            screen->setScale({1.3, 1.3});
            picture->setSpeedScale(0.2);
        }
        picture->setAnimation("PIRATE");
        screen->windowType = "PIRATE";
    }
    // Only the host goes on to rewrite the late-join records, so that players who join afterwards
    // get the changed screens.
    if (!host()) return;
    if (Network* net = onlineNode(*level_)) pirateWindowRecords(net->lateJoin(LateJoinList::totalWindows));
}

void pirateWindowRecords(nlohmann::ordered_json& records) {
    for (nlohmann::ordered_json& record : records) {
        if (!record.is_object() || !record.contains("t") || !record["t"].is_string()) continue;
        // This refers to the string inside the record. The assignment below replaces that string,
        // so kind must not be read after it.
        const std::string& kind = record["t"].get_ref<const std::string&>();
        // "ROME" becomes "PIRATE" and a kind outside the list stays. "PIRATE" is itself listed, so
        // a second pass changes nothing.
        if (std::find(kPirateKinds.begin(), kPirateKinds.end(), kind) != kPirateKinds.end()) record["t"] = "PIRATE";
    }
}

}  // namespace game
