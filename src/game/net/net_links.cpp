// Forwarders from the level, world, story and player views to the online-play node.
#include "game/net/net_links.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/io/json.h"
#include "game/level/main_game.h"
#include "game/loader/main_game_loader.h"
#include "game/net/lobby_shell.h"
#include "game/net/network.h"
#include "game/net/web_posts.h"
#include "game/shell/real_main.h"

namespace game {

namespace {

// Drops the records whose "i" is `id` from a late-join list.
void eraseRecord(nlohmann::ordered_json& list, std::uint64_t id) {
    // remove_if shifts the kept records forward in their old order and erase cuts off the tail, so
    // duplicates of the id all go, and an id that is not in the list changes nothing. The cast
    // makes both sides of the comparison unsigned 64-bit.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& r) { return static_cast<std::uint64_t>(rk::getInt(r, "i")) == id; }),
               list.end());
}

}  // namespace

int NetLevelLink::connectionType() const { return net_.connectionType; }
int NetLevelLink::connectionGameMode() const { return net_.connectionGameMode; }
int NetLevelLink::connectionHeadless() const { return net_.connectionHeadless; }

rk::Vec2 NetLevelLink::startPosition(int k) const { return net_.startPoint(k); }

void NetLevelLink::startGameTimer(double period) { net_.startGameTimer(period); }
void NetLevelLink::appendEvent(const nlohmann::ordered_json& event) { net_.appendEvent(event); }
void NetLevelLink::sendToTeam(int team, const nlohmann::ordered_json& event) { net_.sendToTeam(team, event); }
void NetLevelLink::server_send_flush() { net_.server_send_flush(); }
void NetLevelLink::sendStats(int who) { net_.sendStats(who); }
void NetLevelLink::clientTimeEnd() { net_.clientTimeEnd(); }

// Works only while the network node is a direct child of the REALMain root. With another parent,
// or when the root has no web posts, the call does nothing.
void NetLevelLink::update_server_listing() {
    auto* root = dynamic_cast<REALMain*>(net_.parent());
    if (WebPosts* w = root ? webPostsOf(*root) : nullptr) w->update_server_listing();
}

void NetLevelLink::sendFinalScores() {
    auto* root = dynamic_cast<REALMain*>(net_.parent());
    if (WebPosts* w = root ? webPostsOf(*root) : nullptr) w->sendFinalScores();
}

// On connection type 2 the own record is looked up by network id; on other types it is taken to be
// record 0. The nickname stands in when there is no such record. For example, type 1 with an empty
// player list gives k = 0, which is not below size 0, so myNickname is returned.
std::string NetLevelLink::ownName() const {
    const int k = net_.connectionType == 2 ? net_.find_client_index(net_.myNetworkID) : 0;
    // The negative test must come first: cast to size_t, -1 would become a huge index.
    if (k < 0 || static_cast<std::size_t>(k) >= net_.totalPlayers.size()) return net_.myNickname;
    return rk::getText(net_.totalPlayers[static_cast<std::size_t>(k)], "name");
}

std::optional<rk::Color> NetLevelLink::colorTeam(int team) const {
    // The team number indexes the table directly, with no shift by one. Team 0 has no colour, and
    // 16 is the highest index used, so the table needs at least 17 entries.
    if (team < 1 || team > 16) return std::nullopt;
    return Network::colorTeam[static_cast<std::size_t>(team)];
}

std::int64_t NetLevelLink::myNetworkID() const { return net_.myNetworkID; }
void NetLevelLink::client_send_request(const nlohmann::ordered_json& request) { net_.client_send_request(request); }
void NetLevelLink::creditRecord(std::int64_t peerId, std::string_view counter) { net_.creditRecord(peerId, counter); }
void NetLevelLink::addTreeRecord(const nlohmann::ordered_json& record) {
    // The late-join lists are kept on connection type 1; on other types the record is dropped
    // silently.
    if (net_.connectionType == 1) net_.lateJoin(LateJoinList::totalTrees).push_back(record);
}

