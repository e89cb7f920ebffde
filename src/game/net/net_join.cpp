// The two-step join: registration, level hand-over, readiness, teams, spawn points and avatars from the player
// list; and the host's player records with their item effects.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "engine/render/camera_2d.h"
#include "engine/render/animated_sprite.h"
#include "game/level/feed.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/loader/main_game_loader.h"
#include "game/net/net_admission.h"
#include "game/net/net_guard.h"
#include "game/net/net_read.h"
#include "game/net/network.h"
#include "game/net/remote_objects.h"
#include "game/player/item_pickup.h"
#include "game/player/party_box.h"
#include "game/player/player.h"
#include "game/shell/real_main.h"
#include "game/shell/start_screen.h"

namespace game {

namespace {

// Works on single bytes and changes ASCII a to z only, so the bytes of accented or non-Latin
// letters in a UTF-8 name stay as they are.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return s;
}

// Each draw is appended as its own text, so a zero at the front is kept. The callers put the
// result behind a fixed prefix to make up a name for a player who has none.
std::string randomDigits(rk::RandomSource& rnd, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += std::to_string(rk::cutDraw(rnd, 0, 8.999999));
    return s;
}

// Gives 0 for a null player or an index outside 0 to 47, so callers can pass localPlayer()
// straight in and compare the result without checks of their own.
int storySlot(const Player* p, int k) {
    return p && k >= 0 && k < 48 ? static_cast<int>(p->storyCompleted[static_cast<std::size_t>(k)].value) : 0;
}

// A coordinate as decimal text, without a fraction when it is whole.
std::string decimal(double v) {
    // The 1e15 bound keeps the cast inside the range of a 64-bit integer, so 8500.0 becomes
    // "8500". Fractions, larger magnitudes and NaN, which fails the comparison with itself, go
    // through the JSON writer instead.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<std::int64_t>(v));
    return rk::dumpJson(v);
}

// Both axes are drawn separately. The bound of 40 is tied to the throne room test in
// clientServerPosition, so the two have to change together.
rk::Vec2 offset40(rk::RandomSource& rnd) {
    return {static_cast<double>(rk::roundDraw(rnd, -40, 40)), static_cast<double>(rk::roundDraw(rnd, -40, 40))};
}

}  // namespace

// --- player records ---

void Network::add_defaults(NetJson& r) {
    // Every key here is overwritten without looking at what it held, so this belongs at the
    // creation of a record. Run on a live one, it would wipe the player's score, ammunition and
    // loot.
    r["health"] = 100;
    r["rank"] = 0;
    r["isCart"] = 0;
    r["statsOnlineKills"] = 0;
    r["shieldhealth"] = 300;
    r["statsCaptures"] = 0;
    for (const char* k :
         {"statsMasksDistributed", "statsVostrelCarsTorched", "statsNonVostrelCarsTorched", "statsStoresLooted",
          "statsPigsOffed", "statsTotalDead", "statsFriendlyStoresLooted", "statsComradesLost", "statsSmashedTVs",
          "statsActions", "statsStreak", "ammoMace", "ammoMolotov", "ammoBricks", "ammoFlowers", "ammoSoups",
          "ammoMegaphones", "ammoSpraypaint", "ammoBanners", "ammoAntifaShields", "ammoCrossbow", "statsDiapers",
          "statsFlatscreens", "statsJewels", "statsShoes", "statsSmartphones", "statsHoverboards", "statsCash",
          "statsSoupsDelivered", "statsFlagsRecovered", "statsGraffiti", "haveDiapers", "haveFlatscreens",
          "haveJewels", "haveShoes", "haveSmartphones", "haveHoverboards", "haveCash", "haveGasmask"}) {
        r[k] = 0;
    }
    r["hasWendal"] = false;
    r["hasDisk"] = false;
}

// Maps a peer to its index in totalPlayers, or -1 when it has no record. A few remembered
// positions are tried before the linear scan. The list can shrink or be refilled, so a hint counts
// only if its index still exists and the record there still carries this id. For the same reason
// callers should not keep the index across changes to the list.
int Network::find_client_index(std::int64_t peerId) const {
    for (const RecordHint& h : recordHints_) {
        if (h.peer == peerId && h.index < totalPlayers.size() && rk::getInt(totalPlayers[h.index], "id") == peerId) {
            return static_cast<int>(h.index);
        }
    }
    for (std::size_t k = 0; k < totalPlayers.size(); ++k) {
        if (rk::getInt(totalPlayers[k], "id") != peerId) continue;
        // The hints form a ring: a new one overwrites the slot at nextHint_, and the index wraps
        // at the end. Stale entries need no clearing, because the check above rejects them.
        recordHints_[nextHint_] = {peerId, k};
        nextHint_ = (nextHint_ + 1) % recordHints_.size();
        return static_cast<int>(k);
    }
    return -1;
}

