// The level's other ways out: the reconnect after a match, the lost-host panel, the closing dialogues of levels 5
// and 18, level 6's boss room and its final video.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "engine/video/video_player.h"
#include "game/level/level_controls.h"
#include "game/level/level_objects.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {
namespace {

// Takes the player out of a level by reconnecting, by going to the main menu, or through a closing
// dialogue, a boss scene or a video. Both closing dialogues run through closingDialogue, which
// clears the enemies, places the players and starts the talk half a second later. The boss figure
// is remembered by instance id in daboss2, so later steps look it up again and cope with its being
// gone. The end of the video leads back into the completion banner's timeout handler.
constexpr const char* kIntroMusic = "Music/intro.ogg";
constexpr const char* kLevel1Music = "Music/level1.ogg";
constexpr const char* kBossMusic = "Music/vostrelboss.ogg";
constexpr rk::Vec2 kZelvikAt{1168, 6232};
constexpr const char* kZelvikQuote =
    "zelvik//Too slow, comrades! I left\nlong before you got here.\nThe president awaits you...";

}  // namespace

void MainGame::_on_ReconnectTimer_timeout() {
    unpause();
    queueFree();
    addReconnectMessage();
    session().reconnectAfterMatch();
}

void MainGame::addReconnectMessage() {
    session().showStartMessage(std::string(20, ' ') + "Reconnecting to Game Server ...");
}

void MainGame::openDisconnectedPanel() {
    if (tree()) tree()->setPaused(true);
    openGamepadMenu("disconnected");
    setShown("Disconnected", true);
}

void MainGame::_on_Disconnected_Reconnect(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    // openDisconnectedPanel paused the whole tree, not just this level, so the pause is lifted
    // before the level goes.
    unpause();
    session().rejoin();
    queueFree();
}

void MainGame::_on_Disconnect_MainMenu(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    unpause();
    if (shell()) shell()->mainScreen();
    queueFree();
}

void MainGame::beginEndSequence() { closingDialogue("EndControl"); }

void MainGame::beginEndSequence2() { closingDialogue("EndControl3"); }

void MainGame::closingDialogue(std::string_view control) {
    unpause();
    if (shell()) shell()->playMusic(kIntroMusic);
    LevelStory::of(*this).deleteAllEnemies();
    LevelPlayer* p1 = player1();
    if (p1) {
        if (TwoPlayerMode != 0) {
            p1->setPosition({880, 5630});
            if (LevelPlayer* p2 = player2()) p2->setPosition({920, 5627});
        } else {
            p1->setPosition({905, 5630});
        }
        // Comes after the positions are set, as the camera has to take up the new place and not
        // the old one.
        p1->snapCamera();
    }
    loadXML("level5end.xml");
    auto* dialogue = findChildAs<rk::CanvasItem>(control);
    if (!dialogue) return;
    dialogue->show();
    rk::after(*dialogue, 0.5, dialogue, [dialogue] {
        // A control of another type is still shown but has no sequence to advance.
        if (auto* d = dynamic_cast<EndSequence*>(dialogue)) d->continueEndSequence();
    });
}

// Story slot 13 works as a latch: the sound, the boss music and the figure come only on the first
// call, while the dialogue or the fading below runs on each call.
void MainGame::beginZelvik() {
    LevelPlayer* p1 = player1();
    if (!p1) return;
    NetworkLink& net = network();
    const int role = net.connectionType();
    p1->storyCompleted[12].setValue(210);
    if (p1->storyCompleted[13].value == 0) {
        if (shell()) shell()->playSound("zelvik1");
        p1->storyCompleted[13].setValue(1);
        if (role == 1) {
            loadXML("level6vostrel.xml", true);
            if (shell()) shell()->playMusic(kBossMusic);
            // The host loads the boss file itself and announces it with number 7; a client loads
            // nothing here and sends a request with the same number.
            net.appendEvent({{"a", "dl"}, {"l", 7}});
        } else if (role == 2) {
            if (shell()) shell()->playMusic(kBossMusic);
            net.client_send_request({{"ac", "d_l"}, {"l", 7}});
        }
        if (std::unique_ptr<rk::Node> figure = library_->get("Zelvik").instance()) {
            if (auto* f2d = dynamic_cast<rk::Node2D*>(figure.get())) f2d->setPosition(kZelvikAt);
            // Stored as a signed number because vanishBossFigure takes a negative daboss2 to mean
            // that there is no figure.
            daboss2 = static_cast<std::int64_t>(portal_->addChildNode(std::move(figure))->instanceId());
        }
    }
    if (role == 0) {
        LevelStory::of(*this).doCutScene("zelvik");
        auto* dialogue = findChild("EndControl2");
        if (auto* c = dynamic_cast<rk::CanvasItem*>(dialogue)) c->show();
        if (auto* d = dynamic_cast<EndSequence*>(dialogue)) d->continueEndSequence();
        // Offline the figure stays for the dialogue; only online games go on to let it vanish.
        return;
    }
    if (role == 1) {
        if (Feed* f = feed.get()) f->add("quote", kZelvikQuote);
    }
    vanishBossFigure();
}

void MainGame::vanishBossFigure() {
    rk::Node* figure = daboss2 >= 0 ? rk::instanceFromId(static_cast<std::uint64_t>(daboss2)) : nullptr;
    if (!figure || figure->isQueuedForDeletion()) return;
    auto* sprite = dynamic_cast<rk::AnimatedSprite*>(figure);
    // The figure may be the sprite itself or a parent that holds one.
    if (!sprite) sprite = figure->findChildAs<rk::AnimatedSprite>("AnimatedSprite");
    if (sprite) {
        sprite->setSpeedScale(2);
        sprite->play("disappear");
    }
    // A plain pointer could dangle if the figure were freed during the two seconds; the reference
    // then gives null and the callback does nothing.
    const rk::NodeRef<rk::Node> held(figure);
    // Timed on the level scene: the figure may stop with the paused tree while it fades.
    rk::after(*this, 2, this, [held] {
        if (rk::Node* n = held.get()) n->queueFree();
    });
}

void MainGame::startFinalVideo() {
    freeGamepadMenu();
    auto* panel = element("FinalVideo");
    if (shell()) {
        shell()->stopMusic();
        // Counted on the panel, which runs while the video pauses the game.
        if (panel) {
            rk::after(*panel, 8, panel, [this] {
                if (shell()) shell()->playMusic(kLevel1Music);
            });
        }
    }
    pauseOffline();
    setShown(panel, true);
    if (auto* video = element<rk::VideoPlayer>("FinalVideo/BrickBG/VideoPlayer")) video->play();
}

void MainGame::_on_FinalVideoClose_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    _on_VideoPlayer_finished();
}

// Both the close button and the video's own end can lead here. The first call hides the panel, so
// a second one stops at the visibility test and the level does not move on twice.
void MainGame::_on_VideoPlayer_finished() {
    auto* panel = element("FinalVideo");
    if (!panel || !panel->visible()) return;
    if (auto* video = element<rk::VideoPlayer>("FinalVideo/BrickBG/VideoPlayer")) video->stop();
    panel->hide();
    if (LevelPlayer* p1 = player1()) p1->waitingToClick = true;
    // Online the banner's own timer may have led on already; the level goes on once.
    auto* banner = element("complete");
    if (!banner || !banner->visible()) return;
    if (rk::Timer* t = timer("complete/CompleteTimer")) t->stop();
    _on_CompleteTimer_timeout();
}

}  // namespace game