std::size_t NetLevelLink::playerRecordCount() const { return net_.totalPlayers.size(); }
rk::Vec2 NetLevelLink::playerRecordPosition(std::size_t k) const {
    // An index past the end gives a default position, so a caller should compare k with
    // playerRecordCount() to tell a missing record from a real one.
    return k < net_.totalPlayers.size() ? Network::recordPosition(net_.totalPlayers[k]) : rk::Vec2{};
}
std::int64_t NetLevelLink::playerRecordId(std::size_t k) const {
    return k < net_.totalPlayers.size() ? rk::getInt(net_.totalPlayers[k], "id") : 0;
}
void NetLevelLink::addLateJoinCar(const nlohmann::ordered_json& record) {
    if (net_.connectionType == 1) net_.lateJoin(LateJoinList::totalCars).push_back(record);
}
void NetLevelLink::addMovingCar(std::uint64_t instanceId) {
    // The braces build an object with one key: id 42 is stored as {"i": 42}.
    if (net_.connectionType == 1) net_.lateJoin(LateJoinList::totalCarsMoving).push_back({{"i", instanceId}});
}

void NetLevelLink::pk(std::int64_t killed, std::int64_t killer) { net_.pk(killed, killer); }
void NetLevelLink::addSenateRecord(const nlohmann::ordered_json& record) { net_.addSenateRecord(record); }
void NetLevelLink::removeSenateRecord(std::uint64_t id) { net_.removeSenateRecord(id); }
std::optional<rk::Vec2> NetLevelLink::nearestPlayerRecord(rk::Vec2 from) const { return net_.nearestPlayerRecord(from); }

int NetPlayerLink::connectionType() const { return net_.connectionType; }
int NetPlayerLink::connectionStatus() const { return net_.connectionStatus; }
int NetPlayerLink::connectionHeadless() const { return net_.connectionHeadless; }
int NetPlayerLink::connectionGameMode() const { return net_.connectionGameMode; }
double NetPlayerLink::connectionTimeMax() const { return net_.connectionTimeMax; }
double NetPlayerLink::connectionClientTimeMax() const { return net_.connectionClientTimeMax; }
// Unlike NetLevelLink::myNetworkID, this answers 1 on connection types other than 2. That is the
// id under which pendingHasOwnEvent and setHostRecordHidden look for the host.
std::int64_t NetPlayerLink::myNetworkID() const { return net_.connectionType == 2 ? net_.myNetworkID : 1; }
double NetPlayerLink::newFireX() const { return net_.newFireX; }

// The host's record is taken to be the first one, so the order of totalPlayers matters here. An
// empty list gives team 0.
int NetPlayerLink::hostRecordTeam() const {
    if (net_.totalPlayers.empty()) return 0;
    return static_cast<int>(rk::getInt(net_.totalPlayers.front(), "team"));
}

void NetPlayerLink::setHostRecordPosition(rk::Vec2 position) {
    if (net_.totalPlayers.empty()) return;
    auto& pos = net_.totalPlayers.front()["position"];
    // Indexing the record by "position" adds a null entry when the key is missing. Anything but an
    // array of two is replaced first, because writing pos[0] into a string or an object would
    // throw.
    if (!pos.is_array() || pos.size() != 2) pos = nlohmann::ordered_json::array({0, 0});
    pos[0] = position.x;
    pos[1] = position.y;
}

void NetPlayerLink::setHostRecordVehicle(int isCart) {
    if (!net_.totalPlayers.empty()) net_.totalPlayers.front()["isCart"] = isCart;
}

void NetPlayerLink::addItemRecord(const nlohmann::ordered_json& record) {
    // Appended on every connection type, without the type 1 test of the tree and car records. The
    // record needs its "i", since removeItemRecord finds it by that key.
    net_.lateJoin(LateJoinList::totalItems).push_back(record);
}

std::optional<rk::Color> NetPlayerLink::colorTeam(int team) const {
    if (team < 1 || team > 16) return std::nullopt;
    return Network::colorTeam[static_cast<std::size_t>(team)];
}

