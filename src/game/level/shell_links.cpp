// The level scene's links to the root node.
#include "game/level/shell_links.h"

#include "engine/render/display.h"
#include "game/level/main_game.h"
#include "game/shell/audio.h"
#include "game/player/player.h"
#include "game/shell/real_main.h"

namespace game {

bool ShellLinks::isMobile() const { return root_.isMobile; }
bool ShellLinks::isArcade() const { return root_.isArcade; }
int ShellLinks::TwoPlayerMode() const { return root_.TwoPlayerMode; }
int ShellLinks::enteredPasswordReal() const { return root_.enteredPasswordReal; }

// Any number other than 2 means the first player. The copy runs from the root to the player;
// `writeCarried` goes the other way.
void ShellLinks::applyCarriedCounters(int whichPlayer, LevelPlayer& player) {
    copyCarriedCounters(whichPlayer == 2 ? root_.carryOverStats2 : root_.carryOverStats, player);
}

void ShellLinks::playSound(std::string_view code) { root_.soundCode().playSound(code); }
void ShellLinks::playMusic(std::string_view stream) { root_.playMusic(std::string(stream)); }
void ShellLinks::stopMusic() { root_.stopMusic(); }

// The sign is tested before the cast, because -1 as `std::size_t` would be a huge index. A level
// outside the table reads as false.
bool ShellLinks::configLevel(int level) const {
    return level >= 0 && static_cast<std::size_t>(level) < root_.configLevel.size() &&
           root_.configLevel[static_cast<std::size_t>(level)];
}

// A level outside the table is ignored; the table does not grow.
void ShellLinks::setConfigLevel(int level, bool open) {
    if (level >= 0 && static_cast<std::size_t>(level) < root_.configLevel.size()) {
        root_.configLevel[static_cast<std::size_t>(level)] = open;
    }
}

// 0 stands both for a level outside the table and for a stored score of 0.
int ShellLinks::configLevelScore(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= root_.configLevelScore.size()) return 0;
    return root_.configLevelScore[static_cast<std::size_t>(level)];
}

// Replaces the stored score even when the new one is lower, so a caller that keeps the best must
// compare first. Nothing here calls `save_config`.
void ShellLinks::setConfigLevelScore(int level, int score) {
    if (level >= 0 && static_cast<std::size_t>(level) < root_.configLevelScore.size()) {
        root_.configLevelScore[static_cast<std::size_t>(level)] = score;
    }
}

void ShellLinks::save_config() { root_.save_config(); }

bool ShellLinks::isFullScreen() const {
    const rk::Display* d = root_.display();
    // Without a display the answer is false.
    return d && d->isFullscreen();
}

void ShellLinks::toggleFullScreen() { root_.doFullScreen(); }

rk::Vec2 ShellLinks::windowSize() const {
    const rk::Display* d = root_.display();
    // Without a display a fixed size is given, so callers still get a width and height above zero.
    if (!d) return {1334, 750};
    return {static_cast<double>(d->windowWidth()), static_cast<double>(d->windowHeight())};
}
void ShellLinks::mainScreen() { root_.mainScreen(); }
void ShellLinks::loadLevelfrommap(int level, int difficulty) { root_.loadLevelfrommap(level, difficulty); }
void ShellLinks::nextMap() { root_.nextMap(); }

// The players' side.
std::string_view ShellLinks::platformName() const { return root_.isMobile ? "Android" : "X11"; }
void ShellLinks::setNewDestination(rk::Vec2 destination) { root_.newDestination = destination; }
void ShellLinks::writeCarried(int slot, const Player& player) {
    copyCarriedCounters(player, slot == 2 ? root_.carryOverStats2 : root_.carryOverStats);
}
void ShellLinks::writeCheatFlag(int on) { root_.enteredPasswordReal = on; }
// Looks for the text anywhere in the list, so a marker that is part of a longer one is found as
// well.
bool ShellLinks::hasMarker(std::string_view marker) const {
    return root_.previousItems.find(marker) != std::string::npos;
}
// The separator comes first, even in an empty list, and a marker added twice is stored twice.
void ShellLinks::addMarker(std::string_view marker) {
    root_.previousItems += ", ";
    root_.previousItems += marker;
}

}  // namespace game
