// The host's handling of team flags, hostile flag props and chat from clients, the team score display and the
// chat wrapping. The sender is the transport's peer id; flag numbers are bounded to the four teams; team chat
// reaches only the team.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/label.h"
#include "game/level/chat_panel.h"
#include "game/level/main_game.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/world/hostile_flag.h"
#include "game/world/team_flag.h"

namespace game {

namespace {

void dropped(std::string_view code, std::string_view why) {
    rk::logLine("Dropped \"" + std::string(code) + "\": " + std::string(why));
}

}  // namespace

// Accepts only the ids that emojiId yields for 1 to 20, so a client cannot have other text relayed
// as an emoji.
bool Network::knownEmoji(std::string_view id) {
    for (int n = 1; n <= 20; ++n) {
        if (emojiId(n) == id) return true;
    }
    return false;
}

std::string Network::add_new_lines(std::string_view text) { return game::add_new_lines(text); }

void Network::updateScore() {
    MainGame* g = level();
    if (!g) return;
    for (int t = 1; t <= 4; ++t) {
        // The labels are named t1 to t4 after the team numbers. A missing label is skipped and the
        // others are still updated.
        if (auto* l = dynamic_cast<rk::Label*>(g->getNodeOrNull("HUD/Scores/t" + std::to_string(t)))) {
            l->setText(std::to_string(teamScore[static_cast<std::size_t>(t)]));
        }
    }
}

// Handles a client's flag and chat requests on the host. The result says whether the code belongs
// here, not whether the request was granted: a refused or malformed one also returns true, so the
// caller need not look for another handler.
bool Network::hostFlagChatRequest(int sender, std::string_view code, const NetJson& m) {
    if (code != "p_t" && code != "f_p" && code != "f_r" && code != "p_f" && code != "x_e") return false;
    RemoteAvatar* a = avatar(sender);
    rk::Node2D* port = portal();
    const int index = find_client_index(sender);
    if (!a || !port || index < 0) return true;
    NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    Player* host = localPlayer();
    // Finds the team flag named by a field of the message; null when the number is outside 1 to 4
    // or the level has no such flag.
    const auto trophy = [&](std::string_view key) -> Trophy* {
        const auto f = netread::wholeIn(m, key, 1, 4);
        return f ? dynamic_cast<Trophy*>(port->findChild("Trophy_" + std::to_string(*f))) : nullptr;
    };
    // The host's player passes through its own team's flag and collides with the others. This
    // brings back the normal state after a carried flag has been released.
    const auto collideWithHost = [&](Trophy& flag, int team) {
        if (!host) return;
        if (host->team == team) {
            host->addCollisionExceptionWith(&flag);
        } else {
            host->removeCollisionExceptionWith(&flag);
        }
    };

    if (code == "p_t") {
        if (!netread::wholeIn(m, "f", 1, 4)) return dropped(code, "flag out of range"), true;
        Trophy* flag = trophy("f");
        // The first request wins: once carriedBy is set, a second player asking for the same flag
        // gets nothing, and no log line either.
        if (!flag || flag->carriedBy != 0) return true;
        const auto f = static_cast<std::size_t>(*netread::wholeIn(m, "f", 1, 4));
        if (netread::whole(r, "team") == static_cast<std::int64_t>(f)) return dropped(code, "the sender's own flag"), true;
        appendEvent({{"a", "pt"}, {"i", sender}, {"f", f}});
        showMessage(std::string(teamName[f]) + " flag taken!", false);
        // The flag names its carrier and the carrier's record names the flag. Both sides must
        // change together, because the capture below tests the first and playerDied goes by the
        // second.
        flag->carriedBy = sender;
        a->carryingFlag[f] = static_cast<int>(sender);
        playSoundOnScreen("partybox", a->position());
        a->addCollisionExceptionWith(flag);
        if (host) host->addCollisionExceptionWith(flag);
        return true;
    }
    if (code == "f_p") {
        if (!netread::wholeIn(m, "i", 1, 4)) return dropped(code, "flag out of range"), true;
        Trophy* flag = trophy("i");
        // Only the player who is carrying this flag can capture it, so a repeated request finds
        // carriedBy at 0 and scores nothing.
        if (!flag || flag->carriedBy != sender) return true;
        const auto i = static_cast<std::size_t>(*netread::wholeIn(m, "i", 1, 4));
        showMessage(std::string(teamName[i]) + " flag captured by " + netread::nickname(rk::getText(r, "name")), true);
        // A capture moves one point from the flag's team to the carrier's: scores of 3 and 5
        // become 2 and 6. If the record holds no team from 1 to 4, only the loss is counted.
        teamScore[i] -= 1;
        r["statsCaptures"] = rk::getInt(r, "statsCaptures") + 1;
        const auto own = netread::wholeIn(r, "team", 1, 4);
        if (own) teamScore[static_cast<std::size_t>(*own)] += 1;
        updateScore();
        collideWithHost(*flag, static_cast<int>(i));
        a->removeCollisionExceptionWith(flag);  // carried no more
        if (flag->picture()) flag->picture()->setAnimation("stand");
        flag->carriedBy = 0;
        const rk::Vec2 home = flagPoint(static_cast<int>(i));
        flag->setPosition(home);
        a->carryingFlag[i] = 0;
        // The event carries the full scores, not the change.
        NetJson z = NetJson::array();
        for (int s : teamScore) z.push_back(s);
        appendEvent({{"a", "fp"}, {"i", i}, {"x", netread::cut(home.x)}, {"y", netread::cut(home.y)}, {"w", sender},
                     {"z", z}});
        return true;
    }
    if (code == "f_r") {
        if (!netread::wholeIn(m, "f", 1, 4)) return dropped(code, "flag out of range"), true;
        Trophy* flag = trophy("f");
        // The "dead" animation marks a flag lying where its carrier fell, as playerDied sets it. A
        // flag in another state cannot be returned.
        if (!flag || !flag->picture() || flag->picture()->animation() != "dead") return true;
        const auto f = static_cast<std::size_t>(*netread::wholeIn(m, "f", 1, 4));
        // Taking and returning are opposites: p_t refuses the sender's own flag, while this
        // accepts no other.
        if (netread::whole(r, "team") != static_cast<std::int64_t>(f)) return dropped(code, "another team's flag"), true;
        // The flag's own team number is used only if it can index teamName; otherwise the
        // requested number stands in.
        const int team = flag->team >= 1 && flag->team <= 4 ? flag->team : static_cast<int>(f);
        showMessage(std::string(teamName[static_cast<std::size_t>(team)]) + " flag returned!", true);
        flag->picture()->setAnimation("stand");
        flag->setPosition(flagPoint(static_cast<int>(f)));
        collideWithHost(*flag, static_cast<int>(f));
        const rk::Vec2 home = flagPoint(team);
        appendEvent({{"a", "fr"}, {"i", sender}, {"f", team}, {"x", netread::cut(home.x)}, {"y", netread::cut(home.y)}});
        flag->carriedBy = 0;
        a->carryingFlag.fill(0);
        return true;
    }
    if (code == "p_f") {
        const auto id = netread::id(m, "i");
        if (!id) return dropped(code, "bad flag id"), true;
        auto* flag = dynamic_cast<Flag*>(port->findChild("Flag_" + std::to_string(*id)));
        // One credit per flag: a burnt one stays until its fire ends and is not taken again.
        if (!flag || flag->isQueuedForDeletion() || flag->burning()) return true;
        creditRecord(sender, "statsFlagsRecovered");
        // The flag is also struck from the late-join list. Erasing makes the iterator invalid, so
        // the loop ends right there.
        NetJson& flags = lateJoin(LateJoinList::totalFlags);
        for (auto it = flags.begin(); it != flags.end(); ++it) {
            if (netread::whole(*it, "i") == *id) {
                flags.erase(it);
                break;
            }
        }
        // With "b" the flag is set on fire and stays for now; without it the flag is removed.
        // Clients tell the two apart by the "b" in the event.
        if (m.contains("b")) {
            flag->startFire();
            appendEvent({{"a", "pf"}, {"i", *id}, {"w", sender}, {"b", 1}});
        } else {
            appendEvent({{"a", "pf"}, {"i", *id}, {"w", sender}});
            flag->queueFree();
        }
        return true;
    }
    // "x_e": an emoji of the panel's set, or a text cleaned and capped before it is relayed.
    const auto w = netread::wholeIn(m, "w", 0, 1);
    // A missing channel means chat to everyone, but one that is present and neither 0 nor 1
    // refuses the message.
    if (m.contains("w") && !w) return dropped(code, "chat channel out of range"), true;
    NetJson e = {{"a", "xe"}, {"i", sender}, {"w", w.value_or(0)}};
    std::string shown;
    int isEmoji = 0;
    if (auto it = m.find("e"); it != m.end()) {
        // The emoji field is looked at first, and a bad one refuses the message even if it also
        // carries text.
        if (!it->is_string() || !knownEmoji(it->get_ref<const std::string&>())) {
            return dropped(code, "unknown emoji"), true;
        }
        shown = it->get_ref<const std::string&>();
        e["e"] = shown;
        isEmoji = 1;
    } else if (auto t = m.find("t"); t != m.end() && t->is_string()) {
        const std::string text = netread::plainText(t->get_ref<const std::string&>(), netread::kChatCap);
        // Clients get the text without the added line breaks; the wrapped form is only for the
        // host's own display.
        e["t"] = text;
        shown = add_new_lines(text);
        isEmoji = 2;
    } else {
        return dropped(code, "neither emoji nor text"), true;
    }
    const auto team = netread::whole(r, "team").value_or(0);
    if (w == 1) {
        sendToTeam(team, e);
    } else {
        appendEvent(e);
    }
    // Members have been served by now. The host sees team chat only when its player is on that
    // team, so the text box and the feed are skipped otherwise.
    if (w == 1 && (!host || host->team != team)) return true;
    a->newTextBox(shown, isEmoji);
    const std::string name = netread::nickname(rk::getText(r, "name"));
    if (MainGame* g = level(); g && g->feed) {
        // Name, text and team are joined by double slashes, as in "Bob//hello//2", with the team
        // number last.
        g->feed->add(isEmoji == 1 ? "emoji" : "chat", name + "//" + shown + "//" + std::to_string(team));
    }
    return true;
}

}  // namespace game
