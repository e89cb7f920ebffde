// What the player asks of its level scene, the shell and the network node, behind small interfaces so the
// player runs (and is tested) apart from them; the level scene hands the player the program's own.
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

    virtual int whatLevel() const = 0;
    virtual int TwoPlayerMode() const = 0;
    virtual int difficultyRating() const = 0;
    virtual bool isMobile() const = 0;
    virtual Player* playernode() const = 0;
    virtual Player* playernode2() const = 0;
    // The node the level's objects go under (`GamePortal/Portal`).
    virtual rk::Node2D* portal() const = 0;

    virtual int enteredPasswordReal() const = 0;
    virtual void setEnteredPasswordReal(int on) = 0;

    // HUD and weapons.
    virtual void updateHUD() = 0;
    virtual void weaponShift(int dir, int whichPlayer) = 0;
    // The exit-vehicle button of `whichPlayer`'s half (`HUD1/exitcart`, `HUD2/exitcart`) pressed by a gamepad.
    virtual void exitVehicle(int whichPlayer) = 0;
    // Shows `HUD/exitcart` (or, with `ownHalf`, the picking player's `HUD1/` or `HUD2/exitcart`) with an icon.
    // Hides the one-player HUD's exit-vehicle button once player `whichPlayer` has left its vehicle.
    virtual void hideExitVehicleButton(int whichPlayer) = 0;
    virtual void showExitVehicleButton(int whichPlayer, std::string_view icon, double scale, bool ownHalf) = 0;
    // `HUD/laserstatus` turns red (overheated).
    virtual void setLaserIndicatorRed() = 0;

    // Menus and panels.
    virtual void showMenu(int closeButton, int gamepad) = 0;
    virtual void showMap() = 0;
    virtual void showHelpMenu() = 0;
    virtual void joystickHide() = 0;
    virtual bool mapMenuVisible() const = 0;
    virtual void updateHeartPosition() = 0;
    // Redraws the fog drawing `MapMenu/map/canvas`.
    virtual void redrawFog() = 0;
    // The map picture `MapMenu/map` shows an animation ("level<N>compass").
    virtual void setMapAnimation(std::string_view animation) = 0;

    // Chat: the emoji panel `chat`, the entry `chattext`, and their handlers.
    virtual bool emojiPanelVisible() const = 0;
    virtual bool chatEntryVisible() const = 0;
    virtual void toggleChatEntry() = 0;
    virtual void sendChatEntry() = 0;

    // Touch sticks.
    virtual TouchStick touchStick(TouchSide side) const = 0;
    virtual void setTouchDeadZone(TouchSide side, double deadZone) = 0;

    // Level end and doors.
    virtual void completeLevel() = 0;
    virtual void _on_CompleteTimer_timeout() = 0;
    virtual rk::CanvasItem* blackbackground() const = 0;
    virtual void feedAdd(std::string_view kind, std::string_view text) = 0;
    virtual void loadXML(std::string_view file, bool alsoAdd) = 0;
    // The item pause panel of a first pickup ("molotov", "mace").
    virtual void itemPause(std::string_view kind) = 0;
    // The banner message (`newMessage`).
    virtual void newMessage(std::string_view text) = 0;
    // The level picture (`levelHandle`); null when none.
    virtual rk::CanvasItem* levelPicture() const = 0;
    // Every entry of the live-character registry in order: instance id and enemy type.
    virtual void forEachCharacter(const std::function<void(std::uint64_t id, int enemyType)>& visit) const = 0;
    // Crosses a unit out of its portal's list of units (its id becomes -1).
    virtual void crossOutPortalUnit(int portal, std::uint64_t id) = 0;
    // A fresh instance of a prepared scene of the level ("Fires", "Smoker"); null when the level has none.
    virtual std::unique_ptr<rk::Node> instance(std::string_view scene) const = 0;
    // The instance id of the level's current boss (`theBoss`), the one that rams through players; -1 when none.
    virtual std::int64_t theBoss() const = 0;
};

