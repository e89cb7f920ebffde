// A player's parts as an offline machine with no level scene, shell or network node would answer: the base of
// the recording fakes that player tests set on a player of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/node2d.h"
#include "game/player/player_links.h"

namespace game::testing {

// Gives player tests fixed answers for the three interfaces a player talks to: level, shell and
// network. None of the three classes has a data member, so a value passed to a setter is dropped
// and the matching getter goes on returning its constant. Actions have empty bodies, and lookups
// report nothing found through null, nullopt, false or an empty view. A test derives from one of
// them and overrides just the calls it wants to record or answer differently. Since each method is
// marked override, a signature changed in the interface stops the build here instead of leaving a
// method that is no longer called.
class OfflinePlayerLevel : public PlayerLevel {
public:
    int whatLevel() const override { return 1; }
    int TwoPlayerMode() const override { return 0; }
    int difficultyRating() const override { return 2; }
    bool isMobile() const override { return false; }
    // Code under test must cope with null here and from playernode2, portal, blackbackground and
    // levelPicture; a test that follows one of these pointers has to override it.
    Player* playernode() const override { return nullptr; }
    Player* playernode2() const override { return nullptr; }
    rk::Node2D* portal() const override { return nullptr; }
    // Stays 0 after setEnteredPasswordReal(7), because the setter below keeps nothing.
    int enteredPasswordReal() const override { return 0; }
    void setEnteredPasswordReal(int) override {}
    void updateHUD() override {}
    void weaponShift(int, int) override {}
    void exitVehicle(int) override {}
    void hideExitVehicleButton(int) override {}
    void showExitVehicleButton(int, std::string_view, double, bool) override {}
    void setLaserIndicatorRed() override {}
    void showMenu(int, int) override {}
    void showMap() override {}
    void showHelpMenu() override {}
    void joystickHide() override {}
    bool mapMenuVisible() const override { return false; }
    void updateHeartPosition() override {}
    void redrawFog() override {}
    void setMapAnimation(std::string_view) override {}
    bool emojiPanelVisible() const override { return false; }
    bool chatEntryVisible() const override { return false; }
    void toggleChatEntry() override {}
    void sendChatEntry() override {}
    // Both sides give the same default-made stick, whatever setTouchDeadZone was passed.
    TouchStick touchStick(TouchSide) const override { return {}; }
    void setTouchDeadZone(TouchSide, double) override {}
    void completeLevel() override {}
    void _on_CompleteTimer_timeout() override {}
    rk::CanvasItem* blackbackground() const override { return nullptr; }
    void feedAdd(std::string_view, std::string_view) override {}
    void loadXML(std::string_view, bool) override {}
    void itemPause(std::string_view) override {}
    void newMessage(std::string_view) override {}
    rk::CanvasItem* levelPicture() const override { return nullptr; }
    // The callback is not called even once, as on a level with no characters, so a count or search
    // built on it keeps its starting value.
    void forEachCharacter(const std::function<void(std::uint64_t id, int enemyType)>&) const override {}
    void crossOutPortalUnit(int, std::uint64_t) override {}
    // Makes no node for any scene name: the caller owns a null pointer and has to test it before
    // use.
    std::unique_ptr<rk::Node> instance(std::string_view) const override { return nullptr; }
    std::int64_t theBoss() const override { return -1; }
};

// Shell answers for a one-player desktop run. Markers are not remembered, so code that adds one
// and asks again is still told it is absent.
class OfflinePlayerShell : public PlayerShell {
public:
    void playSound(std::string_view) override {}
    int TwoPlayerMode() const override { return 0; }
    std::string_view platformName() const override { return "X11"; }
    bool isFullScreen() const override { return false; }
    // A fixed size, so positions worked out from the window come out the same on every machine.
    rk::Vec2 windowSize() const override { return {1334, 750}; }
    void setNewDestination(rk::Vec2) override {}
    void writeCarried(int, const Player&) override {}
    void writeCheatFlag(int) override {}
    bool hasMarker(std::string_view) const override { return false; }
    void addMarker(std::string_view) override {}
};

// Network answers with each connection getter at 0. Events, records and scores handed in are
// discarded, so a test that checks what was sent must override the sending method.
class OfflinePlayerNetwork : public PlayerNetwork {
public:
    int connectionType() const override { return 0; }
    int connectionStatus() const override { return 0; }
    int connectionHeadless() const override { return 0; }
    int connectionGameMode() const override { return 0; }
    double connectionTimeMax() const override { return 0.15; }
    double connectionClientTimeMax() const override { return 0.15; }
    std::int64_t myNetworkID() const override { return 1; }
    double newFireX() const override { return -1; }
    int hostRecordTeam() const override { return 0; }
    void setHostRecordPosition(rk::Vec2) override {}
    void setHostRecordVehicle(int) override {}
    void addItemRecord(const nlohmann::ordered_json&) override {}
    std::optional<rk::Color> colorTeam(int) const override { return std::nullopt; }
    // Remains false after appendEvent or appendNextEvent, since neither queues anything.
    bool hasPendingEvents() const override { return false; }
    bool pendingHasOwnEvent(std::string_view) const override { return false; }
    void appendEvent(const nlohmann::ordered_json&) override {}
    void appendNextEvent(const nlohmann::ordered_json&) override {}
    void removeFlagRecord(std::uint64_t) override {}
    void removeItemRecord(std::uint64_t) override {}
    void setHostRecordHidden(bool) override {}
    void healRecord(std::int64_t, double) override {}
    double anonTime() const override { return 40; }
    std::string_view teamName(int team) const override {
        // Static storage matters: the returned view points at these literals and stays valid after
        // the call.
        static constexpr std::string_view kNames[] = {"", "Blue", "Pink", "Yellow", "Green"};
        // The range test comes before the index, so 2 gives "Pink" while -1 or 5 gives an empty
        // view instead of reading outside the five entries.
        return team >= 0 && team <= 4 ? kNames[team] : std::string_view{};
    }
    std::optional<rk::Vec2> flagPosition(int) const override { return std::nullopt; }
    // Still 0 after addTeamScore(1, 3), as no score is stored.
    int teamScore(int) const override { return 0; }
    void addTeamScore(int, int) override {}
    void addOwnCapture() override {}
    std::string_view myNickname() const override { return {}; }
    void updateScore() override {}
    void server_send_position_update() override {}
    void server_send_flush() override {}
    void client_send_position_update() override {}
    void client_send_request(const nlohmann::ordered_json&) override {}
    void client_loaded() override {}
};

}  // namespace game::testing
