// Client events that change the match and what the players are told: the team flags of capture the flag, story
// beats and the match end, the kill feed, quotes, chat and emoji, story chat boxes, indicators, the pirate disk
// and the police and airstrike alerts. Received text is shown plain and capped.
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/player/player_parts.h"
#include "game/shell/launch_table.h"
#include "game/story/final_scenes.h"
#include "game/story/level_story.h"
#include "game/world/team_flag.h"
#include "game/world/world_links.h"

namespace game {

namespace {

// A received text that is shown as it is: plain, no separators, capped.
std::string textOf(const NetJson& e, std::string_view key, std::size_t cap = netread::kTextCap) {
    auto it = e.find(key);
    // A missing key and a value of another type are treated alike: both give an empty text, so a
    // malformed event cannot throw here.
    if (it == e.end() || !it->is_string()) return {};
    return netread::plainText(it->get_ref<const std::string&>(), cap);
}

// A received multi-line text as plain lines: at most eight, each cleaned and capped.
std::vector<std::string> plainLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // The test is <= so that the piece after the last break counts too. "a\n" has size 2: the
    // first round takes "a" and moves to 2, the second takes an empty line and moves to 3, which
    // ends the loop. An empty text gives one empty line.
    while (from <= text.size() && lines.size() < 8) {
        // find returns npos on the last line; min turns that into the end of the text, so from
        // then steps past the size and the loop stops.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(netread::plainText(text.substr(from, end - from)));
        from = end + 1;
    }
    return lines;
}

// Whether every slot of a carrying list is clear.
bool carriesNoFlag(const std::array<int, 5>& slots) {
    // A slot holds the carrier's network id, or 0 when that team's flag is not carried.
    for (int s : slots) {
        if (s != 0) return false;
    }
    return true;
}

}  // namespace

void Network::playSound(std::string_view code) const {
    if (MainGame* g = level(); g && g->shell()) g->shell()->playSound(code);
}

void Network::playSoundOnScreen(std::string_view code, rk::Vec2 at) const {
    rk::Node2D* port = portal();
    if (!port) return;
    // The links are bound for this one call, just to ask whether the point is in view.
    WorldLinks links;
    links.bind(*port);
    if (links.isOnScreen(at)) playSound(code);
}

void Network::showMessage(const std::string& text, bool alsoFeed) {
    MainGame* g = level();
    if (!g) return;
    // The feed is optional and is written only on request; the message itself is shown whenever
    // there is a level.
    if (alsoFeed && g->feed) g->feed->add("text", text);
    g->newMessage(text);
}