rk::Vec2 Network::recordPosition(const NetJson& record) {
    auto it = record.find("position");
    return it == record.end() ? rk::Vec2{} : pointOf(*it);
}

// Adds to one named counter of a peer's record. A peer without a record is ignored, so callers
// need not check that the player is still listed.
void Network::creditRecord(std::int64_t peerId, std::string_view counter, int by) {
    const int k = find_client_index(peerId);
    if (k < 0) return;
    NetJson& r = totalPlayers[static_cast<std::size_t>(k)];
    r[std::string(counter)] = rk::getInt(r, counter) + by;
}

// Keeps the host's late-join list free of duplicates by comparing the "i" id. Two records whose id
// cannot be read compare equal as empty optionals, so at most one such record gets in.
void Network::addSenateRecord(const NetJson& record) {
    if (connectionType != 1) return;
    const auto id = netread::id(record, "i");
    NetJson& list = lateJoin(LateJoinList::totalSenate);
    for (const NetJson& r : list) {
        if (netread::id(r, "i") == id) return;
    }
    list.push_back(record);
}

void Network::removeSenateRecord(std::uint64_t id) {
    NetJson& list = lateJoin(LateJoinList::totalSenate);
    // Wrapped in an optional so that a list entry with an unreadable id, which yields an empty
    // optional, can never match the id to be removed.
    const std::optional<std::int64_t> wanted(static_cast<std::int64_t>(id));
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (netread::id(list[k], "i") == wanted) {
            list.erase(k);
            // Leaves at once, since erasing shifts the later entries down and k would then skip
            // one. One removal is enough because addSenateRecord admits an id once.
            return;
        }
    }
}

// Compares squared distances, which gives the same order without a square root. On a tie the
// earlier record wins, and an empty list gives no value, so the caller must test the result.
std::optional<rk::Vec2> Network::nearestPlayerRecord(rk::Vec2 from) const {
    std::optional<rk::Vec2> best;
    double bestD = 0;
    for (const NetJson& r : totalPlayers) {
        const rk::Vec2 p = recordPosition(r);
        const double d = p.distanceSquaredTo(from);
        if (!best || d < bestD) {
            best = p;
            bestD = d;
        }
    }
    return best;
}

// Adds to the health in the host's record; a negative amount lowers it. An index out of range,
// including the -1 of find_client_index, is ignored.
void Network::client_update_health(int amount, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= totalPlayers.size()) return;
    NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    std::int64_t health = rk::getInt(r, "health") + amount;
    const std::int64_t cart = rk::getInt(r, "isCart");
    // The cap of 100 is lifted for cart 4 and 5, whose health may lie far above it. On foot 80 +
    // 50 is cut to 100, while a tank's 3200 + 50 stays 3250.
    if (health > 100 && cart != 4 && cart != 5) health = 100;
    r["health"] = health;
}