// The shell (`REALMain`), four levels above the player, with its sound bank.
class PlayerShell {
public:
    virtual ~PlayerShell() = default;

    virtual void playSound(std::string_view code) = 0;
    virtual int TwoPlayerMode() const = 0;
    // "OSX", "Windows", "X11" and "WinRT" are desktops.
    virtual std::string_view platformName() const = 0;
    virtual bool isFullScreen() const = 0;
    virtual rk::Vec2 windowSize() const = 0;

    virtual void setNewDestination(rk::Vec2 destination) = 0;
    // Writes the carried fields of `player` onto the shell's copies: `slot` 1 the plain names, 2 those ending in 2.
    virtual void writeCarried(int slot, const Player& player) = 0;
    virtual void writeCheatFlag(int enteredPasswordReal) = 0;
    // The first-time markers (`previousItems`): present when the text holds `marker` anywhere.
    virtual bool hasMarker(std::string_view marker) const = 0;
    virtual void addMarker(std::string_view marker) = 0;
};

// The network node (`Network`, `connectionHandle`).
class PlayerNetwork {
public:
    virtual ~PlayerNetwork() = default;

    virtual int connectionType() const = 0;
    virtual int connectionStatus() const = 0;
    virtual int connectionHeadless() const = 0;
    virtual int connectionGameMode() const = 0;
    virtual double connectionTimeMax() const = 0;
    virtual double connectionClientTimeMax() const = 0;
    virtual std::int64_t myNetworkID() const = 0;
    virtual double newFireX() const = 0;

    // The host's own record, the first of `totalPlayers`: its team (0 without one), and its position.
    virtual int hostRecordTeam() const = 0;
    virtual void setHostRecordPosition(rk::Vec2 position) = 0;
    // The host's own record: its vehicle kind (0 on foot).
    virtual void setHostRecordVehicle(int isCart) = 0;
    // A join-snapshot record of a vehicle left behind (`totalItems`).
    virtual void addItemRecord(const nlohmann::ordered_json& record) = 0;
    // `colorTeam<team>` for teams 1 to 16; none otherwise.
    virtual std::optional<rk::Color> colorTeam(int team) const = 0;

    // The host's event batches: `server_flush` and `server_flush_next`.
    virtual bool hasPendingEvents() const = 0;
    // Whether the current batch already holds an event with "a" `code` and "i" 1 (the host player's own).
    virtual bool pendingHasOwnEvent(std::string_view code) const = 0;
    virtual void appendEvent(const nlohmann::ordered_json& event) = 0;
    virtual void appendNextEvent(const nlohmann::ordered_json& event) = 0;
    virtual void removeFlagRecord(std::uint64_t flagId) = 0;
    // Drops the first entry of `totalItems` whose "i" is the item's instance id.
    virtual void removeItemRecord(std::uint64_t itemId) = 0;
    // The host's own record's "isHidden".
    virtual void setHostRecordHidden(bool hidden) = 0;
    // Raises a remote player's record "health" by `by`, capped at 100.
    virtual void healRecord(std::int64_t peerId, double by) = 0;
    // The mask's length (`anonTime`).
    virtual double anonTime() const = 0;
    // Capture the flag: `teamName` (1 to 4), `flagPositions`, `teamScore`, the own record's "statsCaptures",
    // `myNickname` and the score display.
    virtual std::string_view teamName(int team) const = 0;
    virtual std::optional<rk::Vec2> flagPosition(int team) const = 0;
    virtual int teamScore(int team) const = 0;
    virtual void addTeamScore(int team, int by) = 0;
    virtual void addOwnCapture() = 0;
    virtual std::string_view myNickname() const = 0;
    virtual void updateScore() = 0;

    virtual void server_send_position_update() = 0;
    virtual void server_send_flush() = 0;
    virtual void client_send_position_update() = 0;
    virtual void client_send_request(const nlohmann::ordered_json& request) = 0;
    virtual void client_loaded() = 0;
};

}  // namespace game