// True means that the code belongs here, even when the event was ignored for a bad field or a
// missing object. False means an unknown code, or that there is no level or portal to act on.
bool Network::applyMatchEvent(std::string_view code, const NetJson& e) {
    MainGame* g = level();
    rk::Node2D* port = portal();
    if (!g || !port) return false;
    Player* me = localPlayer();
    // Returns the flag node with its team number. A number outside 1 to 4 gives {null, 0}, while a
    // valid number without a node gives {null, n}. Callers use the difference: the return event
    // still announces team 3 when Trophy_3 is not in the portal.
    const auto trophy = [&](std::string_view key) -> std::pair<Trophy*, std::size_t> {
        const auto t = netread::wholeIn(e, key, 1, 4);
        if (!t) return {nullptr, 0};
        return {dynamic_cast<Trophy*>(port->findChild("Trophy_" + std::to_string(*t))), static_cast<std::size_t>(*t)};
    };
    const auto flagName = [](std::size_t t) { return std::string(teamName[t]); };
    const auto home = [&](Trophy& flag) {
        // A missing coordinate counts as 0, so the sender has to give the flag's home position in
        // both x and y.
        flag.setPosition({static_cast<double>(netread::whole(e, "x").value_or(0)),
                          static_cast<double>(netread::whole(e, "y").value_or(0))});
        if (flag.picture()) flag.picture()->setAnimation("stand");
    };

    if (code == "pt") {
        auto [flag, f] = trophy("f");
        const auto who = netread::id(e, "i");
        if (!flag || !who) return true;
        flag->carriedBy = *who;
        // The taker is either the own player or an avatar, and both keep the same kind of carrying
        // list.
        Player* taker = *who == myNetworkID ? me : nullptr;
        RemoteAvatar* other = taker ? nullptr : avatar(*who);
        if (taker) taker->speedFactor = Trophy::kCarrierSpeed;
        showMessage(flagName(f) + " flag taken!", false);
        if (taker) {
            // Slot f is the team of the flag, and its value is the carrier's id. When player 7
            // takes flag 2, carryingFlag[2] becomes 7, and any value but 0 makes carriesNoFlag
            // false.
            taker->carryingFlag[f] = static_cast<int>(*who);
            taker->addCollisionExceptionWith(flag);
        }
        if (other) other->carryingFlag[f] = static_cast<int>(*who);
        playSound("partybox");
        // Applies whoever took the flag: while it is carried, the own player does not collide with
        // it.
        if (me) me->addCollisionExceptionWith(flag);
        return true;
    }
    if (code == "fp") {
        const auto i = netread::wholeIn(e, "i", 1, 4);
        if (!i) return true;
        const auto t = static_cast<std::size_t>(*i);
        const auto w = netread::id(e, "w");
        std::string name;
        // The name stays empty when the capturer is not given or has no record; the capture is
        // announced all the same.
        if (const int k = w ? find_client_index(*w) : -1; k >= 0) {
            name = netread::nickname(rk::getText(totalPlayers[static_cast<std::size_t>(k)], "name"));
        }
        // Announced before the flag node is looked up, so the message appears even when that node
        // does not exist.
        showMessage(flagName(t) + " flag captured by " + name, true);
        auto [flag, f] = trophy("i");
        if (!flag) return true;
        playSoundOnScreen("partybox", flag->position());
        flag->carriedBy = 0;
        // The scores are taken over only when the list has exactly as many entries as teamScore.
        // Another length leaves them all unchanged, rather than filling some of the teams.
        if (auto z = e.find("z"); z != e.end() && z->is_array() && z->size() == teamScore.size()) {
            for (std::size_t k = 0; k < teamScore.size(); ++k) {
                // whole reads by key, so each entry is wrapped in a small object first. An entry
                // that cannot be read keeps that team's old score.
                teamScore[k] = static_cast<int>(netread::whole(NetJson{{"v", (*z)[k]}}, "v").value_or(teamScore[k]));
            }
            updateScore();
        }
        home(*flag);
        // Players of other teams collide with the flag again once it is home; for its own team the
        // exception stays.
        if (me && me->team != static_cast<int>(t)) me->removeCollisionExceptionWith(flag);
        // The capturer gives up the flag: the exception goes whatever the team, and the slot is
        // cleared on the own player or on the avatar.
        if (w && *w == myNetworkID) {
            if (me) {
                me->removeCollisionExceptionWith(flag);
                me->carryingFlag[t] = 0;
            }
        } else if (RemoteAvatar* a = w ? avatar(*w) : nullptr) {
            a->carryingFlag[t] = 0;
        }
        return true;
    }
    if (code == "fr" || code == "frr") {
        auto [flag, f] = trophy("f");
        // Tests the number and not the node, so the return is still announced when the flag node
        // is missing.
        if (!f) return true;
        if (flag) {
            home(*flag);
            if (me && me->team == static_cast<int>(f)) {
                // For the flag of the own team, an empty-handed player gets the exception, while
                // one who carries a flag can touch it again on "fr". With "frr" a carrier's
                // exceptions are left as they are. For example, a team 2 player holding flag 3
                // collides with flag 2 again after "fr".
                if (carriesNoFlag(me->carryingFlag)) {
                    me->addCollisionExceptionWith(flag);
                } else if (code == "fr") {
                    me->removeCollisionExceptionWith(flag);
                }
            } else if (me) {
                me->removeCollisionExceptionWith(flag);
            }
        }
        const std::string line = flagName(f) + " flag returned!";
        if (g->feed) g->feed->add("text", line);
        g->newMessage(line);
        if (g->feed) g->feed->add("text", code == "fr" ? "Player returned the flag!" : " flag returned!");
        return true;
    }
    if (code == "fd") {
        auto [flag, f] = trophy("i");
        if (!flag) return true;
        // This reads carriedBy, so it has to run before the reset below. Every slot of the avatar
        // is cleared, not just the one of this flag.
        if (flag->carriedBy != 0 && flag->carriedBy != myNetworkID) {
            if (RemoteAvatar* a = avatar(flag->carriedBy)) a->carryingFlag.fill(0);
        }
        flag->carriedBy = 0;
        flag->dropTimer = 0;
        showMessage(flagName(f) + " flag dropped!", true);
        // A dropped flag lies free, so the own player collides with it again whatever the team.
        if (me) me->removeCollisionExceptionWith(flag);
        if (flag->picture()) flag->picture()->setAnimation("dead");
        return true;
    }
    // Ends the match with the same three steps as story beat -1.
    if (code == "gd") {
        gameComplete = 1;
        stopGameTimer();
        clientTimeEnd();
        return true;
    }
    if (code == "dl") {
        applyStoryEvent(e);
        return true;
    }
    if (code == "ff") {
        // A kill line is "killer", "defeated" and "victim" on three lines: each line is cleaned on its own.
        auto it = e.find("s");
        if (it == e.end() || !it->is_string()) return true;
        const std::vector<std::string> lines = plainLines(it->get_ref<const std::string&>());
        std::string shown;
        // A break is added only once there is text, so leading blank lines vanish from the feed
        // entry.
        for (const std::string& line : lines) shown += (shown.empty() ? "" : "\n") + line;
        if (g->feed) g->feed->add("text", shown);
        // Other notices stop here, after the feed. For a kill, "Ann", "defeated" and "Bob" on
        // three lines tell Bob "Defeated by Ann" and Ann "You defeated Bob"; the match is made by
        // nickname, not by id.
        if (lines.size() < 3 || lines[1] != "defeated") return true;
        const std::string& killer = lines[0];
        const std::string& victim = lines[2];
        if (killer == myNickname) g->newMessage("You defeated " + victim);
        if (victim == myNickname) {
            // Kept for ownPlayerDied, which puts the name into the respawn text.
            if (me) me->lastKilledBy = killer;
            g->newMessage("Defeated by " + killer);
        }
        return true;
    }
    if (code == "fa") {
        // The payload keeps its one "//" between the speaker tag and the quote.
        auto it = e.find("w");
        if (it == e.end() || !it->is_string()) return true;
        const std::string& w = it->get_ref<const std::string&>();
        const std::size_t cut = w.find("//");
        if (cut == std::string::npos) return true;
        // Both halves are cleaned on their own and then joined again, so the feed still finds the
        // separator between speaker and quote.
        const std::string tag = netread::plainText(w.substr(0, cut), netread::kNameCap);
        const std::string quote = netread::plainText(w.substr(cut + 2));
        if (g->feed) g->feed->add("quote", tag + "//" + quote);
        return true;
    }
    if (code == "xe") {
        const auto who = netread::id(e, "i");
        const int k = who ? find_client_index(*who) : -1;
        // A sender without a player record is dropped, since name and team come from that record
        // and not from the event.
        if (k < 0) return true;
        const NetJson& r = totalPlayers[static_cast<std::size_t>(k)];
        const auto team = netread::whole(r, "team").value_or(0);
        // With "w" at 1 the line is for the sender's team only, and a client without an own player
        // does not show it. A missing "w" does not equal 1, so everyone sees the line.
        if (netread::whole(e, "w") == 1 && (!me || me->team != team)) return true;
        std::string shown;
        int isEmoji = 0;
        if (auto it = e.find("e"); it != e.end()) {
            // An emoji has to be one of the known codes; otherwise the whole event is dropped,
            // even if it also carries text.
            if (!it->is_string() || !knownEmoji(it->get_ref<const std::string&>())) {
                rk::logLine("Dropped a chat event with an unknown emoji");
                return true;
            }
            shown = it->get_ref<const std::string&>();
            isEmoji = 1;
        } else if (e.contains("t")) {
            // The line breaks are put in after the cleaning, so they do not pass through it.
            shown = add_new_lines(textOf(e, "t", netread::kChatCap));
            isEmoji = 2;
        } else {
            return true;
        }
        // The own player gets no text box from this event, but the line still goes into the feed.
        if (*who != myNetworkID) {
            if (RemoteAvatar* a = avatar(*who)) a->newTextBox(shown, isEmoji);
        }
        if (g->feed) {
            // The feed entry has three parts: a chat line "hi" from Ann of team 2 becomes
            // "Ann//hi//2".
            g->feed->add(isEmoji == 1 ? "emoji" : "chat",
                         netread::nickname(rk::getText(r, "name")) + "//" + shown + "//" + std::to_string(team));
        }
        return true;
    }
    if (code == "ch") {
        // The narrator's line keeps its line breaks: each line is cleaned on its own.
        std::string s;
        if (auto it = e.find("s"); it != e.end() && it->is_string()) {
            bool first = true;
            // The raw text is cut to four times the cap before it is split, which bounds the work
            // on a very long payload.
            for (const std::string& l : plainLines(it->get_ref<const std::string&>().substr(0, netread::kTextCap * 4))) {
                // A separate flag marks the first line, so a leading blank line keeps its break
                // here.
                s += (first ? "" : "\n") + l;
                first = false;
            }
        }
        if (me && !s.empty()) me->chatBox(s, static_cast<int>(netread::wholeIn(e, "w", 0, 99).value_or(1)));
        return true;
    }
    if (code == "ai") {
        const auto x = netread::whole(e, "x"), y = netread::whole(e, "y");
        if (!x || !y) return true;
        // The scene from the library is preferred, and a plain Indicate is the fallback when the
        // library has none. The result is used through StoryMarker; if it is not one, it is freed
        // on return.
        std::unique_ptr<rk::Node> node =
            g->library().has("Indicate") ? g->scenes().indicateResource.instance() : std::make_unique<Indicate>();
        auto* marker = dynamic_cast<StoryMarker*>(node.get());
        if (!marker) return true;
        // marker only borrows from node, so it is set up before ownership passes to the level.
        marker->setIndicate({static_cast<double>(*x), static_cast<double>(*y)},
                            static_cast<int>(netread::wholeIn(e, "t", -1000, 1000).value_or(0)),
                            static_cast<int>(netread::wholeIn(e, "i", INT32_MIN, INT32_MAX).value_or(0)));
        g->addChildNode(std::move(node));
        return true;
    }
    if (code == "hs") {
        if (me) me->story().doDisk(*me);
        return true;
    }
    if (code == "ps" || code == "ha") {
        // Each code has its own key and range: "w" from 0 to 4 for "ps", "m" from 0 to 3 for "ha".
        // A value outside the range is ignored, not clamped.
        const auto v = code == "ps" ? netread::wholeIn(e, "w", 0, 4) : netread::wholeIn(e, "m", 0, 3);
        if (!v || !me) return true;
        (code == "ps" ? me->policeStatus : me->highAlert) = static_cast<int>(*v);
        g->updateHUD();
        return true;
    }
    return false;
}