// Applies a pickup to the taker's record and, where the effect has to show or run on the host, to
// its avatar as well. Both must exist before anything is changed, and a kind that matches no
// branch has no effect.
void Network::client_pickup_item(std::string_view kind, std::int64_t peerId) {
    // The party box and the pizza act through the host's own player (a dedicated server's hidden one).
    const auto shareWithHostPlayer = [&](const std::function<void(Player&)>& act) {
        if (Player* host = localPlayer()) {
            act(*host);
        } else {
            rk::logLine("A " + std::string(kind) + " pickup without a host player to share it");
        }
    };
    RemoteAvatar* a = avatar(peerId);
    const int index = find_client_index(peerId);
    if (!a || index < 0) return;
    NetJson& r = totalPlayers[static_cast<std::size_t>(index)];
    auto add = [&](const char* key, int n) { r[key] = rk::getInt(r, key) + n; };
    auto vehicle = [&](int cart) { a->isCart = cart; };
    // Prefix matching lets several cart variants share one branch. The plain "cart" test has to
    // stay behind "cartbike" and "cartair", which it would match too and turn into vehicle 1.
    const auto startsWith = [&](std::string_view p) { return kind.substr(0, p.size()) == p; };

    if (kind == "bannerdrop") add("ammoBanners", 1);
    else if (kind == "partybox") shareWithHostPlayer([&](Player& host) { doPartyBox(host, a->position()); });
    else if (kind == "burger" || kind == "pizza") client_update_health(50, index);
    else if (kind == "vostrelcoin") {
        add("statsCash", 1);
        if (Player* host = localPlayer()) vostrelCoinRemark(*host);
    }
    else if (kind == "riottruck") { r["isCart"] = 5; r["shieldhealth"] = 8000; vehicle(5); a->hasRiotTruckShield = 1; }
    else if (kind == "tank") { r["isCart"] = 4; r["health"] = 3200; vehicle(4); }
    else if (startsWith("cartbike")) vehicle(2);
    else if (startsWith("cartair")) vehicle(3);
    else if (startsWith("cart")) vehicle(1);
    else if (kind == "copshield") { r["ammoAntifaShields"] = 2; a->ammoAntifaShields = 2; }
    else if (kind == "legionshield") { r["ammoAntifaShields"] = 3; a->ammoAntifaShields = 3; }
    else if (kind == "antifashield") r["ammoAntifaShields"] = 1;
    else if (kind == "gasmask") r["haveGasmask"] = 1;
    else if (kind == "anon") a->startAnonMask();
    else if (kind == "tea") a->startTea();
    else if (kind == "disk") r["hasDisk"] = true;
    else if (kind == "mittens") { r["hasWendal"] = true; r["ammoBricks"] = 9999999; }
    else if (kind == "flowerbomb") add("ammoFlowers", 3);
    else if (kind == "flatscreen") add("haveFlatscreens", 1);
    else if (kind == "diapers") add("haveDiapers", 1);
    else if (kind == "jewels") add("haveJewels", 1);
    else if (kind == "shoes") add("haveShoes", 1);
    else if (kind == "smartphone") add("haveSmartphones", 1);
    else if (kind == "hoverboard") add("haveHoverboards", 1);
    else if (kind == "cash") add("haveCash", 1);
    else if (kind == "bricks") add("ammoBricks", 10);
    else if (kind == "mace") add("ammoMace", 40);
    else if (kind == "molotov") add("ammoMolotov", 2);
    else if (kind == "spraypaint") add("ammoSpraypaint", 100);
    else if (kind == "megaphone") add("ammoMegaphones", 1);
    else if (kind == "soup") add("ammoSoups", 1);
    else if (kind == "triplecrossbow") add("ammoCrossbow", 1);
    else if (kind == "cheetos") client_update_health(15, index);
    else if (kind == "fruit" || kind == "cbdsoda") client_update_health(35, index);
    else if (kind == "burrito") client_update_health(75, index);
    // The pizza is shared with the comrades and avatars around the taker, its own avatar included.
    if (kind == "pizza") shareWithHostPlayer([&](Player& host) { doNetPizza(host, peerId); });
}

// --- teams and spawn points ---

int Network::balancedTeam() {
    // Picks at random among the teams with the fewest players. Modes 2 and up use four teams, the
    // others sixteen. With counts of 2, 1, 1 and 3 the least is 1, so the draw is between teams 2
    // and 3. The newcomer's own record must not be in the list yet, or it would count against its
    // team.
    const int teams = connectionGameMode >= 2 ? 4 : 16;
    // One slot more than the highest team number, so a team indexes its own count directly and
    // slot 0 stays unused.
    std::array<int, 17> count{};
    for (const NetJson& r : totalPlayers) {
        const std::int64_t t = rk::getInt(r, "team");
        // Records without a team, or with one outside the current mode's range, are left out,
        // which also keeps the index inside the array.
        if (t >= 1 && t <= teams) ++count[static_cast<std::size_t>(t)];
    }
    int least = count[1];
    for (int t = 2; t <= teams; ++t) least = std::min(least, count[static_cast<std::size_t>(t)]);
    std::vector<int> candidates;
    for (int t = 1; t <= teams; ++t) {
        if (count[static_cast<std::size_t>(t)] == least) candidates.push_back(t);
    }
    // There is at least one candidate, because the minimum was taken from these same counts;
    // size() - 1 therefore cannot wrap around.
    const auto pick = rk::roundDraw(rk::randomOf(*this), 0, static_cast<double>(candidates.size() - 1));
    return candidates[static_cast<std::size_t>(std::clamp<std::int64_t>(pick, 0, static_cast<std::int64_t>(candidates.size()) - 1))];
}

