// The title screen's panels.
#include "game/shell/start_screen.h"

namespace game {

StartScreen::StartScreen() : rk::CanvasItem("StartScreen") {
    firstmenu = panel(this, "firstmenu");
    aboutmenu = panel(this, "aboutmenu");
    levels = panel(this, "levels");
    difficulty = panel(this, "difficulty");
    message = panel(this, "message");
    dim = panel(this, "dim");
    loadtext = panel(this, "loadtext");
    preview = panel(this, "preview");
    mode = panel(preview, "mode");
    JoinIP = panel(levels, "JoinIP");
    aboutmenu->hide();
    levels->hide();
    difficulty->hide();
    message->hide();
    dim->hide();
    loadtext->hide();
    preview->hide();
    JoinIP->hide();
}

rk::CanvasItem* StartScreen::panel(rk::Node* parent, std::string_view name) {
    return parent->emplaceChild<rk::CanvasItem>(name);
}

void StartScreen::showHiddenLevels() { hiddenLevelsShown_ = true; }

void StartScreen::setModeBadge(int gameMode) {
    modeBadge_ = gameMode;
    mode->setVisible(gameMode >= 0);
}

void StartScreen::showLoadingCard() {
    dim->show();
    loadtext->show();
    preview->show();
}

}  // namespace game
