// The two panels over the level's scoreboard: the all-time records of the level and the score form.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "game/net/web_service.h"

namespace rk {
class AnimatedSprite;
class Button;
class HttpRequest;
class Label;
class LineEdit;
class Tween;
}  // namespace rk

namespace game {

class MainGame;
class REALMain;
class SceneLibrary;

// The records text for `level` (5 titled as 4).
std::string recordsText(int level, const Records& r);
// Registers "GlobalHighScores" and "SubmitScore".
void installScoreScreens(SceneLibrary& library);

// What both panels share: the level scene they sit on, the spinner, and the closing control.
class ScorePanel : public rk::Control {
public:
    explicit ScorePanel(std::string_view name);
    ~ScorePanel() override;

    rk::AnimatedSprite& icon() const { return *icon_; }
    rk::Button& resume() const { return *resume_; }
    bool spinnerTurning() const;
    void _on_Resume_pressed();

protected:
    MainGame* level() const;
    REALMain* root() const;
    void startTurning();
    // Stops the turn and stands the icon upright.
    void stopTurning();
    // The panel's request, made on first use with the web settings of the network node of the program's root
    // above the level; null, with a console line, anywhere else.
    rk::HttpRequest* request();
    virtual void completed(int result, long responseCode, const std::vector<std::string>& headers,
                           const std::string& body) = 0;
    WebSettings settings_;

    rk::HttpRequest* request_ = nullptr;
    rk::AnimatedSprite* icon_ = nullptr;
    rk::Button* resume_ = nullptr;
    rk::Tween* spin_ = nullptr;
};

class GlobalHighScores : public ScorePanel {
public:
    GlobalHighScores();
    rk::Label& stats() const { return *stats_; }
    void ready() override;
    void records_completed(int result, long responseCode, const std::vector<std::string>& headers,
                           const std::string& body);

protected:
    std::string_view nameHint() const override { return "GlobalHighScores"; }
    void completed(int result, long responseCode, const std::vector<std::string>& headers,
                   const std::string& body) override {
        records_completed(result, responseCode, headers, body);
    }

private:
    void showError(int code);
    rk::Label* stats_ = nullptr;
    int level_ = 1;
};

class SubmitScore : public ScorePanel {
public:
    SubmitScore();
    rk::LineEdit& handle() const { return *handle_; }
    rk::LineEdit& password() const { return *password_; }
    rk::LineEdit& message() const { return *message_; }
    rk::Button& submit() const { return *submit_; }
    rk::Label& stats2() const { return *stats2_; }
    void ready() override;
    void _on_Submit_pressed();
    void submit_completed(int result, long responseCode, const std::vector<std::string>& headers,
                          const std::string& body);
    // The score text from player 1, the level and the typed fields, as it would be sent now.
    std::string scoreTextNow() const;

protected:
    std::string_view nameHint() const override { return "SubmitScore"; }
    void completed(int result, long responseCode, const std::vector<std::string>& headers,
                   const std::string& body) override {
        submit_completed(result, responseCode, headers, body);
    }

private:
    void showFailure();
    rk::LineEdit* handle_ = nullptr;
    rk::LineEdit* password_ = nullptr;
    rk::LineEdit* message_ = nullptr;
    rk::Button* submit_ = nullptr;
    rk::Label* stats2_ = nullptr;
    std::string sentHandle_, sentPassword_;
};

}  // namespace game