// The first matching rule wins, so the order of the tests matters: mode 2 goes by team on every
// level, then level 6 has its own rules, then modes 1 and 3, and what remains is decided by level
// and story progress. Story slots and the fire come from the host's own player; without one the
// slots read as 0.
rk::Vec2 Network::spawnPoint(int team) {
    rk::RandomSource& rnd = rk::randomOf(*this);
    MainGame* g = level();
    const Player* host = localPlayer();
    const int lvl = g ? g->whatLevel : 0;
    auto start = [&](int k) { return startPoint(k); };
    auto startDraw = [&](int n, int m) { return start(static_cast<int>(rk::roundDraw(rnd, n, m))); };
    const rk::Vec2 levelStart = g && g->startPosition ? *g->startPosition : rk::Vec2{};
    const int mode = connectionGameMode;

    // The clamp brings a team number outside the four start points of this mode to the nearest
    // one.
    if (mode == 2) return start(std::clamp(team, 1, 4)) + offset40(rnd);
    if (lvl == 6) {
        if (mode == 0) {
            auto jitter = [&rnd] { return rk::Vec2{rk::randReal(rnd, -80, 80), rk::randReal(rnd, -80, 80)}; };
            // Slot 13 is tested before slot 5, so when both are set the first place is used. Both
            // places scatter by up to 80 px per axis rather than 40.
            if (storySlot(host, 13) == 1) return rk::Vec2{970, 8500} + jitter();
            if (storySlot(host, 5) == 1) return rk::Vec2{8000, 8250} + jitter();
            const double fireX = host ? host->fireX : -1500;
            const rk::Vec2* best = nullptr;
            double bestD = 0;
            for (const rk::Vec2& p : fireStartPoints) {
                // Start points must lie more than 550 px to the right of the fire. With fireX at
                // 1000 the limit is 1550, so a point at x 1500 is passed over.
                if (p.x <= fireX + 550) continue;
                // Squared distance from (0, 3000), so the point nearest that spot wins among those
                // ahead of the fire: (2000, 3000) scores 4,000,000 and beats (3000, 3000) with
                // 9,000,000. If no point is left, the level's own start position serves.
                const double d = p.x * p.x + (p.y - 3000) * (p.y - 3000);
                if (!best || d < bestD) best = &p, bestD = d;
            }
            return (best ? *best : levelStart) + offset40(rnd);
        }
        return startDraw(1, 4) + offset40(rnd);
    }
    if (mode == 1) {
        // Number of the last start point in the draw for this level; mode 0 uses the same ranges
        // for levels 13 and 10 further down.
        const int last = lvl == 13 ? 7 : lvl == 10 ? 6 : 4;
        return startDraw(1, last) + offset40(rnd);
    }
    if (mode == 3) return startDraw(1, 4) + offset40(rnd);
    // Together with the offset of at most 40 px, this is the area a client recognises in
    // clientServerPosition.
    if (lvl == 8 && storySlot(host, 14) == 1) return rk::Vec2{2800, 2400} + offset40(rnd);
    if (lvl == 13) return startDraw(1, 7) + offset40(rnd);
    if (lvl == 10) return startDraw(1, 6) + offset40(rnd);
    if (lvl == 12) return startDraw(1, 4) + offset40(rnd);
    return levelStart + offset40(rnd);
}

// --- client side ---

void Network::connected_ok() {
    // Runs after each of the client's two connections. The first one registers and is answered
    // with the level; the second, opened by client_loaded once the level stands, reports the
    // player as ready.
    if (connectionType != 2) return;
    myNetworkID = net->uniqueId();
    if (REALMain* r = root(); r && r->servers) r->servers->queueFree();
    // connectionStatus tells the two connections apart: it becomes 1 once the register message has
    // gone out, so the next call takes the ready path below.
    if (connectionStatus != 1) {
        myNickname = !realUsername.empty() ? realUsername : "anon" + randomDigits(rk::randomOf(*this), 3);
        NetJson m = {{"ac", "register"}, {"name", myNickname}};
        if (!realUsername.empty()) m["token"] = realToken;
        client_send_request(m);
        connectionStatus = 1;
        return;
    }
    net->setCompression(true);
    NetJson m = {{"ac", "client_ready"}, {"name", myNickname}};
    if (!realUsername.empty()) m["token"] = realToken;
    // Hands back the registration token from the server_info reply, which links this second
    // connection to the first.
    if (!joinToken_.empty()) m["rg"] = joinToken_;
    client_send_request(m);
}

