// The host's handling of team flags, hostile flag props and chat from clients, the team score display and the
// chat wrapping. The sender is the transport's peer id; flag numbers are bounded to the four teams.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/label.h"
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

std::string Network::add_new_lines(std::string_view text) {
    // Cut by characters: a UTF-8 lead byte starts one, continuation bytes do not.
    std::string out;
    int count = 0;
    for (char c : text) {
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!continuation) {
            if (count == 10) {
                out += '\n';
                count = 0;
            }
            ++count;
        }
        out += c;
    }
    return out;
}

void Network::updateScore() {
    MainGame* g = level();
    if (!g) return;
    for (int t = 1; t <= 4; ++t) {
        if (auto* l = dynamic_cast<rk::Label*>(g->getNodeOrNull("HUD/Scores/t" + std::to_string(t)))) {
            l->setText(std::to_string(teamScore[static_cast<std::size_t>(t)]));
        }
    }
}

bool Network::hostFlagChatRequest(int sender, std::string_view code, const NetJson& m) {
    if (code != "p_t" && code != "f_p" && code != "f_r" && code != "p_f" && code != "x_e") return false;
    RemoteAvatar* a = avatar(sender);
    rk::Node2D* port = portal();
    const int index = find_client_index(sender);
    if (!a || !port || index < 0) return true;
    NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    Player* host = localPlayer();
    const auto trophy = [&](std::string_view key) -> Trophy* {
        const auto f = netread::wholeIn(m, key, 1, 4);
        return f ? dynamic_cast<Trophy*>(port->findChild("Trophy_" + std::to_string(*f))) : nullptr;
    };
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
        if (!flag || flag->carriedBy != 0) return true;
        const auto f = static_cast<std::size_t>(*netread::wholeIn(m, "f", 1, 4));
        appendEvent({{"a", "pt"}, {"i", sender}, {"f", f}});
        rk::logLine(std::string(teamName[f]) + " flag taken!");
        flag->carriedBy = sender;
        a->carryingFlag[f] = sender;
        if (host) host->addCollisionExceptionWith(flag);
        return true;
    }
    if (code == "f_p") {
        if (!netread::wholeIn(m, "i", 1, 4)) return dropped(code, "flag out of range"), true;
        Trophy* flag = trophy("i");
        if (!flag || flag->carriedBy != sender) return true;
        const auto i = static_cast<std::size_t>(*netread::wholeIn(m, "i", 1, 4));
        rk::logLine(std::string(teamName[i]) + " flag captured by " + netread::nickname(rk::getText(r, "name")));
        teamScore[i] -= 1;
        r["statsCaptures"] = rk::getInt(r, "statsCaptures") + 1;
        const auto own = netread::wholeIn(r, "team", 1, 4);
        if (own) teamScore[static_cast<std::size_t>(*own)] += 1;
        updateScore();
        collideWithHost(*flag, static_cast<int>(i));
        if (flag->picture()) flag->picture()->setAnimation("stand");
        flag->carriedBy = 0;
        flag->setPosition(flagPositions[i]);
        a->carryingFlag[i] = 0;
        NetJson z = NetJson::array();
        for (int s : teamScore) z.push_back(s);
        appendEvent({{"a", "fp"}, {"i", i}, {"x", netread::cut(flagPositions[i].x)},
                     {"y", netread::cut(flagPositions[i].y)}, {"w", sender}, {"z", z}});
        return true;
    }
    if (code == "f_r") {
        if (!netread::wholeIn(m, "f", 1, 4)) return dropped(code, "flag out of range"), true;
        Trophy* flag = trophy("f");
        if (!flag || !flag->picture() || flag->picture()->animation() != "dead") return true;
        const auto f = static_cast<std::size_t>(*netread::wholeIn(m, "f", 1, 4));
        const int team = flag->team >= 1 && flag->team <= 4 ? flag->team : static_cast<int>(f);
        rk::logLine(std::string(teamName[static_cast<std::size_t>(team)]) + " flag returned!");
        flag->picture()->setAnimation("stand");
        flag->setPosition(flagPositions[f]);
        collideWithHost(*flag, static_cast<int>(f));
        const rk::Vec2 home = flagPositions[static_cast<std::size_t>(team)];
        appendEvent({{"a", "fr"}, {"i", sender}, {"f", team}, {"x", netread::cut(home.x)}, {"y", netread::cut(home.y)}});
        flag->carriedBy = 0;
        a->carryingFlag.fill(0);
        return true;
    }
    if (code == "p_f") {
        const auto id = netread::id(m, "i");
        if (!id) return dropped(code, "bad flag id"), true;
        creditRecord(sender, "statsFlagsRecovered");
        auto* flag = dynamic_cast<Flag*>(port->findChild("Flag_" + std::to_string(*id)));
        if (!flag || flag->isQueuedForDeletion()) return true;
        for (auto it = totalFlags.begin(); it != totalFlags.end(); ++it) {
            if (netread::whole(*it, "i") == *id) {
                totalFlags.erase(it);
                break;
            }
        }
        if (m.contains("b")) {
            flag->startFire();
            appendEvent({{"a", "pf"}, {"i", *id}, {"w", sender}, {"b", 1}});
        } else {
            appendEvent({{"a", "pf"}, {"i", *id}, {"w", sender}});
            flag->queueFree();
        }
        return true;
    }
    // "x_e": the text travels as plain text with the chat cap; the emoji is a short plain name.
    const auto w = netread::wholeIn(m, "w", 0, 1);
    NetJson e = {{"a", "xe"}, {"i", sender}, {"w", w.value_or(0)}};
    if (auto it = m.find("e"); it != m.end() && it->is_string()) {
        e["e"] = netread::plainText(it->get_ref<const std::string&>(), netread::kNameCap);
    } else if (auto t = m.find("t"); t != m.end() && t->is_string()) {
        e["t"] = netread::plainText(t->get_ref<const std::string&>(), netread::kChatCap);
    } else {
        return dropped(code, "neither emoji nor text"), true;
    }
    appendEvent(e);
    return true;
}

}  // namespace game
