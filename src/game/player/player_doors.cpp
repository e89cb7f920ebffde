// Doors and level exits: the radio station, the story destinations, the exits that end a level and carry the
// players' counters, and the fade that moves a player to a door's destination.
#include <nlohmann/json.hpp>

#include "engine/core/tween.h"
#include "engine/render/camera_2d.h"
#include "game/player/contact_reads.h"
#include "game/player/fog_reveal.h"
#include "game/player/player.h"
#include "game/story/story_rules.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kShowdownText =
    "The two bosses are meeting\nat the old stadium!\nLet them fight it out, then\ntake them both down!";
constexpr std::string_view kBramwickQuote = "bramwick//so you found my swamp\nmy gators are hungry\nand so am I!";

}  // namespace

bool Player::doorContact(rk::Node& door) {
    const std::optional<DoorView> d = doorOf(door);
    if (!d) return false;
    // Any door on level 9 is a way out of the colosseum: the escape chat no longer comes.
    if (level().whatLevel() == 9) storySlot(18).setValue(1);
    const bool offline = connectionType == kOffline;
    const bool host = connectionType == kHost;

    // One contact is a run of frames touching the same door.
    rk::SceneTree* t = tree();
    const std::uint64_t frame = t ? t->frameCount() : 0;
    const bool newContact = lastDoorId_ != door.instanceId() || frame > lastDoorContactFrame_ + 1;
    lastDoorId_ = door.instanceId();
    lastDoorContactFrame_ = frame;

    if (d->doorType == 1) {
        // The radio station takes the pirate's disk; without it, it is a wall.
        if (!hasDisk) return false;
        hasDisk = false;
        door.queueFree();
        if (!twoPlayers()) ++statsActions;
        level().feedAdd("quote", "pirate//hack the system!!");
        level().updateHUD();
        story().doDisk(*this);
        if (online()) announce(Json{{"a", "hs"}}, Json{{"ac", "h_s"}});
        return false;
    }

    const rk::Vec2 D = d->destination;
    tweenbackgrounddestination = D;
    if (D == rk::Vec2{2800, 2400}) {
        if (offline) story().deleteAllEnemies(*this, -1000);
        story().startDarkCorvath(*this, 0);
    }
    // The showdown, once.
    if (D == rk::Vec2{5992, 11760} && storySlot(31).value == 0) {
        storySlot(31).setValue(1);
        if (connectionType == kClient) network().client_send_request(Json{{"ac", "d_l"}, {"l", 10}});
        if (offline) story().deleteAllEnemies(*this, -1000);
        if (offline || host) {
            level().loadXML("level9showdown.xml", true);
            chatBox(kShowdownText);
        }
    }
    // The "boss" sound sounds once per contact.
    if (D == rk::Vec2{1120, 5100}) {
        storySlot(5).setValue(1);
        if (newContact) playSound("boss");
        if (storySlot(20).value == 0) {
            storySlot(20).setValue(1);
            level().feedAdd("quote", kBramwickQuote);
        }
    }
    // Passed over once the touching player's own slot 9 is set.
    if (D == rk::Vec2{4384, 9563} && storyCompleted[9].value == 1) {
        addCollisionExceptionWith(&door);
        return true;
    }
    // Shut until slot 15 is 2 on level 6; elsewhere (level 19's final door) the same point opens.
    if (D == rk::Vec2{4361, 7179} && level().whatLevel() == 6 && storySlot(15).value != 2) return true;
    // Exits.
    if (D == rk::Vec2{3360, 4464} || D == rk::Vec2{5000, 5200} || D == rk::Vec2{7770, 3696}) {
        if (levelExit(D, true)) return true;
    }
    // Shut until slot 9 is set.
    if ((D == rk::Vec2{970, 8500} || D == rk::Vec2{1017, 8489}) && storySlot(9).value != 1) return true;
    // Every door of level 4 ends it.
    if (level().whatLevel() == 4) {
        if (levelExit(D, false)) return true;
    }
    if (!tweenbackground->isActive()) fade(door, D);
    return false;
}