// Answer to the register message: takes over level and mode, drops the first connection and starts
// loading. Both values are checked before any state changes, so a bad message ends the connection
// without a half-made switch.
void Network::clientServerInfo(const NetJson& m) {
    const auto lvl = netread::wholeIn(m, "level", 1, 20);
    const auto mode = netread::wholeIn(m, "mode", 0, 3);
    if (!lvl || !mode) {
        rk::logLine("The host sent a level or mode out of range; leaving");
        net->close();
        return;
    }
    REALMain* r = root();
    if (r) r->startScreen().stopVideo();
    replaceTransport();
    // Set after the transport has been replaced, because client_loaded and the next connected_ok
    // both return early for any value other than 2.
    connectionType = 2;
    // The host sends "fx" for level 6 alone; on other levels the field is absent and -1 is stored.
    newFireX = static_cast<int>(netread::whole(m, "fx").value_or(-1));
    // The registration token the second connection shows; plain text of a bounded length.
    joinToken_ = netread::plainText(rk::getText(m, "rg"), 64);
    connectionGameMode = static_cast<int>(*mode);
    if (r) {
        r->whatLevel = static_cast<int>(*lvl);
        r->loadLevelfrommap(static_cast<int>(*lvl), 1);
    }
}

void Network::client_loaded() {
    rk::RandomSource& rnd = rk::randomOf(*this);
    if (connectionType != 2) return;
    REALMain* r = root();
    // A logged-in player plays under its account name, which its token belongs to.
    if (!realUsername.empty()) {
        myNickname = netread::nickname(realUsername);
    } else {
        // Without an account the configured name is used, or else a made-up one. This replaces the
        // name that went out with the register message.
        myNickname = r && !r->configUsername.empty() ? netread::nickname(r->configUsername)
                                                     : "USER_" + randomDigits(rnd, 2);
    }
    net->setCompression(true);
    // Checked before the cast to 16 bits, which would silently turn a port such as 70000 into
    // 4464.
    const bool portOk = connectedPort >= 1 && connectedPort <= 65535;
    const rk::NetError err = portOk ? net->createClient(connectedIP, static_cast<std::uint16_t>(connectedPort))
                                    : rk::NetError::BadArgument;
    if (err != rk::NetError::Ok) rk::logLine(" err code " + std::to_string(static_cast<int>(err)));
}

// Moves the local player to the spot the host chose. Both coordinates have to be readable, so a
// partial message never moves the player along one axis.
void Network::clientServerPosition(const NetJson& m) {
    Player* p = localPlayer();
    const auto x = netread::real(m, "x");
    const auto y = netread::real(m, "y");
    if (!p || !x || !y) return;
    p->setPosition({*x, *y});
    if (rk::Camera2D* cam = p->camera()) {
        // The scroll is brought up to date and the smoothing reset, so the view goes straight to
        // the new place instead of gliding across the level.
        cam->forceUpdateScroll();
        cam->resetSmoothing();
        cam->setPosition({0, 0});
    }
    // The host places joiners in the throne room within a whole-pixel offset of up to 40 px.
    if (std::abs(std::trunc(*x) - 2800) <= 40 && std::abs(std::trunc(*y) - 2400) <= 40) p->clientResumeCorvath();
}

