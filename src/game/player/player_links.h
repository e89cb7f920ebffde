// What the player asks of its level scene, the shell and the network node, behind small interfaces so the
// player runs (and is tested) apart from them. Each default answers as an offline machine with no such node.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace rk {
class CanvasItem;
class Node;
class Node2D;
}  // namespace rk

namespace game {

class Player;

// A touch stick of the level's UI ("UI/JoystickLeft", "UI/JoystickRight").
enum class TouchSide : std::uint8_t { Left, Right };
struct TouchStick {
    bool working = false;  // a finger holds it beyond its dead zone
    rk::Vec2 output;       // length 0 to 1
};

// The level scene (`masternode`), three levels above the player.
class PlayerLevel {
public:
    virtual ~PlayerLevel() = default;

    virtual int whatLevel() const { return 1; }
    virtual int TwoPlayerMode() const { return 0; }
    virtual int difficultyRating() const { return 2; }
    virtual bool isMobile() const { return false; }
    virtual Player* playernode() const { return nullptr; }
    virtual Player* playernode2() const { return nullptr; }
    // The node the level's objects go under (`GamePortal/Portal`).
    virtual rk::Node2D* portal() const { return nullptr; }

    virtual int enteredPasswordReal() const { return 0; }
    virtual void setEnteredPasswordReal(int on) { (void)on; }

    // HUD and weapons.
    virtual void updateHUD() {}
    virtual void weaponShift(int dir, int whichPlayer) { (void)dir, (void)whichPlayer; }
    // The exit-vehicle button of `whichPlayer`'s half (`HUD1/exitcart`, `HUD2/exitcart`) pressed by a gamepad.
    virtual void exitVehicle(int whichPlayer) { (void)whichPlayer; }
    // Shows `HUD/exitcart` (or, with `ownHalf`, the picking player's `HUD1/` or `HUD2/exitcart`) with an icon.
    virtual void showExitVehicleButton(int whichPlayer, std::string_view icon, double scale, bool ownHalf) {
        (void)whichPlayer, (void)icon, (void)scale, (void)ownHalf;
    }
    // `HUD/laserstatus` turns red (overheated).
    virtual void setLaserIndicatorRed() {}

    // Menus and panels.
    virtual void showMenu(int closeButton, int gamepad) { (void)closeButton, (void)gamepad; }
    virtual void showMap() {}
    virtual void showHelpMenu() {}
    virtual void joystickHide() {}
    virtual bool mapMenuVisible() const { return false; }
    virtual void updateHeartPosition() {}
    // Redraws the fog drawing `MapMenu/map/canvas`.
    virtual void redrawFog() {}
    // The map picture `MapMenu/map` shows an animation ("level<N>compass").
    virtual void setMapAnimation(std::string_view animation) { (void)animation; }

    // Chat: the emoji panel `chat`, the entry `chattext`, and their handlers.
    virtual bool emojiPanelVisible() const { return false; }
    virtual bool chatEntryVisible() const { return false; }
    virtual void toggleChatEntry() {}
    virtual void sendChatEntry() {}

    // Touch sticks.
    virtual TouchStick touchStick(TouchSide side) const { (void)side; return {}; }
    virtual void setTouchDeadZone(TouchSide side, double deadZone) { (void)side, (void)deadZone; }

    // Level end and doors.
    virtual void completeLevel() {}
    virtual void _on_CompleteTimer_timeout() {}
    virtual rk::CanvasItem* blackbackground() const { return nullptr; }
    virtual void feedAdd(std::string_view kind, std::string_view text) { (void)kind, (void)text; }
    virtual void loadXML(std::string_view file, bool alsoAdd) { (void)file, (void)alsoAdd; }
    // The item pause panel of a first pickup ("molotov", "mace").
    virtual void itemPause(std::string_view kind) { (void)kind; }
    // The banner message (`newMessage`).
    virtual void newMessage(std::string_view text) { (void)text; }
    // The level picture (`levelHandle`); null when none.
    virtual rk::CanvasItem* levelPicture() const { return nullptr; }
    // Every entry of the live-character registry in order: instance id and enemy type.
    virtual void forEachCharacter(const std::function<void(std::uint64_t id, int enemyType)>& visit) const {
        (void)visit;
    }
    // Crosses a unit out of its portal's list of units (its id becomes -1).
    virtual void crossOutPortalUnit(int portal, std::uint64_t id) { (void)portal, (void)id; }
    // A fresh instance of a prepared scene of the level ("Fires", "Smoker"); null when the level has none.
    virtual std::unique_ptr<rk::Node> instance(std::string_view scene) const {
        (void)scene;
        return nullptr;
    }
};

// The shell (`REALMain`), four levels above the player, with its sound bank.
class PlayerShell {
public:
    virtual ~PlayerShell() = default;

