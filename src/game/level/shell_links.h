// ShellLinks: the level scene's links to the program's root node and its network node.
#pragma once

#include "game/level/level_links.h"

namespace game {

class MainGame;
class REALMain;

class ShellLinks final : public ShellLink, public NetworkLink {
public:
    ShellLinks(REALMain& root, MainGame& level) : root_(root), level_(level) {}

    // ShellLink
    bool isMobile() const override;
    bool isArcade() const override;
    int TwoPlayerMode() const override;
    int enteredPasswordReal() const override;
    void applyCarriedCounters(int whichPlayer, LevelPlayer& player) override;
    void playSound(std::string_view code) override;
    void playMusic(std::string_view stream) override;
    void stopMusic() override;
    void hideLevelPreview() override;
    bool configLevel(int level) const override;
    void setConfigLevel(int level, bool open) override;
    int configLevelScore(int level) const override;
    void setConfigLevelScore(int level, int score) override;
    void save_config() override;
    bool isFullScreen() const override;
    void toggleFullScreen() override;
    rk::Vec2 windowSize() const override;
    void mainScreen() override;
    void loadLevelfrommap(int level, int difficulty) override;
    void nextMap() override;

    // NetworkLink
    int connectionType() const override;
    int connectionGameMode() const override;
    int connectionHeadless() const override;
    rk::Vec2 startPosition(int k) const override;
    // The match clock: one second off the match time per tick, shown as minutes and seconds; a host whose match
    // runs out moves to the next map 10 s later.
    void startGameTimer(double period) override;
    // The network node's web posts: the host's server listing and the final scores.
    void update_server_listing() override;
    void sendFinalScores() override;

private:
    void onGameTimer();

    REALMain& root_;
    MainGame& level_;
};

}  // namespace game
