// What the level scene asks of the shell, the network node and the level loader, behind small interfaces so the
// scene runs (and is tested) before and apart from those subsystems.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace game {

class LevelPlayer;
class MainGame;

// The root node's side: settings, carried counters, music, sounds and the roads out of a level.
class ShellLink {
public:
    virtual ~ShellLink() = default;

    virtual bool isMobile() const = 0;
    virtual bool isArcade() const = 0;
    virtual int TwoPlayerMode() const = 0;
    virtual int enteredPasswordReal() const = 0;
    // Copies the carried counters of player 1 (or player 2's copies ending in 2) onto the player.
    virtual void applyCarriedCounters(int whichPlayer, LevelPlayer& player) = 0;

    virtual void playSound(std::string_view code) = 0;
    virtual void playMusic(std::string_view stream) = 0;
    virtual void stopMusic() = 0;
    virtual void hideLevelPreview() = 0;

    // Settings: unlocked flags and best scores by level number.
    virtual bool configLevel(int level) const = 0;
    virtual void setConfigLevel(int level, bool open) = 0;
    virtual int configLevelScore(int level) const = 0;
    virtual void setConfigLevelScore(int level, int score) = 0;
    virtual void save_config() = 0;

    virtual bool isFullScreen() const = 0;
    virtual void toggleFullScreen() = 0;
    virtual rk::Vec2 windowSize() const = 0;

    virtual void mainScreen() = 0;
    virtual void loadLevelfrommap(int level, int difficulty) = 0;
    virtual void nextMap() = 0;
};

// The network node's side.
class NetworkLink {
public:
    virtual ~NetworkLink() = default;

    virtual int connectionType() const = 0;
    virtual int connectionGameMode() const = 0;
    virtual int connectionHeadless() const = 0;
    // Start point k (1 to 9) that the level file set; (0, 0) when unset.
    virtual rk::Vec2 startPosition(int k) const = 0;

    // The online duties; offline nothing answers them.
    virtual void startGameTimer(double period) { (void)period; }
    virtual void update_server_listing() {}
    // Appends an event record to the host's pending batch (`server_flush`).
    virtual void appendEvent(const nlohmann::ordered_json& event) { (void)event; }
    virtual void server_send_flush() {}
    virtual void sendStats(int who) { (void)who; }
    virtual void sendFinalScores() {}
    virtual void clientTimeEnd() {}
    // A client's request to the host (`client_send_request`).
    virtual void client_send_request(const nlohmann::ordered_json& request) { (void)request; }
    // The own player record's name.
    virtual std::string ownName() const { return {}; }
    // `colorTeam<team>` for teams 1 to 16; none otherwise or offline.
    virtual std::optional<rk::Color> colorTeam(int team) const { (void)team; return std::nullopt; }
};

// The level file reader.
class LevelLoaderLink {
public:
    virtual ~LevelLoaderLink() = default;
    virtual void loadXML(MainGame& level, std::string_view file, bool alsoAdd, bool overwrite) = 0;
};

}  // namespace game
