// The online-play node: set-up, opening and closing connections, transport events, the player list and the
// dispatch of remote calls.
#include "game/net/network.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/io/json.h"
#include "game/enemies/enemy.h"
#include "game/level/main_game.h"
#include "game/loader/main_game_loader.h"
#include "game/net/lobby.h"
#include "game/net/net_admission.h"
#include "game/net/net_guard.h"
#include "game/net/net_links.h"
#include "game/net/net_read.h"
#include "game/net/record_slots.h"
#include "game/net/remote_objects.h"
#include "game/player/player.h"
#include "game/shell/real_main.h"
#include "game/shell/start_screen.h"

namespace game {

// The position of a name is the number in the Call enum that onCall switches on: "receive" is 0,
// "server_receive_position" is 4. Reordering one without the other, or on one end alone, sends
// messages to the wrong handler.
const std::initializer_list<std::string_view> Network::kCalls = {
    "receive", "s_flush", "client_receive_full_positions", "client_receive_positions", "server_receive_position"};

namespace {

// White plus three times a byte colour: its alpha becomes 4 as well.
constexpr rk::Color brightened(int r, int g, int b) {
    // A channel of 0 stays at 1 and 255 becomes 4; 128 gives 1 + 384 / 255, about 2.51. Dividing
    // by a real number keeps the fraction.
    return {1 + 3 * r / 255.0, 1 + 3 * g / 255.0, 1 + 3 * b / 255.0, 4};
}

}  // namespace

// The index is the team number, and entries 1 to 4 are the colours of the four named teams.
// Entries written out directly have alpha 1, the brightened ones alpha 4, so the order and the
// form of an entry both matter.
const std::array<rk::Color, 17> Network::colorTeam = {
    rk::Color{1, 1, 1, 1},        rk::Color{1, 1, 3, 1},        rk::Color{3, 1, 3, 1},
    rk::Color{3, 3, 1, 1},        rk::Color{1, 3, 1, 1},        brightened(168, 255, 194),
    brightened(230, 25, 76),      brightened(127, 128, 255),    brightened(67, 212, 244),
    brightened(245, 132, 50),     rk::Color{6, 6, 6, 1},        rk::Color{0.3, 0.3, 0.3, 1},
    brightened(220, 189, 255),    brightened(250, 189, 211),    brightened(153, 98, 36),
    brightened(128, 0, 0),        brightened(190, 239, 67)};

// Leaves the node offline: the transport exists and is wired up but not opened, and the match
// clock is made but not started.
Network::Network()
    : rk::Node("Network"),
      net(std::make_unique<rk::EnetTransport>(kCalls)),
      guard_(std::make_unique<NetGuard>()),
      registrations_(std::make_unique<Registrations>()) {
    // Keeps process() running while the game is paused; otherwise polling would stop and the
    // connection would go unserved.
    setPauseMode(rk::PauseMode::Process);
    slots_ = std::make_unique<RecordSlots>();
    levelLink_ = std::make_unique<NetLevelLink>(*this);
    fireStartPoints = {{2572, 6344}, {2039, 3142}, {2645, 1589}, {4180, 947},  {4144, 2638}, {4727, 4005},
                       {6656, 3876}, {6263, 1119}, {8765, 1116}, {7554, 4152}, {5863, 5714}};
    connectTransport();
    gameTimer_ = emplaceChild<rk::Timer>("GameTimer");
    gameTimer_->setOneShot(false);
    gameTimer_->timeout.connect(this, "GameTimer", [this] { _on_GameTimer_timeout(); });
}

Network::~Network() = default;

void Network::ready() {
    // Adds to the name in place, so a second run would append another number.
    connectionServerName += std::to_string(rk::cutDraw(rk::randomOf(*this), 0, 99.999999));
}

void Network::process(double dt) {
    // The guard's clock is the sum of frame times. It moves on before the deadlines are checked
    // and before poll() delivers calls, so join deadlines, registrations and rate gates share one
    // time within a frame.
    guard_->now += dt;
    if (connectionType == 1) {
        // A connection that has not joined within the deadline gives its slot back.
        guard_->eachOverdue([this](int peer, const PeerGuard& g) {
            rk::logLine("Dropped Player_" + std::to_string(peer) + " from " + g.address + ": no join within " +
                        std::to_string(static_cast<int>(NetGuard::kJoinDeadline)) + " s");
            // The reason travels as a number with the disconnect; the other end reads it back
            // through disconnectReason() and refusalText().
            net->disconnectPeer(peer, static_cast<std::uint32_t>(Refusal::JoinTimeout));
        });
    }
    net->poll();
}

NetworkLink& Network::levelLink() { return *levelLink_; }

std::unique_ptr<PlayerNetwork> Network::makePlayerLink() { return std::make_unique<NetPlayerLink>(*this); }

REALMain* Network::root() const { return dynamic_cast<REALMain*>(parent()); }

// Prefers the root's current level, then a live level among its children. Null without a root, so
// callers have to check.
MainGame* Network::level() const {
    REALMain* r = root();
    if (!r) return nullptr;
    if (MainGame* g = r->newGame.get(); g && !g->isQueuedForDeletion()) return g;
    // During its own set-up the root does not hold the new level yet.
    for (std::size_t i = r->childCount(); i-- > 0;) {
        // Goes from the last child to the first. The loop tests the counter before lowering it, so
        // no children means no pass and no wrap below zero.
        if (auto* g = dynamic_cast<MainGame*>(r->child(i)); g && !g->isQueuedForDeletion()) return g;
    }
    // Reached when no live level was found: the result is null or a level already queued for
    // deletion.
    return r->newGame.get();
}

rk::Vec2 Network::startPoint(int k) const {
    const MainGame* g = level();
    const LoaderRecords* records = g ? g->findChildAs<LoaderRecords>("LoaderRecords") : nullptr;
    // The number is used directly as the index, so slot 0 is not reachable here. Anything outside
    // 1 to 9 gives (0, 0), the same as an unset point.
    if (!records || k < 1 || k > 9) return {};
    return records->startPositions[static_cast<std::size_t>(k)].value_or(rk::Vec2{});
}

rk::Vec2 Network::flagPoint(int team) const {
    const MainGame* g = level();
    const LoaderRecords* records = g ? g->findChildAs<LoaderRecords>("LoaderRecords") : nullptr;
    // Checked before indexing; team 0, meaning no team, also ends here with (0, 0).
    if (!records || team < 1 || team > 4) return {};
    return records->flagPositions[static_cast<std::size_t>(team)];
}

void Network::setFlagPoint(int team, rk::Vec2 point) {
    MainGame* g = level();
    // A team outside 1 to 4 is ignored without a message, as is a call outside a level.
    if (g && team >= 1 && team <= 4) LoaderRecords::of(*g).flagPositions[static_cast<std::size_t>(team)] = point;
}

std::int64_t Network::theBoss() const {
    const MainGame* g = level();
    const LoaderRecords* records = g ? g->findChildAs<LoaderRecords>("LoaderRecords") : nullptr;
    // The records hold 0 for "no boss" while callers see -1. setTheBoss turns any value below 1
    // into 0, so passing -1 and reading back gives -1 again.
    return records && records->theBoss != 0 ? static_cast<std::int64_t>(records->theBoss) : -1;
}

void Network::setTheBoss(std::int64_t id) {
    if (MainGame* g = level()) LoaderRecords::of(*g).theBoss = id > 0 ? static_cast<std::uint64_t>(id) : 0;
}

// Returns a reference to the live list, so additions by the caller are kept with the level. An
// entry that is not yet an array is made one on first use, which lets callers append without
// checking.
NetJson& Network::lateJoin(LateJoinList kind) {
    const auto k = static_cast<std::size_t>(kind);
    if (MainGame* g = level(); g && k <= static_cast<std::size_t>(LateJoinList::totalTrees)) {
        NetJson& list = LoaderRecords::of(*g).lateJoin[k];
        if (!list.is_array()) list = NetJson::array();
        return list;
    }
    // Outside a level callers still get an array to write to. It is emptied at each such call, so
    // nothing gathered there carries over.
    if (!noLevelList_) noLevelList_ = std::make_unique<NetJson>();
    *noLevelList_ = NetJson::array();
    return *noLevelList_;
}

rk::Node2D* Network::portal() const {
    MainGame* g = level();
    return g ? g->portal() : nullptr;
}

Player* Network::localPlayer() const {
    MainGame* g = level();
    return g ? dynamic_cast<Player*>(g->player1()) : nullptr;
}

namespace {
// True when `name` is "Player_<id>", checked without building the text.
bool namesAvatar(std::string_view name, std::int64_t id) {
    constexpr std::string_view kPrefix = "Player_";
    if (!name.starts_with(kPrefix)) return false;
    // A 64-bit number needs at most 20 characters with its sign, so the conversion cannot run out
    // of room and its error code is not examined.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    // The whole rest of the name is compared, so "Player_12" does not match id 1.
    return name.substr(kPrefix.size()) == std::string_view(digits, static_cast<std::size_t>(end - digits));
}
}  // namespace

// Looks in the cache first and searches the portal on a miss. The cache is mutable, so a const
// lookup can still repair it.
RemoteAvatar* Network::avatar(std::int64_t peerId) const {
    rk::Node2D* p = portal();
    if (!p) return nullptr;
    if (auto it = avatarById_.find(peerId); it != avatarById_.end()) {
        rk::Node* n = it->second.get();
        // A cached node counts if it still exists, hangs under the present portal and bears the
        // right name; this rejects avatars of an earlier level. The static cast holds because
        // entries are stored from a successful dynamic cast.
        if (n && n->parent() == p && namesAvatar(n->name(), peerId)) return static_cast<RemoteAvatar*>(n);
    }
    auto* found = dynamic_cast<RemoteAvatar*>(p->findChild("Player_" + std::to_string(peerId)));
    if (found) {
        avatarById_[peerId] = found;
    } else {
        // A failed search removes the stale entry, so peers that have left do not pile up in the
        // map.
        avatarById_.erase(peerId);
    }
    return found;
}

// The handlers belong to one transport object, so this has to run again for each new one;
// replaceTransport does so.
void Network::connectTransport() {
    net->peerConnected().connect(this, [this](int peer) { new_connection(peer); });
    net->peerDisconnected().connect(this, [this](int peer) { peer_disconnected(peer); });
    net->connectedToServer().connect(this, [this] { connected_ok(); });
    net->connectionFailed().connect(this, [this] { connected_fail(); });
    net->serverDisconnected().connect(this, [this] { server_disconnected(); });
    net->callReceived().connect(this, [this](int sender, int call, std::string_view text) { onCall(sender, call, text); });
    net->setAdmission([this](int peer, std::string_view address) { return admitPeer(peer, address); });
}

// The old transport is destroyed here, so a reference taken from transport() earlier must not be
// used afterwards.
void Network::replaceTransport() {
    net->close();
    net->setCompression(false);
    net = std::make_unique<rk::EnetTransport>(kCalls);
    connectTransport();
}

// Player records and scores stay as they are; start_server resets them once a new port is open.
// `keepMode` lets a host restart in the mode already chosen, while leaving for good returns to
// mode 0.
void Network::tearDown(bool keepMode) {
    if (!keepMode) connectionGameMode = 0;
    connectionType = 0;
    replaceTransport();
    // Batches of a closed match never reach the next one.
    guard_->clear();
    registrations_->clear();
    joinToken_.clear();
    server_flush.clear();
    server_flush_next.clear();
    stopGameTimer();
}

void Network::goOffline() { tearDown(false); }

bool Network::start_server() {
    // Also covers a transport left open without a role. The mode survives because the host plays
    // the one set before this call.
    if (connectionType == 1 || connectionType == 2 || net->isOpen()) tearDown(true);
    server_flush.clear();
    server_flush_next.clear();
    if (REALMain* r = root()) r->startScreen().stopVideo();
    connectionStatus = 0;
    net->setCompression(true);
    // Checked before narrowing to 16 bits: 70000 would otherwise wrap to port 4464.
    const bool portOk = thePort >= 1 && thePort <= 65535;
    const rk::NetError err = portOk ? net->createServer(static_cast<std::uint16_t>(thePort), rk::EnetTransport::kMaxPeers)
                                    : rk::NetError::BadArgument;
    if (err != rk::NetError::Ok) {
        rk::logError("Cannot open a server on port " + std::to_string(thePort) + ": error " +
                     std::to_string(static_cast<int>(err)));
        connectionType = 0;
        return false;
    }
    // The role is taken once the port is open. A failure returns above with the scores and player
    // records of the last match still in place.
    connectionType = 1;
    if (REALMain* r = root()) timeEnd = r->defaultTime;
    gameComplete = 0;
    teamScore.fill(0);
    totalPlayers.clear();
    totalPlayersThatLeft.clear();
    leftTeamTotals_.fill(0);
    creditedCars_.clear();
    // A dedicated server has no player of its own, so its list starts empty; a playing host enters
    // itself as the first record.
    if (connectionHeadless != 1) {
        if (!realUsername.empty()) {
            myNickname = realUsername;
        } else {
            myNickname = "anon";
            // Three draws are joined as text: 4, 0 and 7 make "anon407".
            for (int k = 0; k < 3; ++k) myNickname += std::to_string(rk::cutDraw(rk::randomOf(*this), 0, 8.999999));
        }
        // Modes 2 and 3 use the four named teams, modes 0 and 1 any of the sixteen.
        const int team = static_cast<int>(rk::roundDraw(rk::randomOf(*this), 1, connectionGameMode >= 2 ? 4 : 16));
        NetJson record = {{"name", myNickname},       {"id", 1},
                          {"status", 1},             {"position", NetJson::array({100, 100})},
                          {"velocity", NetJson::array({1, 1})}, {"team", team},
                          {"health", 100},           {"started", rk::clockOf(*this).unixTime()}};
        add_defaults(record);
        // The token marks a logged-in player: dropBanned takes a name for an account when the
        // record has one. travellingRecord leaves it out of what clients get.
        if (!realUsername.empty()) record["token"] = realToken;
        totalPlayers.push_back(std::move(record));
    }
    return true;
}

// True means that the attempt has begun, not that a host answered; connected_ok or connected_fail
// reports that later, from within poll().
bool Network::start_client(const std::string& address) {
    // Unlike a host's restart this drops the mode to 0, so a mode from an earlier game does not
    // carry into the join.
    if (connectionType == 1 || connectionType == 2 || net->isOpen()) tearDown(false);
    connectionStatus = 0;
    connectedIP = address;
    connectedPort = thePort;
    // The role is set before the transport starts and put back to 0 if that fails.
    connectionType = 2;
    net->setCompression(true);
    const bool portOk = thePort >= 1 && thePort <= 65535;
    const rk::NetError err =
        portOk ? net->createClient(address, static_cast<std::uint16_t>(thePort)) : rk::NetError::BadArgument;
    lastConnectError = static_cast<int>(err);
    if (err != rk::NetError::Ok) {
        rk::logLine(" err code " + std::to_string(static_cast<int>(err)));
        connectionType = 0;
        return false;
    }
    return true;
}

// The tests run in order of ban, full match and crowded address, and the first that applies gives
// the reason. The guard is asked last, so a connection refused earlier is not admitted there.
std::uint32_t Network::admitPeer(int peer, std::string_view address) {
    if (connectionType != 1) return 0;
    const std::string from(address);
    const std::string who = "Player_" + std::to_string(peer) + " from " + from;
    // No account is known at this stage, so the address alone is compared.
    if (isBanned(address, {})) {
        rk::logLine("****** A BANNED IP ADDRESS ATTEMPTED TO CONNECT : " + from);
        return static_cast<std::uint32_t>(Refusal::Banned);
    }
    // Every player's join passes through a first connection, so a full match turns newcomers away there.
    if (clientRecords() >= rk::EnetTransport::kMaxClients) {
        rk::logLine("Refused " + who + ": the server is full");
        return static_cast<std::uint32_t>(Refusal::Full);
    }
    if (!guard_->admit(peer, address)) {
        rk::logLine("Refused " + who + ": the address already holds " +
                    std::to_string(NetGuard::kHalfJoinedPerAddress) + " connections that have not joined");
        return static_cast<std::uint32_t>(Refusal::AddressBusy);
    }
    return 0;
}

bool Network::isBanned(std::string_view address, std::string_view account) const {
    for (const std::string& b : banned) {
        // Addresses and account names share one list and must match in full. An empty account is
        // not compared, so a player without a login cannot match an empty entry.
        if (b == address || (!account.empty() && b == account)) return true;
    }
    return false;
}

int Network::clientRecords() const {
    int n = 0;
    // Counts records, not connections: a peer still in the handshake has none and is left out.
    for (const NetJson& r : totalPlayers) n += rk::getInt(r, "id") != rk::EnetTransport::kHostId ? 1 : 0;
    return n;
}

void Network::dropBanned() {
    if (connectionType != 1 || banned.empty()) return;
    // Goes through connections rather than records, so peers that have not finished joining are
    // checked too.
    for (const int peer : net->peerIds()) {
        const std::string address = net->peerAddress(peer);
        const int k = find_client_index(peer);
        const NetJson* record = k >= 0 ? &totalPlayers[static_cast<std::size_t>(k)] : nullptr;
        // An account is known only for a logged-in player, whose record carries its token.
        const std::string account = record && record->contains("token") ? rk::getText(*record, "name") : std::string();
        if (!isBanned(address, account)) continue;
        // The address is tested again for the message, so it is named as the cause when both it
        // and the account are listed.
        rk::logLine("Dropped Player_" + std::to_string(peer) +
                    (record ? " (" + netread::plainText(rk::getText(*record, "name"), 24) + ")" : std::string()) +
                    " from " + address + ": " + (isBanned(address, {}) ? "the address" : "the account") +
                    " is banned");
        net->disconnectPeer(peer, static_cast<std::uint32_t>(Refusal::Banned));
    }
}

void Network::new_connection(int peer) {
    // Just logs; the player's record comes later, in the handshake.
    if (connectionType != 1) return;
    rk::logLine("****** SERVER RECEIVED INCOMING CONNECTION FROM : " + net->peerAddress(peer) + " Player_" +
                std::to_string(peer));
}

void Network::peer_disconnected(int peer) {
    rk::logLine("Disconnected peer: " + std::to_string(peer));
    guard_->forget(peer);
    const int index = find_client_index(peer);
    // A connection that ended before it had a record, such as the first one of a join, leaves
    // nothing to book or announce.
    if (index < 0) return;
    // Has to come before the erase below, since it reads the record by reference.
    bookLeaver(totalPlayers[static_cast<std::size_t>(index)]);
    MainGame* g = level();
    RemoteAvatar* a = avatar(peer);
    // The registry entry goes by instance id while the avatar still exists; the node itself is
    // queued for removal further down.
    if (g && a) g->registry.remove(a->instanceId());
    if (g && connectionType == 1) {
        // Comrades led by the leaver become free bystanders again.
        for (const RegistryEntry& e : g->registry.entries()) {
            if (e.enemyType != -1 && e.enemyType != -2) continue;
            auto* unit = asEnemy(rk::instanceFromId(e.id));
            // The leader is stored as a peer id, so comrades of other players are passed over.
            if (!unit || unit->teamleader != peer) continue;
            releaseComrade(*unit);
            // Tells clients that the unit now has team 0, matching what releaseComrade set on the
            // host.
            appendEvent({{"a", "ct"}, {"i", e.id}, {"t", 0}});
        }
    }
    totalPlayers.erase(totalPlayers.begin() + index);
    if (a) a->queueFree();
    // Sent after the erase, so clients receive a list without the leaver.
    if (connectionType == 1) server_send_player_list();
}

void Network::releaseComrade(Enemy& unit) {
    unit.teamleader = 0;
    unit.team = 0;
    unit.movementMode = 3;
    unit.oldMovementMode = 3;
    unit.pathIndex = 0;
    unit.pathNext = 0;
    // With the indexes at 0 and the current point at its own position, the unit takes up its route
    // from where it stands, not from its last goal.
    unit.currentPathPoint = unit.position();
    unit.currentPathComplete = 0;
    unit.pathAction = 0;
    unit.enemyNPCActivated = false;
    unit.setModulate({1, 1, 1, 1});
    unit.showTriangle();
    // On a dedicated server there is no local player, so this target is empty.
    unit.theTarget = rk::NodeRef<rk::Node2D>(localPlayer());
    unit.enemyTargetting = -1;
    unit.targetType = TargetType::Player;
}

void Network::connected_fail() {
    // Unpausing comes before the root check, so the game does not stay frozen when there is no
    // root.
    if (rk::SceneTree* t = tree()) t->setPaused(false);
    REALMain* r = root();
    if (!r) return;
    // The host's reason, when it turned this connection away; read before the title screen replaces the transport.
    const std::string reason = refusalText(net->disconnectReason());
    if (!reason.empty()) rk::logLine("The host turned the join away: " + reason);
    r->mainScreen();
    // A join from the lobby stops waiting there with the reason.
    if (auto* lobby = dynamic_cast<ServerBrowser*>(r->servers.get())) {
        lobby->connectionFailed(reason.empty()
                                    ? "Error joining server. No answer from " + netread::plainText(connectedIP, 64)
                                    : "Error joining server. " + reason);
    }
}

void Network::server_disconnected() {
    if (const std::string reason = refusalText(net->disconnectReason()); !reason.empty()) {
        rk::logLine("The host ended the connection: " + reason);
    }
    MainGame* g = level();
    rk::Timer* reconnect = g ? g->timer("ReconnectTimer") : nullptr;
    // A missing or stopped timer leads to the panel. While the timer runs, or when no level
    // exists, the player goes to the title screen instead.
    if (g && !(reconnect && !reconnect->isStopped())) {
        // The panel with its gamepad menu, over the paused game.
        g->openDisconnectedPanel();
        rk::logLine("Lost the connection to the host");
    } else {
        if (rk::SceneTree* t = tree()) t->setPaused(false);
        if (REALMain* r = root()) r->mainScreen();
    }
    // The role is not reset here; with the transport closed, sendTo drops whatever is still sent.
    net->close();
}

void Network::server_send_player_list() {
    NetJson values = NetJson::array();
    for (const NetJson& record : totalPlayers) values.push_back(travellingRecord(record));
    // The list is turned into text first and then placed in the message, so a client has to parse
    // "values" a second time.
    sendTo(rk::EnetTransport::kAllPeers, kReceive, {{"ac", "player_list"}, {"values", rk::dumpJson(values)}});
}

// Works on a copy, so the host's own record keeps its token and its [x, y] arrays.
NetJson Network::travellingRecord(const NetJson& record) {
    NetJson copy = NetJson::object();
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (it.key() == "token") continue;
        // A two-element point such as [100, 100] travels as "(100, 100)"; a point in another form
        // is copied unchanged.
        if ((it.key() == "position" || it.key() == "velocity") && it->is_array() && it->size() == 2) {
            copy[it.key()] = rk::formatPoint(rk::asReal((*it)[0]), rk::asReal((*it)[1]));
        } else {
            copy[it.key()] = *it;
        }
    }
    return copy;
}

