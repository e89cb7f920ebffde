// Network: the online-play node under the root: roles and connections, the join handshake, player records, the
// host's event batches, position replication, the join snapshot, the remote-object factory and the match clock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/node_ref.h"
#include "engine/net/enet_transport.h"
#include "game/loader/loader_level.h"
#include "game/net/net_settings.h"
#include "game/player/player_health.h"
#include "game/world/boss_throwables.h"

namespace rk {
class Node2D;
class Timer;
}  // namespace rk

namespace game {
namespace netread {
class RecordKey;
}

class MainGame;
class NetGuard;
class Registrations;
class Player;
class PlayerNetwork;
class NetworkLink;
class REALMain;
class RemoteAvatar;
class RemoteReplica;
class Enemy;
class Car;
struct ReplicaRecord;
struct PlayerRecordView;

using NetJson = nlohmann::ordered_json;

class Network : public rk::Node, public KillAccounting, public SenateRecords {
public:
    Network();
    ~Network() override;

    // The remote calls both ends know, in table order.
    static const std::initializer_list<std::string_view> kCalls;
    enum Call : int { kReceive = 0, kFlush = 1, kFullPositions = 2, kPositions = 3, kServerPosition = 4 };

    // --- connection ---
    int connectionType = 0;      // 0 offline, 1 host or dedicated server, 2 client
    int connectionStatus = 0;    // client: 0 transport opened, 1 registered, 2 in the game
    int connectionGameMode = 0;  // 0 to 3
    int connectionHeadless = 0;  // 1 for the dedicated server
    int thePort = 50000;
    double connectionTimeMax = 0.15;
    double connectionClientTimeMax = 0.15;
    std::int64_t myNetworkID = 0;
    std::string connectedIP;
    int lastConnectError = 0;  // the transport's error number of the last client start, 0 when it opened
    int connectedPort = 0;
    std::string myNickname;
    // The title screen's JoinServer button joins this host (a setting).
    std::string defaultServerHost = "127.0.0.1";
    // The web service and the LAN beacon, read from the environment when the node is made; a test sets its own
    // before the lobby, the posts or a score panel first use them.
    WebSettings webSettings = WebSettings::fromEnvironment();
    LanSettings lanSettings = LanSettings::fromEnvironment();

    // --- a hosted game's identity ---
    std::string connectionServerName = "Rackavale official server #";
    std::string connectionVersion = "1.1";
    std::string connectionLocation = "USA";
    std::string theKey = "no";  // sent with the server listing only; never printed
    std::vector<std::string> banned;
    std::string realUsername;
    std::string realToken;  // never logged, shown or sent to another player

    // --- match ---
    int timeEnd = 300;
    int gameComplete = 0;
    std::array<int, 5> teamScore{};
    int theTopScoreTeam = 0;
    // On a client, the latest results from the host: the table's text and the own record's JSON text.
    std::string lastResults, lastSelf;
    int anonTime = 40;
    int serverFlagReturnTimer = 30;
    int newFireX = -1;
    std::vector<rk::Vec2> fireStartPoints;
    // The running level's start point `k` (1 to 9) and team `team`'s flag point (1 to 4), kept with the level's
    // loader records: the level files set them on every machine, a client's flag points come from its host.
    // (0, 0) when unset, outside a level or for another number.
    rk::Vec2 startPoint(int k) const;
    rk::Vec2 flagPoint(int team) const;
    void setFlagPoint(int team, rk::Vec2 point);
    // The running level's current boss (`theBoss`), kept with its loader records: the level files, the
    // remote-object factory and ramming contacts write it. -1 when none or outside a level.
    std::int64_t theBoss() const;
    void setTheBoss(std::int64_t id);

    static constexpr std::array<std::string_view, 5> teamName{"", "Blue", "Pink", "Yellow", "Green"};
    // colorTeam1 to colorTeam16 at their numbers; index 0 is white.
    static const std::array<rk::Color, 17> colorTeam;

