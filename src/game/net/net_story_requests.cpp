// The host's handling of the story beats a client's player reaches ("d_l"), the pirate disk ("h_s") and the
// airstrike lock-on ("b_o"). Each story code acts only on its own level and in the state in which the client's
// story sends it; the host runs the step on its own story.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/enemies/airstrike.h"
#include "game/level/main_game.h"
#include "game/loader/loaded_objects.h"
#include "game/net/net_guard.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/player/player_parts.h"
#include "game/story/level_story.h"
#include "game/story/story_rules.h"
#include "game/story/story_texts.h"

namespace game {

namespace {

void dropped(std::string_view code, std::string_view why) {
    rk::logLine("Dropped \"" + std::string(code) + "\": " + std::string(why));
}

// How far from a door a player touching it may stand on the host: the door's reach and the player's, and what
// the player moves while its position report is on the way.
constexpr double kDoorReach = 150 + MoveLimits::kMaxSpeed * MoveLimits::kLag + MoveLimits::kSlack;

// Whether an exit door of the level lies within reach of `at`.
bool exitDoorNear(MainGame& g, rk::Vec2 at) {
    rk::Node2D* port = g.portal();
    if (!port) return false;
    for (std::size_t k = 0; k < port->childCount(); ++k) {
        auto* door = dynamic_cast<Door*>(port->child(k));
        if (!door || doorTouchEvent(g.whatLevel, door->destination) != DoorTouch::LevelExit) continue;
        if (door->position().distanceTo(at) <= kDoorReach) return true;
    }
    return false;
}

// The radio station nearest to `at` within reach, not yet used.
Door* stationNear(MainGame& g, rk::Vec2 at) {
    rk::Node2D* port = g.portal();
    Door* best = nullptr;
    double bestDistance = kDoorReach;
    for (std::size_t k = 0; port && k < port->childCount(); ++k) {
        auto* d = dynamic_cast<Door*>(port->child(k));
        if (!d || d->doorType != 1 || d->isQueuedForDeletion()) continue;
        const double distance = d->position().distanceTo(at);
        if (distance <= bestDistance) {
            best = d;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

std::string_view Network::storyStateRefusal(int sender, int code) {
    MainGame* g = level();
    if (!g) return "no level";
    LevelStory& story = LevelStory::of(*g);
    PeerGuard* peer = guard_->peer(sender);
    switch (code) {
        case 1: return story.storySlot(0) != 0 ? "the nurse story runs already" : "";
        case 2: return story.storySlot(15) != 2 ? "the tower has not collapsed" : "";
        case 5: return story.storySlot(6) != 0 || story.storySlot(9) != 1 ? "the rocket door is shut or used" : "";
        case 7:
            // A client's story enters the boss room once.
            if (peer && peer->bossRoomTold) return "the sender has entered the boss room already";
            if (peer) peer->bossRoomTold = true;
            return "";
        case 8: return story.storySlot(11) != 0 ? "the roof scene runs already" : "";
        case 10: return story.storySlot(31) != 0 ? "the showdown runs already" : "";
        case 52: return story.storySlot(16) != 0 ? "the final fight runs already" : "";
        case -2: {
            if (g->levelCompleted != 0) return "the level is complete already";
            RemoteAvatar* a = avatar(sender);
            if (!a || !exitDoorNear(*g, a->position())) {
                return "the sender stands at no exit of this level";
            }
            return "";
        }
        default: return "an unknown story code";
    }
}

bool Network::storyCodeAllowed(int code, int whatLevel, int mode) {
    switch (code) {
        case 1: return whatLevel == 1;
        case 2: case 5: return whatLevel == 6 && mode == 0;
        case 7: return whatLevel == 6;
        case 8: return whatLevel == 5;
        case 10: return whatLevel == 9;
        case 52: return whatLevel == 18;
        case -2: return true;
        default: return false;
    }
}

bool Network::hostStoryRequest(int sender, std::string_view code, const NetJson& m) {
    if (code != "d_l" && code != "h_s" && code != "b_o") return false;
    MainGame* g = level();
    if (!g || find_client_index(sender) < 0) return true;
    Player* host = localPlayer();

    if (code == "h_s") {
        // The sender's disk is played at the radio station it stands at, which takes it and goes.
        const int index = find_client_index(sender);
        NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
        RemoteAvatar* a = avatar(sender);
        if (!rk::getBool(r, "hasDisk")) return refuse(sender, code, "the sender has no disk"), true;
        Door* station = a ? stationNear(*g, a->position()) : nullptr;
        if (!station) return refuse(sender, code, "the sender stands at no radio station"), true;
        r["hasDisk"] = false;
        station->queueFree();
        if (host) host->story().doDisk(*host);
        appendEvent({{"a", "hs"}});
        return true;
    }
    if (code == "b_o") {
        const auto x = netread::real(m, "x"), y = netread::real(m, "y");
        if (!x || !y) return dropped(code, "missing point"), true;
        auto* light = dynamic_cast<EnemySwoop*>(g->swoop.get());
        if (!light || !light->lightShown()) return dropped(code, "no sweeping search light"), true;
        if (light->alreadyLocked == 1) {
            rk::logLine("Recieved client got targetted signal... but wa already locked on.");
            return true;
        }
        rk::logLine("Recieved client got targetted signal...");
        light->clientCaught({static_cast<double>(netread::cut(*x)), static_cast<double>(netread::cut(*y))});
        return true;
    }

    const auto l = netread::whole(m, "l");
    if (!l || !storyCodeAllowed(static_cast<int>(*l), g->whatLevel, connectionGameMode)) {
        return dropped(code, "a story code that this level does not have"), true;
    }
    if (PeerGuard* peer = guard_->peer(sender)) {
        const RateGate::Verdict v = peer->story.take(guard_->now);
        if (v == RateGate::Verdict::FirstDrop) dropped(code, "story codes sent too often");
        if (v != RateGate::Verdict::Pass) return true;
    }
    if (std::string_view why = storyStateRefusal(sender, static_cast<int>(*l)); !why.empty()) {
        return dropped(code, why), true;
    }
    LevelStory& story = LevelStory::of(*g);
    switch (*l) {
        case 1:
            if (host) host->storyMode1 = 1;
            story.startNurseStory();
            break;
        case 2:
            story.setPieces().beginVostrelTower();
            appendEvent({{"a", "dl"}, {"l", 4}});
            break;
        case 5: story.setPieces().startRocketDoor(); break;
        case 7: {
            // The boss room of level 6: its first visit loads the boss and tells the clients itself.
            const bool first = story.storySlot(13) == 0;
            story.vostrelRoom();
            if (!first) appendEvent({{"a", "dl"}, {"l", 7}});
            break;
        }
        case 8: story.setPieces().startRoof(); break;
        case 10:
            if (story.storySlot(31) != 0) break;
            story.setStorySlot(31, 1);
            g->loadXML("level9showdown.xml", true);
            story.chatBox(story_text::showdown);
            break;
        case 52:
            if (story.storySlot(16) != 0) break;
            story.hostFinalFight();
            break;
        case -2: g->completeLevel(); break;
        default: break;
    }
    return true;
}

}  // namespace game
