// The level scene's links to the root node and the network node.
#include "game/level/shell_links.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/render/display.h"
#include "engine/ui/label.h"
#include "game/level/main_game.h"
#include "game/net/lobby_shell.h"
#include "game/net/web_posts.h"
#include "game/shell/audio.h"
#include "game/shell/network.h"
#include "game/shell/real_main.h"

namespace game {

bool ShellLinks::isMobile() const { return root_.isMobile; }
bool ShellLinks::isArcade() const { return root_.isArcade; }
int ShellLinks::TwoPlayerMode() const { return root_.TwoPlayerMode; }
int ShellLinks::enteredPasswordReal() const { return root_.enteredPasswordReal; }

void ShellLinks::applyCarriedCounters(int whichPlayer, LevelPlayer& player) {
    copyCarriedCounters(whichPlayer == 2 ? root_.carryOverStats2 : root_.carryOverStats, player);
}

void ShellLinks::playSound(std::string_view code) { root_.soundCode().playSound(code); }
void ShellLinks::playMusic(std::string_view stream) { root_.playMusic(std::string(stream)); }
void ShellLinks::stopMusic() { root_.stopMusic(); }
// The shell hides its start screen, preview included, once the scene is in.
void ShellLinks::hideLevelPreview() {}

bool ShellLinks::configLevel(int level) const {
    return level >= 0 && static_cast<std::size_t>(level) < root_.configLevel.size() &&
           root_.configLevel[static_cast<std::size_t>(level)];
}

void ShellLinks::setConfigLevel(int level, bool open) {
    if (level >= 0 && static_cast<std::size_t>(level) < root_.configLevel.size()) {
        root_.configLevel[static_cast<std::size_t>(level)] = open;
    }
}

int ShellLinks::configLevelScore(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= root_.configLevelScore.size()) return 0;
    return root_.configLevelScore[static_cast<std::size_t>(level)];
}

void ShellLinks::setConfigLevelScore(int level, int score) {
    if (level >= 0 && static_cast<std::size_t>(level) < root_.configLevelScore.size()) {
        root_.configLevelScore[static_cast<std::size_t>(level)] = score;
    }
}

void ShellLinks::save_config() { root_.save_config(); }

bool ShellLinks::isFullScreen() const {
    const rk::Display* d = root_.display();
    return d && d->isFullscreen();
}

void ShellLinks::toggleFullScreen() { root_.doFullScreen(); }

rk::Vec2 ShellLinks::windowSize() const {
    const rk::Display* d = root_.display();
    if (!d) return {1334, 750};
    return {static_cast<double>(d->windowWidth()), static_cast<double>(d->windowHeight())};
}
void ShellLinks::mainScreen() { root_.mainScreen(); }
void ShellLinks::loadLevelfrommap(int level, int difficulty) { root_.loadLevelfrommap(level, difficulty); }
void ShellLinks::nextMap() { root_.nextMap(); }

int ShellLinks::connectionType() const { return root_.network().connectionType; }
int ShellLinks::connectionGameMode() const { return root_.network().connectionGameMode; }
int ShellLinks::connectionHeadless() const { return root_.network().connectionHeadless; }
rk::Vec2 ShellLinks::startPosition(int) const { return {}; }

void ShellLinks::update_server_listing() {
    if (WebPosts* w = webPostsOf(root_)) w->update_server_listing();
}

void ShellLinks::sendFinalScores() {
    if (WebPosts* w = webPostsOf(root_)) w->sendFinalScores();
}

void ShellLinks::startGameTimer(double period) {
    rk::Timer* t = level_.findChildAs<rk::Timer>("GameTimer");
    if (!t) {
        t = level_.emplaceChild<rk::Timer>("GameTimer");
        t->timeout.connect(&level_, "GameTimer", [this] { onGameTimer(); });
    }
    t->setOneShot(false);
    t->start(period);
}

void ShellLinks::onGameTimer() {
    Network& net = root_.network();
    if (level_.whatLevel == 13 && net.connectionGameMode == 0) {
        if (auto* t = level_.findChildAs<rk::Timer>("GameTimer")) t->stop();
        return;
    }
    if (net.gameComplete != 0) return;
    --net.timeEnd;
    const int left = net.timeEnd > 0 ? net.timeEnd : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", left / 60, left % 60);
    if (auto* clock = level_.element<rk::Label>("HUD/TimeLeft/t1")) clock->setText(text);
    if (net.timeEnd > 0 || net.connectionType != 1) return;
    net.gameComplete = 1;
    rk::logLine("Match over on level " + std::to_string(level_.whatLevel));
    rk::after(level_, 10.0, &level_, [this] { root_.nextMap(); });
}

}  // namespace game