    // --- lists (records are JSON objects; "position" and "velocity" are [x, y] arrays inside the host) ---
    std::vector<NetJson> totalPlayers;
    // At most kLeaversKept records: every leaver the results can still place, the others summed into the team totals.
    std::vector<NetJson> totalPlayersThatLeft;
    static constexpr std::size_t kLeaversKept = 96;
    std::vector<NetJson> realTotalPlayers;
    std::vector<NetJson> server_flush;
    std::vector<NetJson> server_flush_next;
    // The host's late-join list of `kind` (`totalWindows` to `totalTrees`; `totalCarsMoving` holds {"i": id}):
    // one JSON array per kind kept with the running level's loader records, so that it goes with the level. The
    // level files and the objects made during play write it; the join snapshot and the periodic update read it.
    // Outside a level, an empty list whose entries are dropped.
    NetJson& lateJoin(LateJoinList kind);
    std::vector<std::uint64_t> totalSprites;

    // --- connections ---
    // Tears down an open connection (the game mode kept), opens a host on thePort for 16 clients and takes role 1.
    // False, with a console line, when the port cannot be opened; the role is then 0.
    bool start_server();
    // Role 2 towards `address` on thePort; false with " err code " on the console when the transport cannot start.
    bool start_client(const std::string& address);
    // Closes the transport, sets its compression to none and installs a fresh, unopened one.
    void replaceTransport();
    // Back offline: mode 0, role 0, a fresh transport, both event queues emptied, the match clock stopped.
    void goOffline();

    void new_connection(int peer);
    void peer_disconnected(int peer);
    void connected_ok();
    void connected_fail();
    void server_disconnected();
    void server_send_player_list();

    // --- join handshake ---
    void client_loaded();
    void server_send_position(std::int64_t toWho, rk::Vec2 thePosition);
    // The team for a newcomer: the least-filled of 1-16 (modes 0, 1) or 1-4 (modes 2, 3).
    int balancedTeam();
    // Where a newcomer starts (by level, mode, team and the host player's story).
    rk::Vec2 spawnPoint(int team);

    // --- player records ---
    static void add_defaults(NetJson& record);
    int find_client_index(std::int64_t peerId) const;
    void client_update_health(int amount, int index);
    void client_pickup_item(std::string_view kind, std::int64_t peerId);
    // Raises `counter` of the record of `peerId` by `by`; nothing without a record.
    void creditRecord(std::int64_t peerId, std::string_view counter, int by = 1);
    // The record's "position" (its [x, y] array, or the "(x, y)" text of a client's copy).
    static rk::Vec2 recordPosition(const NetJson& record);
    // A point member as recordPosition reads it.
    static rk::Vec2 pointOf(const NetJson& member);
    // The id, position, team and gas mask of every player record, in list order, into `out` (emptied first).
    void readPlayerRecords(std::vector<PlayerRecordView>& out) const;
    // The record as it travels to clients: points as "(x, y)" texts and no login token.
    static NetJson travellingRecord(const NetJson& record);

    // --- deaths and respawns of remote players (host) ---
    void playerDied(RemoteAvatar& whatPlayer);
    // The comrade a dying player goes on as: the nearest eligible within 500 px; -1 when none.
    std::int64_t findComrade(RemoteAvatar& theplayer);
    // Where a dead remote player standing at `at` comes back when no comrade is taken over.
    rk::Vec2 respawnPoint(int team, rk::Vec2 at);
    void relocateComrades(std::int64_t id, rk::Vec2 pos, rk::Vec2 des);

    // --- requests and events ---
    void client_send_request(const NetJson& request);
    // Appends to `server_flush` while hosting; nothing otherwise.
    void appendEvent(const NetJson& event);
    // Sends an event at once to the clients of `team` alone (team chat), never into the shared batch.
    void sendToTeam(std::int64_t team, const NetJson& event);
    // The lowering of a spray arm: into the next batch when this one already holds an "aa" of the same player.
    void appendArmDown(std::int64_t peerId);
    void server_send_flush();
    // Remote calls, as the transport delivers them: `sender` is the transport's peer id.
    void receive(int sender, std::string_view text);
    void s_flush(int sender, std::string_view text);