void Network::sendTo(std::int64_t peer, int call, const NetJson& message, rk::Delivery delivery) {
    // Messages are dropped silently while nothing is open, so callers need no check of their own.
    if (!net->isOpen()) return;
    net->send(static_cast<int>(peer), call, rk::dumpJson(message), delivery);
}

void Network::client_send_request(const NetJson& request) {
    // A host calling this sends nothing; requests go from clients to the host.
    if (connectionType != 2) return;
    sendTo(rk::EnetTransport::kHostId, kReceive, request);
}

// `sender` comes from the transport and not from the message, so the handlers can rely on it to
// tell whose request it is.
void Network::onCall(int sender, int call, std::string_view text) {
    switch (call) {
        case kReceive: receive(sender, text); break;
        case kFlush: s_flush(sender, text); break;
        case kFullPositions: client_receive_full_positions(sender, text); break;
        case kPositions: client_receive_positions(sender, text); break;
        case kServerPosition: server_receive_position(sender, text); break;
        default: rk::logLine("Dropped an unknown remote call " + std::to_string(call)); break;
    }
}

// Sorts messages by role: a client acts on five codes from the host, while a host runs the two
// join steps first and accepts other requests from peers with a record.
void Network::receive(int sender, std::string_view text) {
    auto parsed = netread::object(text, "receive");
    if (!parsed) return;
    const NetJson& m = *parsed;
    auto it = m.find("ac");
    if (it == m.end() || !it->is_string()) {
        rk::logLine("Dropped a message without a code");
        return;
    }
    // Refers into `parsed`, which therefore has to live until the handler returns.
    const std::string& code = it->get_ref<const std::string&>();
    const bool haveLevel = level() != nullptr;
    // These two codes belong to the join and can arrive before a level exists; the others act on
    // one.
    if (!haveLevel && code != "register" && code != "server_info") return;

    if (connectionType == 2) {
        if (sender != rk::EnetTransport::kHostId) {
            rk::logLine("Dropped \"" + netread::plainText(code, 24) + "\" from a peer that is not the host");
            return;
        }
        if (code == "server_info") return clientServerInfo(m);
        if (code == "server_send_position") return clientServerPosition(m);
        if (code == "server_assign_team") return clientAssignTeam(m);
        if (code == "player_list") return clientPlayerList(m);
        if (code == "rs") return clientResults(m);
        rk::logLine("Dropped \"" + netread::plainText(code, 24) + "\" at a client");
        return;
    }
    if (connectionType != 1) return;
    if (code == "register" || code == "client_ready") {
        PeerGuard* g = guard_->peer(sender);
        if (!g) return rk::logLine("Dropped \"" + code + "\" from Player_" + std::to_string(sender) + ": not connected");
        // `ready` blocks both join codes, `registered` just a second "register". A peer that has
        // registered may therefore still send "client_ready".
        if (g->ready || (code == "register" && g->registered)) {
            return rk::logLine("Dropped \"" + code + "\" from Player_" + std::to_string(sender) +
                               (g->ready ? ": it has already joined" : ": it has already registered"));
        }
        if (code == "register") {
            // Marked before the handling, so a repeat is refused even if the registration itself
            // fails.
            g->registered = true;
            return hostRegister(sender, m);
        }
        // The registration is the one this client's first connection was given, shown back by its token.
        const std::string token = rk::getText(m, "rg");
        // The address is the one noted by the guard at admission, not a value from the message.
        if (!registrations_->redeem(g->address, token, guard_->now)) {
            return rk::logLine("Dropped \"client_ready\" from Player_" + std::to_string(sender) +
                               ": no registration from " + g->address + " with its token");
        }
        // Checked again because others may have joined between the two connections. A sender that
        // already has a record takes no new place and passes.
        if (find_client_index(sender) < 0 && clientRecords() >= rk::EnetTransport::kMaxClients) {
            rk::logLine("Refused Player_" + std::to_string(sender) + ": the server is full");
            net->disconnectPeer(sender, static_cast<std::uint32_t>(Refusal::Full));
            return;
        }
        hostClientReady(sender, m);
        // Fetched anew because handling the request can end the connection and with it the guard's
        // entry. The peer counts as joined if it really has a record now.
        g = guard_->peer(sender);
        if (g && find_client_index(sender) >= 0) g->ready = true;
        return;
    }
    if (find_client_index(sender) < 0) return;  // no record: nothing else is acted on
    if (code == "client_joined") return hostClientJoined(sender);
    if (code == "r_s") {
        PeerGuard* g = guard_->peer(sender);
        // Without a guard entry the request passes. The first refusal of a burst is logged and the
        // following ones are dropped quietly, so repeated requests do not flood the console.
        const RateGate::Verdict v = g ? g->stats.take(guard_->now) : RateGate::Verdict::Pass;
        if (v == RateGate::Verdict::FirstDrop) {
            rk::logLine("Dropped \"r_s\" from Player_" + std::to_string(sender) + ": results asked for too often");
        }
        if (v == RateGate::Verdict::Pass) sendStats(sender);
        return;
    }
    hostRequest(sender, code, m);
}

}  // namespace game
