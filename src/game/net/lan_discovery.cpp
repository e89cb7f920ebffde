// The LAN beacon and its listener.
#include "game/net/lan_discovery.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "game/net/web_service.h"

namespace game {
namespace {

// Announces a hosted game on the local network and keeps a list of the games others announce. The
// beacon's timer turns `serverInfo` into JSON and sends it as one datagram; the listener checks
// such a datagram and files the sender under its address. `knownServers` holds when each address
// was last heard, while `currentLocals` is the list the hooks report on, and both must change
// together. `startListener` has to run before `process` takes anything in, and a second timer
// drops servers that have gone quiet.
bool wholeIn(const rk::Json& v, double lo, double hi) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return d >= lo && d <= hi;
}

}  // namespace

LanSettings LanSettings::fromEnvironment() {
    LanSettings l;
    if (const char* a = std::getenv("RK_LAN_BEACON_ADDRESS")) l.beaconAddress = a;
    if (const char* p = std::getenv("RK_LAN_PORT")) {
        const std::int64_t v = rk::toInt(p);
        // The range is checked on the wide integer before narrowing; otherwise 70000 would wrap to
        // port 4464. Anything out of range leaves the default port.
        if (v >= 1 && v <= 65535) l.port = static_cast<std::uint16_t>(v);
    }
    return l;
}

std::optional<LanEntry> readBeacon(std::string_view bytes) {
    std::optional<rk::Json> j = rk::parseJson(bytes, {rk::UdpSocket::kMaxDatagram, 4});
    if (!j || !j->is_object()) return {};
    const rk::Json* name = rk::member(*j, "name");
    const rk::Json* port = rk::member(*j, "port");
    const rk::Json* level = rk::member(*j, "level");
    const rk::Json* type = rk::member(*j, "type");
    const rk::Json* players = rk::member(*j, "players");
    // All five members must be present and in range before one is used, so the narrowing to `int`
    // below can't overflow. One bad member rejects the whole beacon.
    if (!name || !name->is_string() || !port || !wholeIn(*port, 1, 65535) || !level || !wholeIn(*level, 1, 20) ||
        !type || !wholeIn(*type, 0, 3) || !players || !wholeIn(*players, 0, 9999)) {
        return {};
    }
    LanEntry e;
    // The name comes from another machine, so it passes through `plainText` with the length limit.
    // The address and time are left for `process` to fill in.
    e.name = plainText(name->get_ref<const std::string&>(), kMaxServerName);
    e.port = static_cast<int>(rk::asInt(*port));
    e.level = static_cast<int>(rk::asInt(*level));
    e.type = static_cast<int>(rk::asInt(*type));
    e.players = static_cast<int>(rk::asInt(*players));
    return e;
}

std::string beaconText(const LanEntry& info) {
    rk::Json j = rk::Json::object();
    j["name"] = info.name;
    j["port"] = info.port;
    j["level"] = info.level;
    j["type"] = info.type;
    j["players"] = info.players;
    return rk::dumpJson(j);
}

// ---------------------------------------------------------------- beacon

LanBeacon::LanBeacon(LanSettings lan) : rk::Node("LanBeacon"), settings(std::move(lan)) {
    // The node and its timer both keep running while the tree is paused, so a paused host doesn't
    // vanish from other players' lists.
    setPauseMode(rk::PauseMode::Process);
    timer_ = emplaceChild<rk::Timer>("BroadcastTimer");
    timer_->setPauseMode(rk::PauseMode::Process);
    timer_->timeout.connect(this, "broadcast", [this] { broadcast(); });
}

LanBeacon::~LanBeacon() = default;

void LanBeacon::startBroadcasting(const std::string& name, int port, int level, int type) {
    // The player count starts at 1 and stays there unless the `playerCount` hook is set.
    serverInfo = LanEntry{name, {}, port, level, type, 1, 0};
    socket_.close();
    socket_.setDestination(settings.beaconAddress, settings.port);
    timer_->start(broadcast_interval);
}

void LanBeacon::broadcast() {
    // Asked before each send, so the beacon ends itself once hosting is over. Without the hook it
    // runs until `stopBroadcasting` is called.
    if (stillHosting && !stillHosting()) {
        stopBroadcasting();
        return;
    }
    if (playerCount) serverInfo.players = playerCount();
    socket_.send(beaconText(serverInfo));  // a lost beacon is followed by the next one
}

void LanBeacon::stopBroadcasting() {
    timer_->stop();
    socket_.close();
}

bool LanBeacon::broadcasting() const { return !timer_->isStopped(); }

// ---------------------------------------------------------------- listener

LanListener::LanListener(std::uint16_t port) : rk::Node("ServerListener") {
    listenPort = port;
    cleanup_ = emplaceChild<rk::Timer>("CleanUp");
    cleanup_->timeout.connect(this, "clean_up", [this] { clean_up(); });
}

LanListener::~LanListener() = default;

void LanListener::startListener() {
    cleanup_->start(server_cleanup_threshold);
    knownServers.clear();
    isListening = true;
    // A port that cannot be bound leaves the list empty.
    if (listenPort >= 1 && listenPort <= 65535) socket_.bind(static_cast<std::uint16_t>(listenPort));
}

void LanListener::process(double) {
    if (!isListening || !socket_.isBound()) return;
    rk::UdpDatagram d;
    // At most one datagram is taken per call; others wait in the socket for later calls.
    if (!socket_.receive(d)) return;
    if (d.address.empty() || d.port == 0) return;
    auto known = knownServers.find(d.address);
    if (known != knownServers.end()) {
        // A known address only has its time renewed. The datagram isn't parsed, so name, level and
        // player count stay as first read.
        known->second.lastSeen = rk::clockOf(*this).unixTime();
        return;
    }
    std::optional<LanEntry> info = readBeacon(d.data);
    if (!info) {
        rk::logLine("Dropped a malformed LAN beacon from " + d.address);
        return;
    }
    // Once the table is full, new addresses are ignored until `clean_up` frees a place.
    if (knownServers.size() >= kMaxLanEntries) return;
    // The address is the datagram's sender, never something the beacon text claims.
    info->ip = d.address;
    info->lastSeen = rk::clockOf(*this).unixTime();
    knownServers[d.address] = *info;
    add_server(*info);
}

void LanListener::add_server(const LanEntry& info) {
    for (const LanEntry& e : currentLocals) {
        // `startListener` empties `knownServers` but not `currentLocals`, so a server found again
        // after a restart may already be listed here.
        if (e.ip == info.ip && e.port == info.port) return;
    }
    currentLocals.push_back(info);
    if (print_updated_locals) print_updated_locals();
}

void LanListener::remove_server(const std::string& address) {
    for (auto it = currentLocals.begin(); it != currentLocals.end(); ++it) {
        if (it->ip == address) {
            currentLocals.erase(it);
            return;
        }
    }
}

void LanListener::clean_up() {
    const std::int64_t now = rk::clockOf(*this).unixTime();
    bool dropped = false;
    for (auto it = knownServers.begin(); it != knownServers.end();) {
        // A server last seen exactly the threshold ago stays; it goes one second later at the
        // earliest.
        if (now - it->second.lastSeen > server_cleanup_threshold) {
            // The list entry goes first because the key passed here is destroyed by the erase that
            // follows.
            remove_server(it->first);
            it = knownServers.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    // One notice covers the whole pass, however many servers were dropped.
    if (dropped && print_updated_locals) print_updated_locals();
}

}  // namespace game