bool Player::levelExit(rk::Vec2 d, bool exitStep) {
    PlayerLevel& lv = level();
    // Online launches never carry a destination.
    if (exitStep && connectionType == kOffline) shell().setNewDestination(d);
    if (connectionType == kHost) {
        lv.completeLevel();
        return true;
    }
    if (connectionType == kClient) {
        network().client_send_request(Json{{"ac", "d_l"}, {"l", -2}});
        return true;
    }
    lv.completeLevel();
    if (!exitStep) shell().setNewDestination(d);
    if (!twoPlayers()) {
        shell().writeCarried(1, *this);
        shell().writeCheatFlag(lv.enteredPasswordReal());
    } else {
        if (Player* two = lv.playernode2()) shell().writeCarried(2, *two);
        if (Player* one = lv.playernode()) shell().writeCarried(1, *one);
    }
    lv._on_CompleteTimer_timeout();
    // Offline the tests go on in the same frame; the game is paused, so nothing of them shows.
    return false;
}

void Player::fade(rk::Node& door, rk::Vec2 d) {
    (void)door;
    if (connectionType == kClient) {
        const rk::Vec2 p = position();
        network().client_send_request(Json{{"ac", "c_d"}, {"x", static_cast<int>(p.x)}, {"y", static_cast<int>(p.y)},
                                           {"a", static_cast<int>(d.x)}, {"b", static_cast<int>(d.y)}});
    }
    if (d == rk::Vec2{1320, 3520} && storySlot(13).value == 1) return;
    const std::optional<DoorView> view = doorOf(door);
    tweenbackgrounddestination = d;
    tweenbackgrounddestinationsize = view ? view->destinationsize : 60;
    rk::CanvasItem* black = level().blackbackground();
    if (black) {
        black->show();
        tweenbackground->interpolateAlpha(black, 0, 1, 0.4);
    }
    tweenbackground->interpolateCallback(this, 0.4, "fadein", [this] { tweenbackground_fadein(); });
    tweenbackground->start();
}

void Player::tweenbackground_fadein() {
    PlayerLevel& lv = level();
    const rk::Vec2 d = tweenbackgrounddestination;
    rk::CanvasItem* black = lv.blackbackground();
    auto fadeBack = [this, black] {
        if (!black) return;
        tweenbackground->interpolateAlpha(black, 1, 0, 0.4);
        tweenbackground->interpolateCallback(this, 0.4, "fadeout", [black] { black->hide(); });
        tweenbackground->start();
    };
    // The rocket's door once the rocket is gone: the screen comes back with nobody moved.
    const bool stays = doorArrivalEvent(lv.whatLevel(), d) == DoorArrival::Rocket &&
                       !(storySlot(6).value == 0 && storySlot(9).value == 1);
    if (stays) {
        fadeBack();
        return;
    }
    // Player 1's camera lead and shake offset start afresh on the far side.
    if (Player* one = lv.playernode()) {
        if (rk::Node2D* holder = one->cameraPosition()) holder->setPosition({});
        if (rk::Camera2D* cam = one->camera()) cam->setOffset({});
    }
    // The clients hear of the move before anything the destination sets off.
    if (connectionType == kHost) {
        network().appendEvent(Json{{"a", "cd"}, {"i", 1}, {"x", static_cast<int>(d.x)}, {"y", static_cast<int>(d.y)}});
    }
    if (connectionType != kClient) story().moveComrades(*this, d, tweenbackgrounddestinationsize);
    if (d.x == -1) {
        if (black) black->hide();
        lv.completeLevel();
        return;
    }
    if (!story().destinationEvents(*this, d)) {
        fadeBack();
        return;
    }
    Player* one = lv.playernode();
    Player* two = lv.playernode2();
    if (twoPlayers() && one && two) {
        one->setPosition(d - rk::Vec2{20, 0});
        two->setPosition(d + rk::Vec2{20, 0});
        one->snapCamera();
    } else {
        setPosition(d);
        snapCamera();
        tileX = fogCell(position().x, mapRatioX);
        tileY = fogCell(position().y, mapRatioY);
        liftFogBlock(matrix, maxRows, maxCols, tileX, tileY);
        oldTileX = tileX;
        oldTileY = tileY;
        if (lv.mapMenuVisible()) lv.redrawFog();
    }
    fadeBack();
}

}  // namespace game