// Looks at the current queue only: an event that appendNextEvent put into server_flush_next does
// not count as pending.
bool NetPlayerLink::hasPendingEvents() const { return !net_.server_flush.empty(); }

bool NetPlayerLink::pendingHasOwnEvent(std::string_view code) const {
    for (const auto& e : net_.server_flush) {
        // Both fields must match. Asked for "pt", a queued {"a": "pt", "i": 1} counts, while the
        // same event with "i" 2 belongs to another player and is passed over.
        if (rk::getText(e, "a") == code && rk::getInt(e, "i") == 1) return true;
    }
    return false;
}

void NetPlayerLink::appendEvent(const nlohmann::ordered_json& event) { net_.appendEvent(event); }
void NetPlayerLink::appendNextEvent(const nlohmann::ordered_json& event) {
    if (net_.connectionType == 1) net_.server_flush_next.push_back(event);
}

void NetPlayerLink::removeFlagRecord(std::uint64_t flagId) {
    eraseRecord(net_.lateJoin(LateJoinList::totalFlags), flagId);
}


void NetPlayerLink::removeItemRecord(std::uint64_t itemId) {
    eraseRecord(net_.lateJoin(LateJoinList::totalItems), itemId);
}

void NetPlayerLink::setHostRecordHidden(bool hidden) {
    // Applies only where the host is also a player: connection type 1 and not headless. The record
    // is searched by id 1 rather than taken from the front, and nothing is written when it is not
    // found.
    if (net_.connectionType != 1 || net_.connectionHeadless == 1) return;
    const int k = net_.find_client_index(1);
    if (k >= 0) net_.totalPlayers[static_cast<std::size_t>(k)]["isHidden"] = hidden ? 1 : 0;
}

void NetPlayerLink::healRecord(std::int64_t peerId, double by) {
    // Clamping comes before the cast because converting a double outside the int range is
    // undefined. The cast drops the fraction: 12.9 heals 12, and 5000 is held to 1000.
    net_.client_update_health(static_cast<int>(std::clamp(by, -1000.0, 1000.0)), net_.find_client_index(peerId));
}

double NetPlayerLink::anonTime() const { return net_.anonTime; }

std::string_view NetPlayerLink::teamName(int team) const {
    // Valid indices are 0 to 4; other numbers give an empty view instead of reading past the
    // table.
    return team >= 0 && team <= 4 ? Network::teamName[static_cast<std::size_t>(team)] : std::string_view{};
}

std::optional<rk::Vec2> NetPlayerLink::flagPosition(int team) const {
    const rk::Vec2 p = net_.flagPoint(team);
    // A default point means that the team has no flag, so a flag cannot be reported at exactly
    // that position.
    if (p == rk::Vec2{}) return std::nullopt;
    return p;
}

int NetPlayerLink::teamScore(int team) const {
    return team >= 0 && team <= 4 ? net_.teamScore[static_cast<std::size_t>(team)] : 0;
}

void NetPlayerLink::addTeamScore(int team, int by) {
    // Adds to the stored score, so a negative value lowers it; a team outside 0 to 4 is ignored.
    // The display is not refreshed here: updateScore is a separate call.
    if (team >= 0 && team <= 4) net_.teamScore[static_cast<std::size_t>(team)] += by;
}

// Uses this class's own myNetworkID(), so on connection types other than 2 the capture is credited
// to record id 1.
void NetPlayerLink::addOwnCapture() { net_.creditRecord(myNetworkID(), "statsCaptures"); }

std::string_view NetPlayerLink::myNickname() const { return net_.myNickname; }
void NetPlayerLink::updateScore() { net_.updateScore(); }

void NetPlayerLink::server_send_position_update() { net_.server_send_position_update(); }
void NetPlayerLink::server_send_flush() { net_.server_send_flush(); }
void NetPlayerLink::client_send_position_update() { net_.client_send_position_update(); }
void NetPlayerLink::client_send_request(const nlohmann::ordered_json& request) { net_.client_send_request(request); }
void NetPlayerLink::client_loaded() { net_.client_loaded(); }

}  // namespace game
