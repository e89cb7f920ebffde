// ShellLinks: the level scene's links to the program's root node.
#pragma once

#include "game/level/level_links.h"

namespace game {

class REALMain;

// Passes the level scene's and the players' requests on to the root node. It keeps no copies, so
// each answer reflects the root at the time of the call and each change is made on the root
// itself.
class ShellLinks final : public ShellLink {
public:
    // The root is neither owned nor copied, so it must outlive this object.
    explicit ShellLinks(REALMain& root) : root_(root) {}

    // ShellLink
    bool isMobile() const override;
    bool isArcade() const override;
    int TwoPlayerMode() const override;
    int enteredPasswordReal() const override;
    // Loads the carried counters into a player; `writeCarried` stores them back.
    void applyCarriedCounters(int whichPlayer, LevelPlayer& player) override;
    void playSound(std::string_view code) override;
    void playMusic(std::string_view stream) override;
    void stopMusic() override;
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
    // PlayerShell
    std::string_view platformName() const override;
    void setNewDestination(rk::Vec2 destination) override;
    void writeCarried(int slot, const Player& player) override;
    void writeCheatFlag(int enteredPasswordReal) override;
    bool hasMarker(std::string_view marker) const override;
    void addMarker(std::string_view marker) override;

private:
    // Being a reference, it cannot be pointed at another root after construction.
    REALMain& root_;
};

}  // namespace game
