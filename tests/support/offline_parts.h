// Parts for a level scene that a test builds with no root above it: a shell with no settings, sounds or roads out,
// an offline network node (its level side and its players' side) and no session.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

#include "game/level/level_links.h"
#include "game/level/level_session.h"
#include "game/level/main_game.h"
#include "support/offline_player_parts.h"

namespace game::testing {

// A shell that plays nothing, saves nothing and goes nowhere. Fakes that record a call derive from it.
class OfflineShell : public ShellLink {
public:
    bool isMobile() const override { return false; }
    bool isArcade() const override { return false; }
    int TwoPlayerMode() const override { return 0; }
    int enteredPasswordReal() const override { return 0; }
    void applyCarriedCounters(int, LevelPlayer&) override {}
    void playSound(std::string_view) override {}
    void playMusic(std::string_view) override {}
    void stopMusic() override {}
    bool configLevel(int) const override { return false; }
    void setConfigLevel(int, bool) override {}
    int configLevelScore(int) const override { return 0; }
    void setConfigLevelScore(int, int) override {}
    void save_config() override {}
    bool isFullScreen() const override { return false; }
    void toggleFullScreen() override {}
    rk::Vec2 windowSize() const override { return {1334, 750}; }
    void mainScreen() override {}
    void loadLevelfrommap(int, int) override {}
    void nextMap() override {}
    std::string_view platformName() const override { return "X11"; }
    void setNewDestination(rk::Vec2) override {}
    void writeCarried(int, const Player&) override {}
    void writeCheatFlag(int) override {}
    bool hasMarker(std::string_view) const override { return false; }
    void addMarker(std::string_view) override {}
};

// Offline: every role test reads 0 and the online duties have nothing to do. Fakes that record a duty derive
// from it.
class OfflineNetwork : public NetworkLink {
public:
    int connectionType() const override { return 0; }
    int connectionGameMode() const override { return 0; }
    int connectionHeadless() const override { return 0; }
    rk::Vec2 startPosition(int) const override { return {}; }
    void startGameTimer(double) override {}
    void update_server_listing() override {}
    void appendEvent(const nlohmann::ordered_json&) override {}
    void sendToTeam(int, const nlohmann::ordered_json&) override {}
    void server_send_flush() override {}
    void sendStats(int) override {}
    void sendFinalScores() override {}
    void clientTimeEnd() override {}
    void client_send_request(const nlohmann::ordered_json&) override {}
    std::string ownName() const override { return {}; }
    std::optional<rk::Color> colorTeam(int) const override { return std::nullopt; }
};

// No title screen to reconnect from and no flag points.
class NoSession : public SessionLink {
public:
    rk::Vec2 flagPosition(int) const override { return {}; }
    void reconnectAfterMatch() override {}
    void rejoin() override {}
    void showStartMessage(std::string_view) override {}
};

// The players' side of the network the test gave the level scene, as it was when first asked (at the players'
// set-up; a fixture that swaps the level's network later keeps its players on the first): roles, events, flushes
// and requests go to it; the rest answers as offline.
class LevelsPlayerNetwork final : public OfflinePlayerNetwork {
public:
    explicit LevelsPlayerNetwork(const MainGame& level) : level_(level) {}
    int connectionType() const override { return net().connectionType(); }
    int connectionHeadless() const override { return net().connectionHeadless(); }
    int connectionGameMode() const override { return net().connectionGameMode(); }
    void appendEvent(const nlohmann::ordered_json& event) override { net().appendEvent(event); }
    void server_send_flush() override { net().server_send_flush(); }
    void client_send_request(const nlohmann::ordered_json& r) override { net().client_send_request(r); }

private:
    NetworkLink& net() const {
        if (!bound_) bound_ = &level_.network();
        return *bound_;
    }
    const MainGame& level_;
    mutable NetworkLink* bound_ = nullptr;
};

// The level's view of the player alone, for a level scene whose scene library has no "player": a vehicle is only
// its counters, and narrator lines are kept (`lastChatBox`) and logged.
class StandInPlayer : public LevelPlayer {
public:
    // The tank as vehicle code and as weapon code, and the riot truck's weapon code.
    static constexpr int kTankVehicle = 4, kTankWeapon = 15, kRiotTruckWeapon = 16;

    void becomeTank(std::string_view, std::string_view) override {
        previousWeapon = weaponEquipped;
        health = 3200;
        isCart = kTankVehicle;
        weaponEquipped = kTankWeapon;
    }
    void chatBox(std::string_view text, int) override {
        lastChatBox = text;
        rk::logLine(std::string(text));
    }
    void updateAmmo() override;
    void exitVehicle() override {
        if (isCart == 0) return;
        isCart = 0;
        if (weaponEquipped == kTankWeapon || weaponEquipped == kRiotTruckWeapon) weaponEquipped = previousWeapon;
    }
    std::string lastChatBox;
};

// Registers the stand-in as the library's "player" where it has none (a fixture's own library).
inline void addStandInPlayerScene(SceneLibrary& library) {
    if (!library.has("player")) library.add("player", [] { return std::make_unique<StandInPlayer>(); });
}

// Puts a stand-in player where the level scene's player goes when its library made none.
inline void addStandInPlayer(MainGame& level) {
    rk::Node2D* portal = level.portal();
    if (!portal || portal->findChildAs<LevelPlayer>("Player")) return;
    LevelPlayer* p = portal->addChild(std::make_unique<StandInPlayer>());
    p->setName("Player");
    portal->moveChild(p, 0);
}

// Gives a level scene built without a root the offline parts, where the test set none, and a stand-in player
// where its library has no player scene.
inline MainGame& offline(MainGame& level) {
    addStandInPlayer(level);
    if (!level.hasShell()) level.setShell(std::make_unique<OfflineShell>());
    if (!level.hasPlayerNetwork()) level.setPlayerNetwork(std::make_unique<LevelsPlayerNetwork>(level));
    if (!level.hasNetwork()) level.setNetwork(std::make_unique<OfflineNetwork>());
    if (!level.hasSession()) level.setSession(std::make_unique<NoSession>());
    return level;
}

// A level scene for a test with no root: the offline parts above, the scene library `library` (the program's
// own when null).
inline std::unique_ptr<MainGame> offlineLevel(const SceneLibrary* library = nullptr) {
    auto level = std::make_unique<MainGame>(library);
    offline(*level);
    return level;
}

}  // namespace game::testing