void Network::applyStoryEvent(const NetJson& e) {
    MainGame* g = level();
    const auto l = netread::whole(e, "l");
    // Without a level or a readable "l" nothing happens, and a beat number without a case is
    // ignored too.
    if (!g || !l) return;
    LevelStory& story = LevelStory::of(*g);
    switch (*l) {
        case -1:
            gameComplete = 1;
            stopGameTimer();
            clientTimeEnd();
            break;
        case -2: g->completeLevel(); break;
        case 4: story.setPieces().beginVostrelTower(); break;
        case 5: story.beginSpaceship(); break;
        case 7:
            story.setStorySlot(13, 1);
            story.setStorySlot(12, 210);
            break;
        case 10: {
            // The story bounds the count itself.
            const auto left = netread::whole(e, "lll");
            // Clamped before the narrowing cast, so a count of 5000000000 becomes 1000 instead of
            // an arbitrary int.
            if (left) story.clientStartTimer13(static_cast<int>(std::clamp<std::int64_t>(*left, -1000, 1000)));
            break;
        }
        case 52:
            FinalScenes(story).beginFinal18();
            story.setStorySlot(16, 1);
            // The bar is optional: the beat goes on when the level has no such node.
            if (auto* bar = dynamic_cast<rk::CanvasItem*>(g->getNodeOrNull("qanonhealthbar"))) bar->show();
            playSound("boss");
            if (ShellLink* s = g->shell()) {
                // The running music is stopped before the boss track starts.
                s->stopMusic();
                s->playMusic(kMusicVostrelBoss);
            }
            story.setStorySlot(7, 1);
            break;
        default: break;
    }
}

}  // namespace game
