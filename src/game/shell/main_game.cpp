// The stand-in level scene.
#include "game/shell/main_game.h"

#include "engine/core/log.h"
#include "game/shell/network.h"
#include "game/shell/real_main.h"

namespace game {

REALMain* MainGame::root() const { return dynamic_cast<REALMain*>(parent()); }

void MainGame::ready() {
    rk::logLine("Level " + std::to_string(whatLevel) + " started at difficulty " + std::to_string(difficultyRating));
}

void MainGame::process(double dt) {
    REALMain* r = root();
    if (!r) return;
    Network& net = r->network();
    if (net.connectionType != 1) return;
    // The match clock: one second off timeEnd per second; 10 s after it runs out the host moves on.
    if (nextMapIn_ >= 0) {
        nextMapIn_ -= dt;
        if (nextMapIn_ < 0) r->nextMap();
        return;
    }
    clockAccumulator_ += dt;
    while (clockAccumulator_ >= 1.0 && nextMapIn_ < 0) {
        clockAccumulator_ -= 1.0;
        --net.timeEnd;
        if (net.timeEnd <= 0) {
            net.gameComplete = 1;
            rk::logLine("Match over on level " + std::to_string(whatLevel));
            nextMapIn_ = 10.0;
        }
    }
}

void MainGame::returnToTitle() {
    if (REALMain* r = root()) r->mainScreen();
    queueFree();
}

void MainGame::setPlayerMouseCentre(double x, double y) { mouseCentre_ = {x, y}; }

}  // namespace game