    virtual void playSound(std::string_view code) { (void)code; }
    virtual int TwoPlayerMode() const { return 0; }
    // "OSX", "Windows", "X11" and "WinRT" are desktops.
    virtual std::string_view platformName() const { return "X11"; }
    virtual bool isFullScreen() const { return false; }
    virtual rk::Vec2 windowSize() const { return {1334, 750}; }

    virtual void setNewDestination(rk::Vec2 destination) { (void)destination; }
    // Writes the carried fields of `player` onto the shell's copies: `slot` 1 the plain names, 2 those ending in 2.
    virtual void writeCarried(int slot, const Player& player) { (void)slot, (void)player; }
    virtual void writeCheatFlag(int enteredPasswordReal) { (void)enteredPasswordReal; }
    // The first-time markers (`previousItems`): present when the text holds `marker` anywhere.
    virtual bool hasMarker(std::string_view marker) const { (void)marker; return false; }
    virtual void addMarker(std::string_view marker) { (void)marker; }
};

// The network node (`Network`, `connectionHandle`).
class PlayerNetwork {
public:
    virtual ~PlayerNetwork() = default;

    virtual int connectionType() const { return 0; }
    virtual int connectionStatus() const { return 0; }
    virtual int connectionHeadless() const { return 0; }
    virtual int connectionGameMode() const { return 0; }
    virtual double connectionTimeMax() const { return 0.15; }
    virtual double connectionClientTimeMax() const { return 0.15; }
    virtual std::int64_t myNetworkID() const { return 1; }
    virtual double newFireX() const { return -1; }

    // The host's own record, the first of `totalPlayers`: its team (0 without one), and its position.
    virtual int hostRecordTeam() const { return 0; }
    virtual void setHostRecordPosition(rk::Vec2 position) { (void)position; }
    // `colorTeam<team>` for teams 1 to 16; none otherwise.
    virtual std::optional<rk::Color> colorTeam(int team) const { (void)team; return std::nullopt; }

    // The host's event batches: `server_flush` and `server_flush_next`.
    virtual bool hasPendingEvents() const { return false; }
    // Whether the current batch already holds an event with "a" `code` and "i" 1 (the host player's own).
    virtual bool pendingHasOwnEvent(std::string_view code) const { (void)code; return false; }
    virtual void appendEvent(const nlohmann::ordered_json& event) { (void)event; }
    virtual void appendNextEvent(const nlohmann::ordered_json& event) { (void)event; }
    virtual void removeFlagRecord(std::uint64_t flagId) { (void)flagId; }
    // Drops the first entry of `totalItems` whose "i" is the item's instance id.
    virtual void removeItemRecord(std::uint64_t itemId) { (void)itemId; }
    // The host's own record's "isHidden".
    virtual void setHostRecordHidden(bool hidden) { (void)hidden; }
    // Raises a remote player's record "health" by `by`, capped at 100.
    virtual void healRecord(std::int64_t peerId, double by) { (void)peerId, (void)by; }
    // The mask's length (`anonTime`).
    virtual double anonTime() const { return 40; }
    // Capture the flag: `teamName` (1 to 4), `flagPositions`, `teamScore`, the own record's "statsCaptures",
    // `myNickname` and the score display.
    virtual std::string_view teamName(int team) const {
        static constexpr std::string_view kNames[] = {"", "Blue", "Pink", "Yellow", "Green"};
        return team >= 0 && team <= 4 ? kNames[team] : std::string_view{};
    }
    virtual std::optional<rk::Vec2> flagPosition(int team) const { (void)team; return std::nullopt; }
    virtual int teamScore(int team) const { (void)team; return 0; }
    virtual void addTeamScore(int team, int by) { (void)team, (void)by; }
    virtual void addOwnCapture() {}
    virtual std::string_view myNickname() const { return {}; }
    virtual void updateScore() {}

    virtual void server_send_position_update() {}
    virtual void server_send_flush() {}
    virtual void client_send_position_update() {}
    virtual void client_send_request(const nlohmann::ordered_json& request) { (void)request; }
    virtual void client_loaded() {}
};

}  // namespace game
