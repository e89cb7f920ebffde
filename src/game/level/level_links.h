// What the level scene asks of the shell, the network node and the level loader, behind small interfaces so the
// scene runs (and is tested) before and apart from those subsystems.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "game/player/player_links.h"

namespace game {

class LevelPlayer;
class MainGame;

// The root node's side: settings, carried counters, music, sounds and the roads out of a level; also the side the
// level's players see (sounds, the window, the carried fields and first-time markers they write).
class ShellLink : public PlayerShell {
public:
    virtual bool isMobile() const = 0;
    virtual bool isArcade() const = 0;
    virtual int enteredPasswordReal() const = 0;
    // Copies the carried counters of player 1 (or player 2's copies ending in 2) onto the player.
    virtual void applyCarriedCounters(int whichPlayer, LevelPlayer& player) = 0;

    virtual void playMusic(std::string_view stream) = 0;
    virtual void stopMusic() = 0;

    // Settings: unlocked flags and best scores by level number.
    virtual bool configLevel(int level) const = 0;
    virtual void setConfigLevel(int level, bool open) = 0;
    virtual int configLevelScore(int level) const = 0;
    virtual void setConfigLevelScore(int level, int score) = 0;
    virtual void save_config() = 0;

    virtual void toggleFullScreen() = 0;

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

    // The online duties (offline the network node answers each with nothing to do).
    virtual void startGameTimer(double period) = 0;
    virtual void update_server_listing() = 0;
    // Appends an event record to the host's pending batch (`server_flush`).
    virtual void appendEvent(const nlohmann::ordered_json& event) = 0;
    // The host's team chat: sent at once to the clients of `team` alone.
    virtual void sendToTeam(int team, const nlohmann::ordered_json& event) = 0;
    virtual void server_send_flush() = 0;
    virtual void sendStats(int who) = 0;
    virtual void sendFinalScores() = 0;
    virtual void clientTimeEnd() = 0;
    // A client's request to the host (`client_send_request`).
    virtual void client_send_request(const nlohmann::ordered_json& request) = 0;
    // The own player record's name.
    virtual std::string ownName() const = 0;
    // `colorTeam<team>` for teams 1 to 16; none otherwise.
    virtual std::optional<rk::Color> colorTeam(int team) const = 0;
};

// The level file reader.
class LevelLoaderLink {
public:
    virtual ~LevelLoaderLink() = default;
    virtual void loadXML(MainGame& level, std::string_view file, bool alsoAdd, bool overwrite) = 0;
};

}  // namespace game
