// The stand-in level scene.
#include "game/shell/main_game.h"

#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/shell/launch_table.h"
#include "game/shell/menu_button.h"
#include "game/shell/network.h"
#include "game/shell/real_main.h"

namespace game {

MainGame::MainGame() : rk::Control("MainGame") {
    setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    setMouseFilter(rk::MouseFilter::Ignore);
}

REALMain* MainGame::root() const { return dynamic_cast<REALMain*>(parent()); }

void MainGame::ready() {
    rk::logLine("Level " + std::to_string(whatLevel) + " started at difficulty " + std::to_string(difficultyRating));
    REALMain* r = root();
    if (r && r->network().connectionHeadless == 1) return;  // nothing to show on a dedicated server

    auto* bg = emplaceChild<rk::ColorRect>("background");
    bg->setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    bg->setColor(rk::Color::rgba8(18, 20, 26));
    bg->setMouseFilter(rk::MouseFilter::Ignore);
    if (std::optional<LevelMedia> media = levelMedia(whatLevel)) {
        auto* pic = emplaceChild<rk::TextureRect>("preview");
        pic->setTexture(rk::loadTexture(media->preview));
        pic->setExpand(true);
        pic->setRect({267, 90, 800, 450});
        pic->setMouseFilter(rk::MouseFilter::Ignore);
    }
    const char* ratings[] = {"", "easy", "medium", "hard"};
    const int d = difficultyRating >= 1 && difficultyRating <= 3 ? difficultyRating : 0;
    auto* title = emplaceChild<rk::Label>("title");
    title->setText("Level " + std::to_string(whatLevel) + (d ? std::string(" - ") + ratings[d] : std::string()));
    title->setFontSize(40);
    title->setAlign(rk::TextAlign::Center);
    title->setRect({0, 20, rk::kDesignWidth, 60});
    title->setMouseFilter(rk::MouseFilter::Ignore);
    auto* back = emplaceChild<MenuButton>("Quit", "Back to the title", rk::Rect2{517, 600, 300, 70});
    back->pressed.connect(this, "returnToTitle", [this](const rk::InputEvent*) { returnToTitle(); });
    back->grabFocus();
}

void MainGame::process(double dt) {
    steerFocus(*this);
    runMatchClock(dt);
}

void MainGame::runMatchClock(double dt) {
    REALMain* r = root();
    if (!r) return;
    Network& net = r->network();
    if (net.connectionType != 1) return;
    // One second off timeEnd per second; 10 s after it runs out the host moves on.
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
    if (isQueuedForDeletion()) return;
    if (REALMain* r = root()) r->mainScreen();
    queueFree();
}

void MainGame::setPlayerMouseCentre(double x, double y) { mouseCentre_ = {x, y}; }

}  // namespace game
