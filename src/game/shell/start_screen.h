// StartScreen: the title screen's panels (first menu, about page, level select, difficulty), its intro videos and
// the loading card.
#pragma once

#include <array>
#include <string>

#include "engine/ui/control.h"

namespace rk {
class Button;
class ColorRect;
class Label;
class LineEdit;
class TextureRect;
class Tween;
class VideoPlayer;
}  // namespace rk

namespace game {

class REALMain;
class MenuButton;

class StartScreen : public rk::Control {
public:
    StartScreen();

    // Panels and pieces that the root shows and hides by name.
    rk::Control* firstmenu = nullptr;
    rk::Control* aboutmenu = nullptr;
    rk::Control* levels = nullptr;
    rk::Control* difficulty = nullptr;
    rk::Label* message = nullptr;
    rk::ColorRect* dim = nullptr;  // the dimming layer under the loading card
    rk::Label* loadtext = nullptr;
    rk::TextureRect* preview = nullptr;
    rk::Label* mode = nullptr;  // the preview's game-mode badge
    rk::LineEdit* JoinIP = nullptr;

    // Connects every control to its handler on the root.
    void wire(REALMain& root);

    // Steers the keyboard focus within the panel on show.
    void process(double dt) override;

    MenuButton* levelButton(int n) const;
    MenuButton* button(std::string_view name) const;
    // Level buttons 8 to 12 start hidden; revealed for the rest of the run.
    void showHiddenLevels();
    bool hiddenLevelsShown() const { return hiddenLevelsShown_; }
    // The level select; the two-player options show in two-player mode.
    void showLevels(bool twoPlayer);
    // Touch devices have no quit or two-player button; the buttons below move up into the gap.
    void hideDesktopButtons();

    void setPreview(const std::string& picture);
    const std::string& previewPicture() const { return previewPicture_; }
    // Shows the badge with the animation of the game mode ("0" to "3"), or hides it (mode < 0).
    void setModeBadge(int gameMode);
    int modeBadge() const { return modeBadge_; }
    // The loading card: the dimming layer fades in to 0.35 and the preview grows from 0.1 to 1.109.
    void showLoadingCard();
    void showMessage(const std::string& text);

    // The title video: 1 or 2; stopping leaves it on its last frame.
    void playVideo(int which);
    void stopVideo();
    int video() const;
    rk::VideoPlayer* titleVideo() const { return video_; }

    std::string joinAddress() const;

    void focusFirst(rk::Control* panel);
    // The difficulty panel's buttons 0 easy, 1 medium, 2 hard.
    void focusDifficulty(int index);
    // Two-player option pressed: its check mark shows.
    void checkTwoPlayerOption(std::string_view name);

protected:
    std::string_view nameHint() const override { return "StartScreen"; }

private:
    void setPreviewScale(double s);

    rk::VideoPlayer* video_ = nullptr;
    rk::Tween* tween_ = nullptr;
    std::array<MenuButton*, 21> levelButtons_{};
    MenuButton* difficultyButtons_[3] = {};
    bool hiddenLevelsShown_ = false;
    std::string previewPicture_;
    int modeBadge_ = -1;
    int videoShown_ = 0;
};

}  // namespace game