// Every field is optional and applied on its own, so a missing or unreadable one leaves the
// present value. The closing client_joined goes out in any case once there is a local player, as
// the host waits for it before sending objects and the player list.
void Network::clientAssignTeam(const NetJson& m) {
    Player* p = localPlayer();
    if (!p) return;
    if (auto z = netread::whole(m, "z")) timeEnd = static_cast<int>(std::clamp<std::int64_t>(*z, -100000, 100000));
    if (auto it = m.find("st"); it != m.end() && it->is_string()) {
        const std::string& st = it->get_ref<const std::string&>();
        std::size_t k = 0, from = 0;
        // Walks the comma-separated story values. In "5,0,7" the last search finds no comma and
        // stops at the text's end, 5, so from becomes 6, past the size, and the loop ends.
        // kStorySlots bounds the writes however long the text is.
        while (k < static_cast<std::size_t>(netread::kStorySlots) && from <= st.size()) {
            const std::size_t comma = std::min(st.find(',', from), st.size());
            const NetJson piece = st.substr(from, comma - from);
            if (auto v = netread::whole(NetJson{{"v", piece}}, "v")) {
                p->storyCompleted[k].setValue(static_cast<double>(*v));
            }
            // Advances even when a piece could not be read, so the later values still land in
            // their own slots.
            ++k;
            from = comma + 1;
        }
    }
    if (auto t = netread::wholeIn(m, "t", 1, 16)) {
        p->team = static_cast<int>(*t);
        p->setModulate(colorTeam[static_cast<std::size_t>(*t)]);
    }
    if (auto it = m.find("fl"); it != m.end() && it->is_string()) {
        const std::string& fl = it->get_ref<const std::string&>();
        // Each point is preceded by a colon, as hostClientReady writes it. In ":100,200:300,400"
        // the first colon is at 0 and the next at 8, so team 1 gets "100,200" and team 2 the rest.
        // A piece that does not parse leaves that team's flag alone, and the team number still
        // moves on.
        std::size_t from = fl.find(':');
        for (int team = 1; team <= 4 && from != std::string::npos; ++team) {
            const std::size_t next = fl.find(':', from + 1);
            const std::string piece = fl.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1);
            if (auto pt = rk::parsePoint(piece)) setFlagPoint(team, {pt->x, pt->y});
            from = next;
        }
        if (MainGame* g = level()) g->updateHeartPosition();
    }
    client_send_request({{"ac", "client_joined"}});
}

// Creates a player's avatar from its record and returns null without a portal or level, with an id
// that is missing or below 1, or without the scene. The result belongs to the portal node, so
// callers must not delete it.
RemoteAvatar* Network::buildAvatar(const NetJson& record, bool onHost) {
    rk::Node2D* port = portal();
    MainGame* g = level();
    if (!port || !g) return nullptr;
    const auto id = netread::id(record, "id");
    if (!id || *id < 1) return nullptr;
    std::unique_ptr<RemoteAvatar> a;
    if (g->library().has("ClonePlayer")) a = g->library().get("ClonePlayer").instanceAs<RemoteAvatar>();
    if (!a) {
        rk::logError("The scene library has no avatar scene ClonePlayer");
        return nullptr;
    }
    a->setName("Player_" + std::to_string(*id));
    a->displayName = upper(netread::nickname(rk::getText(record, "name")));
    const auto team = netread::wholeIn(record, "team", 1, 16);
    // A missing or invalid team becomes 0, which also picks entry 0 of the colour table.
    a->team = team ? static_cast<int>(*team) : 0;
    a->originalColor = colorTeam[team ? static_cast<std::size_t>(*team) : 0];
    a->setModulate(a->originalColor);
    a->setPosition(recordPosition(record));
    // The host stops here: hostClientReady still has to choose the spawn point, and it announces
    // the avatar itself once it stands there.
    if (onHost) return port->addChild(std::move(a));
    if (const auto cart = netread::whole(record, "isCart"); cart && (*cart == 4 || *cart == 5)) {
        // Already in a tank or riot truck: the vehicle shows, and the avatar's frames take it from here.
        const bool tank = *cart == 4;
        a->isCart = static_cast<int>(*cart);
        if (auto* body = dynamic_cast<rk::AnimatedSprite*>(a->findChild("Cart"))) {
            body->setScale({1, 1});
            body->show();
        }
        if (auto* turret = dynamic_cast<rk::CanvasItem*>(a->findChild("Turret"))) turret->setVisible(tank);
        if (auto* shield = dynamic_cast<rk::CanvasItem*>(a->findChild("RiotTruckShield"))) shield->setVisible(!tank);
    }
    if (netread::whole(record, "isHidden").value_or(0) == 1) {
        Player* me = localPlayer();
        const bool friendly = connectionGameMode == 0 || (me && me->team == a->team);
        rk::Color c = a->modulate();
        // Comrades see a hidden player faintly and opponents not at all. In mode 0 everybody
        // counts as a comrade.
        c.a = friendly ? 0.3 : 0;
        a->setModulate(c);
    }
    const bool masked = netread::whole(record, "isHidden").value_or(0) == 1;
    // Ownership passes to the portal here, so from this point the code works through the returned
    // pointer and no longer through a.
    RemoteAvatar* added = port->addChild(std::move(a));
    Player* me = localPlayer();
    const bool friendly = connectionGameMode == 0 || (me && added && me->team == added->team);
    // Friendly avatars do not block the local player, except those in a tank or riot truck, which
    // stay solid.
    if (added && me && added->isCart != 4 && added->isCart != 5 && friendly) me->addCollisionExceptionWith(added);
    if (!added) return nullptr;
    if (masked) {
        added->isHidden = 1;
        if (friendly) {
            if (auto* head = dynamic_cast<rk::AnimatedSprite*>(added->findChild("Head"))) head->setFrames("Graphics/player/headmask");
            if (auto* arms = dynamic_cast<rk::AnimatedSprite*>(added->findChild("Arms"))) arms->setFrames("Graphics/player/armsmask");
        }
    }
    announceAvatar(*added, netread::nickname(rk::getText(record, "name")), me && friendly);
    return added;
}

