// The views of the online-play node that the level scene, the world objects, the level scripting and the player
// hold: thin forwarders to the one `Network`.
#pragma once

#include "game/level/level_links.h"
#include "game/player/player_health.h"
#include "game/world/boss_throwables.h"
#include "game/player/player_links.h"
#include "game/story/story_links.h"
#include "game/world/world_links.h"

namespace game {

// Two adapters present one Network through the separate interfaces that the level, world, story
// and player code work with. Neither adapter keeps state of its own beyond a reference, so a
// change made through one is seen at once through the other. Calls run straight through to the
// node, with small range, null and connection type checks added on the way where a caller may pass
// a bad index or run on the wrong side. The forward declaration is enough because the header only
// binds references to Network.
class Network;

// One object implements five interfaces, so an override declared under one heading also serves any
// other base that declares the same signature. Changing a signature here therefore has to be
// matched in the base that declares it.
class NetLevelLink final : public NetworkLink,
                           public WorldNetwork,
                           public StoryNetwork,
                           public KillAccounting,
                           public SenateRecords {
public:
    explicit NetLevelLink(Network& net) : net_(net) {}

    // NetworkLink
    int connectionType() const override;
    // These getters read the node's fields at each call, so a change of connection shows without
    // rebuilding the link.
    int connectionGameMode() const override;
    int connectionHeadless() const override;
    rk::Vec2 startPosition(int k) const override;
    void startGameTimer(double period) override;
    void appendEvent(const nlohmann::ordered_json& event) override;
    void sendToTeam(int team, const nlohmann::ordered_json& event) override;
    void server_send_flush() override;
    void sendStats(int who) override;
    void clientTimeEnd() override;
    // The root's web posts: the host's server listing and the final scores.
    void update_server_listing() override;
    void sendFinalScores() override;
    std::string ownName() const override;
    std::optional<rk::Color> colorTeam(int team) const override;

    // WorldNetwork
    std::int64_t myNetworkID() const override;
    void client_send_request(const nlohmann::ordered_json& request) override;
    void creditRecord(std::int64_t peerId, std::string_view counter) override;
    void addTreeRecord(const nlohmann::ordered_json& record) override;

    // StoryNetwork
    std::size_t playerRecordCount() const override;
    // Takes an index into the player records, not a network id; playerRecordId turns the index
    // into the id. Indices hold only until the record list changes.
    rk::Vec2 playerRecordPosition(std::size_t k) const override;
    std::int64_t playerRecordId(std::size_t k) const override;
    void addLateJoinCar(const nlohmann::ordered_json& record) override;
    void addMovingCar(std::uint64_t instanceId) override;

    // KillAccounting
    void pk(std::int64_t killed, std::int64_t killer) override;
    // SenateRecords
    void addSenateRecord(const nlohmann::ordered_json& record) override;
    void removeSenateRecord(std::uint64_t id) override;
    std::optional<rk::Vec2> nearestPlayerRecord(rk::Vec2 from) const override;

private:
    // Not owned: the Network must outlive this link. The reference member also means that a link
    // cannot be assigned to another one.
    Network& net_;
};

// The player's side of the same node. Besides forwarding, it edits the host's player record, the
// item and flag late-join lists and the team scores in place.
class NetPlayerLink final : public PlayerNetwork {
public:
    explicit NetPlayerLink(Network& net) : net_(net) {}

    int connectionType() const override;
    int connectionStatus() const override;
    int connectionHeadless() const override;
    int connectionGameMode() const override;
    double connectionTimeMax() const override;
    double connectionClientTimeMax() const override;
    std::int64_t myNetworkID() const override;
    double newFireX() const override;
    int hostRecordTeam() const override;
    void setHostRecordPosition(rk::Vec2 position) override;
    void setHostRecordVehicle(int isCart) override;
    void addItemRecord(const nlohmann::ordered_json& record) override;
    std::optional<rk::Color> colorTeam(int team) const override;
    bool hasPendingEvents() const override;
    bool pendingHasOwnEvent(std::string_view code) const override;
    void appendEvent(const nlohmann::ordered_json& event) override;
    // Queues into a separate list from appendEvent, and only on connection type 1.
    void appendNextEvent(const nlohmann::ordered_json& event) override;
    void removeFlagRecord(std::uint64_t flagId) override;
    void removeItemRecord(std::uint64_t itemId) override;
    void setHostRecordHidden(bool hidden) override;
    void healRecord(std::int64_t peerId, double by) override;
    double anonTime() const override;
    std::string_view teamName(int team) const override;
    std::optional<rk::Vec2> flagPosition(int team) const override;
    int teamScore(int team) const override;
    void addTeamScore(int team, int by) override;
    void addOwnCapture() override;
    std::string_view myNickname() const override;
    void updateScore() override;
    void server_send_position_update() override;
    void server_send_flush() override;
    void client_send_position_update() override;
    void client_send_request(const nlohmann::ordered_json& request) override;
    void client_loaded() override;

private:
    // Borrowed under the same lifetime rule as in NetLevelLink.
    Network& net_;
};

}  // namespace game
