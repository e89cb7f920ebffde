// StartScreen: the title screen's panels (first menu, about page, level select, difficulty) and the loading card.
#pragma once

#include <string>

#include "engine/core/node2d.h"

namespace game {

class StartScreen : public rk::CanvasItem {
public:
    StartScreen();

    rk::CanvasItem* firstmenu = nullptr;
    rk::CanvasItem* aboutmenu = nullptr;
    rk::CanvasItem* levels = nullptr;
    rk::CanvasItem* difficulty = nullptr;
    rk::CanvasItem* message = nullptr;
    rk::CanvasItem* dim = nullptr;  // the dimming layer under the loading card
    rk::CanvasItem* loadtext = nullptr;
    rk::CanvasItem* preview = nullptr;
    rk::CanvasItem* mode = nullptr;  // the preview's game-mode badge
    rk::CanvasItem* JoinIP = nullptr;

    // Level buttons 8 to 12 start hidden; revealed for the rest of the run.
    void showHiddenLevels();
    bool hiddenLevelsShown() const { return hiddenLevelsShown_; }

    void setPreview(const std::string& picture) { previewPicture_ = picture; }
    const std::string& previewPicture() const { return previewPicture_; }
    // Shows the badge with the animation of the game mode, or hides it (mode < 0).
    void setModeBadge(int gameMode);
    int modeBadge() const { return modeBadge_; }

    // The loading card: the dimming layer, the loading text and the preview come up.
    void showLoadingCard();

    // The title video: 1 or 2; 0 stopped.
    void playVideo(int which) { video_ = which; }
    void stopVideo() { video_ = 0; }
    int video() const { return video_; }

    std::string joinAddress() const { return joinAddress_; }
    void setJoinAddress(std::string a) { joinAddress_ = std::move(a); }

protected:
    std::string_view nameHint() const override { return "StartScreen"; }

private:
    rk::CanvasItem* panel(rk::Node* parent, std::string_view name);

    bool hiddenLevelsShown_ = false;
    std::string previewPicture_;
    int modeBadge_ = -1;
    int video_ = 0;
    std::string joinAddress_;
};

}  // namespace game