// A newcomer's green flash in its team's tint, its feed line, and an off-screen arrow for team mates.
void Network::announceAvatar(RemoteAvatar& a, const std::string& name, bool withArrow) {
    MainGame* g = level();
    rk::Node2D* port = portal();
    if (!g || !port) return;
    if (std::unique_ptr<rk::Node> node = g->library().has("Flash") ? g->library().get("Flash").instance() : nullptr) {
        if (auto* flash = dynamic_cast<rk::Node2D*>(node.get())) {
            flash->setPosition(a.position());
            rk::Color tint = a.modulate();
            // A hidden opponent's avatar carries alpha 0, which would make the flash invisible
            // too, so the tint is made opaque again.
            tint.a = 1;
            flash->setModulate(tint);
            port->addChildNode(std::move(node));
        }
    }
    if (g->feed) g->feed->add("text", name + "\njoined team " + std::to_string(a.team) + " !");
    if (!withArrow) return;
    if (std::unique_ptr<Indicate> arrow = g->scenes().indicateResource.instanceAs<Indicate>()) {
        arrow->following = a.instanceId();
        arrow->indicateType = 1;
        // Named after the avatar it follows, so no number is drawn for it.
        arrow->indicateID = static_cast<int>(a.instanceId() % 1000000000);
        g->addChild(std::move(arrow));
    } else {
        rk::logError("The scene library has no off-screen arrow scene Indicate");
    }
}

// Takes over the host's list, which arrives as JSON text inside a string field. It is parsed and
// checked in full before the old list is cleared, so a malformed message leaves the known players
// in place.
void Network::clientPlayerList(const NetJson& m) {
    auto it = m.find("values");
    if (it == m.end() || !it->is_string()) return;
    auto values = rk::parseJson(it->get_ref<const std::string&>());
    if (!values || !values->is_array() || values->size() > 64) {
        rk::logLine("Dropped a malformed player list");
        return;
    }
    totalPlayers.clear();
    for (const NetJson& r : *values) {
        if (!r.is_object()) continue;
        totalPlayers.push_back(r);
    }
    for (const NetJson& r : totalPlayers) {
        const auto id = netread::id(r, "id");
        // The host may send the list repeatedly, so this player and everyone who already has an
        // avatar are skipped; otherwise each new list would add a second figure.
        if (!id || *id == myNetworkID || avatar(*id)) continue;
        buildAvatar(r, false);
    }
}

// --- host side ---

bool Network::turnedAwayAsBanned(int sender, std::string_view account) {
    // Fetched before the peer is disconnected, since the log lines below still need it. A return
    // of true means the peer has been dropped, and the caller must stop handling its message.
    const std::string address = net->peerAddress(sender);
    if (!isBanned(address, account)) return false;
    net->disconnectPeer(sender, static_cast<std::uint32_t>(Refusal::Banned));
    // Asks again with the address alone, to tell in the log whether the address or the account was
    // the match.
    if (isBanned(address, {})) {
        rk::logLine("****** A BANNED IP ADDRESS ATTEMPTED TO CONNECT : " + address);
    } else {
        rk::logLine("****** A BANNED ACCOUNT ATTEMPTED TO CONNECT : " + netread::plainText(account, 24) + " from " +
                    address);
    }
    return true;
}

void Network::hostRegister(int sender, const NetJson&) {
    // Comes first, so that no registration token is issued to a peer that is being turned away.
    if (turnedAwayAsBanned(sender)) return;
    REALMain* r = root();
    const int lvl = r ? r->whatLevel : 0;
    // The ready message of the client's second connection redeems this with the token.
    NetJson reply = {{"ac", "server_info"},
                     {"level", lvl},
                     {"mode", connectionGameMode},
                     {"rg", registrations_->add(net->peerAddress(sender), guard_->now)}};
    // Level 6 is the one whose start depends on the fire, so the joiner is told its position;
    // -1500 stands in when the host has no player, as in spawnPoint.
    if (lvl == 6) {
        const Player* host = localPlayer();
        reply["fx"] = static_cast<std::int64_t>(host ? host->fireX : -1500);
    }
    sendTo(sender, kReceive, reply);
}