    // The level's big message, and the same text as a feed line when `alsoFeed`.
    void showMessage(const std::string& text, bool alsoFeed);
    // Sounds of events: always, or only when `at` is on the local player's screen.
    void playSound(std::string_view code) const;
    void playSoundOnScreen(std::string_view code, rk::Vec2 at) const;

    // --- capture the flag and chat ---
    // The labels HUD/Scores/t1 to t4 show teamScore 1 to 4.
    void updateScore();
    // Chat text cut into lines of ten characters.
    static std::string add_new_lines(std::string_view text);
    // Whether `id` is one of the twenty emoji of the chat panel.
    static bool knownEmoji(std::string_view id);

    // --- replication ---
    void client_send_position_update();
    void server_receive_position(int sender, std::string_view text);
    void server_send_position_update();
    void client_receive_positions(int sender, std::string_view text);
    void server_send_full_objects(std::int64_t toWho, bool secondTime = false);
    void client_receive_full_positions(int sender, std::string_view text);
    // The host update of `level` as it would be sent now (empty when nothing is to be sent); `me` is the host's
    // own player, null on a dedicated server.
    std::string buildHostUpdate(MainGame& level, const Player* me);
    // Applies one host update to the objects under `portal` (the receive path after its sender checks).
    void applyHostUpdate(const NetJson& entries, rk::Node2D& portal);
    void holdRope(MainGame& g, rk::Node2D& portal, RemoteReplica& r, const NetJson& entry);
    void announceAvatar(RemoteAvatar& a, const std::string& name, bool withArrow);
    // The factory: builds the replica of one host object under the portal, named by its host id; null when the
    // type builds nothing or the name is taken.
    RemoteReplica* client_create_enemy(const ReplicaRecord& record);
    // Builds the snapshot prop of `kind` ("j") with host id `id` and the state its record carries.
    void buildSnapshotProp(int kind, std::int64_t id, const NetJson& record);
    // Seats the car's riders named in the record's "r" (two host ids) that exist here.
    void seatRiders(Car& car, const NetJson& record);
    // A remote player's mask shot from (x, y) at `z` degrees, replayed by the host and drawn by clients: display
    // only, the shooter's own machine judges its hits. The crossbow fires three bolts, 15 degrees apart.
    void addMask(double x, double y, double z, RemoteAvatar& shooter);
    void addCrossbowMask(double x, double y, double z, RemoteAvatar& shooter);
    // A remote player's throw pose: `w` 1 raises the object of kind `s` (3 the tear-gas canister `z`, then
    // picked up), `w` 2 releases it, the canister flying from the avatar to `target`.
    void throwPose(RemoteAvatar& thrower, int w, int s, std::optional<std::int64_t> z, rk::Vec2 target);

    // --- match clock and results ---
    // The repeating `GameTimer` child with `period`, started by the level's set-up.
    void startGameTimer(double period);
    void stopGameTimer();
    void _on_GameTimer_timeout();
    // The results table of every record that took part, best first; writes "totalScore", "statsTotalLoot" and
    // "rank" into the live records.
    std::string resultsText();
    void sendStats(std::int64_t who);
    // Kill accounting on the host: the killer's balance moves by the mode's rule and the kill line is announced.
    void pk(std::int64_t killed, std::int64_t killer) override;
    // The host's late-join records of hurled objects (`totalSenate`).
    void addSenateRecord(const NetJson& record) override;
    void removeSenateRecord(std::uint64_t id) override;
    std::optional<rk::Vec2> nearestPlayerRecord(rk::Vec2 from) const override;
    void clientTimeEnd();

    // --- links ---
    // The level scene's view of this node (role, mode, batches, records); lives as long as the node.
    NetworkLink& levelLink();
    // A player's view of this node.
    std::unique_ptr<PlayerNetwork> makePlayerLink();
    rk::EnetTransport& transport() { return *net; }
    std::unique_ptr<rk::EnetTransport> net;

    // Host: disconnects every connection whose address, or whose player's account, is in `banned`, telling it
    // why; called when the list is rebuilt.
    void dropBanned();

