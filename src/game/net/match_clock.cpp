// The match clock, the results table and its delivery: each second off the clock, the warning at 5, the end at 0
// and the next map at -10 on the host; the fixed-width results text and the "rs" message.
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/io/json.h"
#include "game/level/chat_box.h"
#include "engine/ui/label.h"
#include "game/level/main_game.h"
#include "game/net/lobby_shell.h"
#include "game/net/network.h"
#include "game/net/server_high_scores.h"
#include "game/net/web_posts.h"
#include "game/player/player.h"
#include "game/shell/real_main.h"

namespace game {

namespace {

// Runs the end of an online match and keeps its scores. The timer's tick counts timeEnd down; at 0
// the host sends the results and opens its own panel, and at -10 it sends them once more and moves
// to the next map, while a client waits for the host's command and messages. resultsText is the
// centre: it scores live and departed players, writes scores and ranks back into the records and
// sets theTopScoreTeam, so it has to run before anything that reads those. sendStats carries its
// text to the peers or to the host's panel, and clientResults takes it in on the other side. Peer
// id 1 is the host throughout.
std::string pad(std::string text, std::size_t n) {
    text.resize(n, ' ');
    return text;
}

// One statistic's key in a player record and the points each unit of it is worth.
struct Weighted {
    const char* key;
    int weight;
};

// Example: 2 online kills, 1 capture, 10 dead and 1 comrade lost give 200 + 300 + 30 - 3 = 527,
// before loot. The array size is written out, so it must change along with the rows: too large a
// size would leave null keys at the end.
constexpr std::array<Weighted, 14> kScore{{{"statsOnlineKills", 100},
                                           {"statsCaptures", 300},
                                           {"statsTotalDead", 3},
                                           {"statsPigsOffed", 6},
                                           {"statsVostrelCarsTorched", 15},
                                           {"statsStoresLooted", 15},
                                           {"statsGraffiti", 15},
                                           {"statsFlagsRecovered", 9},
                                           {"statsSmashedTVs", 9},
                                           {"statsStreak", 9},
                                           {"statsActions", 200},
                                           {"statsComradesLost", -3},
                                           {"statsNonVostrelCarsTorched", -10},
                                           {"statsFriendlyStoresLooted", -10}}};

// Loot counts by number, whatever its kind; scoreOf gives 3 points for each unit.
constexpr std::array<const char*, 8> kLoot{"statsCash",  "statsDiapers",     "statsFlatscreens", "statsJewels",
                                           "statsShoes", "statsSmartphones", "statsHoverboards", "statsSoupsDelivered"};

// Places ordered best first; an equal later value goes ahead of the earlier one.
template <std::size_t N>
void insertPlace(std::array<std::pair<std::int64_t, std::size_t>, N>& places, std::array<bool, N>& used,
                 std::int64_t value, std::size_t who) {
    for (std::size_t k = 0; k < N; ++k) {
        // Free places hold 0, so a value of 0 still finds one while a negative value never gets a
        // place, even in an empty table. Example: 300 put into 500, 300, 0 lands second, and the
        // earlier 300 moves to third.
        if (places[k].first <= value) {
            // Shifting runs from the back so that no entry is overwritten before it has moved; the
            // last one drops out.
            for (std::size_t m = N - 1; m > k; --m) {
                places[m] = places[m - 1];
                used[m] = used[m - 1];
            }
            places[k] = {value, who};
            used[k] = true;
            return;
        }
    }
}

std::int64_t lootOf(const NetJson& r) {
    std::int64_t loot = 0;
    for (const char* key : kLoot) loot += rk::getInt(r, key);
    return loot;
}

// Can be negative, as three of the weights are.
std::int64_t scoreOf(const NetJson& r) {
    std::int64_t score = 0;
    for (const Weighted& w : kScore) score += w.weight * rk::getInt(r, w.key);
    return score + 3 * lootOf(r);
}

// The records among `list` that some place of the results could show: the first 16 of each ranking and the
// first 5 of each team, as the results order them.
std::vector<bool> placeable(const std::vector<NetJson>& list) {
    // Five rankings, although the results show four: the last column is captures or loot depending
    // on the mode, so both are kept here.
    std::array<std::array<std::pair<std::int64_t, std::size_t>, 16>, 5> rank{};
    std::array<std::array<bool, 16>, 5> rankUsed{};
    // Indexed by team number 1 to 4; slot 0 stays unused.
    std::array<std::array<std::pair<std::int64_t, std::size_t>, 5>, 5> team{};
    std::array<std::array<bool, 5>, 5> teamUsed{};
    for (std::size_t k = 0; k < list.size(); ++k) {
        const NetJson& r = list[k];
        const std::int64_t score = scoreOf(r);
        const std::array<std::int64_t, 5> values{score, rk::getInt(r, "statsOnlineKills"), rk::getInt(r, "statsTotalDead"),
                                                 rk::getInt(r, "statsCaptures"), lootOf(r)};
        for (std::size_t l = 0; l < values.size(); ++l) insertPlace(rank[l], rankUsed[l], values[l], k);
        const std::int64_t t = rk::getInt(r, "team");
        if (t >= 1 && t <= 4) insertPlace(team[static_cast<std::size_t>(t)], teamUsed[static_cast<std::size_t>(t)], score, k);
    }
    std::vector<bool> keep(list.size(), false);
    for (std::size_t l = 0; l < rank.size(); ++l) {
        for (std::size_t p = 0; p < 16; ++p) {
            // A free place holds record index 0, so without the used flag the first record would
            // be kept for no reason.
            if (rankUsed[l][p]) keep[rank[l][p].second] = true;
        }
    }
    for (std::size_t t = 1; t <= 4; ++t) {
        for (std::size_t p = 0; p < 5; ++p) {
            if (teamUsed[t][p]) keep[team[t][p].second] = true;
        }
    }
    return keep;
}

}  // namespace

// Adds the leaver and, once the list exceeds kLeaversKept, removes one record, so the list does
// not grow with every departure.
void Network::bookLeaver(const NetJson& record) {
    totalPlayersThatLeft.push_back(record);
    if (totalPlayersThatLeft.size() <= kLeaversKept) return;
    // A leaver no place of the results can show gives way, one without a login token first; its score still
    // counts for its team.
    const std::vector<bool> keep = placeable(totalPlayersThatLeft);
    // The list's size stands for "none found yet". The first record outside the places is the
    // fallback; a later one without a token replaces it and ends the search. With 5 x 16 ranking
    // places and 4 x 5 team places, at most 100 records are protected, so a candidate is certain
    // only when more than 100 are held.
    std::size_t out = totalPlayersThatLeft.size();
    for (std::size_t k = 0; k < totalPlayersThatLeft.size(); ++k) {
        if (keep[k]) continue;
        if (out == totalPlayersThatLeft.size()) out = k;
        if (!totalPlayersThatLeft[k].contains("token")) {
            out = k;
            break;
        }
    }
    if (out == totalPlayersThatLeft.size()) return;  // cannot happen: more records than places
    const NetJson& gone = totalPlayersThatLeft[out];
    // The score is added before the erase, since `gone` refers into the list. Records with a team
    // outside 1 to 4 have no total to go to.
    const std::int64_t team = rk::getInt(gone, "team");
    if (team >= 1 && team <= 4) leftTeamTotals_[static_cast<std::size_t>(team)] += scoreOf(gone);
    totalPlayersThatLeft.erase(totalPlayersThatLeft.begin() + static_cast<std::ptrdiff_t>(out));
}

// The timer repeats, since the countdown needs one timeout per step down to -10.
void Network::startGameTimer(double period) {
    gameTimer_->setOneShot(false);
    gameTimer_->start(period);
}

void Network::stopGameTimer() { gameTimer_->stop(); }

void Network::_on_GameTimer_timeout() {
    MainGame* g = level();
    // Level 13 in mode 0 runs without a clock: the first tick stops the timer and leaves timeEnd
    // alone.
    if (g && g->whatLevel == 13 && connectionGameMode == 0) {
        stopGameTimer();
        return;
    }
    --timeEnd;
    // 125 shows as "2:05". Below zero the label keeps its last text while the count goes on
    // towards -10.
    if (g && timeEnd >= 0) {
        char text[24];
        std::snprintf(text, sizeof text, "%d:%02d", timeEnd / 60, timeEnd % 60);
        if (auto* clock = dynamic_cast<rk::Label*>(g->getNodeOrNull("HUD/TimeLeft/t1"))) clock->setText(text);
    }
    if (timeEnd == 5 && g) g->newMessage("Five Seconds Remaining!");
    // Host and client both mark the game complete here, but only the host sends results; a client
    // opens its panel in clientTimeEnd.
    if (timeEnd == 0) {
        gameComplete = 1;
        if (connectionType == 1) {
            appendEvent({{"a", "gd"}});
            // This also writes final scores and ranks into the live records, so they are in place
            // before sendFinalScores is called.
            sendStats(-1);
            server_send_flush();
            if (WebPosts* posts = root() ? webPostsOf(*root()) : nullptr) {
                posts->sendFinalScores();
            } else {
                rk::logLine("The match ended with no web poster to send its final scores");
            }
            if (g) {
                if (Feed* f = g->feed.get()) f->makeTop(), f->slideOut(), f->setZIndex(ChatBox::kTopOrder);
                // The panel has to be stored in serverHighScores before sendStats(-2), which looks
                // it up there and does nothing without it.
                if (std::unique_ptr<rk::Node> panel = g->scenes().serverHighScoresResource.instance()) {
                    g->serverHighScores = g->addChildNode(std::move(panel));
                }
                sendStats(-2);
                g->joystickHide();
            }
        }
    }
    // Ten ticks after the end the host alone moves on. The tree is unpaused first, and the timer
    // stops before nextMap so that no further tick of this match arrives.
    if (timeEnd == -10 && connectionType == 1) {
        if (rk::SceneTree* t = tree()) t->setPaused(false);
        appendEvent({{"a", "gd"}});
        sendStats(-1);
        server_send_flush();
        stopGameTimer();
        if (REALMain* r = root()) r->nextMap();
    }
}

// The client's reaction to the host's end of match. It stops its own timer, so its count may
// differ from the host's without harm: the host's command decides.
void Network::clientTimeEnd() {
    rk::logLine("Server sent game time up command.");
    gameComplete = 1;
    stopGameTimer();
    MainGame* g = level();
    if (!g) return;
    for (const char* panel : {"blackbackground", "complete"}) {
        if (auto* item = dynamic_cast<rk::CanvasItem*>(g->getNodeOrNull(panel))) item->setVisible(false);
    }
    if (Feed* f = g->feed.get()) f->makeTop(), f->slideOut(), f->setZIndex(ChatBox::kTopOrder);
    // An overlay that already exists is kept, so a repeated command does not stack a second one.
    if (!g->serverHighScores.get()) {
        if (std::unique_ptr<rk::Node> panel = g->scenes().serverHighScoresResource.instance()) {
            g->serverHighScores = g->addChildNode(std::move(panel));
        }
    }
    if (rk::SceneTree* t = tree()) t->setPaused(true);
    if (auto* overlay = dynamic_cast<ServerHighScores*>(g->serverHighScores.get())) overlay->showEmoji();
    g->joystickHide();
    // A timer already running is left alone, so a repeated command does not push the reconnect
    // back.
    if (rk::Timer* t = g->timer("ReconnectTimer"); t && t->isStopped()) t->start(11);
}

// Builds the whole results text and, on the way, rebuilds realTotalPlayers, updates the records of
// live and departed players and sets theTopScoreTeam.
std::string Network::resultsText() {
    // Each entry of the combined list remembers the live record the results write back into.
    realTotalPlayers = totalPlayers;
    // Runs parallel to realTotalPlayers: index k means the same player in both. The pointers go
    // into the two source lists, so neither may grow or shrink before the write-back below.
    std::vector<NetJson*> live;
    live.reserve(totalPlayers.size() + totalPlayersThatLeft.size());
    for (NetJson& r : totalPlayers) live.push_back(&r);
    for (NetJson& left : totalPlayersThatLeft) {
        // Someone who left and is back under the same id is already in the live list; skipping the
        // old record keeps that player from counting twice.
        if (find_client_index(rk::getInt(left, "id")) >= 0) continue;
        realTotalPlayers.push_back(left);
        live.push_back(&left);
    }
    const bool teams = connectionGameMode == 2 || connectionGameMode == 3;
    // Starts from the scores of leavers dropped by bookLeaver, so a team does not lose points when
    // a record is removed.
    std::array<std::int64_t, 5> teamTotal = leftTeamTotals_;
    std::array<std::array<std::pair<std::int64_t, std::size_t>, 5>, 5> teamPlaces{};
    std::array<std::array<bool, 5>, 5> teamUsed{};
    std::array<std::array<std::pair<std::int64_t, std::size_t>, 16>, 4> rank{};
    std::array<std::array<bool, 16>, 4> rankUsed{};
    int top = 0;
    for (std::size_t k = 0; k < realTotalPlayers.size(); ++k) {
        NetJson& r = realTotalPlayers[k];
        const std::int64_t loot = lootOf(r), score = scoreOf(r);
        r["statsTotalLoot"] = loot;
        r["totalScore"] = score;
        const std::int64_t team = rk::getInt(r, "team");
        if (teams && team >= 1 && team <= 4) {
            const auto t = static_cast<std::size_t>(team);
            teamTotal[t] += score;
            insertPlace(teamPlaces[t], teamUsed[t], score, k);
        }
        // The fourth value follows the mode, and the heading further down makes the same test; the
        // two must change together.
        const std::array<std::int64_t, 4> values{score, rk::getInt(r, "statsOnlineKills"), rk::getInt(r, "statsTotalDead"),
                                                 connectionGameMode == 2 ? rk::getInt(r, "statsCaptures") : loot};
        for (std::size_t l = 0; l < 4; ++l) insertPlace(rank[l], rankUsed[l], values[l], k);
    }
    if (teams) {
        // Only a total above 0 can win, and a tie goes to the lower team number: 400, 900, 900, 0
        // makes team 2 the top. If no team is above 0, top stays 0 and nobody gets rank 1.
        std::int64_t best = 0;
        for (int t = 1; t <= 4; ++t) {
            if (teamTotal[static_cast<std::size_t>(t)] > best) best = teamTotal[static_cast<std::size_t>(t)], top = t;
        }
        for (NetJson& r : realTotalPlayers) r["rank"] = top != 0 && rk::getInt(r, "team") == top ? 1 : 0;
    } else {
        for (NetJson& r : realTotalPlayers) r["rank"] = 0;
        // Without teams the single winner is first in the score ranking; on equal scores that is
        // the later record. If every score is negative the place is unused and nobody wins.
        if (rankUsed[0][0]) realTotalPlayers[rank[0][0].second]["rank"] = 1;
    }
    theTopScoreTeam = top;
    // The results write into the live records.
    for (std::size_t k = 0; k < realTotalPlayers.size(); ++k) {
        const NetJson& r = realTotalPlayers[k];
        NetJson& into = *live[k];
        into["statsTotalLoot"] = r["statsTotalLoot"];
        into["totalScore"] = r["totalScore"];
        into["rank"] = r["rank"];
    }

    // Gives "Al (300)" for a player Al with the value 300.
    auto entry = [&](std::size_t who, std::int64_t value) {
        return rk::getText(realTotalPlayers[who], "name") + " (" + std::to_string(value) + ")";
    };
    std::string text;
    MainGame* g = level();
    if (g && g->whatLevel == 14) {
        const LevelPlayer* host = g->player1();
        text += "TREES DEFORESTED: " + std::to_string(host ? host->statsTreesKilled : 0) + "\n\n";
    }
    if (teams) {
        text += " ";
        for (int t = 1; t <= 4; ++t) {
            if (t > 1) text += "      ";
            // 17 characters plus a gap of 6 advance 23 per team, the same as 20 plus 3 in the line
            // below, so the two heading lines stay in step.
            text += pad(std::string(teamName[static_cast<std::size_t>(t)]) + " TEAM", 17);
        }
        text += "\n ";
        for (int t = 1; t <= 4; ++t) {
            if (t > 1) text += "   ";
            text += pad("SCORE: " + std::to_string(teamTotal[static_cast<std::size_t>(t)]) + " FLAGS: " +
                            std::to_string(teamScore[static_cast<std::size_t>(t)]),
                        20);
        }
        text += "\n";
        for (std::size_t place = 0; place < 5; ++place) {
            for (std::size_t t = 1; t <= 4; ++t) {
                if (t > 1) text += "   ";
                if (teamUsed[t][place]) {
                    // `pad` cuts as well as fills: "Al (300)" gets 12 spaces, while a longer entry
                    // ends at 20 so that it cannot push the next team's column aside.
                    text += pad(entry(teamPlaces[t][place].second, teamPlaces[t][place].first), 20);
                } else if (t < 4) {
                    // An empty place needs blanks only when another column follows, so the fourth
                    // team gets none.
                    text += std::string(20, ' ');
                }
            }
            text += "\n";
        }
        text += "\n\n\n";
    }
    text += connectionGameMode == 2
                ? "TOP SCORES             RIVALS DEFEATED        ZOMBIES DEFEATED       FLAGS CAPTURED\n"
                : "TOP SCORES             RIVALS DEFEATED        ZOMBIES DEFEATED       LOOT REDISTRIBUTED\n";
    for (std::size_t place = 0; place < 16; ++place) {
        for (std::size_t l = 0; l < 4; ++l) {
            const auto& [value, who] = rank[l][place];
            // A value of 0 can hold a place but prints as blanks, so a player without captures is
            // not listed under flags. Each column is 23 wide, like its heading.
            text += rankUsed[l][place] && value != 0 ? pad(entry(who, value), 23) : std::string(23, ' ');
        }
        text += "\n";
    }
    return text;
}

// `who` is a peer id, or -1 for every client, or -2 for the host's own panel. Does nothing unless
// this program is the host.
void Network::sendStats(std::int64_t who) {
    if (connectionType != 1) return;
    // Built once for all receivers, and before any message: messageFor reads theTopScoreTeam and
    // the updated records, both of which this call sets.
    const std::string results = resultsText();
    auto messageFor = [&](std::int64_t peer) {
        NetJson m = {{"ac", "rs"}, {"results", results}};
        const int k = find_client_index(peer);
        // The receiver's own record travels as JSON text inside the message, which clientResults
        // parses a second time. A peer without a record gets the message without "self".
        if (k >= 0) m["self"] = rk::dumpJson(travellingRecord(totalPlayers[static_cast<std::size_t>(k)]));
        m["w"] = theTopScoreTeam;
        return m;
    };
    if (who == -2) {
        MainGame* g = level();
        auto* overlay = g ? dynamic_cast<ServerHighScores*>(g->serverHighScores.get()) : nullptr;
        const int k = find_client_index(1);
        if (overlay) {
            overlay->updateResults(results, k >= 0 ? rk::dumpJson(travellingRecord(totalPlayers[static_cast<std::size_t>(k)])) : "",
                                   theTopScoreTeam);
        }
        return;
    }
    if (who == -1) {
        for (const NetJson& r : totalPlayers) {
            const std::int64_t id = rk::getInt(r, "id");
            // The host is skipped because it gets its results through -2 and not over the network.
            if (id != 1) sendTo(id, kReceive, messageFor(id));
        }
        return;
    }
    // An id that is no longer in the player list is passed over silently.
    if (find_client_index(who) >= 0) sendTo(who, kReceive, messageFor(who));
}

// Counts one player's defeat by another and announces it. If either id is unknown, nothing is
// counted or shown.
void Network::pk(std::int64_t killed, std::int64_t killer) {
    const int k = find_client_index(killer);
    const int v = find_client_index(killed);
    if (k < 0 || v < 0) return;
    NetJson& K = totalPlayers[static_cast<std::size_t>(k)];
    const NetJson& V = totalPlayers[static_cast<std::size_t>(v)];
    int delta = 0;
    // Mode 1 rewards every defeat and mode 0 punishes it. In the other modes the teams decide:
    // team 1 over team 2 gives +1, team 1 over team 1 gives -1.
    if (connectionGameMode == 1) delta = 1;
    else if (connectionGameMode == 0) delta = -1;
    else delta = rk::getInt(K, "team") != rk::getInt(V, "team") ? 1 : -1;
    K["statsOnlineKills"] = rk::getInt(K, "statsOnlineKills") + delta;
    const std::string line = rk::getText(K, "name") + "\ndefeated\n" + rk::getText(V, "name");
    rk::logLine(rk::getText(K, "name") + " defeated " + rk::getText(V, "name"));
    MainGame* g = level();
    if (g && g->feed) g->feed->add("text", line);
    // The line shown in the host's own feed is also queued as an event.
    appendEvent({{"a", "ff"}, {"s", line}});
    // Id 1 is the host, so its own player and screen are at hand and can be updated directly.
    if (killed == 1) {
        if (Player* host = localPlayer()) host->lastKilledBy = rk::getText(K, "name");
        if (g) g->newMessage("Defeated by " + rk::getText(K, "name"));
    }
}

// Takes in the message built by sendStats. Every field is checked for its type first; without a
// text in "results" the whole message is ignored and the earlier results stay.
void Network::clientResults(const NetJson& m) {
    auto it = m.find("results");
    if (it == m.end() || !it->is_string()) return;
    // Keeps at most 65536 bytes, whatever length arrives.
    lastResults = it->get_ref<const std::string&>().substr(0, 64 * 1024);
    if (auto w = m.find("w"); w != m.end() && w->is_number()) {
        const auto t = rk::asInt(*w);
        // A team outside 0 to 4 becomes 0, meaning no winner: 7 is stored as 0. A message without
        // "w" leaves the previous value.
        theTopScoreTeam = t >= 0 && t <= 4 ? static_cast<int>(t) : 0;
    }
    if (auto self = m.find("self"); self != m.end() && self->is_string()) {
        // Only text that parses to a JSON object replaces lastSelf; otherwise the record from an
        // earlier message stays.
        if (auto rec = rk::parseJson(self->get_ref<const std::string&>()); rec && rec->is_object()) {
            lastSelf = rk::dumpJson(*rec);
        }
    }
    MainGame* g = level();
    // The panel may not be open yet; the values remain in the members either way.
    if (auto* overlay = g ? dynamic_cast<ServerHighScores*>(g->serverHighScores.get()) : nullptr) {
        overlay->updateResults(lastResults, lastSelf, theTopScoreTeam);
    }
}

}  // namespace game
