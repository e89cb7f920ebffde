// ServerHighScores: the overlay with an online match's results over the level: the results text, the trophy over
// the winning team, a spinner until the results arrive, and the chat, emoji, close and resume buttons.
#pragma once

#include <string_view>

#include "engine/ui/control.h"

namespace rk {
class Label;
class Panel;
}

namespace game {

class CaptionButton;
class MainGame;
class Network;
class SceneLibrary;

class ServerHighScores : public rk::Control {
public:
    ServerHighScores();

    // Shows the results text, moves the trophy to the winning team's column and copies the own record's counters
    // (`selfie`, a JSON text) into the local player.
    void updateResults(std::string_view theResults, std::string_view selfie, int theTopScoreTeam = 0);
    void showEmoji();
    void closeOverlay();
    void _on_Resume_pressed();
    void _on_TextEmoji_pressed();
    void _on_TextChat_pressed();

    rk::Label* stats() const { return stats_; }
    rk::Control* trophy() const { return trophy_; }
    rk::CanvasItem* icon() const { return icon_; }

    rk::Panel* backdrop() const { return backdrop_; }

    void ready() override;
    void process(double dt) override;

    // The results text: four columns of 23 characters, up to 30 lines; the panel under it fits it.
    static constexpr int kColumns = 92;
    static constexpr int kEmptyLines = 17;
    static constexpr int kFontSize = 20;
    static constexpr double kTextRoom = 640;
    static constexpr double kMargin = 16;
    static constexpr double kBar = 44;  // the strip with the chat, emoji, resume and close buttons
    static constexpr double kBottom = 592;  // above the HUD's Scores button

protected:
    std::string_view nameHint() const override { return "ServerHighScores"; }

private:
    MainGame* level() const;
    Network* network() const;

    void layOut(int lines);

    rk::Panel* backdrop_ = nullptr;
    CaptionButton* close_ = nullptr;
    CaptionButton* resume_ = nullptr;
    rk::Label* stats_ = nullptr;
    rk::Control* teamTops_ = nullptr;
    rk::Control* trophy_ = nullptr;
    rk::CanvasItem* icon_ = nullptr;
    rk::Control* textChat_ = nullptr;
    rk::Control* textEmoji_ = nullptr;
    double spin_ = 0;
};

// Registers the online-play scenes ("ServerHighScores") in the library.
void installOnlinePlay(SceneLibrary& library);

}  // namespace game