    // The running level scene, its portal and the local player; null when absent.
    MainGame* level() const;
    rk::Node2D* portal() const;
    Player* localPlayer() const;
    REALMain* root() const;
    RemoteAvatar* avatar(std::int64_t peerId) const;

    void ready() override;
    // Polls the transport every frame, paused or not.
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Network"; }

private:
    // Avatars found by peer id; an entry is looked up again when its node is gone, moved or renamed.
    mutable std::unordered_map<std::int64_t, rk::NodeRef<rk::Node>> avatarById_;

    void connectTransport();
    void tearDown(bool keepMode);
    void onCall(int sender, int call, std::string_view text);
    void sendTo(std::int64_t peer, int call, const NetJson& message, rk::Delivery delivery = rk::Delivery::Reliable);

    // Handshake and results, by side.
    // The transport's question at each new connection: 0 admits it, else the reason it is turned away.
    std::uint32_t admitPeer(int peer, std::string_view address);
    // Whether `address`, or `account` when not empty, is in `banned`.
    bool isBanned(std::string_view address, std::string_view account) const;
    // Client records on the host (the host's own is not counted).
    int clientRecords() const;
    // Disconnects `sender` with a console line and the reason when its address (or the logged-in account it
    // names) is banned; true then.
    bool turnedAwayAsBanned(int sender, std::string_view account = {});
    void hostRegister(int sender, const NetJson& m);
    void hostClientReady(int sender, const NetJson& m);
    void hostClientJoined(int sender);
    void clientServerInfo(const NetJson& m);
    void clientServerPosition(const NetJson& m);
    void clientAssignTeam(const NetJson& m);
    void clientPlayerList(const NetJson& m);
    void clientResults(const NetJson& m);
    RemoteAvatar* buildAvatar(const NetJson& record, bool onHost);

    // Client requests on the host (S is the sender).
    void hostRequest(int sender, std::string_view code, const NetJson& m);
    void requestThrowPose(int sender, const NetJson& m);
    void requestThrow(int sender, const NetJson& m, bool molotov);
    void requestShot(int sender, const NetJson& m);
    void requestMegaphone(int sender);
    void requestHit(int sender, const NetJson& m);
    void requestArm(int sender, const NetJson& m);
    void requestArmOut(int sender, const NetJson& m);
    void requestCarHit(int sender, const NetJson& m);
    // Team flags, hostile flag props and chat; false for other codes.
    bool hostFlagChatRequest(int sender, std::string_view code, const NetJson& m);
    // Story beats, the pirate disk and the airstrike lock-on; false for other codes.
    bool hostStoryRequest(int sender, std::string_view code, const NetJson& m);
    // Whether a client's story code acts on this level and game mode.
    static bool storyCodeAllowed(int code, int whatLevel, int mode);
    // Whether the host's level is in the state in which the sender's story sends `code`; the reason when not.
    std::string_view storyStateRefusal(int sender, int code);
    // Whether a use of the sender's weapon fits its cool-down of `cost` seconds; one console line per burst.
    bool withinRate(int sender, std::string_view code, double cost);
    // Refuses a request of the sender with one console line per burst of refusals; false.
    bool refuse(int sender, std::string_view code, std::string_view why);
    // Where a position report of the sender may put it (see NetGuard::admitMove), with a console line per burst
    // of clamped reports.
    rk::Vec2 admittedPosition(int sender, const RemoteAvatar& avatar, rk::Vec2 reported);
    // A throw's or shot's start point: the reported point when near the sender's avatar, else the point that
    // near it towards the report.
    static rk::Vec2 startNearSender(const RemoteAvatar& avatar, rk::Vec2 reported);
    // The host notes the attacks its batches announce, so that hit reports can be checked against them.
    void noteAttack(const NetJson& event);
    // Moves a leaver's record to `totalPlayersThatLeft`, which keeps only what the results can still show.
    void bookLeaver(const NetJson& record);
    // Pickups, vehicles, comrades, hand-overs, pushes, doors, banners and tags; false for other codes.
    bool hostItemRequest(int sender, std::string_view code, const NetJson& m);
    void requestPickup(int sender, const NetJson& m);
    void requestLeaveVehicle(int sender);
    void requestCapture(int sender, const NetJson& m);
    void requestTankShot(int sender, const NetJson& m);
    void requestHose(int sender, const NetJson& m);
    void requestRecruit(int sender, const NetJson& m);
    void requestTakeover(int sender, const NetJson& m);
    void requestMutualAid(int sender, const NetJson& m);
    void requestPush(int sender, const NetJson& m);
    void requestDoor(int sender, const NetJson& m);
    void requestBanner(int sender, const NetJson& m);
    void requestTag(int sender, const NetJson& m);
    // The carried loot as the hand-over text: nine counts joined by commas.
    static std::string mutualAidText(const NetJson& record);
    // A tank's shell from `shooter` along `degrees`, with its muzzle flash at the turret frame's offset.
    // A tank's shot from `shooter` (an avatar or a replica): muzzle flash, turret recoil, `sound` on screen, shell.
    void fireTankShell(rk::Node2D& shooter, double degrees, double range, std::string_view turretFrame,
                       std::string_view sound);
    // The muzzle-flash offset of a tank shot for the turret frame "1" to "16"; zero for any other.
    static rk::Vec2 tankFlashOffset(std::string_view turretFrame);