// Second step of the join on the host: it creates the record and avatar, places the player, and
// sends first the position and then the team. The client's reply to the team message leads to
// hostClientJoined.
void Network::hostClientReady(int sender, const NetJson& m) {
    MainGame* g = level();
    rk::Node2D* port = portal();
    if (!g || !port) return;
    // One record per peer: a repeated ready message would otherwise add a second one, skew the
    // team balance and build another avatar.
    if (find_client_index(sender) >= 0) {
        rk::logLine("Ignored a second ready message from Player_" + std::to_string(sender));
        return;
    }
    // The banned list may have been rebuilt since the peer registered; a logged-in player's account counts too.
    const auto token = m.find("token");
    const bool hasToken = token != m.end() && token->is_string();
    if (turnedAwayAsBanned(sender, hasToken ? netread::nickname(rk::getText(m, "name")) : std::string())) return;
    const int team = balancedTeam();
    std::string name = netread::nickname(rk::getText(m, "name"));
    if (name.empty()) name = "USER_" + randomDigits(rk::randomOf(*this), 2);
    NetJson record = {{"name", name},
                      {"id", sender},
                      {"status", 1},
                      {"position", NetJson::array({100, 100})},
                      {"velocity", NetJson::array({1, 1})},
                      {"gunRotation", 0},
                      {"weaponEquipped", 1},
                      {"team", team},
                      {"health", 100},
                      {"started", rk::clockOf(*this).unixTime()}};
    // Writes its keys over the record built above, so values that must differ from the defaults
    // have to be set after this call.
    add_defaults(record);
    if (hasToken) record["token"] = token->get_ref<const std::string&>().substr(0, 512);
    rk::logLine("    Client " + name + (hasToken ? " (token) connected and is ready to play." : " connected and is ready to play."));
    totalPlayers.push_back(record);

    RemoteAvatar* a = buildAvatar(totalPlayers.back(), true);
    if (!a) return;
    a->velocity = {1, 1};
    // A run-time marker, never a level id.
    g->registry.add(a->instanceId(), -2);
    const rk::Vec2 spawn = spawnPoint(team);
    a->setPosition(spawn);
    // The record was created with a placeholder position. Avatar, record and the message to the
    // client must all carry the same spawn point, because the player list that goes out later
    // places the avatar on other machines from the record.
    totalPlayers.back()["position"] = NetJson::array({spawn.x, spawn.y});
    server_send_position(sender, spawn);
    const Player* host = localPlayer();
    // A dedicated server has no player to point arrows for.
    announceAvatar(*a, name, connectionHeadless == 0 && host && (connectionGameMode == 0 || host->team == team));

    if (g->whatLevel == 13 && storySlot(host, 40) != 0) {
        appendEvent({{"a", "dl"}, {"l", 10}, {"lll", storySlot(host, 40)}});
    }
    NetJson reply = {{"ac", "server_assign_team"}, {"t", team}, {"z", timeEnd}};
    if (connectionGameMode == 2) {
        std::string fl;
        for (int t = 1; t <= 4; ++t) {
            const rk::Vec2 p = flagPoint(t);
            // Writes the format clientAssignTeam takes apart: a colon before every point, in team
            // order. A flag at (100, 250.5) gives ":100,250.5".
            fl += ":" + decimal(p.x) + "," + decimal(p.y);
        }
        reply["fl"] = fl;
    }
    if (g->whatLevel == 6 && host) {
        std::string st;
        // Sends the slots in order and without gaps, because the client assigns them by position
        // alone.
        for (std::size_t k = 0; k < host->storyCompleted.size(); ++k) {
            if (k) st += ",";
            st += std::to_string(static_cast<std::int64_t>(host->storyCompleted[k].value));
        }
        reply["st"] = st;
    }
    sendTo(sender, kReceive, reply);
}

void Network::server_send_position(std::int64_t toWho, rk::Vec2 thePosition) {
    sendTo(toWho, kReceive, {{"ac", "server_send_position"}, {"x", thePosition.x}, {"y", thePosition.y}});
}

// Runs once the client has handled its team message. The existing objects go to this peer alone.
// The player list follows, and clientPlayerList builds the avatars a receiver does not have yet.
void Network::hostClientJoined(int sender) {
    server_send_full_objects(sender);
    server_send_player_list();
}

}  // namespace game