    // Client events.
    void applyEvent(const NetJson& e);
    // Deaths, takeovers, hits, flashes, door travel and masks off; false for other codes.
    bool applyPlayerEvent(std::string_view code, const NetJson& e);
    void ownPlayerDied(Player& me, const NetJson& e);
    // Items taken, vehicles left, enemy vehicles, hoses and players' tank shots; false for other codes.
    bool applyVehicleEvent(std::string_view code, const NetJson& e);
    // Team flags, story beats and the match end, kills, quotes, chat, chat boxes, indicators, the disk and the
    // alerts; false for other codes.
    bool applyMatchEvent(std::string_view code, const NetJson& e);
    void applyStoryEvent(const NetJson& e);
    // Deaths, zombies, teams, aid, speech and health of replicas; the dog, cameras, legion and ripper; the bosses'
    // actions and the bomber; false for other codes.
    bool applyReplicaEvent(std::string_view code, const NetJson& e);
    // New pickups, cars and banner drops; car hits and departures; windows, tags, trees, flags and banners.
    bool applyWorldEvent(std::string_view code, const NetJson& e);

    // A comrade whose leader left walks its route again as a free bystander.
    void releaseComrade(Enemy& unit);

    std::unique_ptr<NetworkLink> levelLink_;
    std::vector<std::uint64_t> creditedCars_;  // cars whose destruction was credited this match
    std::unique_ptr<NetGuard> guard_;
    std::unique_ptr<Registrations> registrations_;
    // Client: the token the host gave this join's first connection, shown again by the second.
    std::string joinToken_;
    // Scores of leavers whose records no longer fit the list, by team, for the team totals.
    std::array<std::int64_t, 5> leftTeamTotals_{};
    rk::Timer* gameTimer_ = nullptr;
    std::unique_ptr<NetJson> noLevelList_;

    // Writes the host update of `level` into the update buffer; false (the buffer empty) when nothing is to be sent.
    bool writeHostUpdate(MainGame& level, const Player* me);
    struct RecordSlots;
    std::unique_ptr<RecordSlots> slots_;
    // Where a peer's record was found last (peer id, index), checked before the records are searched: with the
    // records out of cache every lookup of a report would otherwise touch half of them. Always verified.
    struct RecordHint {
        std::int64_t peer = 0;
        std::size_t index = 0;
    };
    mutable std::array<RecordHint, 24> recordHints_{};
    mutable std::size_t nextHint_ = 0;
    // Fetches the members `keys` of every player record into the cache, and the elements of those of `pairs`.
    void prefetchRecords(std::initializer_list<const netread::RecordKey*> keys,
                         std::initializer_list<const netread::RecordKey*> pairs) const;
};

}  // namespace game
